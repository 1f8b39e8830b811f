// The game maps over any file text, then a program in front made of the
// input's first line (file name, a tab, title): at most 64 maps, each a
// well-formed name met once, each key the first line of its name; the map
// chosen is the one a plain search of the file finds.
#include <algorithm>
#include <memory>
#include <string>

#include "fakes/fake_debug_output.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "fuzz/fuzz_input.h"
#include "settings/game_maps.h"
#include "settings/settings.h"
#include "settings/value_text.h"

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
  LoadGameMaps(*maps, *room, store, module, debug);

  FUZZ_CHECK(maps->count >= 0 && maps->count <= MaxGameMaps);
  FUZZ_CHECK(store.calls.empty());
  int wellFormed = 0;  // distinct map names the file holds
  {
    std::vector<std::string> seen;
    // The names in the list's order; an empty name ends the list, as its
    // zero is read as the list's own end.
    for (const std::string& name : store.sections) {
      if (name.empty()) break;
      GameMapKind kind;
      if (!GameMapKindOf(name.c_str(), &kind)) continue;
      bool again = false;
      for (const std::string& s : seen) again = again || s == Lower(name);
      if (!again) seen.push_back(Lower(name)), ++wellFormed;
    }
  }
  FUZZ_CHECK(maps->count == (wellFormed < MaxGameMaps ? wellFormed : MaxGameMaps));
  FUZZ_CHECK(debug.lines.size() == (wellFormed > MaxGameMaps ? 1u : 0u));

  for (int i = 0; i < maps->count; ++i) {
    const GameMap& map = maps->maps[i];
    GameMapKind kind;
    FUZZ_CHECK(GameMapKindOf(map.section, &kind) && kind == map.kind);
    for (int j = 0; j < i; ++j) FUZZ_CHECK(Lower(maps->maps[j].section) != Lower(map.section));
    for (int b = 0; b < KeyCount; ++b) {
      const FakeProfileStore::Entry* e = store.Find(map.section, KeyTable[b].keyName);
      std::string value = e ? e->text : "";
      if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
      const bool listed = e != nullptr && !value.empty();
      FUZZ_CHECK(map.hasKey[b] == listed);
      if (listed)
        FUZZ_CHECK(map.keyCodes[b] == ReadKeyValue(value.c_str(), KeyTable[b].defaultCode).code);
    }
  }

  // The choice: the first title map whose text the title holds, else the
  // map of the file name.
  const GameMap* expected = nullptr;
  for (int i = 0; i < maps->count && expected == nullptr; ++i)
    if (maps->maps[i].kind == GameMapKind::Title &&
        Lower(title).find(Lower(maps->maps[i].section + 6)) != std::string::npos)
      expected = &maps->maps[i];
  for (int i = 0; i < maps->count && expected == nullptr; ++i)
    if (maps->maps[i].kind == GameMapKind::Program &&
        Lower(maps->maps[i].section) == Lower(exeName))
      expected = &maps->maps[i];
  FUZZ_CHECK(SelectGameMap(*maps, ForegroundProgram{exeName.c_str(), title.c_str()}) == expected);
  return 0;
}
