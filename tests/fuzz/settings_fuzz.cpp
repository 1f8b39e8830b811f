// The settings loader over any file text: [CONFIG] and [KEYCODE] each read
// whole (or, when that read may lack lines, key by key: a read of each
// number before its write), and a write for each of the 130 keys in order,
// each field what the profile read of that one key gives, written back in
// signed decimal that reads back the same, except a key's value that is no
// number, decided from the whole value: a name gives its key's code, a
// text that is neither the built-in one, and both stay as written; other
// lines untouched; the timings the run uses bounded. Each value that is
// neither is a problem, told once, and a timing that is no number too.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/pace.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "fuzz/fuzz_input.h"
#include "keys/key_stroke.h"
#include "settings/section_values.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"
#include "settings/value_text.h"

using namespace velmorastine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  std::string file = input.Rest();
  // The profile API ends a line at a NUL byte, which the fake file does not
  // model: the texts here have none.
  file.erase(std::remove(file.begin(), file.end(), '\0'), file.end());
  FakeProfileStore store;
  store.LoadText(file);
  const FakeProfileStore before = store;
  FakeModulePath module;

  Settings settings = DefaultSettings();
  const Settings defaults = settings;
  static SettingsProblems problems;
  ClearProblems(problems);
  LoadSettings(settings, store, module, nullptr, &problems);
  int unknownKeys = 0, textTimings = 0;

  struct Field {
    const char* section;
    const char* key;
    std::int32_t value;
    std::int32_t defaultValue;
  };
  std::vector<Field> fields = {{"CONFIG", "LoopTime", settings.LoopTime, defaults.LoopTime},
                               {"CONFIG", "KeyOnTime", settings.KeyOnTime, defaults.KeyOnTime}};
  for (int row = 0; row < KeyCount; ++row)
    fields.push_back(
        {"KEYCODE", BoardButtons[row].keyName, settings.keyCodes[row], defaults.keyCodes[row]});

  // A section is read key by key when its one read may lack lines: none
  // came, or the room was filled.
  FUZZ_CHECK(store.sectionsRead == (std::vector<std::string>{"CONFIG", "KEYCODE"}));
  auto readByKey = [&before](const char* section) {
    FakeProfileStore copy = before;
    std::vector<char> lines(SectionTextCapacity);
    const std::uint32_t n = copy.ReadSection(section, lines.data(), SectionTextCapacity, "");
    return n == 0 || n >= SectionTextCapacity - 2;
  };
  const bool byKey[2] = {readByKey("CONFIG"), readByKey("KEYCODE")};

  FakeProfileStore lookup = before;
  std::size_t call = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    const FakeProfileStore::Entry* present = lookup.Find(f.section, f.key);
    // What the profile API's read of that one key gives. A key's name
    // (known or not) is kept as written: no number read, no write. Blanks
    // and control characters count for nothing, wherever they stand; a
    // value whose end is past the room it is read into (1023 bytes) is a
    // number if it begins as one, else no key's.
    char read[1024];
    lookup.ReadString(f.section, f.key, "", read, sizeof read, "");
    const std::string text = read;
    if (i >= 2 && present != nullptr) {
      KeyValue value = ReadKeyValue(text.c_str(), f.defaultValue);
      if (text.size() >= 1023 && value.kind != KeyValueKind::Number)
        value = {KeyValueKind::Unknown, f.defaultValue};
      // A number past 32 bits keeps its text and the built-in key: one
      // problem of its own.
      const bool past32Bits = value.kind == KeyValueKind::Number && text.size() < 1023 &&
                              !NumberKeepsItsBits(text.data(), text.size());
      if (past32Bits) value = {KeyValueKind::Unknown, f.defaultValue};
      if (value.kind == KeyValueKind::Unknown && !past32Bits) ++unknownKeys;
      if (value.kind != KeyValueKind::Number) {
        FUZZ_CHECK(f.value == value.code);
        FUZZ_CHECK(store.Find(f.section, f.key)->text == present->text);
        continue;
      }
    }
    if (i < 2 && ShapeOfValue(text.data(), text.size()) == ValueShape::Other) ++textTimings;
    if (byKey[i < 2 ? 0 : 1]) {
      FUZZ_CHECK(call < store.calls.size());
      const FakeProfileStore::Call& number = store.calls[call++];
      FUZZ_CHECK(!number.isWrite && number.section == f.section && number.key == f.key);
      FUZZ_CHECK(number.defaultValue == f.defaultValue);
    }
    // A timing that is no number, or a number the read does not give as
    // written or outside its range, keeps its text and gives the default.
    if (i < 2 && !text.empty()) {
      const bool number = ShapeOfValue(text.data(), text.size()) != ValueShape::Other;
      const bool asWritten = number && NumberReadsAsWritten(text.data(), text.size());
      const std::int32_t reading = lookup.ReadInt(f.section, f.key, f.defaultValue, "");
      const bool inRange = reading >= 0 && (i == 0 || reading <= MostKeyOnTime);
      if (!asWritten || !inRange) {
        FUZZ_CHECK(f.value == f.defaultValue);
        FUZZ_CHECK(store.Find(f.section, f.key)->text == present->text);
        continue;
      }
    }
    FUZZ_CHECK(call < store.calls.size());
    const FakeProfileStore::Call& write = store.calls[call++];
    FUZZ_CHECK(write.isWrite);
    FUZZ_CHECK(write.section == f.section && write.key == f.key);
    FUZZ_CHECK(f.value == lookup.ReadInt(f.section, f.key, f.defaultValue, ""));
    FUZZ_CHECK(write.text == std::to_string(f.value));
    FUZZ_CHECK(FakeProfileStore::ParseInt(write.text, 0) == f.value);
    FUZZ_CHECK(store.Find(f.section, f.key)->text == write.text);
  }
  FUZZ_CHECK(call == store.calls.size());

  // Each value that is neither, and each timing that is no number, is one
  // problem of its kind, in [KEYCODE] or [CONFIG] under its own key.
  int counted[static_cast<int>(ProblemKind::Count)] = {};
  for (int i = 0; i < ProblemsKept(problems); ++i) {
    const SettingsProblem& p = problems.items[i];
    ++counted[static_cast<int>(p.kind)];
    FUZZ_CHECK(std::string(p.section) == "CONFIG" || std::string(p.section) == "KEYCODE");
    FUZZ_CHECK(lookup.Find(p.section, p.key) != nullptr);
  }
  if (problems.count <= MaxSettingsProblems) {
    FUZZ_CHECK(counted[static_cast<int>(ProblemKind::NoSuchKey)] == unknownKeys);
    FUZZ_CHECK(counted[static_cast<int>(ProblemKind::NotANumber)] == textTimings);
  }

  // Entries are only ever added after the old ones; an old one that is not
  // the first of one of our keys keeps its text.
  FUZZ_CHECK(store.entries.size() >= before.entries.size());
  std::vector<bool> isOurs(before.entries.size(), false);
  for (const Field& f : fields)
    if (const FakeProfileStore::Entry* e = lookup.Find(f.section, f.key))
      isOurs[static_cast<std::size_t>(e - lookup.entries.data())] = true;
  for (std::size_t i = 0; i < before.entries.size(); ++i)
    if (!isOurs[i]) FUZZ_CHECK(store.entries[i].text == before.entries[i].text);

  const std::uint32_t hold = HoldInForce(settings.KeyOnTime);
  const std::uint32_t loopTime = LoopTimeInForce(settings.LoopTime);
  FUZZ_CHECK(hold <= 1000);
  FUZZ_CHECK(loopTime <= static_cast<std::uint32_t>(INT_MAX));
  if (settings.LoopTime >= 0) FUZZ_CHECK(loopTime == static_cast<std::uint32_t>(settings.LoopTime));
  if (settings.KeyOnTime >= 0 && settings.KeyOnTime <= 1000)
    FUZZ_CHECK(hold == static_cast<std::uint32_t>(settings.KeyOnTime));
  // SettleTime is kept only from 0 to 1000, and used as kept, whatever
  // LoopTime is.
  FUZZ_CHECK(settings.SettleTime >= 0 && settings.SettleTime <= MostSettleTime);
  FUZZ_CHECK(SettleTimeInForce(settings) == static_cast<std::uint32_t>(settings.SettleTime));
  return 0;
}
