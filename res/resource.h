// Resource and command identifiers, shared by the resource script and the code.
#pragma once

#define IDI_MAIN 101
#define IDR_TRAYMENU 102
#define IDM_OPEN_SETTINGS 40003
#define IDM_RELOAD_SETTINGS 40004
#define IDM_EXIT 40002
#define IDM_SHOW_BOARD 40005
