// The game maps over any file text, then a program in front made of the
// input's first line (file name, a tab, title): at most 64 maps, each a
// well-formed name met once, each key the first line of its name with a
// '=', read
// from its whole value, and none where that value gives no key; the chain
// chosen is the one a plain search of the file finds, and each key comes
// from the first in it that gives the key. The problems found: a map named
// again, one for the first map past the limit, one for each value that is
// neither a number nor a name, with its debug line, one for each empty
// value.
#include <algorithm>
#include <memory>
#include <string>

#include "fakes/fake_debug_output.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "fuzz/fuzz_input.h"
#include "settings/game_maps.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"
#include "settings/value_text.h"

using namespace velmorastine;

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  std::string text = input.Rest();
  // The profile API ends a line at a NUL byte, which the fake file does not
  // model: the texts here have none.
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  const std::size_t firstEnd = text.find('\n');
  const std::string first = text.substr(0, firstEnd);
  const std::size_t tab = first.find('\t');
  const std::string exeName = first.substr(0, tab).c_str();
  const std::string title = tab == std::string::npos ? "" : first.substr(tab + 1).c_str();

  FakeProfileStore store;
  store.LoadText(text);
  FakeModulePath module;
  FakeDebugOutput debug;
  auto maps = std::make_unique<GameMaps>();
  auto room = std::make_unique<GameMapsText>();
  auto problems = std::make_unique<SettingsProblems>();
  ClearProblems(*problems);
  LoadGameMaps(*maps, *room, store, module, debug, problems.get());

  FUZZ_CHECK(maps->count >= 0 && maps->count <= MaxGameMaps);
  FUZZ_CHECK(store.calls.empty());
  int wellFormed = 0;  // distinct map names the file holds
  int namedAgain = 0;  // maps named again before the limit, [CONFIG] and [KEYCODE] again
  {
    std::vector<std::string> seen;
    int config = 0, keycode = 0;
    // The names in the list's order; an empty name ends the list, as its
    // zero is read as the list's own end.
    for (const std::string& name : store.sections) {
      if (name.empty()) break;
      if (Lower(name) == "config" && ++config == 2) ++namedAgain;
      if (Lower(name) == "keycode" && ++keycode == 2) ++namedAgain;
      GameMapKind kind;
      if (!GameMapKindOf(name.c_str(), &kind)) continue;
      bool again = false;
      for (const std::string& s : seen) again = again || s == Lower(name);
      if (again && wellFormed <= MaxGameMaps) ++namedAgain;
      if (!again) seen.push_back(Lower(name)), ++wellFormed;
    }
  }
  FUZZ_CHECK(maps->count == (wellFormed < MaxGameMaps ? wellFormed : MaxGameMaps));
  // The one line of the maps past the limit; the others tell of a value
  // that names no key, each with its problem.
  std::size_t limitLines = 0, noKeyLines = 0;
  for (const std::string& line : debug.lines) {
    if (line.find("velmorastine: more than 64 game maps; [") == 0) ++limitLines;
    if (line.find(" names no key; ") != std::string::npos) ++noKeyLines;
  }
  FUZZ_CHECK(limitLines == (wellFormed > MaxGameMaps ? 1u : 0u));
  FUZZ_CHECK(limitLines + noKeyLines == debug.lines.size());
  int counted[static_cast<int>(ProblemKind::Count)] = {};
  for (int i = 0; i < ProblemsKept(*problems); ++i)
    ++counted[static_cast<int>(problems->items[i].kind)];
  if (problems->count <= MaxSettingsProblems) {
    FUZZ_CHECK(counted[static_cast<int>(ProblemKind::TooManyMaps)] == (wellFormed > MaxGameMaps));
    FUZZ_CHECK(counted[static_cast<int>(ProblemKind::SectionTwice)] == namedAgain);
    FUZZ_CHECK(static_cast<std::size_t>(counted[static_cast<int>(ProblemKind::MapNoSuchKey)]) ==
               noKeyLines);
  }
  int emptyValues = 0;

  for (int i = 0; i < maps->count; ++i) {
    const GameMap& map = maps->maps[i];
    GameMapKind kind;
    FUZZ_CHECK(GameMapKindOf(map.section, &kind) && kind == map.kind);
    for (int j = 0; j < i; ++j) FUZZ_CHECK(Lower(maps->maps[j].section) != Lower(map.section));
    for (int b = 0; b < KeyCount; ++b) {
      const FakeProfileStore::Entry* e = store.FindValued(map.section, BoardButtons[b].keyName);
      std::string value = e ? e->text : "";
      if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
      const KeyValue read = ReadKeyValue(value.data(), value.size(), BoardButtons[b].defaultCode);
      const bool listed = e != nullptr && !value.empty() && read.kind != KeyValueKind::Unknown;
      FUZZ_CHECK(map.hasKey[b] == listed);
      if (listed) FUZZ_CHECK(map.keyCodes[b] == read.code);
      if (e != nullptr && value.empty()) ++emptyValues;
    }
    const FakeProfileStore::Entry* hold = store.FindValued(map.section, "KeyOnTime");
    if (hold != nullptr && FakeProfileStore::ValueText(hold->text).empty()) ++emptyValues;
  }
  if (problems->count <= MaxSettingsProblems)
    FUZZ_CHECK(counted[static_cast<int>(ProblemKind::MapEmptyValue)] == emptyValues);

  // The chain: the first title map whose text the title holds over the
  // map of the file name; each key from the first of them that gives it.
  const GameMap* titleMap = nullptr;
  const GameMap* programMap = nullptr;
  for (int i = 0; i < maps->count && titleMap == nullptr; ++i)
    if (maps->maps[i].kind == GameMapKind::Title &&
        Lower(title).find(Lower(maps->maps[i].section + 6)) != std::string::npos)
      titleMap = &maps->maps[i];
  for (int i = 0; i < maps->count && programMap == nullptr; ++i)
    if (maps->maps[i].kind == GameMapKind::Program &&
        Lower(maps->maps[i].section) == Lower(exeName))
      programMap = &maps->maps[i];
  const MapChain chain = SelectMapChain(*maps, ForegroundProgram{exeName.c_str(), title.c_str()});
  FUZZ_CHECK(chain.title == titleMap && chain.program == programMap);
  FUZZ_CHECK(SelectGameMap(*maps, ForegroundProgram{exeName.c_str(), title.c_str()}) ==
             (titleMap != nullptr ? titleMap : programMap));
  const Settings settings = DefaultSettings();
  for (int b = 0; b < KeyCount; ++b) {
    const ServedKey served = ServeKey(settings, chain, b);
    const GameMap* from = titleMap != nullptr && titleMap->hasKey[b]       ? titleMap
                          : programMap != nullptr && programMap->hasKey[b] ? programMap
                                                                           : nullptr;
    FUZZ_CHECK(served.map == from);
    FUZZ_CHECK(served.code == (from != nullptr ? from->keyCodes[b] : settings.keyCodes[b]));
  }
  return 0;
}
