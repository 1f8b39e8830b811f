#include "keys/virtual_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "fakes/fake_key_layout.h"
#include "keys/key_label.h"
#include "settings/settings.h"
#include "settings/value_text.h"

namespace velmorastine {

namespace {

// DirectInput names a key by its place: the make code, plus 0x80 for a key
// sent after the E0 prefix.
int DikOf(const VirtualKeyFacts& k) { return k.scanCode | (k.extended ? 0x80 : 0); }

TEST(VirtualKeys, RowsAreOrderedAndWellFormed) {
  std::set<std::string> names;
  for (int i = 0; i < VirtualKeyCount; ++i) {
    const VirtualKeyFacts& k = VirtualKeys[i];
    SCOPED_TRACE(k.virtualKey);
    if (i > 0) {
      EXPECT_LT(VirtualKeys[i - 1].virtualKey, k.virtualKey) << "ascending, no repeats";
    }
    EXPECT_NE(k.virtualKey, 0) << "0 is no key";
    ASSERT_NE(k.name, nullptr);
    EXPECT_GT(std::strlen(k.name), 0u);
    EXPECT_TRUE(names.insert(k.name).second) << "names tell keys apart: " << k.name;
    if (k.place == KeyPlace::Fixed) {
      EXPECT_GT(k.scanCode, 0);
      EXPECT_LT(k.scanCode, 0x80) << "a make code";
    } else {
      EXPECT_EQ(k.scanCode, 0);
      EXPECT_FALSE(k.extended);
    }
    EXPECT_EQ(FindVirtualKey(k.virtualKey), &k);
  }
}

// The keys whose place is the same on every PC keyboard, as DirectInput's
// key codes name them (dinput.h).
TEST(VirtualKeys, FixedKeysSitWhereDirectInputLooks) {
  struct Row {
    std::uint8_t virtualKey;
    int dik;
    const char* note;
  } rows[] = {
      {0x60, 0x52, "Num 0: DIK_NUMPAD0"},
      {0x61, 0x4F, "Num 1"},
      {0x62, 0x50, "Num 2"},
      {0x63, 0x51, "Num 3"},
      {0x64, 0x4B, "Num 4"},
      {0x65, 0x4C, "Num 5"},
      {0x66, 0x4D, "Num 6"},
      {0x67, 0x47, "Num 7"},
      {0x68, 0x48, "Num 8"},
      {0x69, 0x49, "Num 9"},
      {0x6A, 0x37, "DIK_MULTIPLY"},
      {0x6B, 0x4E, "DIK_ADD"},
      {0x6D, 0x4A, "DIK_SUBTRACT"},
      {0x6E, 0x53, "DIK_DECIMAL"},
      {0x6F, 0xB5, "DIK_DIVIDE, not SLASH"},
      {0x21, 0xC9, "DIK_PRIOR, not NUMPAD9"},
      {0x22, 0xD1, "DIK_NEXT"},
      {0x23, 0xCF, "DIK_END"},
      {0x24, 0xC7, "DIK_HOME"},
      {0x25, 0xCB, "DIK_LEFT"},
      {0x26, 0xC8, "DIK_UP"},
      {0x27, 0xCD, "DIK_RIGHT"},
      {0x28, 0xD0, "DIK_DOWN"},
      {0x2D, 0xD2, "DIK_INSERT"},
      {0x2E, 0xD3, "DIK_DELETE"},
      {0x2C, 0xB7, "DIK_SYSRQ"},
      {0x08, 0x0E, "DIK_BACK"},
      {0x09, 0x0F, "DIK_TAB"},
      {0x0D, 0x1C, "DIK_RETURN"},
      {0x1B, 0x01, "DIK_ESCAPE"},
      {0x20, 0x39, "DIK_SPACE"},
      {0x70, 0x3B, "DIK_F1"},
      {0x79, 0x44, "DIK_F10"},
      {0x7A, 0x57, "DIK_F11, apart from F10"},
      {0x7B, 0x58, "DIK_F12"},
      {0x7C, 0x64, "DIK_F13"},
      {0x7E, 0x66, "DIK_F15"},
      {0xA0, 0x2A, "DIK_LSHIFT"},
      {0xA1, 0x36, "DIK_RSHIFT"},
      {0xA2, 0x1D, "DIK_LCONTROL"},
      {0xA3, 0x9D, "DIK_RCONTROL"},
      {0xA4, 0x38, "DIK_LMENU"},
      {0xA5, 0xB8, "DIK_RMENU"},
      {0x5B, 0xDB, "DIK_LWIN"},
      {0x5C, 0xDC, "DIK_RWIN"},
      {0x5D, 0xDD, "DIK_APPS"},
      {0xAD, 0xA0, "DIK_MUTE"},
      {0xAE, 0xAE, "DIK_VOLUMEDOWN"},
      {0xAF, 0xB0, "DIK_VOLUMEUP"},
      {0xB0, 0x99, "DIK_NEXTTRACK"},
      {0xB1, 0x90, "DIK_PREVTRACK"},
      {0xB2, 0xA4, "DIK_MEDIASTOP"},
      {0xB3, 0xA2, "DIK_PLAYPAUSE"},
      {0xA6, 0xEA, "DIK_WEBBACK"},
      {0xAC, 0xB2, "DIK_WEBHOME"},
      {0xB4, 0xEC, "DIK_MAIL"},
      {0xB7, 0xA1, "DIK_CALCULATOR"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    const VirtualKeyFacts* k = FindVirtualKey(r.virtualKey);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->place, KeyPlace::Fixed);
    EXPECT_EQ(DikOf(*k), r.dik);
  }
}

// Num Lock is among them, though DirectInput numbers it 0x45: its stroke
// goes with the extended flag, as keybd_event's own Num Lock example sends it.
TEST(VirtualKeys, TheExtendedSetIsTheRightHandBlockAndTheMediaKeys) {
  std::set<int> expected = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2C,
                            0x2D, 0x2E, 0x5B, 0x5C, 0x5D, 0x6F, 0x90, 0xA3, 0xA5};
  for (int vk = 0xA6; vk <= 0xB7; ++vk) expected.insert(vk);  // browser and media keys
  std::set<int> extended;
  for (int i = 0; i < VirtualKeyCount; ++i)
    if (VirtualKeys[i].extended) extended.insert(VirtualKeys[i].virtualKey);
  EXPECT_EQ(extended, expected);
}

TEST(VirtualKeys, CharacterKeysAreLeftToTheLayout) {
  std::set<int> expected;
  for (int vk = '0'; vk <= '9'; ++vk) expected.insert(vk);
  for (int vk = 'A'; vk <= 'Z'; ++vk) expected.insert(vk);
  for (int vk = 0xBA; vk <= 0xC0; ++vk) expected.insert(vk);  // VK_OEM_1 .. VK_OEM_3
  for (int vk = 0xDB; vk <= 0xDF; ++vk) expected.insert(vk);  // VK_OEM_4 .. VK_OEM_8
  expected.insert(0xE2);                                      // VK_OEM_102
  std::set<int> layout;
  for (int i = 0; i < VirtualKeyCount; ++i)
    if (VirtualKeys[i].place == KeyPlace::Layout) layout.insert(VirtualKeys[i].virtualKey);
  EXPECT_EQ(layout, expected);
}

TEST(VirtualKeys, EveryDefaultKeyHasAName) {
  for (int row = 0; row < KeyCount; ++row) {
    SCOPED_TRACE(BoardButtons[row].keyName);
    const auto code = static_cast<std::uint8_t>(BoardButtons[row].defaultCode);
    if (code != 0) {
      EXPECT_NE(VirtualKeyName(code), nullptr);
    }
  }
  EXPECT_EQ(VirtualKeyName(0), nullptr) << "0 sends no key a player could name";
  EXPECT_EQ(VirtualKeyName(0x07), nullptr) << "an unassigned code";
}

TEST(VirtualKeys, NamesAsAPlayerReadsThem) {
  struct Row {
    std::uint8_t virtualKey;
    const char* name;
  } rows[] = {
      {190, "."},       {79, "O"},      {48, "Digit 0"}, {119, "F8"},    {101, "Num 5"},
      {33, "PgUp"},     {34, "PgDn"},   {111, "Num /"},  {106, "Num *"}, {110, "Num ."},
      {8, "Backspace"}, {46, "Delete"}, {191, "/"},      {220, "\\"},    {226, "OEM 102"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_NE(VirtualKeyName(r.virtualKey), nullptr);
    EXPECT_STREQ(VirtualKeyName(r.virtualKey), r.name);
  }
}

TEST(VirtualKeys, StrokeForEachKindOfKey) {
  struct Row {
    std::uint8_t virtualKey;
    std::uint32_t layoutAnswer;  // what the layout says for this key
    KeyStroke expected;
    bool asksLayout;
    const char* note;
  } rows[] = {
      {0, 0x30, {0, 0, false}, false, "code 0 goes bare"},
      {79, 0x18, {79, 0x18, false}, true, "a letter where the layout puts it"},
      {190, 0x34, {190, 0x34, false}, true, "an OEM key from the layout"},
      {79, 0, {79, 0, false}, true, "a letter the layout does not place"},
      {79, 0x80, {79, 0, false}, true, "an answer past the make codes"},
      {79, 0xE035, {79, 0, false}, true, "an answer with a prefix"},
      {101, 0, {101, 0x4C, false}, false, "Num 5 from the table, whatever the layout"},
      {33, 0x49, {33, 0x49, true}, false, "PgUp: extended"},
      {111, 0x35, {111, 0x35, true}, false, "Divide: extended, not the layout's slash"},
      {0x13, 0x45, {0x13, 0, false}, false, "Pause has no code of its own"},
      {0x07, 0x11, {0x07, 0, false}, false, "a code the table does not know"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    FakeKeyLayout layout;
    layout.scanCodes[r.virtualKey] = r.layoutAnswer;
    const KeyStroke s = StrokeFor(r.virtualKey, layout);
    EXPECT_EQ(s.virtualKey, r.expected.virtualKey);
    EXPECT_EQ(s.scanCode, r.expected.scanCode);
    EXPECT_EQ(s.extended, r.expected.extended);
    EXPECT_EQ(layout.asked.size(), r.asksLayout ? 1u : 0u);
  }
}

}  // namespace

namespace {

// Every key the table knows is written to the file under a name that reads
// back as that key, in any letter case; no name stands for two keys.
TEST(VirtualKeys, EveryFileNameReadsBackAsItsKey) {
  std::set<std::string> upper;
  for (int i = 0; i < VirtualKeyCount; ++i) {
    const VirtualKeyFacts& k = VirtualKeys[i];
    SCOPED_TRACE(k.name);
    const char* fileName = KeyNameForFile(k.virtualKey);
    ASSERT_NE(fileName, nullptr);
    std::string lower = fileName, shouted = fileName;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& written : {std::string(fileName), lower, shouted}) {
      const KeyValue value = ReadKeyValue(written.c_str(), -7);
      EXPECT_EQ(value.kind, KeyValueKind::Name) << written;
      EXPECT_EQ(value.code, k.virtualKey) << written;
    }
    EXPECT_TRUE(upper.insert(shouted).second) << "two keys share a name";
    if (std::strcmp(fileName, k.name) != 0) {
      EXPECT_TRUE(upper.insert(std::string(k.name)).second) << "the file name is a name of its own";
    }
  }
  EXPECT_EQ(KeyNameForFile(0), nullptr);
  EXPECT_EQ(KeyNameForFile(0x07), nullptr);
}

// The round trip of a name: its text, read back as a value, gives its
// code, and the code's name in the file gives that text again. The keys
// whose caps show a digit or a sign have names that never read as numbers.
TEST(VirtualKeys, EachNameReadsBackAsItsCodeAndTheCodeGivesTheName) {
  const struct {
    const char* text;
    std::uint8_t code;
  } rows[] = {
      {"Digit 0", 0x30},    {"Digit 5", 0x35},
      {"Digit 9", 0x39},    {"Minus", 0xBD},
      {"OEM 102", 0xE2},    {"Num -", 0x6D},
      {".", 0xBE},          {"A", 0x41},
      {"Num 5", 0x65},      {"PgUp", 0x21},
      {"\\", 0xDC},         {"'", 0xDE},
      {"OEM 8", 0xDF},      {"Browser Favorites", 0xAB},
      {"Play/Pause", 0xB3}, {";", 0xBA},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    const KeyValue value = ReadKeyValue(r.text, -7);
    EXPECT_EQ(value.kind, KeyValueKind::Name);
    EXPECT_EQ(value.code, r.code);
    EXPECT_STREQ(KeyNameForFile(r.code), r.text);
    char text[LongestKeyName + 1];
    KeyLabel(r.code, text, sizeof text);
    EXPECT_STREQ(text, r.text) << "lists and labels name it as the file does";
  }
  EXPECT_EQ(KeyOfName("digit 5"), 0x35);
  EXPECT_EQ(KeyOfName("Backslash"), 0xDC) << "the board window's word for the key";
  EXPECT_EQ(KeyOfName("backslash"), 0xDC);
  EXPECT_EQ(KeyOfName(""), 0);
  EXPECT_EQ(KeyOfName(nullptr), 0);
  EXPECT_EQ(KeyOfName("Digit"), 0);
  for (const char* number : {"0", "-", "102nd key"}) {
    EXPECT_EQ(ReadKeyValue(number, -7).kind, KeyValueKind::Number) << number << " is a code";
  }
  std::size_t longest = 0;
  for (int i = 0; i < VirtualKeyCount; ++i)
    longest = std::max(longest, std::strlen(VirtualKeys[i].name));
  EXPECT_EQ(longest, LongestKeyName);
}

// A code with no name is "key N" wherever a key is named, and that text
// reads back as the code; 0 is named by each caller in its own words.
TEST(VirtualKeys, ACodeWithoutANameIsKeyAndItsNumber) {
  const struct {
    std::int32_t code;
    const char* name;  // KeyLabel
    const char* line;  // AppendKeyCode
  } rows[] = {
      {5, "key 5", "key 5 (5)"},
      {0x35, "Digit 5", "Digit 5 (53)"},
      {263, "key 7", "key 7 (263)"},
      {321, "A", "A (321)"},
      {0, "", "no key (0)"},
      {256, "", "no key (256)"},
      {0xFF, "key 255", "key 255 (255)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    char text[LongestKeyName + 1];
    KeyLabel(r.code, text, sizeof text);
    EXPECT_STREQ(text, r.name);
    TextLine<32> line;
    AppendKeyCode(line, r.code);
    EXPECT_STREQ(line.text(), r.line);
    if (std::strncmp(r.name, "key ", 4) == 0) {
      const KeyValue value = ReadKeyValue(text, -7);
      EXPECT_EQ(value.kind, KeyValueKind::Name) << "the label reads back";
      EXPECT_EQ(value.code, r.code & 0xFF);
    }
  }
  for (const char* text : {"key 0", "key 256", "key 07", "key", "key ", "key 5x", "key  5"}) {
    EXPECT_EQ(KeyOfName(text), 0) << text << ": no code's label";
  }
  EXPECT_EQ(KeyOfName("KEY 255"), 255) << "in any letter case";
  char small[4];
  KeyLabel(0xAB, small, sizeof small);
  EXPECT_STREQ(small, "Bro") << "cut to the room";
}

}  // namespace

namespace {

// A label with little room shows a short form; none may be read as another
// key: no name, file name or code of any key, and no short form twice.
// Copied into the file, each gives its own key.
TEST(VirtualKeys, ShortFormsAreShorterAndReadBackAsTheirOwnKey) {
  std::set<std::string> taken;
  const auto shouted = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  for (int i = 0; i < VirtualKeyCount; ++i) {
    taken.insert(shouted(VirtualKeys[i].name));
    taken.insert(shouted(KeyNameForFile(VirtualKeys[i].virtualKey)));
  }
  int forms = 0;
  for (int i = 0; i < VirtualKeyCount; ++i) {
    const VirtualKeyFacts& k = VirtualKeys[i];
    const char* form = VirtualKeyShortName(k.virtualKey);
    if (form == nullptr) continue;
    SCOPED_TRACE(form);
    ++forms;
    EXPECT_LT(std::strlen(form), std::strlen(k.name));
    EXPECT_TRUE(taken.insert(shouted(form)).second) << "another key's text, or a form twice";
    // Never a number ("102nd" would read as 102), never another key.
    const KeyValue value = ReadKeyValue(form, -7);
    EXPECT_EQ(value.kind, KeyValueKind::Name);
    EXPECT_EQ(value.code, k.virtualKey);
  }
  EXPECT_GT(forms, 40);
  EXPECT_STREQ(VirtualKeyShortName(0xA4), "L Alt");
  EXPECT_STREQ(VirtualKeyShortName(0xE2), "OE102") << "not 102nd, which reads as 102";
  EXPECT_EQ(VirtualKeyShortName(0x41), nullptr) << "A is short already";
}

}  // namespace

}  // namespace velmorastine
