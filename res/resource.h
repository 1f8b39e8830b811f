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
// The balloons' texts, in the order of BalloonNotice.
#define IDS_BALLOON_DISCONNECTED 320
#define IDS_BALLOON_CONNECTED 321
#define IDS_BALLOON_RELOADED 322
#define IDS_BALLOON_BUILT_IN_KEYS 323
