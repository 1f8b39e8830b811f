#include "settings/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "face/layout.h"
#include "fakes/fake_debug_output.h"
#include "fakes/fake_file_shell.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "fakes/section_rows.h"
#include "settings/settings_path.h"

namespace velmorastine {

namespace {

std::string Decimal(std::int32_t value) { return std::to_string(value); }

// ---------------------------------------------------------------- KeyTable

TEST(KeyTable, SpotRows) {
  const struct {
    int row;
    const char* keyName;
    std::int32_t defaultCode;
  } cases[] = {
      {0, "SI20", 79},    {1, "SI12", 34},    {18, "D14", 191},    {24, "T20", 190},
      {26, "T14", 226},   {32, "T01", 98},    {48, "SO01", 57},    {63, "SI10", 86},
      {64, "SI09", 33},   {65, "SO9", 33},    {67, "T09", 222},    {79, "SI18", 121},
      {80, "DBULL", 119}, {81, "SBULL", 101}, {82, "Button82", 0}, {88, "UP", 0},
      {89, "DOWN", 8},    {90, "ENTER", 46},  {91, "Button91", 0}, {127, "Button127", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_STREQ(BoardButtons[c.row].keyName, c.keyName);
    EXPECT_EQ(BoardButtons[c.row].defaultCode, c.defaultCode);
  }
}

int RowNamed(const std::string& name) {
  for (int row = 0; row < KeyCount; ++row)
    if (name == BoardButtons[row].keyName) return row;
  return -1;
}

TEST(KeyTable, DefaultsKeepTheirProperties) {
  std::set<std::int32_t> nonZero;
  int zeroRows = 0;
  for (int row = 0; row < KeyCount; ++row) {
    SCOPED_TRACE(row);
    const BoardButton& r = BoardButtons[row];
    EXPECT_GE(r.defaultCode, 0);
    EXPECT_LE(r.defaultCode, 255);
    // Exactly UP and the buttons with no place send no key by default.
    const Ring ring = BoardButtons[row].place.ring;
    const bool unassigned = ring == Ring::Up || ring == Ring::None;
    EXPECT_EQ(r.defaultCode == 0, unassigned) << r.keyName;
    if (r.defaultCode == 0)
      ++zeroRows;
    else
      nonZero.insert(r.defaultCode);
  }
  EXPECT_EQ(zeroRows, 44);
  // 84 non-zero rows on 64 codes: the 20 single pairs share, nothing else.
  EXPECT_EQ(nonZero.size(), 64u);
  for (std::uint8_t n : SectorOrder) {
    SCOPED_TRACE(static_cast<int>(n));
    const int innerRow = ButtonAt({Ring::SingleInner, n});
    const int outerRow = ButtonAt({Ring::SingleOuter, n});
    ASSERT_GE(innerRow, 0);
    ASSERT_GE(outerRow, 0);
    EXPECT_EQ(BoardButtons[innerRow].defaultCode, BoardButtons[outerRow].defaultCode);
  }
  EXPECT_EQ(RowNamed("SO09"), -1);
}

// ---------------------------------------------------------------- Settings

TEST(Settings, DefaultsAreTheBuiltInValues) {
  const Settings s = DefaultSettings();
  EXPECT_EQ(s.LoopTime, 100);
  EXPECT_EQ(s.KeyOnTime, 10);
  for (int row = 0; row < KeyCount; ++row)
    EXPECT_EQ(s.keyCodes[row], BoardButtons[row].defaultCode);
}

// ------------------------------------------------------------ LoadSettings

// The 130 keys in the order they are loaded.
struct Key {
  std::string section;
  std::string key;
};
std::vector<Key> KeysInLoadOrder() {
  std::vector<Key> keys = {{"CONFIG", "LoopTime"}, {"CONFIG", "KeyOnTime"}};
  for (int row = 0; row < KeyCount; ++row) keys.push_back({"KEYCODE", BoardButtons[row].keyName});
  return keys;
}

std::vector<std::int32_t> Values(const Settings& s) {
  std::vector<std::int32_t> values = {s.LoopTime, s.KeyOnTime};
  values.insert(values.end(), s.keyCodes, s.keyCodes + KeyCount);
  return values;
}

using Sections = std::set<std::string>;
const Sections BothSections = {"CONFIG", "KEYCODE"};

// Our sections the file holds no line of: an empty answer to the read of
// the whole section, so its keys are read one by one.
Sections SectionsLacking(FakeProfileStore file) {
  Sections lacking;
  for (const std::string& section : BothSections) {
    char lines[8];
    if (file.ReadSection(section.c_str(), lines, sizeof lines, "") == 0) lacking.insert(section);
  }
  return lacking;
}

class LoadSettingsTest : public ::testing::Test {
 protected:
  FakeProfileStore store;
  FakeModulePath module;
  Settings settings = DefaultSettings();

  void Load() { LoadSettings(settings, store, module); }

  // Every key written straight back, in order, as the signed decimal of
  // what was kept. A key of a section read key by key is first read with
  // its built-in default, just before its write.
  void ExpectStartCalls(const std::string& path, const Sections& keyByKey) {
    const std::vector<Key> keys = KeysInLoadOrder();
    const std::vector<std::int32_t> defaults = Values(DefaultSettings());
    const std::vector<std::int32_t> kept = Values(settings);
    std::size_t at = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      SCOPED_TRACE(keys[i].key);
      if (keyByKey.count(keys[i].section) != 0) {
        ASSERT_LT(at, store.calls.size());
        const FakeProfileStore::Call& read = store.calls[at++];
        EXPECT_FALSE(read.isWrite);
        EXPECT_EQ(read.section, keys[i].section);
        EXPECT_EQ(read.key, keys[i].key);
        EXPECT_EQ(read.defaultValue, defaults[i]);
        EXPECT_EQ(read.path, path);
      }
      ASSERT_LT(at, store.calls.size());
      const FakeProfileStore::Call& write = store.calls[at++];
      EXPECT_TRUE(write.isWrite);
      EXPECT_EQ(write.section, keys[i].section);
      EXPECT_EQ(write.key, keys[i].key);
      EXPECT_EQ(write.text, Decimal(kept[i]));
      EXPECT_EQ(write.path, path);
    }
    EXPECT_EQ(at, store.calls.size()) << "nothing more";
    ExpectSectionReads(keyByKey);
  }

  // Each section is read whole once, [CONFIG] first, and [LOG]'s one key
  // alone. In a section read key by key each value is read as text first:
  // a timing's, to tell the player what it held (SettleTime and
  // ReadOnArrival are only ever read as text); each of the 128 keys', to
  // tell a name from a number.
  void ExpectSectionReads(const Sections& keyByKey) {
    EXPECT_EQ(store.sectionsRead, (std::vector<std::string>{"CONFIG", "KEYCODE"}));
    std::vector<std::string> keys;
    if (keyByKey.count("CONFIG") != 0)
      keys = {"CONFIG/LoopTime", "CONFIG/KeyOnTime", "CONFIG/SettleTime", "CONFIG/ReadOnArrival"};
    keys.push_back("LOG/Throws");
    if (keyByKey.count("KEYCODE") != 0)
      for (int row = 0; row < KeyCount; ++row)
        keys.push_back(std::string("KEYCODE/") + BoardButtons[row].keyName);
    EXPECT_EQ(store.textReads, keys);
  }
};

TEST_F(LoadSettingsTest, FileWrittenFromNothingListsEveryKeyAtItsDefault) {
  module.path = "C:\\darts\\velmorastine.exe";
  Load();

  EXPECT_EQ(Values(settings), Values(DefaultSettings()));
  ExpectStartCalls("C:\\darts\\velmorastine.ini", BothSections);
  EXPECT_EQ(module.fileNameCalls, 1);
  EXPECT_EQ(module.sizeAsked, 515u);

  // CONFIG first, then the 128 keys in row order.
  const std::vector<Key> keys = KeysInLoadOrder();
  ASSERT_EQ(store.entries.size(), keys.size());
  EXPECT_EQ(store.entries[0].text, "100");
  EXPECT_EQ(store.entries[1].text, "10");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(store.entries[i].section, keys[i].section);
    EXPECT_EQ(store.entries[i].key, keys[i].key);
  }
  EXPECT_EQ(store.entries[2].key, "SI20");
  EXPECT_EQ(store.entries.back().key, "Button127");
  EXPECT_EQ(store.entries.back().text, "0");
}

TEST_F(LoadSettingsTest, StoredValuesAreKeptBitForBitAndRewrittenInSignedDecimal) {
  using Entries = std::vector<FakeProfileStore::Entry>;
  const struct {
    const char* note;
    Entries file;
    const char* section;  // the key whose value differs from its default
    const char* key;
    std::int32_t value;
    const char* text;  // as written back
  } cases[] = {
      {"only LoopTime", {{"CONFIG", "LoopTime", "250"}}, "CONFIG", "LoopTime", 250, "250"},
      {"a code beyond one byte", {{"KEYCODE", "T20", "321"}}, "KEYCODE", "T20", 321, "321"},
      {"all 32 bits set", {{"KEYCODE", "T20", "4294967295"}}, "KEYCODE", "T20", -1, "-1"},
      {"2^31 comes back negative",
       {{"CONFIG", "KeyOnTime", "2147483648"}},
       "CONFIG",
       "KeyOnTime",
       INT32_MIN,
       "-2147483648"},
      {"zero is accepted", {{"CONFIG", "LoopTime", "0"}}, "CONFIG", "LoopTime", 0, "0"},
      // How each value text reads is the value-text table's; here that a
      // read value is what is kept and written back in its plain form.
      {"hexadecimal written back plain", {{"KEYCODE", "T20", "0x10"}}, "KEYCODE", "T20", 16, "16"},
      {"empty: the default", {{"KEYCODE", "T20", ""}}, "KEYCODE", "T20", 190, "190"},
      {"names in another case", {{"keycode", "t20", "65"}}, "KEYCODE", "T20", 65, "65"},
      {"SO09 is no key of ours",
       {{"KEYCODE", "SO09", "5"}, {"KEYCODE", "SO9", "44"}},
       "KEYCODE",
       "SO9",
       44,
       "44"},
      {"SO09 alone: SO9 added at 33", {{"KEYCODE", "SO09", "5"}}, "KEYCODE", "SO9", 33, "33"},
      {"other sections stay",
       {{"OTHER", "LoopTime", "7"}, {"KEYCODE", "UP", "38"}},
       "KEYCODE",
       "UP",
       38,
       "38"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    store = FakeProfileStore();
    store.entries = c.file;
    const Sections keyByKey = SectionsLacking(store);
    settings = DefaultSettings();
    Load();

    Settings expected = DefaultSettings();
    std::int32_t* field = nullptr;
    if (std::string(c.key) == "LoopTime") field = &expected.LoopTime;
    if (std::string(c.key) == "KeyOnTime") field = &expected.KeyOnTime;
    if (field == nullptr) field = &expected.keyCodes[RowNamed(c.key)];
    *field = c.value;
    EXPECT_EQ(Values(settings), Values(expected));
    ExpectStartCalls("C:\\velmorastine\\velmorastine.ini", keyByKey);

    // All 130 keys now hold what was kept; anything else is left as it was.
    const std::vector<Key> keys = KeysInLoadOrder();
    const std::vector<std::int32_t> kept = Values(settings);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const FakeProfileStore::Entry* e = store.Find(keys[i].section, keys[i].key);
      ASSERT_NE(e, nullptr) << keys[i].key;
      EXPECT_EQ(e->text, Decimal(kept[i])) << keys[i].key;
    }
    EXPECT_EQ(store.Find(c.section, c.key)->text, c.text);
    for (const FakeProfileStore::Entry& before : c.file) {
      if (before.section == c.section && before.key == c.key) continue;
      const FakeProfileStore::Entry* after = store.Find(before.section, before.key);
      ASSERT_NE(after, nullptr) << before.key;
      EXPECT_EQ(after->text, before.text) << before.key;
    }
  }
}

TEST_F(LoadSettingsTest, KeyNamesGiveTheirCodesAndStayAsWritten) {
  store.entries = {{"KEYCODE", "T20", "A"},    {"KEYCODE", "D20", "num 5"},
                   {"KEYCODE", "SI20", "Foo"}, {"KEYCODE", "T19", "Digit 7"},
                   {"KEYCODE", "T12", "0"},    {"KEYCODE", "D12", "'PgUp'"},
                   {"CONFIG", "LoopTime", "A"}};
  FakeDebugOutput debug;
  LoadSettings(settings, store, module, &debug);

  Settings expected = DefaultSettings();
  expected.keyCodes[RowNamed("T20")] = 65;
  expected.keyCodes[RowNamed("D20")] = 101;
  expected.keyCodes[RowNamed("T19")] = 55;
  expected.keyCodes[RowNamed("T12")] = 0;
  expected.keyCodes[RowNamed("D12")] = 33;
  expected.LoopTime = 0;  // the timings are numbers only
  EXPECT_EQ(Values(settings), Values(expected)) << "SI20 keeps its built-in O";

  // A name, known or not, is neither read as a number nor written back.
  std::set<std::string> named = {"T20", "D20", "SI20", "T19", "D12"};
  for (const FakeProfileStore::Call& call : store.calls) {
    EXPECT_EQ(named.count(call.key), 0u) << call.key;
  }
  EXPECT_EQ(store.calls.size(), 130 - named.size())
      << "the numbers' writes, each section read whole";
  const struct {
    const char* key;
    const char* text;
  } after[] = {{"T20", "A"}, {"D20", "num 5"},  {"SI20", "Foo"},   {"T19", "Digit 7"},
               {"T12", "0"}, {"D12", "'PgUp'"}, {"LoopTime", "0"}, {"SO20", "79"}};
  for (const auto& a : after) {
    SCOPED_TRACE(a.key);
    const FakeProfileStore::Entry* e =
        store.Find(a.key == std::string("LoopTime") ? "CONFIG" : "KEYCODE", a.key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text, a.text);
  }
  ExpectSectionReads({});
  EXPECT_EQ(debug.lines,
            std::vector<std::string>{
                "velmorastine: SI20=Foo names no key; SI20 keeps its built-in O (79)\n"});

  // Without a debug output the same values come, silently.
  store.calls.clear();
  settings = DefaultSettings();
  LoadSettings(settings, store, module);
  EXPECT_EQ(Values(settings), Values(expected));
}

// The whole value decides whether it is a number or a name, blanks and
// control characters skipped wherever they stand; a value that is neither
// keeps the built-in key and the player's text. Only a number is written
// back.
TEST_F(LoadSettingsTest, TheWholeValueDecidesNumberOrName) {
  const std::string b40(40, '\b');
  const struct {
    const char* note;
    std::string text;
    std::int32_t code;  // -1: the built-in
    const char* after;  // the text the file holds afterwards; null: as it was
  } rows[] = {
      {"a name behind 40 control characters", b40 + "F8", 119, nullptr},
      {"a name behind 20", std::string(20, '\b') + "F8", 119, nullptr},
      {"control characters after a name", "F8" + b40, 119, nullptr},
      {"a number behind a control character", "\b12", 12, "12"},
      {"a number past the integer reading's reach", b40 + "12", -1, nullptr},
      {"control characters alone", "\x01\x02", -1, nullptr},
      {"a name whose end is past the room read", "F8" + std::string(2000, '\b'), -1, nullptr},
      {"a number with a long text after it", "12" + std::string(2000, 'x'), 12, "12"},
  };
  const int d11 = RowNamed("D11");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    store = FakeProfileStore{};
    store.entries = {{"KEYCODE", "D11", r.text}};
    settings = DefaultSettings();
    FakeDebugOutput debug;
    LoadSettings(settings, store, module, &debug);
    EXPECT_EQ(settings.keyCodes[d11], r.code >= 0 ? r.code : BoardButtons[d11].defaultCode);
    EXPECT_EQ(store.Find("KEYCODE", "D11")->text, r.after != nullptr ? r.after : r.text);
    EXPECT_EQ(debug.lines.size(), r.code < 0 ? 1u : 0u) << "a value that is neither is told";
  }
}

TEST_F(LoadSettingsTest, SettingsFileLiesNextToTheExecutable) {
  const std::string longName(520, 'n');
  const struct {
    const char* note;
    std::string path;
    bool available;
    std::string settingsPath;
  } cases[] = {
      {"normal", "C:\\dir\\velmorastine.exe", true, "C:\\dir\\velmorastine.ini"},
      {"long-path prefix", "\\\\?\\C:\\dir\\x.exe", true, "C:\\dir\\velmorastine.ini"},
      {"path not available", "C:\\dir\\velmorastine.exe", false, "velmorastine.ini"},
      {"514 bytes: the longest that fits", "C:\\d\\" + longName.substr(0, 509), true,
       "C:\\d\\velmorastine.ini"},
      {"no directory at all", "velmorastine.exe", true, "velmorastine.ini"},
      {"settings path of 259 bytes: the longest used", "C:\\" + std::string(239, 'a') + "\\x.exe",
       true, "C:\\" + std::string(239, 'a') + "\\velmorastine.ini"},
      // No directory of the executable can be named: the bare name would
      // land in the Windows directory, so no file is used.
      {"515 bytes fill the buffer", "C:\\d\\" + longName.substr(0, 510), true, ""},
      {"far too long", "C:\\d\\" + longName, true, ""},
      {"directory of 257 bytes", "C:\\" + std::string(255, 'a') + "\\x.exe", true, ""},
      // MAX_PATH with the zero, and more: the profile API would write some
      // other file, so none is used.
      {"settings path of 260 bytes", "C:\\" + std::string(240, 'a') + "\\x.exe", true, ""},
      {"directory of 256 bytes", "C:\\" + std::string(254, 'a') + "\\x.exe", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    store = FakeProfileStore();
    store.entries = {{"CONFIG", "LoopTime", "250"}};
    module.path = c.path;
    module.available = c.available;
    settings = DefaultSettings();
    char path[515];
    std::memset(path, '#', sizeof path);
    EXPECT_EQ(GetSettingsPath(module, path), !c.settingsPath.empty());
    Load();
    if (c.settingsPath.empty()) {
      EXPECT_TRUE(store.calls.empty()) << "no file is read or written";
      EXPECT_EQ(Values(settings), Values(DefaultSettings()));
    } else {
      EXPECT_EQ(path, c.settingsPath);
      ExpectStartCalls(c.settingsPath, {"KEYCODE"});
    }
  }
}

TEST_F(LoadSettingsTest, ReloadReadsAnExistingFileAndWritesNothing) {
  const struct {
    const char* note;
    std::vector<FakeProfileStore::Entry> file;
    Sections keyByKey;
  } rows[] = {
      {"each section read whole", {{"CONFIG", "LoopTime", "0030"}, {"KEYCODE", "D20", "65"}}, {}},
      {"[KEYCODE] lost whole: its keys read one by one",
       {{"CONFIG", "LoopTime", "0030"}},
       {"KEYCODE"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    // Values a first load took from the file; since then the file lost T20
    // and changed LoopTime, which it holds in a form of its own.
    store = FakeProfileStore();
    store.entries = r.file;
    settings = DefaultSettings();
    settings.keyCodes[RowNamed("T20")] = 5;
    settings.KeyOnTime = 40;
    FakeFileShell files(store);

    ReloadSettings(settings, store, module, files);

    Settings expected = DefaultSettings();
    expected.LoopTime = 30;
    if (r.keyByKey.empty()) expected.keyCodes[RowNamed("D20")] = 65;
    EXPECT_EQ(Values(settings), Values(expected)) << "a key the file lost has its default back";
    EXPECT_EQ(files.asked, std::vector<std::string>{"C:\\velmorastine\\velmorastine.ini"});
    EXPECT_EQ(store.Writes(), 0u);
    // Read alone, a key is read with its built-in default, not the value it had.
    const std::vector<Key> keys = KeysInLoadOrder();
    std::vector<std::string> read, expectedReads;
    for (const FakeProfileStore::Call& call : store.calls)
      read.push_back(call.section + "/" + call.key + "/" + Decimal(call.defaultValue));
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (r.keyByKey.count(keys[i].section) != 0)
        expectedReads.push_back(keys[i].section + "/" + keys[i].key + "/" +
                                Decimal(Values(DefaultSettings())[i]));
    EXPECT_EQ(read, expectedReads);
    ExpectSectionReads(r.keyByKey);
    EXPECT_EQ(store.Find("CONFIG", "LoopTime")->text, "0030") << "left in its own form";
  }
}

// Whether [KEYCODE] gives a key or the built-in key serves it, the chain's
// bottom: a start that writes a key back puts it in the file, a reload
// only finds what the file holds.
TEST_F(LoadSettingsTest, KeycodeGivesAKeyOnlyWhereTheFileHoldsIt) {
  const struct {
    const char* note;
    const char* value;  // T20's text in the file, nullptr for none
    bool atStart;       // [KEYCODE] gives T20 after a start
    bool atReload;      // after a reload
  } rows[] = {
      {"a number", "65", true, true},
      {"the built-in number written out", "190", true, true},
      {"a key's name", "Digit 5", true, true},
      {"a name no key has: the built-in key", "Foo", false, false},
      {"an empty value: the start writes the built-in number back", "", true, false},
      {"no line at all: likewise", nullptr, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    for (const bool start : {true, false}) {
      FakeProfileStore file;
      if (r.value != nullptr) file.entries = {{"KEYCODE", "T20", r.value}};
      Settings read = DefaultSettings();
      FakeFileShell files(file);
      if (start)
        LoadSettings(read, file, module);
      else
        ReloadSettings(read, file, module, files);
      EXPECT_EQ(read.inKeycode[RowNamed("T20")], start ? r.atStart : r.atReload) << start;
      EXPECT_EQ(read.inKeycode[RowNamed("D20")], start) << "a key the file lacks";
    }
  }
  FakeProfileStore readOnly;
  readOnly.writeError = 5;
  Settings read = DefaultSettings();
  LoadSettings(read, readOnly, module);
  EXPECT_FALSE(read.inKeycode[RowNamed("T20")]) << "a write-back that failed wrote nothing";
  for (bool given : DefaultSettings().inKeycode) EXPECT_FALSE(given);
}

// Each section read whole gives what reads of one key at a time give: the
// values, the problems, the debug lines, the writes and the file the
// write-back leaves, over the awkward rows' file (section_rows.h).
TEST(SettingsBySections, GiveWhatReadsOfOneKeyGive) {
  auto writes = [](const FakeProfileStore& store) {
    std::vector<std::string> texts;
    for (const FakeProfileStore::Call& call : store.calls)
      if (call.isWrite) texts.push_back(call.section + "/" + call.key + "=" + call.text);
    return texts;
  };
  auto lines = [](const FakeProfileStore& store) {
    std::vector<std::string> texts;
    for (const FakeProfileStore::Entry& e : store.entries)
      texts.push_back(e.section + "/" + e.key + (e.valued ? "=" + e.text : "") +
                      (e.shadowed ? " (shadowed)" : ""));
    return texts;
  };
  for (const bool reload : {false, true}) {
    SCOPED_TRACE(reload ? "a reload" : "a start");
    FakeProfileStore bySections;
    FakeProfileStore byKeys;
    bySections.LoadText(SectionRowsFile());
    byKeys.LoadText(SectionRowsFile());
    FakeModulePath module;
    FakeFileShell files(bySections);
    KeyByKeyProfile oneKeyAtATime(byKeys);
    const std::vector<std::string> read = SettingsReadBy(bySections, module, files, reload);
    EXPECT_EQ(read, SettingsReadBy(oneKeyAtATime, module, files, reload));
    EXPECT_EQ(bySections.sectionsRead, (std::vector<std::string>{"CONFIG", "KEYCODE"}));
    EXPECT_EQ(bySections.textReads, std::vector<std::string>{"LOG/Throws"})
        << "no key read alone but [LOG]'s one";
    EXPECT_EQ(writes(bySections), writes(byKeys));
    EXPECT_EQ(lines(bySections), lines(byKeys));
    EXPECT_EQ(writes(bySections).empty(), reload) << "a start writes its numbers back";
  }
}

// A dart at the settings file in an editor would type into it.
TEST(Settings, ATitleNamesTheSettingsFileInAnyLetterCase) {
  const struct {
    const char* title;
    bool names;
  } rows[] = {
      {"velmorastine.ini - Notepad", true},
      {"*VELMORASTINE.INI - Notepad++", true},
      {"C:\\Games\\Velmorastine.Ini (read-only) - Editor", true},
      {"velmorastine.ini", true},
      {"velmorastine.in - Notepad", false},
      {"velmorastine.exe", false},
      {"maps\\game2.ini - Notepad", false},
      {"", false},
  };
  for (const auto& r : rows) EXPECT_EQ(TitleNamesSettingsFile(r.title), r.names) << r.title;
  EXPECT_FALSE(TitleNamesSettingsFile(nullptr));
}

TEST_F(LoadSettingsTest, ReloadWritesAMissingFileWholeAsStartUpDoes) {
  settings.LoopTime = 30;
  FakeFileShell files(store);
  files.exists = false;

  ReloadSettings(settings, store, module, files);

  EXPECT_EQ(Values(settings), Values(DefaultSettings()));
  ExpectStartCalls("C:\\velmorastine\\velmorastine.ini", BothSections);
}

TEST_F(LoadSettingsTest, ASettingsPathOf260BytesIsNeitherReloadedNorOpened) {
  module.path = "C:\\" + std::string(240, 'a') + "\\x.exe";
  settings.LoopTime = 30;
  FakeFileShell files(store);

  ReloadSettings(settings, store, module, files);
  EXPECT_EQ(Values(settings), Values(DefaultSettings()));
  OpenSettingsFile(settings, store, module, files);

  EXPECT_TRUE(store.calls.empty());
  EXPECT_TRUE(files.asked.empty());
  EXPECT_TRUE(files.opened.empty());
}

// -------------------------------------------------------- OpenSettingsFile

struct OpenRow {
  const char* name;
  bool exists;  // the settings file is there
  bool opens;   // the shell succeeds
};

class OpenSettingsFileTest : public LoadSettingsTest,
                             public ::testing::WithParamInterface<OpenRow> {};

TEST_P(OpenSettingsFileTest, OpensTheLoadersFileAndWritesAMissingOneFirst) {
  const OpenRow& row = GetParam();
  module.path = "C:\\darts\\velmorastine.exe";
  FakeFileShell shell(store);
  shell.exists = row.exists;
  shell.opens = row.opens;
  // Values in force that differ from the built-in defaults.
  settings.LoopTime = 20;
  settings.keyCodes[RowNamed("T20")] = -3;
  const Settings before = settings;

  OpenSettingsFile(settings, store, module, shell);

  const std::string path = "C:\\darts\\velmorastine.ini";
  EXPECT_EQ(shell.asked, std::vector<std::string>{path});
  ASSERT_EQ(shell.opened.size(), 1u) << "opened once, whatever the shell answers";
  EXPECT_EQ(shell.opened[0].path, path);
  EXPECT_EQ(Values(settings), Values(before)) << "the values in force stay";
  if (row.exists) {
    EXPECT_TRUE(store.calls.empty()) << "a file that is there is left alone";
    return;
  }
  // Written before the open: every key, in the loader's order, as the
  // signed decimal of the value in force; nothing is read.
  const std::vector<Key> keys = KeysInLoadOrder();
  const std::vector<std::int32_t> values = Values(before);
  ASSERT_EQ(store.calls.size(), keys.size());
  EXPECT_EQ(shell.opened[0].profileCallsBefore, keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i].key);
    const FakeProfileStore::Call& call = store.calls[i];
    EXPECT_TRUE(call.isWrite);
    EXPECT_EQ(call.section, keys[i].section);
    EXPECT_EQ(call.key, keys[i].key);
    EXPECT_EQ(call.text, Decimal(values[i]));
    EXPECT_EQ(call.path, path);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, OpenSettingsFileTest,
                         ::testing::Values(OpenRow{"FilePresent", true, true},
                                           OpenRow{"FileMissingIsWrittenFirst", false, true},
                                           OpenRow{"OpenFails", true, false},
                                           OpenRow{"FileMissingAndOpenFails", false, false}),
                         [](const ::testing::TestParamInfo<OpenRow>& row) {
                           return std::string(row.param.name);
                         });

// ------------------------------------------------------------ SettingsPath

// The path in an allocation of its exact size, so a scan past the zero is
// caught by the address sanitizer.
bool SplitExact(const std::string& path, ModulePath& codePage, ModuleDirParts* parts) {
  std::unique_ptr<char[]> exact(new char[path.size() + 1]);
  std::memcpy(exact.get(), path.c_str(), path.size() + 1);
  return SplitModulePath(exact.get(), codePage, parts);
}

TEST(SettingsPath, SplitsDriveAndDirectory) {
  const std::string dir254(254, 'a');
  const struct {
    const char* note;
    std::string path;
    bool cp932;
    bool fits;
    const char* drive;
    std::string dir;
  } cases[] = {
      {"normal", "C:\\dir\\velmorastine.exe", false, true, "C:", "\\dir\\"},
      {"forward slashes", "C:/games/darts/x.exe", false, true, "C:", "/games/darts/"},
      {"last separator a slash", "D:\\games\\darts/x.exe", false, true, "D:", "\\games\\darts/"},
      {"no directory", "velmorastine.exe", false, true, "", ""},
      {"drive without directory", "C:x.exe", false, true, "C:", ""},
      {"relative directory", "bin\\x.exe", false, true, "", "bin\\"},
      {"long-path prefix", "\\\\?\\C:\\dir\\x.exe", false, true, "C:", "\\dir\\"},
      {"UNC", "\\\\server\\share\\x.exe", false, true, "", "\\\\server\\share\\"},
      {"long-path UNC", "\\\\?\\UNC\\server\\share\\x.exe", false, true, "", "\\\\server\\share\\"},
      {"empty", "", false, true, "", ""},
      // 0x95 0x5C is one character of code page 932 whose second byte is '\'.
      {"cp932 directory ending in 0x5C", "C:\\\x95\\\\x.exe", true, true, "C:", "\\\x95\\\\"},
      {"cp932 name holding 0x5C", "C:\\dir\\\x95\\.exe", true, true, "C:", "\\dir\\"},
      {"same bytes, single-byte code page", "C:\\dir\\\x95\\.exe", false, true,
       "C:", "\\dir\\\x95\\"},
      {"cp932 lead byte as the last byte", "C:\\dir\\x\x95", true, true, "C:", "\\dir\\"},
      {"cp932 lead byte right after the drive", "C:\x95", true, true, "C:", ""},
      {"directory of 256 bytes", "C:\\" + dir254 + "\\x.exe", false, true,
       "C:", "\\" + dir254 + "\\"},
      {"directory of 257 bytes", "C:\\" + dir254 + "a\\x.exe", false, false, "", ""},
      {"long-path UNC over by its added backslash",
       "\\\\?\\UNC\\" + std::string(254, 's') + "\\x.exe", false, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    FakeModulePath codePage;
    if (c.cp932) codePage.UseCp932();
    ModuleDirParts parts;
    std::memset(&parts, '#', sizeof parts);
    EXPECT_EQ(SplitExact(c.path, codePage, &parts), c.fits);
    EXPECT_STREQ(parts.drive, c.drive);
    EXPECT_EQ(parts.dir, c.dir);
  }
}

TEST(SettingsPath, ProgramDirIsDriveAndDirectory) {
  FakeModulePath module;
  module.UseCp932();
  module.path = "E:\\\x83\\\\velmorastine.exe";  // a directory named with 0x83 0x5C
  char programDir[ProgramDirCapacity];
  EXPECT_TRUE(GetProgramDir(module, programDir));
  EXPECT_STREQ(programDir, "E:\\\x83\\\\");

  module.available = false;
  EXPECT_TRUE(GetProgramDir(module, programDir));
  EXPECT_STREQ(programDir, "");

  module.available = true;
  module.path = "C:\\" + std::string(255, 'a') + "\\x.exe";
  EXPECT_FALSE(GetProgramDir(module, programDir));
  EXPECT_STREQ(programDir, "");
}

}  // namespace

}  // namespace velmorastine
