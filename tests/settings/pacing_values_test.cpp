// SettleTime and ReadOnArrival in [CONFIG], and Throws in [LOG]: read at
// start-up and at a reload, never written, a bad value giving the default,
// a debug line and a problem.
#include "settings/pacing_values.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_debug_output.h"
#include "fakes/fake_file_shell.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

// The settings read from the file as the start reads them, or as a reload
// of a file that is there.
Settings ReadFile(FakeProfileStore& store, bool reload, FakeDebugOutput& debug,
                  SettingsProblems* problems = nullptr) {
  FakeModulePath module;
  FakeFileShell files(store);
  files.exists = true;
  // Both ways in start from the defaults, so a field expected below is either the file's value or
  // its default.
  Settings settings = DefaultSettings();
  if (reload)
    ReloadSettings(settings, store, module, files, &debug, problems);
  else
    LoadSettings(settings, store, module, &debug, problems);
  return settings;
}

// SettleTime takes 0 to 1000, both ends included, with 10 as the default; ReadOnArrival takes 0 or
// 1, with 1 as the default. The rows test each side of the upper bound: 1000 is kept, 1001 gives
// 10.
TEST(PacingValues, ReadFromConfig) {
  // An empty value counts as a missing one: "SettleTime=" gives 10 without a debug line, while
  // "SettleTime=abc" gives 10 with one. Blanks around the number and a leading plus are accepted,
  // but the whole text must be a decimal number, so 12ms and 0x10 are turned down instead of being
  // read as 12 or 16.
  struct Row {
    const char* config;  // the [CONFIG] lines
    std::int32_t settle, onArrival;
    const char* line;  // the debug output's, "" for none
  } rows[] = {
      {"", 10, 1, ""},
      {"SettleTime=0\nReadOnArrival=0", 0, 0, ""},
      {"SettleTime=100", 100, 1, ""},
      {"SettleTime=1000", 1000, 1, ""},
      {"SettleTime= 25 ", 25, 1, ""},
      {"SettleTime=+7", 7, 1, ""},
      {"SettleTime=", 10, 1, ""},
      {"SettleTime=1001", 10, 1,
       "velmorastine: SettleTime=1001 is not a whole number from 0 to 1000; 10 is used\n"},
      {"SettleTime=-5", 10, 1,
       "velmorastine: SettleTime=-5 is not a whole number from 0 to 1000; 10 is used\n"},
      {"SettleTime=abc", 10, 1,
       "velmorastine: SettleTime=abc is not a whole number from 0 to 1000; 10 is used\n"},
      {"SettleTime=12ms", 10, 1,
       "velmorastine: SettleTime=12ms is not a whole number from 0 to 1000; 10 is used\n"},
      {"SettleTime=0x10", 10, 1,
       "velmorastine: SettleTime=0x10 is not a whole number from 0 to 1000; 10 is used\n"},
      {"SettleTime=99999999999", 10, 1,
       "velmorastine: SettleTime=99999999999 is not a whole number from 0 to 1000; 10 is used\n"},
      // LoopTime bounds it no more.
      {"LoopTime=40\nSettleTime=41", 41, 1, ""},
      {"LoopTime=0\nSettleTime=1000", 1000, 1, ""},
      {"LoopTime=5000\nSettleTime=1001", 10, 1,
       "velmorastine: SettleTime=1001 is not a whole number from 0 to 1000; 10 is used\n"},
      {"LoopTime=-1\nSettleTime=100", 100, 1, ""},
      {"ReadOnArrival=1", 10, 1, ""},
      {"ReadOnArrival=2", 10, 1,
       "velmorastine: ReadOnArrival=2 is not a whole number from 0 to 1; 1 is used\n"},
      {"ReadOnArrival=yes", 10, 1,
       "velmorastine: ReadOnArrival=yes is not a whole number from 0 to 1; 1 is used\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.config);
    // Start-up and reload must give the same values and the same debug lines. Each gets a store of
    // its own, since a load can write to it and would change what the next one reads.
    for (const bool reload : {false, true}) {
      SCOPED_TRACE(reload ? "reload" : "start-up");
      FakeProfileStore store;
      store.LoadText(std::string("[CONFIG]\n") + r.config + "\n");
      const std::vector<FakeProfileStore::Entry> before = store.entries;
      FakeDebugOutput debug;
      const Settings settings = ReadFile(store, reload, debug);
      EXPECT_EQ(settings.SettleTime, r.settle);
      EXPECT_EQ(settings.ReadOnArrival, r.onArrival);
      // The whole list is compared, so a bad value gives exactly one line and a good one none; the
      // LoopTime values of 5000 and -1 add no line of their own.
      const std::vector<std::string> lines =
          *r.line ? std::vector<std::string>{r.line} : std::vector<std::string>{};
      EXPECT_EQ(debug.lines, lines);
      // Neither key is ever written: a file keeps what it had of them.
      for (const FakeProfileStore::Call& call : store.calls) {
        if (!call.isWrite) continue;
        EXPECT_NE(call.key, "SettleTime");
        EXPECT_NE(call.key, "ReadOnArrival");
      }
      for (const FakeProfileStore::Entry& e : before) {
        // The write-back may touch other keys, so only these two are held to their old text. That
        // covers bad values as well: SettleTime=1001 stays in the file although 10 is used.
        if (e.key != "SettleTime" && e.key != "ReadOnArrival") continue;
        // The entry is looked for by key and text, wherever it now stands in the store.
        bool kept = false;
        for (const FakeProfileStore::Entry& after : store.entries)
          kept = kept || (after.key == e.key && after.text == e.text);
        EXPECT_TRUE(kept) << e.key;
      }
    }
  }
}

TEST(PacingValues, AFileWrittenFromNothingLeavesThemOut) {
  FakeProfileStore store;
  FakeModulePath module;
  Settings settings = DefaultSettings();
  // The store is empty, so this load writes a settings file of its own. The ASSERT after it
  // matters: with no entries the loop would check nothing.
  LoadSettings(settings, store, module);
  ASSERT_FALSE(store.entries.empty());
  for (const FakeProfileStore::Entry& e : store.entries) {
    EXPECT_NE(e.key, "SettleTime");
    EXPECT_NE(e.key, "ReadOnArrival");
  }
  // Left out of the file, both still have their defaults in the loaded settings.
  EXPECT_EQ(settings.SettleTime, 10);
  EXPECT_EQ(settings.ReadOnArrival, 1);
}

TEST(LogValues, ThrowsReadFromLogAndNeverWritten) {
  // Each row is a whole file here, because the section matters: Throws=0 under [CONFIG] is not
  // seen, so the default 1 stays and nothing is told.
  struct Row {
    const char* file;
    std::int32_t throws;
    const char* line;  // the debug output's, "" for none
  } rows[] = {
      {"[CONFIG]\nLoopTime=100\n", 1, ""},
      {"[LOG]\nThrows=0\n", 0, ""},
      {"[LOG]\nThrows=1\n", 1, ""},
      {"[LOG]\nThrows= 0 \n", 0, ""},
      {"[LOG]\nThrows=\n", 1, ""},
      {"[CONFIG]\nThrows=0\n", 1, ""},
      {"[LOG]\nThrows=2\n", 1,
       "velmorastine: Throws=2 is not a whole number from 0 to 1; 1 is used\n"},
      {"[LOG]\nThrows=off\n", 1,
       "velmorastine: Throws=off is not a whole number from 0 to 1; 1 is used\n"},
  };
  for (const bool reload : {false, true}) {
    SCOPED_TRACE(reload ? "reload" : "start-up");
    for (const Row& r : rows) {
      SCOPED_TRACE(r.file);
      FakeProfileStore store;
      store.LoadText(r.file);
      const bool hadLog = std::string(r.file).find("[LOG]") != std::string::npos;
      FakeDebugOutput debug;
      auto problems = std::make_unique<SettingsProblems>();
      ClearProblems(*problems);
      const Settings settings = ReadFile(store, reload, debug, problems.get());
      EXPECT_EQ(settings.Throws, r.throws);
      EXPECT_EQ(debug.lines.empty(), *r.line == '\0');
      // A bad value is told in two places, the debug output and the problems, where the entry
      // names its section and key. The count is asserted first so that items[0] is known to be
      // filled.
      if (*r.line != '\0') {
        ASSERT_EQ(problems->count, 1);
        EXPECT_STREQ(problems->items[0].section, "LOG");
        EXPECT_STREQ(problems->items[0].key, "Throws");
      }
      for (const FakeProfileStore::Call& call : store.calls)
        EXPECT_FALSE(call.isWrite && call.section == "LOG") << "never written";
      bool logThere = false;
      // This looks at what the store holds after the load, and so complements the check on the
      // calls above.
      for (const FakeProfileStore::Entry& e : store.entries)
        logThere = logThere || e.section == "LOG";
      EXPECT_EQ(logThere, hadLog) << "the write-back adds no [LOG] to a file without one";
    }
  }
}

// The settle time the run uses is the one read, longer than LoopTime or
// not; a field no read would keep gives the default.
TEST(PacingValues, TheSettleTimeInForceIsTheOneReadWhateverLoopTimeIs) {
  // The fields are set straight into Settings, past the checks made on reading, so values no file
  // could give reach SettleTimeInForce: -3 and 1001 both give 10.
  struct Row {
    std::int32_t loopTime, settle;
    std::uint32_t used;
    const char* note;
  } rows[] = {
      {100, 10, 10, "the defaults"},
      {100, 100, 100, "as long as LoopTime"},
      {5, 10, 10, "longer than LoopTime"},
      {0, 1000, 1000, "the longest, at LoopTime 0"},
      {-1, 10, 10, "LoopTime's default"},
      {100, -3, 10, "below 0: the default"},
      {5000, 1001, 10, "past 1000: the default"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    Settings settings = DefaultSettings();
    // LoopTime varies only to show that it does not bound the result: at LoopTime 5 a settle time
    // of 10 stays 10, and at 0 one of 1000 stays 1000.
    settings.LoopTime = r.loopTime;
    settings.SettleTime = r.settle;
    EXPECT_EQ(SettleTimeInForce(settings), r.used);
  }
}

}  // namespace

}  // namespace velmorastine
