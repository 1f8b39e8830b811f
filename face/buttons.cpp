#include "face/buttons.h"

#include <cstring>

#include "base/ascii.h"

namespace velmorastine {

namespace {

constexpr Ring SI = Ring::SingleInner;
constexpr Ring Tr = Ring::Treble;
constexpr Ring SO = Ring::SingleOuter;
constexpr Ring Dbl = Ring::Double;
constexpr Ring SB = Ring::SingleBull;
constexpr Ring DB = Ring::DoubleBull;
constexpr Ring Up = Ring::Up;
constexpr Ring Dn = Ring::Down;
constexpr Ring En = Ring::Enter;
constexpr Ring No = Ring::None;
constexpr FireRule Hit = FireRule::OnPress;
constexpr FireRule Rep = FireRule::HeldRepeat;

}  // namespace

// Each segment of a number has its own key; the single inner and single
// outer segments of a number share one built-in code. Rows 0 to 31: the
// numbers 20, 12, 14, 8, 7, 19, 16 and 11, eight a ring. Rows 32 to 63: 1,
// 4, 6, 15, 17, 3, 2 and 10. Rows 64 to 79: four rows each for 9, 13, 5
// and 18. Then the bulls; 82 to 87 and 91 on have no place; 88 to 90 are
// UP, DOWN and ENTER.
// clang-format off
const BoardButton BoardButtons[KeyCount] = {
    // Numbers 20, 12, 14, 8, 7, 19, 16, 11: single inner, single outer, double, treble.
    {"SI20", {SI, 20}, 79, Hit},          // 0: letter key O
    {"SI12", {SI, 12}, 34, Hit},          // 1: VK_NEXT
    {"SI14", {SI, 14}, 109, Hit},         // 2: VK_SUBTRACT
    {"SI08", {SI, 8}, 105, Hit},          // 3: VK_NUMPAD9
    {"SI07", {SI, 7}, 102, Hit},          // 4: VK_NUMPAD6
    {"SI19", {SI, 19}, 110, Hit},         // 5: VK_DECIMAL
    {"SI16", {SI, 16}, 99, Hit},          // 6: VK_NUMPAD3
    {"SI11", {SI, 11}, 106, Hit},         // 7: VK_MULTIPLY
    {"SO20", {SO, 20}, 79, Hit},          // 8: letter key O
    {"SO12", {SO, 12}, 34, Hit},          // 9: VK_NEXT
    {"SO14", {SO, 14}, 109, Hit},         // 10: VK_SUBTRACT
    {"SO08", {SO, 8}, 105, Hit},          // 11: VK_NUMPAD9
    {"SO07", {SO, 7}, 102, Hit},          // 12: VK_NUMPAD6
    {"SO19", {SO, 19}, 110, Hit},         // 13: VK_DECIMAL
    {"SO16", {SO, 16}, 99, Hit},          // 14: VK_NUMPAD3
    {"SO11", {SO, 11}, 106, Hit},         // 15: VK_MULTIPLY
    {"D20", {Dbl, 20}, 76, Hit},          // 16: letter key L
    {"D12", {Dbl, 12}, 48, Hit},          // 17: digit key 0
    {"D14", {Dbl, 14}, 191, Hit},         // 18: VK_OEM_2
    {"D08", {Dbl, 8}, 80, Hit},           // 19: letter key P
    {"D07", {Dbl, 7}, 192, Hit},          // 20: VK_OEM_3
    {"D19", {Dbl, 19}, 186, Hit},         // 21: VK_OEM_1
    {"D16", {Dbl, 16}, 187, Hit},         // 22: VK_OEM_PLUS
    {"D11", {Dbl, 11}, 221, Hit},         // 23: VK_OEM_6
    {"T20", {Tr, 20}, 190, Hit},          // 24: VK_OEM_PERIOD
    {"T12", {Tr, 12}, 56, Hit},           // 25: digit key 8
    {"T14", {Tr, 14}, 226, Hit},          // 26: VK_OEM_102
    {"T08", {Tr, 8}, 73, Hit},            // 27: letter key I
    {"T07", {Tr, 7}, 219, Hit},           // 28: VK_OEM_4
    {"T19", {Tr, 19}, 117, Hit},          // 29: VK_F6
    {"T16", {Tr, 16}, 75, Hit},           // 30: letter key K
    {"T11", {Tr, 11}, 188, Hit},          // 31: VK_OEM_COMMA
    // Numbers 1, 4, 6, 15, 17, 3, 2, 10: treble, double, single outer, single inner.
    {"T01", {Tr, 1}, 98, Hit},            // 32: VK_NUMPAD2
    {"T04", {Tr, 4}, 55, Hit},            // 33: digit key 7
    {"T06", {Tr, 6}, 78, Hit},            // 34: letter key N
    {"T15", {Tr, 15}, 85, Hit},           // 35: letter key U
    {"T17", {Tr, 17}, 89, Hit},           // 36: letter key Y
    {"T03", {Tr, 3}, 72, Hit},            // 37: letter key H
    {"T02", {Tr, 2}, 74, Hit},            // 38: letter key J
    {"T10", {Tr, 10}, 77, Hit},           // 39: letter key M
    {"D01", {Dbl, 1}, 118, Hit},          // 40: VK_F7
    {"D04", {Dbl, 4}, 51, Hit},           // 41: digit key 3
    {"D06", {Dbl, 6}, 96, Hit},           // 42: VK_NUMPAD0
    {"D15", {Dbl, 15}, 69, Hit},          // 43: letter key E
    {"D17", {Dbl, 17}, 114, Hit},         // 44: VK_F3
    {"D03", {Dbl, 3}, 115, Hit},          // 45: VK_F4
    {"D02", {Dbl, 2}, 68, Hit},           // 46: letter key D
    {"D10", {Dbl, 10}, 67, Hit},          // 47: letter key C
    {"SO01", {SO, 1}, 57, Hit},           // 48: digit key 9
    {"SO04", {SO, 4}, 52, Hit},           // 49: digit key 4
    {"SO06", {SO, 6}, 66, Hit},           // 50: letter key B
    {"SO15", {SO, 15}, 82, Hit},          // 51: letter key R
    {"SO17", {SO, 17}, 84, Hit},          // 52: letter key T
    {"SO03", {SO, 3}, 71, Hit},           // 53: letter key G
    {"SO02", {SO, 2}, 70, Hit},           // 54: letter key F
    {"SO10", {SO, 10}, 86, Hit},          // 55: letter key V
    {"SI01", {SI, 1}, 57, Hit},           // 56: digit key 9
    {"SI04", {SI, 4}, 52, Hit},           // 57: digit key 4
    {"SI06", {SI, 6}, 66, Hit},           // 58: letter key B
    {"SI15", {SI, 15}, 82, Hit},          // 59: letter key R
    {"SI17", {SI, 17}, 84, Hit},          // 60: letter key T
    {"SI03", {SI, 3}, 71, Hit},           // 61: letter key G
    {"SI02", {SI, 2}, 70, Hit},           // 62: letter key F
    {"SI10", {SI, 10}, 86, Hit},          // 63: letter key V
    // Numbers 9 and 5: single inner, single outer, double, treble; 13 and 18 the other way round.
    // Row 65 is SO9 with one digit: settings files already written carry that key.
    {"SI09", {SI, 9}, 33, Hit},           // 64: VK_PRIOR
    {"SO9", {SO, 9}, 33, Hit},            // 65: VK_PRIOR
    {"D09", {Dbl, 9}, 189, Hit},          // 66: VK_OEM_MINUS
    {"T09", {Tr, 9}, 222, Hit},           // 67: VK_OEM_7
    {"T13", {Tr, 13}, 54, Hit},           // 68: digit key 6
    {"D13", {Dbl, 13}, 113, Hit},         // 69: VK_F2
    {"SO13", {SO, 13}, 53, Hit},          // 70: digit key 5
    {"SI13", {SI, 13}, 53, Hit},          // 71: digit key 5
    {"SI05", {SI, 5}, 111, Hit},          // 72: VK_DIVIDE
    {"SO05", {SO, 5}, 111, Hit},          // 73: VK_DIVIDE
    {"D05", {Dbl, 5}, 220, Hit},          // 74: VK_OEM_5
    {"T05", {Tr, 5}, 122, Hit},           // 75: VK_F11
    {"T18", {Tr, 18}, 123, Hit},          // 76: VK_F12
    {"D18", {Dbl, 18}, 120, Hit},         // 77: VK_F9
    {"SO18", {SO, 18}, 121, Hit},         // 78: VK_F10
    {"SI18", {SI, 18}, 121, Hit},         // 79: VK_F10
    // The bulls.
    {"DBULL", {DB, 0}, 119, Hit},         // 80: VK_F8
    {"SBULL", {SB, 0}, 101, Hit},         // 81: VK_NUMPAD5
    // Buttons without a segment; 84 to 86 are the held-repeat buttons.
    {"Button82", {No, 0}, 0, Hit},        // 82
    {"Button83", {No, 0}, 0, Hit},        // 83
    {"Button84", {No, 0}, 0, Rep},        // 84
    {"Button85", {No, 0}, 0, Rep},        // 85
    {"Button86", {No, 0}, 0, Rep},        // 86
    {"Button87", {No, 0}, 0, Hit},        // 87
    // The board's control buttons.
    {"UP", {Up, 0}, 0, Hit},              // 88: no key
    {"DOWN", {Dn, 0}, 8, Hit},            // 89: VK_BACK
    {"ENTER", {En, 0}, 46, Hit},          // 90: VK_DELETE
    // Rows 100 to 127 are never reported by the tracker, yet loaded and written like the rest.
    {"Button91", {No, 0}, 0, Hit},        // 91
    {"Button92", {No, 0}, 0, Hit},        // 92
    {"Button93", {No, 0}, 0, Hit},        // 93
    {"Button94", {No, 0}, 0, Hit},        // 94
    {"Button95", {No, 0}, 0, Hit},        // 95
    {"Button96", {No, 0}, 0, Hit},        // 96
    {"Button97", {No, 0}, 0, Hit},        // 97
    {"Button98", {No, 0}, 0, Hit},        // 98
    {"Button99", {No, 0}, 0, Hit},        // 99
    {"Button100", {No, 0}, 0, Hit},       // 100
    {"Button101", {No, 0}, 0, Hit},       // 101
    {"Button102", {No, 0}, 0, Hit},       // 102
    {"Button103", {No, 0}, 0, Hit},       // 103
    {"Button104", {No, 0}, 0, Hit},       // 104
    {"Button105", {No, 0}, 0, Hit},       // 105
    {"Button106", {No, 0}, 0, Hit},       // 106
    {"Button107", {No, 0}, 0, Hit},       // 107
    {"Button108", {No, 0}, 0, Hit},       // 108
    {"Button109", {No, 0}, 0, Hit},       // 109
    {"Button110", {No, 0}, 0, Hit},       // 110
    {"Button111", {No, 0}, 0, Hit},       // 111
    {"Button112", {No, 0}, 0, Hit},       // 112
    {"Button113", {No, 0}, 0, Hit},       // 113
    {"Button114", {No, 0}, 0, Hit},       // 114
    {"Button115", {No, 0}, 0, Hit},       // 115
    {"Button116", {No, 0}, 0, Hit},       // 116
    {"Button117", {No, 0}, 0, Hit},       // 117
    {"Button118", {No, 0}, 0, Hit},       // 118
    {"Button119", {No, 0}, 0, Hit},       // 119
    {"Button120", {No, 0}, 0, Hit},       // 120
    {"Button121", {No, 0}, 0, Hit},       // 121
    {"Button122", {No, 0}, 0, Hit},       // 122
    {"Button123", {No, 0}, 0, Hit},       // 123
    {"Button124", {No, 0}, 0, Hit},       // 124
    {"Button125", {No, 0}, 0, Hit},       // 125
    {"Button126", {No, 0}, 0, Hit},       // 126
    {"Button127", {No, 0}, 0, Hit},       // 127
};
// clang-format on

int ButtonNamed(const char* keyName) {
  const std::size_t length = std::strlen(keyName);
  for (int b = 0; b < KeyCount; ++b) {
    const char* name = BoardButtons[b].keyName;
    if (SameAsciiText(keyName, length, name, std::strlen(name))) return b;
  }
  return -1;
}

int ButtonAt(BoardPlace place) {
  if (place.ring == Ring::None) return -1;
  for (int b = 0; b < KeyCount; ++b)
    if (BoardButtons[b].place == place) return b;
  return -1;
}

}  // namespace velmorastine
