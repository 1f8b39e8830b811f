// The virtual keys by code. The fixed places are the make codes of the PC
// keyboard's scan code set 1; a key of the extended part of the keyboard
// sends its code after an E0 prefix, which a stroke says with the extended
// flag. The character keys move with the layout, so only the layout can
// place them; the names are those of a US keyboard.
#include "keys/virtual_keys.h"

#include <cstring>

#include "base/ascii.h"

namespace velmorastine {

namespace {

constexpr KeyPlace F = KeyPlace::Fixed;
constexpr KeyPlace L = KeyPlace::Layout;
constexpr KeyPlace N = KeyPlace::None;
constexpr bool E0 = true;

}  // namespace

// clang-format off
const VirtualKeyFacts VirtualKeys[] = {
    {0x08, "Backspace",        F, 0x0E},      // VK_BACK
    {0x09, "Tab",              F, 0x0F},      // VK_TAB
    {0x0C, "Clear",            F, 0x4C},      // VK_CLEAR: keypad 5 without Num Lock
    {0x0D, "Enter",            F, 0x1C},      // VK_RETURN
    {0x10, "Shift",            F, 0x2A},      // VK_SHIFT: as the left one
    {0x11, "Ctrl",             F, 0x1D},      // VK_CONTROL: as the left one
    {0x12, "Alt",              F, 0x38},      // VK_MENU: as the left one
    {0x13, "Pause",            N, 0x00},      // VK_PAUSE: an E1 sequence, no code of its own
    {0x14, "Caps Lock",        F, 0x3A},      // VK_CAPITAL
    {0x1B, "Esc",              F, 0x01},      // VK_ESCAPE
    {0x20, "Space",            F, 0x39},      // VK_SPACE
    {0x21, "PgUp",             F, 0x49, E0},  // VK_PRIOR
    {0x22, "PgDn",             F, 0x51, E0},  // VK_NEXT
    {0x23, "End",              F, 0x4F, E0},  // VK_END
    {0x24, "Home",             F, 0x47, E0},  // VK_HOME
    {0x25, "Left",             F, 0x4B, E0},  // VK_LEFT
    {0x26, "Up",               F, 0x48, E0},  // VK_UP
    {0x27, "Right",            F, 0x4D, E0},  // VK_RIGHT
    {0x28, "Down",             F, 0x50, E0},  // VK_DOWN
    {0x2C, "Print Screen",     F, 0x37, E0},  // VK_SNAPSHOT
    {0x2D, "Insert",           F, 0x52, E0},  // VK_INSERT
    {0x2E, "Delete",           F, 0x53, E0},  // VK_DELETE
    // A value that begins with a digit or a sign is read as a code, so the
    // digit keys, the minus key and the 102nd key have names that do not.
    {0x30, "Digit 0", L}, {0x31, "Digit 1", L}, {0x32, "Digit 2", L}, {0x33, "Digit 3", L},
    {0x34, "Digit 4", L}, {0x35, "Digit 5", L}, {0x36, "Digit 6", L}, {0x37, "Digit 7", L},
    {0x38, "Digit 8", L}, {0x39, "Digit 9", L},
    {0x41, "A", L}, {0x42, "B", L}, {0x43, "C", L}, {0x44, "D", L}, {0x45, "E", L},
    {0x46, "F", L}, {0x47, "G", L}, {0x48, "H", L}, {0x49, "I", L}, {0x4A, "J", L},
    {0x4B, "K", L}, {0x4C, "L", L}, {0x4D, "M", L}, {0x4E, "N", L}, {0x4F, "O", L},
    {0x50, "P", L}, {0x51, "Q", L}, {0x52, "R", L}, {0x53, "S", L}, {0x54, "T", L},
    {0x55, "U", L}, {0x56, "V", L}, {0x57, "W", L}, {0x58, "X", L}, {0x59, "Y", L},
    {0x5A, "Z", L},
    {0x5B, "Left Win",         F, 0x5B, E0},  // VK_LWIN
    {0x5C, "Right Win",        F, 0x5C, E0},  // VK_RWIN
    {0x5D, "Apps",             F, 0x5D, E0},  // VK_APPS
    {0x60, "Num 0",            F, 0x52},      // VK_NUMPAD0
    {0x61, "Num 1",            F, 0x4F},
    {0x62, "Num 2",            F, 0x50},
    {0x63, "Num 3",            F, 0x51},
    {0x64, "Num 4",            F, 0x4B},
    {0x65, "Num 5",            F, 0x4C},
    {0x66, "Num 6",            F, 0x4D},
    {0x67, "Num 7",            F, 0x47},
    {0x68, "Num 8",            F, 0x48},
    {0x69, "Num 9",            F, 0x49},      // VK_NUMPAD9
    {0x6A, "Num *",            F, 0x37},      // VK_MULTIPLY
    {0x6B, "Num +",            F, 0x4E},      // VK_ADD
    {0x6D, "Num -",            F, 0x4A},      // VK_SUBTRACT
    {0x6E, "Num .",            F, 0x53},      // VK_DECIMAL
    {0x6F, "Num /",            F, 0x35, E0},  // VK_DIVIDE
    {0x70, "F1",               F, 0x3B},
    {0x71, "F2",               F, 0x3C},
    {0x72, "F3",               F, 0x3D},
    {0x73, "F4",               F, 0x3E},
    {0x74, "F5",               F, 0x3F},
    {0x75, "F6",               F, 0x40},
    {0x76, "F7",               F, 0x41},
    {0x77, "F8",               F, 0x42},
    {0x78, "F9",               F, 0x43},
    {0x79, "F10",              F, 0x44},
    {0x7A, "F11",              F, 0x57},
    {0x7B, "F12",              F, 0x58},
    {0x7C, "F13",              F, 0x64},
    {0x7D, "F14",              F, 0x65},
    {0x7E, "F15",              F, 0x66},
    {0x7F, "F16",              F, 0x67},
    {0x80, "F17",              F, 0x68},
    {0x81, "F18",              F, 0x69},
    {0x82, "F19",              F, 0x6A},
    {0x83, "F20",              F, 0x6B},
    {0x84, "F21",              F, 0x6C},
    {0x85, "F22",              F, 0x6D},
    {0x86, "F23",              F, 0x6E},
    {0x87, "F24",              F, 0x76},
    {0x90, "Num Lock",         F, 0x45, E0},  // VK_NUMLOCK
    {0x91, "Scroll Lock",      F, 0x46},      // VK_SCROLL
    {0xA0, "Left Shift",       F, 0x2A},      // VK_LSHIFT
    {0xA1, "Right Shift",      F, 0x36},      // VK_RSHIFT
    {0xA2, "Left Ctrl",        F, 0x1D},      // VK_LCONTROL
    {0xA3, "Right Ctrl",       F, 0x1D, E0},  // VK_RCONTROL
    {0xA4, "Left Alt",         F, 0x38},      // VK_LMENU
    {0xA5, "Right Alt",        F, 0x38, E0},  // VK_RMENU
    {0xA6, "Browser Back",     F, 0x6A, E0},  // VK_BROWSER_BACK
    {0xA7, "Browser Forward",  F, 0x69, E0},
    {0xA8, "Browser Refresh",  F, 0x67, E0},
    {0xA9, "Browser Stop",     F, 0x68, E0},
    {0xAA, "Browser Search",   F, 0x65, E0},
    {0xAB, "Browser Favorites", F, 0x66, E0},
    {0xAC, "Browser Home",     F, 0x32, E0},
    {0xAD, "Mute",             F, 0x20, E0},  // VK_VOLUME_MUTE
    {0xAE, "Volume Down",      F, 0x2E, E0},
    {0xAF, "Volume Up",        F, 0x30, E0},
    {0xB0, "Next Track",       F, 0x19, E0},  // VK_MEDIA_NEXT_TRACK
    {0xB1, "Previous Track",   F, 0x10, E0},
    {0xB2, "Media Stop",       F, 0x24, E0},
    {0xB3, "Play/Pause",       F, 0x22, E0},
    {0xB4, "Mail",             F, 0x6C, E0},  // VK_LAUNCH_MAIL
    {0xB5, "Media Select",     F, 0x6D, E0},
    {0xB6, "Launch App 1",     F, 0x6B, E0},
    {0xB7, "Launch App 2",     F, 0x21, E0},
    {0xBA, ";",                L},            // VK_OEM_1
    {0xBB, "=",                L},            // VK_OEM_PLUS
    {0xBC, ",",                L},            // VK_OEM_COMMA
    {0xBD, "Minus",            L},            // VK_OEM_MINUS
    {0xBE, ".",                L},            // VK_OEM_PERIOD
    {0xBF, "/",                L},            // VK_OEM_2
    {0xC0, "`",                L},            // VK_OEM_3
    {0xDB, "[",                L},            // VK_OEM_4
    {0xDC, "\\",               L},            // VK_OEM_5
    {0xDD, "]",                L},            // VK_OEM_6
    {0xDE, "'",                L},            // VK_OEM_7
    {0xDF, "OEM 8",            L},            // VK_OEM_8
    {0xE2, "OEM 102",          L},            // VK_OEM_102: left of Z on ISO keyboards
};
// clang-format on

const int VirtualKeyCount = sizeof VirtualKeys / sizeof VirtualKeys[0];

const VirtualKeyFacts* FindVirtualKey(std::uint8_t virtualKey) {
  for (const VirtualKeyFacts& k : VirtualKeys)
    if (k.virtualKey == virtualKey) return &k;
  return nullptr;
}

const char* VirtualKeyName(std::uint8_t virtualKey) {
  const VirtualKeyFacts* k = FindVirtualKey(virtualKey);
  return k != nullptr ? k->name : nullptr;
}

namespace {

// The codes no keyboard key sends, as ranges of first and last.
struct CodeRange {
  std::uint8_t first, last;
};
constexpr CodeRange NoKeyboardCodes[] = {
    {0x01, 0x02},  // VK_LBUTTON, VK_RBUTTON
    {0x04, 0x07},  // VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2, and 0x07, reserved
    {0x0A, 0x0B},  // reserved
    {0x0E, 0x0F},  // unassigned
    {0x3A, 0x40},  // unassigned
    {0x5E, 0x5E},  // reserved
    {0x88, 0x8F},  // reserved
    {0x97, 0x9F},  // unassigned
    {0xB8, 0xB9},  // reserved
    {0xC1, 0xDA},  // reserved (the game controllers' codes among them)
    {0xE0, 0xE0},  // reserved
    {0xE8, 0xE8},  // unassigned
    {0xFF, 0xFF},  // reserved
};

}  // namespace

bool IsKeyboardCode(std::uint8_t virtualKey) {
  for (const CodeRange& r : NoKeyboardCodes)
    if (virtualKey >= r.first && virtualKey <= r.last) return false;
  return true;
}

namespace {

struct ShortName {
  std::uint8_t virtualKey;
  const char* name;
};

// clang-format off
constexpr ShortName ShortNames[] = {
    {0x08, "Bksp"},    {0x0C, "Clr"},     {0x0D, "Ent"},     {0x10, "Shft"},
    {0x30, "Dig0"},    {0x31, "Dig1"},    {0x32, "Dig2"},    {0x33, "Dig3"},
    {0x34, "Dig4"},    {0x35, "Dig5"},    {0x36, "Dig6"},    {0x37, "Dig7"},
    {0x38, "Dig8"},    {0x39, "Dig9"},
    {0x13, "Paus"},    {0x14, "Caps"},    {0x20, "Spc"},     {0x25, "Lft"},
    {0x27, "Rgt"},     {0x2C, "PrtSc"},   {0x2D, "Ins"},     {0x2E, "Del"},
    {0x5B, "L Win"},   {0x5C, "R Win"},
    {0x60, "N0"},      {0x61, "N1"},      {0x62, "N2"},      {0x63, "N3"},
    {0x64, "N4"},      {0x65, "N5"},      {0x66, "N6"},      {0x67, "N7"},
    {0x68, "N8"},      {0x69, "N9"},      {0x6A, "N*"},      {0x6B, "N+"},
    {0x6D, "N-"},      {0x6E, "N."},      {0x6F, "N/"},
    {0x90, "NumLk"},   {0x91, "ScrLk"},
    {0xA0, "L Shift"}, {0xA1, "R Shift"}, {0xA2, "L Ctrl"},  {0xA3, "R Ctrl"},
    {0xA4, "L Alt"},   {0xA5, "R Alt"},
    {0xA6, "Br Bk"},   {0xA7, "Br Fw"},   {0xA8, "Br Rf"},   {0xA9, "Br Stp"},
    {0xAA, "Br Sch"},  {0xAB, "Br Fav"},  {0xAC, "Br Hm"},
    {0xAE, "Vol -"},   {0xAF, "Vol +"},   {0xB0, "Next"},    {0xB1, "Prev"},
    {0xB2, "M Stp"},   {0xB3, "Play"},    {0xB5, "Media"},   {0xB6, "App 1"},
    {0xB7, "App 2"},   {0xDF, "OEM8"},    {0xE2, "OE102"},
};
// clang-format on

}  // namespace

const char* VirtualKeyShortName(std::uint8_t virtualKey) {
  for (const ShortName& f : ShortNames)
    if (f.virtualKey == virtualKey) return f.name;
  return nullptr;
}

namespace {

// The board window's own word for the backslash key, whose cap a Japanese
// font draws as the yen sign: a label the player may copy into the file.
constexpr ShortName OtherNames[] = {{0xDC, "Backslash"}};

// "key 7", the label of a code the table cannot name: that code, 1 to 255.
std::uint8_t KeyOfCodeLabel(const char* name) {
  if (std::strlen(name) < 5 || !SameAsciiText(name, 4, "key ", 4)) return 0;
  std::uint32_t code = 0;
  const char* digit = name + 4;
  if (*digit < '1' || *digit > '9') return 0;
  for (; *digit >= '0' && *digit <= '9'; ++digit) {
    code = code * 10 + static_cast<std::uint32_t>(*digit - '0');
    if (code > 0xFF) return 0;
  }
  return *digit == '\0' ? static_cast<std::uint8_t>(code) : 0;
}

}  // namespace

std::uint8_t KeyOfName(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  for (const VirtualKeyFacts& k : VirtualKeys)
    if (SameAsciiName(k.name, name)) return k.virtualKey;
  // Whatever a label shows reads back as its key.
  for (const ShortName& f : ShortNames)
    if (SameAsciiName(f.name, name)) return f.virtualKey;
  for (const ShortName& f : OtherNames)
    if (SameAsciiName(f.name, name)) return f.virtualKey;
  return KeyOfCodeLabel(name);
}

KeyStroke StrokeFor(std::uint8_t virtualKey, KeyLayout& layout) {
  const KeyStroke bare{virtualKey, 0, false};
  const VirtualKeyFacts* k = FindVirtualKey(virtualKey);
  if (k == nullptr) return bare;
  switch (k->place) {
    case KeyPlace::Fixed:
      return {virtualKey, k->scanCode, k->extended};
    case KeyPlace::Layout: {
      // A make code is below 0x80; anything else is no place we can send.
      const std::uint32_t scan = layout.ScanCodeOf(virtualKey);
      return scan != 0 && scan < 0x80
                 ? KeyStroke{virtualKey, static_cast<std::uint8_t>(scan), false}
                 : bare;
    }
    case KeyPlace::None:
      break;
  }
  return bare;
}

}  // namespace velmorastine
