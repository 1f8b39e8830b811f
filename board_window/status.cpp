#include "board_window/status.h"

#include <cstring>

#include "base/text_line.h"
#include "keys/key_label.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

// A name from the file in the window's text.
template <std::size_t N>
void AppendName(TextLine<N>& line, const Phrases& phrases, const char* name) {
  if (phrases.nameText == nullptr) {
    line << name;
    return;
  }
  char utf8[4 * (MaxMapSectionName + 1)];
  phrases.nameText(name, utf8, sizeof utf8);
  line << utf8;
}

// Appends phrase with each "%s" replaced by the next of parts, and each
// "%1" to "%4" by that part, so that a language may put them in its own
// order.
template <std::size_t N>
void AppendPhrase(TextLine<N>& line, const char* phrase, const char* first = nullptr,
                  const char* second = nullptr, const char* third = nullptr,
                  const char* fourth = nullptr) {
  const char* parts[4] = {first, second, third, fourth};
  int next = 0;
  for (const char* p = phrase; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < 4 && parts[next] != nullptr) line << parts[next];
      ++next;
      ++p;
      continue;
    }
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '4') {
      const char* part = parts[p[1] - '1'];
      if (part != nullptr) line << part;
      ++p;
      continue;
    }
    line << *p;
  }
}

// "[KEYCODE]", "[game2.exe]": a section as the file names it.
template <std::size_t N>
void AppendSection(TextLine<N>& line, const Phrases& phrases, const char* section) {
  line << "[";
  AppendName(line, phrases, section);
  line << "]";
}

// A segment in words: "Triple 20", "Single bull", "UP button": each
// ring's phrase, with the segment's number where it has one.
struct RingWords {
  Ring ring;
  Phrase phrase;
  bool numbered;
};
constexpr RingWords SegmentWords[] = {
    {Ring::SingleInner, Phrase::RingSingleInner, true},
    {Ring::Treble, Phrase::RingTriple, true},
    {Ring::SingleOuter, Phrase::RingSingleOuter, true},
    {Ring::Double, Phrase::RingDouble, true},
    {Ring::SingleBull, Phrase::SingleBull, false},
    {Ring::DoubleBull, Phrase::DoubleBull, false},
};

template <std::size_t N>
void AppendSegment(TextLine<N>& line, const Phrases& phrases, int button) {
  const BoardPlace place = BoardButtons[button].place;
  TextLine<8> number;
  number << static_cast<std::int32_t>(place.number);
  for (const RingWords& words : SegmentWords) {
    if (words.ring != place.ring) continue;
    AppendPhrase(line, phrases[words.phrase], words.numbered ? number.text() : nullptr);
    return;
  }
  AppendPhrase(line, phrases[Phrase::BoardButton], BoardButtons[button].keyName);
}

// Where "Save map as file…" put the map shown, or why it did not.
template <std::size_t N>
void AppendMapSave(TextLine<N>& line, const BoardView& view, const Phrases& phrases) {
  if (view.Prompt() == BoardPrompt::MapNotSaved && view.Failure() == WriteFailure::NoFolder) {
    line << phrases[Phrase::MapNoFolder];
    return;
  }
  TextLine<4 * (MaxMapFileName + 8)> file;
  TextLine<sizeof MapsFolderPrefix + MaxMapFileName> path;
  path << MapsFolderPrefix << view.SavedFile();
  AppendName(file, phrases, path.text());
  const BoardPrompt prompt = view.Prompt();
  if (prompt == BoardPrompt::MapSaved || prompt == BoardPrompt::MoveUndone ||
      prompt == BoardPrompt::MoveKept) {
    TextLine<4 * (MaxMapSectionName + 1)> section;
    AppendName(section, phrases, view.SavedSection());
    const Phrase said = prompt == BoardPrompt::MapSaved     ? Phrase::MapSaved
                        : prompt == BoardPrompt::MoveUndone ? Phrase::MoveUndone
                                                            : Phrase::MoveKept;
    AppendPhrase(line, phrases[said], section.text(), file.text());
  } else if (view.Prompt() == BoardPrompt::MapFileThere) {
    AppendPhrase(line, phrases[Phrase::MapFileThere], file.text());
  } else {
    TextLine<12> error;
    error << static_cast<std::int32_t>(view.Error());
    AppendPhrase(line, phrases[Phrase::MapNotWritten], file.text(), error.text());
  }
}

const char* BoardStatePhrase(const Phrases& phrases, BoardState state) {
  switch (state) {
    case BoardState::Ready:
      return phrases[Phrase::BoardReady];
    case BoardState::Lost:
      return phrases[Phrase::BoardLost];
    case BoardState::None:
      break;
  }
  return phrases[Phrase::BoardNone];
}

const char* FatePhrase(const Phrases& phrases, DartFate fate) {
  switch (fate) {
    case DartFate::Sent:
      return phrases[Phrase::Sent];
    case DartFate::NoKey:
      return phrases[Phrase::NotSentNoKey];
    case DartFate::Paused:
      return phrases[Phrase::NotSentPaused];
    case DartFate::OwnWindowInFront:
      return phrases[Phrase::NotSentOwnWindow];
    case DartFate::SettingsFileInFront:
      return phrases[Phrase::NotSentSettingsFile];
    case DartFate::BoardWindowInFront:
      break;
  }
  return phrases[Phrase::NotSentInFront];
}

// "O (79)", or "no key (0)".
template <std::size_t N>
void AppendKey(TextLine<N>& line, const Phrases& phrases, std::int32_t code) {
  AppendKeyCode(line, code, phrases[Phrase::NoKey]);
}

}  // namespace

const Phrases EnglishPhrases = {
    {
        "Dartboard ready",
        "No dartboard",
        "Dartboard lost",
        "Last dart: %s",
        "sent",
        "not sent: the board window is in front",
        "not sent: no key",
        "not sent: paused",
        "no key",
        "Click a segment to change its key, or tick Teach keys and throw darts.",
        "%s: press its new key (Esc cancels).",
        "Not changed.",
        "%1 now sends %2 in %3.",
        "Not saved: the settings file is read-only.",
        "Not saved: there is no usable folder for the settings file.",
        "Not saved: the settings file could not be written (error %s).",
        "Teach keys: throw a dart at the segment to change (Esc stops).",
        "Undone: %1 sends %2 again in %3.",
        "Nothing to undo.",
        "[%s] is no longer in the settings file: All programs is shown.",
        "Not a window title a map can be named after: %s",
        "%1 problem in %2",
        "%1 problems in %2",
        "... and %s more.",
        "Backslash",
        "\\",
        "not sent: velmorastine's own window is in front",
        "not sent: the settings file is in front",
        "built-in key",
        "[%s] moved to %s: velmorastine.ini no longer holds it.",
        "%s is there already: choose Save map as file\xE2\x80\xA6 again to replace it.",
        "Not saved: there is no usable maps folder.",
        "Not saved: %s could not be written (error %s).",
        ". ",
        ", ",
        ", %1 in %2",
        ", %1 in other files",
        " (click to see it)",
        " (click to see them)",
        "Undone: [%s] is back in velmorastine.ini, and %s as it was.",
        "Not undone: velmorastine.ini was changed since; [%s] stays in %s.",
        "%1 (%2) sends %3 in %4.",
        "Single inner %s",
        "Triple %s",
        "Single outer %s",
        "Double %s",
        "Single bull",
        "Double bull",
        "%s button",
    },
    nullptr};

void StatusText(const BoardView& view, const Phrases& phrases, char* text, std::size_t capacity) {
  TextLine<1200> line;
  line << BoardStatePhrase(phrases, view.Board());
  const char* comma = phrases[Phrase::StatusComma];
  if (view.HasDart()) {
    const DartReport& dart = view.LastDart();
    TextLine<1100> detail;
    detail << (dart.button >= 0 && dart.button < KeyCount ? BoardButtons[dart.button].keyName : "?")
           << comma;
    AppendKey(detail, phrases, dart.code);
    detail << comma;
    if (view.LastDartMap()[0] == '\0')
      detail << phrases[Phrase::BuiltInKey];
    else
      AppendSection(detail, phrases, view.LastDartMap());
    detail << comma << FatePhrase(phrases, dart.fate);
    line << phrases[Phrase::StatusStop];
    AppendPhrase(line, phrases[Phrase::LastDart], detail.text());
  }
  line << "\r\n";
  switch (view.Prompt()) {
    case BoardPrompt::Select:
      break;
    case BoardPrompt::Key:
      AppendPhrase(line, phrases[Phrase::PromptKey], BoardButtons[view.Selected()].keyName);
      break;
    case BoardPrompt::Cancelled:
      line << phrases[Phrase::Cancelled];
      break;
    case BoardPrompt::Saved:
    case BoardPrompt::Undone: {
      TextLine<48> key;
      AppendKey(key, phrases, view.SavedCode());
      TextLine<4 * (MaxMapSectionName + 1) + 4> section;
      AppendSection(section, phrases, view.ChangedSection());
      AppendPhrase(line,
                   phrases[view.Prompt() == BoardPrompt::Saved ? Phrase::Saved : Phrase::Undone],
                   BoardButtons[view.SavedButton()].keyName, key.text(), section.text());
      break;
    }
    case BoardPrompt::SaveFailed:
      if (view.Failure() == WriteFailure::ReadOnly) {
        line << phrases[Phrase::FailedReadOnly];
      } else if (view.Failure() == WriteFailure::NoFolder) {
        line << phrases[Phrase::FailedNoFolder];
      } else {
        TextLine<12> error;
        error << static_cast<std::int32_t>(view.Error());
        AppendPhrase(line, phrases[Phrase::FailedOther], error.text());
      }
      break;
    case BoardPrompt::NothingToUndo:
      line << phrases[Phrase::NothingToUndo];
      break;
    case BoardPrompt::MapGone:
    case BoardPrompt::TitleRefused: {
      TextLine<4 * (MaxMapSectionName + 1)> name;
      AppendName(name, phrases, view.GoneSection());
      AppendPhrase(
          line,
          phrases[view.Prompt() == BoardPrompt::MapGone ? Phrase::MapGone : Phrase::TitleRefused],
          name.text());
      break;
    }
    case BoardPrompt::MapSaved:
    case BoardPrompt::MapFileThere:
    case BoardPrompt::MapNotSaved:
    case BoardPrompt::MoveUndone:
    case BoardPrompt::MoveKept:
      AppendMapSave(line, view, phrases);
      break;
  }
  if (view.Prompt() == BoardPrompt::Key) {
    CopyText(text, capacity, line.text());
    return;
  }
  // Between two sentences, the space the language's stop ends in, if any.
  const char* stop = phrases[Phrase::StatusStop];
  const std::size_t stopLength = std::strlen(stop);
  if (view.Prompt() != BoardPrompt::Select && stopLength > 0 && stop[stopLength - 1] == ' ')
    line << " ";
  const int pointed = view.Pointed();
  if (pointed < 0) {
    // What to do next, after whatever happened last.
    line << phrases[view.Teaching() ? Phrase::PromptTeach : Phrase::PromptSelect];
    CopyText(text, capacity, line.text());
    return;
  }
  // The segment under the pointer, whole: its label may show a short form.
  TextLine<64> segment;
  AppendSegment(segment, phrases, pointed);
  TextLine<48> key;
  AppendKey(key, phrases, view.ShownCode(pointed));
  TextLine<4 * (MaxMapSectionName + 1) + 4> section;
  AppendSection(section, phrases, view.ShownSection());
  AppendPhrase(line, phrases[Phrase::Pointed], segment.text(), BoardButtons[pointed].keyName,
               key.text(), section.text());
  CopyText(text, capacity, line.text());
}

void ProblemsSummary(const BoardView& view, const Phrases& phrases, char* text,
                     std::size_t capacity) {
  const SettingsProblems* problems = view.Problems();
  TextLine<1600> line;
  if (problems == nullptr || problems->count <= 0) {
    CopyText(text, capacity, "");
    return;
  }
  for (int i = 0; i < problems->fileCount; ++i) {
    const ProblemFile& file = problems->files[i];
    TextLine<12> number;
    number << static_cast<std::int32_t>(file.count);
    TextLine<4 * ProblemFoundCapacity> name;
    AppendName(name, phrases, file.name[0] != '\0' ? file.name : SettingsFileName);
    const Phrase said = i > 0             ? Phrase::ProblemsInFile
                        : file.count == 1 ? Phrase::OneProblem
                                          : Phrase::Problems;
    AppendPhrase(line, phrases[said], number.text(), name.text());
  }
  if (problems->otherFiles > 0) {
    TextLine<12> number;
    number << static_cast<std::int32_t>(problems->otherFiles);
    AppendPhrase(line, phrases[Phrase::ProblemsInOtherFiles], number.text());
  }
  line << phrases[problems->count == 1 ? Phrase::ProblemsSeeIt : Phrase::ProblemsSeeThem];
  CopyText(text, capacity, line.text());
}

void ProblemsList(const BoardView& view, const Phrases& phrases,
                  const ProblemPhrases& problemPhrases, char* text, std::size_t capacity) {
  if (capacity == 0) return;
  text[0] = '\0';
  if (view.Problems() == nullptr) return;
  std::size_t length = 0;
  const auto append = [&](const char* part) {
    while (*part != '\0' && length + 1 < capacity) text[length++] = *part++;
    text[length] = '\0';
  };
  const int kept = ProblemsKept(*view.Problems());
  for (int i = 0; i < kept; ++i) {
    // The texts from the file in the window's text, the phrase around them.
    SettingsProblem shown = view.Problems()->items[i];
    if (phrases.nameText != nullptr) {
      char utf8[4 * ProblemFoundCapacity];
      phrases.nameText(view.Problems()->items[i].section, utf8, sizeof utf8);
      CopyText(shown.section, sizeof shown.section, utf8);
      phrases.nameText(view.Problems()->items[i].found, utf8, sizeof utf8);
      CopyText(shown.found, sizeof shown.found, utf8);
    }
    char one[1400];
    ProblemLine(shown, problemPhrases, one, sizeof one);
    if (i > 0) append("\r\n");
    append(one);
  }
  if (view.Problems()->count > kept) {
    TextLine<12> number;
    number << static_cast<std::int32_t>(view.Problems()->count - kept);
    TextLine<160> more;
    AppendPhrase(more, phrases[Phrase::MoreProblems], number.text());
    append("\r\n");
    append(more.text());
  }
}

}  // namespace velmorastine
