// The board window's model under any sequence of what a player and the run
// do to it: clicks, darts (in front or not), key presses and releases with
// any modifiers held, deactivation, time passing, teach mode, the map
// selector's rows, new maps for programs and titles, the right-click
// choices, undo, files that cannot be written, and reloads after the file
// was edited by hand (sections deleted, added, moved). Checked at every
// step:
// - a key is only ever written to the section the selector shows, at the
//   moment it is written;
// - the row the selector shows is that section;
// - a change that was saved reads back from the file as the key shown;
// - an undo leaves the file as it was before the change it undoes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board_window/view.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_debug_output.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "fuzz/fuzz_input.h"
#include "settings/game_maps.h"
#include "settings/settings.h"
#include "settings/value_text.h"

using namespace velmorastine;

namespace {

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The file the model writes, which checks each write against what the
// selector shows at that moment.
class CheckedStore final : public ProfileStore {
 public:
  FakeProfileStore file;
  const BoardView* view = nullptr;
  int writes = 0;

  std::int32_t ReadInt(const char* section, const char* key, std::int32_t defaultValue,
                       const char* path) override {
    return file.ReadInt(section, key, defaultValue, path);
  }
  std::uint32_t ReadString(const char* section, const char* key, const char* defaultText,
                           char* text, std::uint32_t capacity, const char* path) override {
    return file.ReadString(section, key, defaultText, text, capacity, path);
  }
  std::uint32_t WriteString(const char* section, const char* key, const char* value,
                            const char* path) override {
    FUZZ_CHECK(view != nullptr && SameName(section, view->ShownSection()));
    ++writes;
    return file.WriteString(section, key, value, path);
  }
  std::uint32_t ReadSectionNames(char* buffer, std::uint32_t size, const char* path) override {
    return file.ReadSectionNames(buffer, size, path);
  }
  std::uint32_t ReadSection(const char* section, char* buffer, std::uint32_t size,
                            const char* path) override {
    return file.ReadSection(section, buffer, size, path);
  }
};

using Entries = std::vector<FakeProfileStore::Entry>;

// The file's keys in a fixed order, for comparing two states of it.
std::vector<std::string> Sorted(const Entries& entries) {
  std::vector<std::string> lines;
  for (const auto& e : entries) {
    std::string section = e.section, key = e.key;
    for (char& c : section) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    for (char& c : key) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    std::string line = section;
    line += '/';
    line += key;
    line += '=';
    line += e.text;
    lines.push_back(std::move(line));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

const char* const Programs[] = {"a.exe", "B.EXE", "new.exe", "other.exe", "tool.com", ""};
const char* const AddedSections[] = {"c.exe", "new.exe", "title:Darts", "a.exe", "KEYCODE"};
constexpr std::uint8_t Keys[] = {0x41, 0x1B, 0x5A, 0x76, 0x79, 0x09, 0x73, 0xA0, 0xA1,
                                 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x30, 0xDC, 0x10, 0xFF};

struct World {
  Settings settings = DefaultSettings();
  CheckedStore profile;
  FakeModulePath module;
  FakeClock clock;
  FakeDebugOutput debug;
  std::unique_ptr<GameMaps> maps = std::make_unique<GameMaps>();
  std::unique_ptr<GameMapsText> text = std::make_unique<GameMapsText>();
  std::unique_ptr<BoardView> view;

  World() {
    profile.file.LoadText(
        "[KEYCODE]\nT20=\"A\"\nSI20=79\n[a.exe]\nT20=Num 5 ; bull\n[b.exe]\nSO20=66\n"
        "[title:Darts]\nD06=F7\n");
    LoadGameMaps(*maps, *text, profile, module, debug);
    view = std::make_unique<BoardView>(settings, maps.get(), profile, module, clock);
    profile.view = view.get();
  }

  // The file edited by hand, then reloaded.
  void Edit(std::uint8_t how, std::uint8_t which) {
    auto& sections = profile.file.sections;
    Entries& entries = profile.file.entries;
    switch (how % 3) {
      case 0:  // a section deleted
        if (!sections.empty()) {
          const std::string gone = sections[which % sections.size()];
          entries.erase(std::remove_if(entries.begin(), entries.end(),
                                       [&](const FakeProfileStore::Entry& e) {
                                         return SameName(e.section, gone);
                                       }),
                        entries.end());
          sections.erase(sections.begin() + which % sections.size());
        }
        break;
      case 1:  // a section added, or a key to one (a key named twice is
               // the reader's to tell, not this window's)
        if (profile.file.Find(AddedSections[which % 5], "SI20") == nullptr)
          profile.file.entries.push_back({AddedSections[which % 5], "SI20", "Q"});
        profile.file.NoteSection(AddedSections[which % 5]);
        break;
      default:  // a section moved to the end
        if (!sections.empty()) {
          const std::string moved = sections[which % sections.size()];
          sections.erase(sections.begin() + which % sections.size());
          sections.push_back(moved);
        }
        break;
    }
    LoadGameMaps(*maps, *text, profile, module, debug);
    view->MapsReloaded();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  World w;
  BoardView& view = *w.view;
  const BoardGeometry geometry = LayOutBoard({0, 40, 900, 640});
  // The file before each change that can still be undone, oldest first.
  std::vector<Entries> before;

  for (int step = 0; step < 400 && !input.Empty(); ++step) {
    const Entries was = w.profile.file.entries;
    const int writesBefore = w.profile.writes;
    const std::uint8_t op = input.Byte();
    const std::uint8_t a = input.Byte();
    const std::uint8_t b = input.Byte();
    bool undid = false;
    switch (op % 16) {
      case 0:
        view.ClickAt(geometry, a * 4 - 60, 40 + b * 3);
        break;
      case 1:
        view.NoteDart({a % 96, 0, nullptr, DartFate::BoardWindowInFront}, (b & 1) != 0);
        break;
      case 2:
      case 3:
        view.KeyPressed(KeyPress{Keys[a % sizeof Keys], (b & 1) != 0, (b & 2) != 0, (b & 4) != 0,
                                 (b & 8) != 0});
        undid = (b & 3) == 2 && Keys[a % sizeof Keys] == 0x5A && (b & 4) == 0 && (b & 8) == 0;
        break;
      case 4:
        view.KeyReleased(Keys[a % sizeof Keys]);
        break;
      case 5:
        view.WindowDeactivated();
        break;
      case 6:
        w.clock.now += static_cast<Tick>(a) * 256u;
        view.TimePassed();
        break;
      case 7:
        view.ChooseSelectorRow(a % (view.SelectorRowCount() + 1));
        break;
      case 8:
        view.SelectProgram(Programs[a % 6]);
        break;
      case 9: {
        std::string title;
        for (int i = 0; i < a % 12; ++i) title += static_cast<char>(input.Byte());
        view.SelectTitle(title.c_str());
        break;
      }
      case 10:
        view.SetTeachMode((a & 1) != 0);
        break;
      case 11:
        view.Undo();
        undid = true;
        break;
      case 12:
        if ((a & 1) != 0)
          view.SetNoKey(b % 96);
        else
          view.SetBuiltInKey(b % 96);
        break;
      case 13:
        w.Edit(a, b);
        break;
      case 14:
        w.profile.file.writeError = (a & 3) == 0 ? 5 : 0;
        break;
      default:
        view.WindowClosed();
        break;
    }

    // The selector shows the section keys go to.
    const int row = view.SelectedSelectorRow();
    FUZZ_CHECK(row >= 0 && row < view.SelectorRowCount());
    const SelectorRow shown = view.SelectorRowAt(row);
    FUZZ_CHECK(shown.section != nullptr && SameName(shown.section, view.ShownSection()));
    FUZZ_CHECK(view.Selected() < 0 || (view.Selected() < KeyCount &&
                                       BoardButtons[view.Selected()].place.ring != Ring::None));

    // A saved key reads back from the file as the key shown.
    const bool wrote = w.profile.writes > writesBefore;
    if (wrote && view.Prompt() == BoardPrompt::Saved) {
      const FakeProfileStore::Entry* e =
          w.profile.file.Find(view.ShownSection(), BoardButtons[view.SavedButton()].keyName);
      if (e != nullptr)
        FUZZ_CHECK(ReadKeyValue(FakeProfileStore::ValueText(e->text).c_str(), -1).code ==
                   view.SavedCode());
    }

    // The changes that can be undone, kept alongside the model's.
    if (op % 16 == 13) {
      before.clear();
    } else if (undid && view.Prompt() == BoardPrompt::Undone) {
      FUZZ_CHECK(!before.empty());
      FUZZ_CHECK(Sorted(w.profile.file.entries) == Sorted(before.back()));
      before.pop_back();
    } else if (wrote && view.Prompt() == BoardPrompt::Saved) {
      if (view.UndoCount() == 0) {
        before.clear();  // an old text too long to keep
      } else {
        if (static_cast<int>(before.size()) == UndoDepth) before.erase(before.begin());
        before.push_back(was);
      }
    }
    FUZZ_CHECK(static_cast<int>(before.size()) == view.UndoCount());
  }
  return 0;
}
