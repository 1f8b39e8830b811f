// Resource and command identifiers, shared by the resource script and the code.
#pragma once

#define IDI_MAIN 101
#define IDR_TRAYMENU 102
// The tray icon while the utility is paused: the same picture, greyed.
#define IDI_PAUSED 110
#define IDM_OPEN_SETTINGS 40003
#define IDM_RELOAD_SETTINGS 40004
#define IDM_EXIT 40002
#define IDM_SHOW_BOARD 40005
#define IDM_PAUSE 40006
#define IDM_START_WITH_WINDOWS 40007

// The board window's texts. The status line's phrases come in the order of
// board_window/status.h's Phrase, from IDS_PHRASE_FIRST on.
#define IDS_BOARD_TITLE 200
#define IDS_ALL_PROGRAMS 201
#define IDS_NEW_MAP 202
#define IDS_NO_PROGRAMS 203
#define IDS_MENU_NO_KEY 204
#define IDS_MENU_BUILT_IN 205
#define IDS_NEW_TITLE_MAP 206
#define IDS_TEACH 207
#define IDS_MENU_UNDO 208
#define IDS_PROBLEMS_TITLE 209
#define IDS_TITLE_PROMPT 210
#define IDS_TITLE_PROMPT_TEXT 211
#define IDS_OK 212
#define IDS_CANCEL 213
#define IDS_SAVE_MAP_AS_FILE 214
#define IDS_PHRASE_FIRST 220
// The settings' problems, in the order of settings/settings_problems.h's
// ProblemKind, then the words between where a problem stands and what it
// is.
#define IDS_PROBLEM_FIRST 280
#define IDS_PROBLEM_SEPARATOR 300
// The live feed's page, in the order of feed/page.h's FeedPhrase.
#define IDS_FEED_FIRST 400
// The board window's session row: the heat map's box, Reset (the button
// and the right-click menu's item), and the figures' line, its "%s" in the
// order of board_window/figures.h, and what stands for no segment.
#define IDS_HEAT_MAP 384
#define IDS_RESET 385
#define IDS_MENU_RESET 386
#define IDS_FIGURES 387
#define IDS_FIGURES_NONE 388
// The balloons' texts, in the order of BalloonNotice.
#define IDS_BALLOON_DISCONNECTED 320
#define IDS_BALLOON_CONNECTED 321
#define IDS_BALLOON_RELOADED 322
#define IDS_BALLOON_BUILT_IN_KEYS 323
// "%d" in the last stands for the count.
#define IDS_BALLOON_RELOADED_PROBLEM 324
#define IDS_BALLOON_RELOADED_PROBLEMS 325
// A failed start-up's box: the failed call's line ("%s returned %s": the
// call, then its status), the line that points to the guide, what failed
// and what to try (app/start_up_notice.cpp chooses them).
#define IDS_START_FAILED_CALL 340
#define IDS_START_FAILED_GUIDE 341
#define IDS_START_FAILED_MEMORY 342
#define IDS_START_FAILED_TRAY_ICON 343
#define IDS_START_FAILED_INPUT_THREAD 344
#define IDS_START_FAILED_DIRECTINPUT 345
#define IDS_START_FAILED_DARTBOARD 346
#define IDS_START_TRY_MEMORY 347
#define IDS_START_TRY_AGAIN 348
#define IDS_START_TRY_BOARD 349
