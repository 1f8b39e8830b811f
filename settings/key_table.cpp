// The settings key and built-in virtual-key code of every dartboard button,
// by button index. Each segment of a number has its own key; the single
// inner and single outer segments of a number share one code.
#include "settings/settings.h"

// clang-format off
const KeyRow KeyTable[KeyCount] = {
    // Numbers 20, 12, 14, 8, 7, 19, 16, 11: single inner, single outer, double, treble.
    {"SI20", 79},        // 0: letter key O
    {"SI12", 34},        // 1: VK_NEXT
    {"SI14", 109},       // 2: VK_SUBTRACT
    {"SI08", 105},       // 3: VK_NUMPAD9
    {"SI07", 102},       // 4: VK_NUMPAD6
    {"SI19", 110},       // 5: VK_DECIMAL
    {"SI16", 99},        // 6: VK_NUMPAD3
    {"SI11", 106},       // 7: VK_MULTIPLY
    {"SO20", 79},        // 8: letter key O
    {"SO12", 34},        // 9: VK_NEXT
    {"SO14", 109},       // 10: VK_SUBTRACT
    {"SO08", 105},       // 11: VK_NUMPAD9
    {"SO07", 102},       // 12: VK_NUMPAD6
    {"SO19", 110},       // 13: VK_DECIMAL
    {"SO16", 99},        // 14: VK_NUMPAD3
    {"SO11", 106},       // 15: VK_MULTIPLY
    {"D20", 76},         // 16: letter key L
    {"D12", 48},         // 17: digit key 0
    {"D14", 191},        // 18: VK_OEM_2
    {"D08", 80},         // 19: letter key P
    {"D07", 192},        // 20: VK_OEM_3
    {"D19", 186},        // 21: VK_OEM_1
    {"D16", 187},        // 22: VK_OEM_PLUS
    {"D11", 221},        // 23: VK_OEM_6
    {"T20", 190},        // 24: VK_OEM_PERIOD
    {"T12", 56},         // 25: digit key 8
    {"T14", 226},        // 26: VK_OEM_102
    {"T08", 73},         // 27: letter key I
    {"T07", 219},        // 28: VK_OEM_4
    {"T19", 117},        // 29: VK_F6
    {"T16", 75},         // 30: letter key K
    {"T11", 188},        // 31: VK_OEM_COMMA
    // Numbers 1, 4, 6, 15, 17, 3, 2, 10: treble, double, single outer, single inner.
    {"T01", 98},         // 32: VK_NUMPAD2
    {"T04", 55},         // 33: digit key 7
    {"T06", 78},         // 34: letter key N
    {"T15", 85},         // 35: letter key U
    {"T17", 89},         // 36: letter key Y
    {"T03", 72},         // 37: letter key H
    {"T02", 74},         // 38: letter key J
    {"T10", 77},         // 39: letter key M
    {"D01", 118},        // 40: VK_F7
    {"D04", 51},         // 41: digit key 3
    {"D06", 96},         // 42: VK_NUMPAD0
    {"D15", 69},         // 43: letter key E
    {"D17", 114},        // 44: VK_F3
    {"D03", 115},        // 45: VK_F4
    {"D02", 68},         // 46: letter key D
    {"D10", 67},         // 47: letter key C
    {"SO01", 57},        // 48: digit key 9
    {"SO04", 52},        // 49: digit key 4
    {"SO06", 66},        // 50: letter key B
    {"SO15", 82},        // 51: letter key R
    {"SO17", 84},        // 52: letter key T
    {"SO03", 71},        // 53: letter key G
    {"SO02", 70},        // 54: letter key F
    {"SO10", 86},        // 55: letter key V
    {"SI01", 57},        // 56: digit key 9
    {"SI04", 52},        // 57: digit key 4
    {"SI06", 66},        // 58: letter key B
    {"SI15", 82},        // 59: letter key R
    {"SI17", 84},        // 60: letter key T
    {"SI03", 71},        // 61: letter key G
    {"SI02", 70},        // 62: letter key F
    {"SI10", 86},        // 63: letter key V
    // Numbers 9 and 5: single inner, single outer, double, treble; 13 and 18 the other way round.
    // Row 65 is SO9 with one digit: settings files already written carry that key.
    {"SI09", 33},        // 64: VK_PRIOR
    {"SO9", 33},         // 65: VK_PRIOR
    {"D09", 189},        // 66: VK_OEM_MINUS
    {"T09", 222},        // 67: VK_OEM_7
    {"T13", 54},         // 68: digit key 6
    {"D13", 113},        // 69: VK_F2
    {"SO13", 53},        // 70: digit key 5
    {"SI13", 53},        // 71: digit key 5
    {"SI05", 111},       // 72: VK_DIVIDE
    {"SO05", 111},       // 73: VK_DIVIDE
    {"D05", 220},        // 74: VK_OEM_5
    {"T05", 122},        // 75: VK_F11
    {"T18", 123},        // 76: VK_F12
    {"D18", 120},        // 77: VK_F9
    {"SO18", 121},       // 78: VK_F10
    {"SI18", 121},       // 79: VK_F10
    // The bulls.
    {"DBULL", 119},      // 80: VK_F8
    {"SBULL", 101},      // 81: VK_NUMPAD5
    // Buttons without a segment; 84 to 86 are the held-repeat buttons.
    {"Button82", 0},     // 82
    {"Button83", 0},     // 83
    {"Button84", 0},     // 84
    {"Button85", 0},     // 85
    {"Button86", 0},     // 86
    {"Button87", 0},     // 87
    // The board's control buttons.
    {"UP", 0},           // 88: no key
    {"DOWN", 8},         // 89: VK_BACK
    {"ENTER", 46},       // 90: VK_DELETE
    // Rows 100 to 127 are never reported by the tracker, yet loaded and written like the rest.
    {"Button91", 0},     // 91
    {"Button92", 0},     // 92
    {"Button93", 0},     // 93
    {"Button94", 0},     // 94
    {"Button95", 0},     // 95
    {"Button96", 0},     // 96
    {"Button97", 0},     // 97
    {"Button98", 0},     // 98
    {"Button99", 0},     // 99
    {"Button100", 0},    // 100
    {"Button101", 0},    // 101
    {"Button102", 0},    // 102
    {"Button103", 0},    // 103
    {"Button104", 0},    // 104
    {"Button105", 0},    // 105
    {"Button106", 0},    // 106
    {"Button107", 0},    // 107
    {"Button108", 0},    // 108
    {"Button109", 0},    // 109
    {"Button110", 0},    // 110
    {"Button111", 0},    // 111
    {"Button112", 0},    // 112
    {"Button113", 0},    // 113
    {"Button114", 0},    // 114
    {"Button115", 0},    // 115
    {"Button116", 0},    // 116
    {"Button117", 0},    // 117
    {"Button118", 0},    // 118
    {"Button119", 0},    // 119
    {"Button120", 0},    // 120
    {"Button121", 0},    // 121
    {"Button122", 0},    // 122
    {"Button123", 0},    // 123
    {"Button124", 0},    // 124
    {"Button125", 0},    // 125
    {"Button126", 0},    // 126
    {"Button127", 0},    // 127
};
// clang-format on
