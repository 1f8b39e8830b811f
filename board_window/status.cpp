/*
 * Turns the state held by a BoardView into the texts the board window shows. StatusText,
 * ProblemsSummary and ProblemsList read the view without changing it, take their wording from the
 * Phrases passed in and write into the caller's buffer. Names from the settings file go through
 * AppendName, which converts them, before AppendPhrase puts them into a phrase, so the phrase
 * itself is never converted. Numbers are likewise made into text first, since AppendPhrase takes
 * only strings.
 */
#include "board_window/status.h"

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
  // Room for four UTF-8 bytes for each byte of a section name and its terminator.
  char utf8[4 * (MaxMapSectionName + 1)];
  phrases.nameText(name, utf8, sizeof utf8);
  line << utf8;
}

// Appends phrase with each "%s" replaced by the next of parts.
template <std::size_t N>
void AppendPhrase(TextLine<N>& line, const char* phrase, const char* first = nullptr,
                  const char* second = nullptr) {
  // A phrase may hold no more "%s" than the parts passed with it, as a missing part is a null
  // pointer here. From the third on, a "%s" is dropped without output. Only the phrase is scanned,
  // so a "%s" inside a part, such as a section name, is printed as it stands. With "5" as first,
  // "(error %s)" becomes "(error 5)".
  const char* parts[2] = {first, second};
  int next = 0;
  for (const char* p = phrase; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < 2) line << parts[next++];
      // Steps over the "s"; the loop's own increment has only the "%" to pass.
      ++p;
      continue;
    }
    line << *p;
  }
}

// Where "Save map as file…" put the map shown, or why it did not.
template <std::size_t N>
void AppendMapSave(TextLine<N>& line, const BoardView& view, const Phrases& phrases) {
  // Handled before the file name is built, because this phrase has no place for one. Any other
  // failure, read-only included, ends in the last branch below with its error number.
  if (view.Prompt() == BoardPrompt::MapNotSaved && view.Failure() == WriteFailure::NoFolder) {
    line << phrases[Phrase::MapNoFolder];
    return;
  }
  TextLine<4 * (MaxMapFileName + 8)> file;
  TextLine<sizeof MapsFolderPrefix + MaxMapFileName> path;
  // The prefix and the file name are joined first, so that AppendName converts the whole path in
  // one go.
  path << MapsFolderPrefix << view.SavedFile();
  AppendName(file, phrases, path.text());
  if (view.Prompt() == BoardPrompt::MapSaved) {
    TextLine<4 * (MaxMapSectionName + 1)> section;
    AppendName(section, phrases, view.SavedSection());
    AppendPhrase(line, phrases[Phrase::MapSaved], section.text(), file.text());
  } else if (view.Prompt() == BoardPrompt::MapFileThere) {
    AppendPhrase(line, phrases[Phrase::MapFileThere], file.text());
  } else {
    TextLine<12> error;
    error << static_cast<std::int32_t>(view.Error());
    AppendPhrase(line, phrases[Phrase::MapNotWritten], file.text(), error.text());
  }
}

// None, and a value outside the enum, leave the switch and read as no dartboard. Without a default
// label, a compiler that checks switches can point out a state added later. The pointer returned
// belongs to phrases.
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

// BoardWindowInFront shares the final return with values outside the enum, so a new fate needs its
// own case or it is reported as the board window being in front.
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

// The texts are matched to Phrase by position alone: one inserted, removed or moved here without
// the same change in the enum shifts the texts after it. The number and order of "%s" must fit the
// parts the calls below pass. The space after \xA6 also ends the hex escape, which would otherwise
// take in the "a" of "again".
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
        "%s now sends %s.",
        "Not saved: the settings file is read-only.",
        "Not saved: there is no usable folder for the settings file.",
        "Not saved: the settings file could not be written (error %s).",
        "Teach keys: throw a dart at the segment to change (Esc stops).",
        "Undone: %s sends %s again.",
        "Nothing to undo.",
        "[%s] is no longer in the settings file: All programs is shown.",
        "Not a window title a map can be named after: %s",
        "1 problem in velmorastine.ini (click to see it)",
        "%s problems in velmorastine.ini (click to see them)",
        "... and %s more.",
        "Backslash",
        "\\",
        "not sent: velmorastine's own window is in front",
        "not sent: the settings file is in front",
        "built-in key",
        "[%s] saved to %s.",
        "%s is there already: choose Save map as file\xE2\x80\xA6 again to replace it.",
        "Not saved: there is no usable maps folder.",
        "Not saved: %s could not be written (error %s).",
    },
    nullptr};

void StatusText(const BoardView& view, const Phrases& phrases, char* text, std::size_t capacity) {
  TextLine<1200> line;
  line << BoardStatePhrase(phrases, view.Board());
  if (view.HasDart()) {
    const DartReport& dart = view.LastDart();
    TextLine<1100> detail;
    // The button of a dart is checked before it indexes BoardButtons; one out of range shows as
    // "?".
    detail << (dart.button >= 0 && dart.button < KeyCount ? BoardButtons[dart.button].keyName : "?")
           << ", ";
    AppendKey(detail, phrases, dart.code);
    detail << ", ";
    // An empty map name means that no section gave the key, so the built-in phrase stands where
    // "[name]" would.
    if (view.LastDartMap()[0] == '\0') {
      detail << phrases[Phrase::BuiltInKey];
    } else {
      detail << "[";
      AppendName(detail, phrases, view.LastDartMap());
      detail << "]";
    }
    detail << ", " << FatePhrase(phrases, dart.fate);
    line << ". ";
    // The details go in as one part, giving for example "Last dart: ?, O (79), built-in key, sent"
    // for a button out of range.
    AppendPhrase(line, phrases[Phrase::LastDart], detail.text());
  }
  line << "\r\n";
  switch (view.Prompt()) {
    case BoardPrompt::Select:
      break;
    case BoardPrompt::Key:
      // Selected() must be a valid index into BoardButtons while this prompt is shown, as
      // SavedButton() must be for the two prompts below.
      AppendPhrase(line, phrases[Phrase::PromptKey], BoardButtons[view.Selected()].keyName);
      break;
    case BoardPrompt::Cancelled:
      line << phrases[Phrase::Cancelled];
      break;
    case BoardPrompt::Saved:
    case BoardPrompt::Undone: {
      TextLine<48> key;
      AppendKey(key, phrases, view.SavedCode());
      // Parts are filled in by order, so a translation of either phrase has to name the segment
      // before its key.
      AppendPhrase(line,
                   phrases[view.Prompt() == BoardPrompt::Saved ? Phrase::Saved : Phrase::Undone],
                   BoardButtons[view.SavedButton()].keyName, key.text());
      break;
    }
    case BoardPrompt::SaveFailed:
      // These two failures have phrases of their own; the rest share one that shows the error
      // number.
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
      // GoneSection() supplies the name for both prompts: the section that is gone, or the title
      // that was refused.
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
      AppendMapSave(line, view, phrases);
      break;
  }
  // What to do next, after whatever happened last.
  if (view.Prompt() != BoardPrompt::Key) {
    // Select has added nothing to this line, so it needs no space before the advice. While a key
    // is awaited the advice is left out altogether, since the prompt already says what to press.
    if (view.Prompt() != BoardPrompt::Select) line << " ";
    line << phrases[view.Teaching() ? Phrase::PromptTeach : Phrase::PromptSelect];
  }
  CopyText(text, capacity, line.text());
}

void ProblemsSummary(const BoardView& view, const Phrases& phrases, char* text,
                     std::size_t capacity) {
  // No problem list counts as zero problems, which leaves the text empty.
  const int count = view.Problems() != nullptr ? view.Problems()->count : 0;
  TextLine<160> line;
  if (count == 1) {
    line << phrases[Phrase::OneProblem];
  } else if (count > 1) {
    TextLine<12> number;
    number << static_cast<std::int32_t>(count);
    AppendPhrase(line, phrases[Phrase::Problems], number.text());
  }
  CopyText(text, capacity, line.text());
}

void ProblemsList(const BoardView& view, const Phrases& phrases,
                  const ProblemPhrases& problemPhrases, char* text, std::size_t capacity) {
  // With no room even for the terminator, nothing may be written. Otherwise the text is made empty
  // first, so that the return below leaves a valid string.
  if (capacity == 0) return;
  text[0] = '\0';
  if (view.Problems() == nullptr) return;
  std::size_t length = 0;
  // Stops one short of capacity to keep room for the terminator: a buffer of 10 takes 9 characters
  // and the rest is dropped. The length carries over from call to call, so parts follow one
  // another.
  const auto append = [&](const char* part) {
    while (*part != '\0' && length + 1 < capacity) text[length++] = *part++;
    text[length] = '\0';
  };
  const int kept = ProblemsKept(*view.Problems());
  for (int i = 0; i < kept; ++i) {
    // The texts from the file in the window's text, the phrase around them.
    SettingsProblem shown = view.Problems()->items[i];
    // Works on the copy, so the view's own problem keeps the file's bytes. One buffer serves both
    // texts, so the section must be copied out before found is converted.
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
  // The count can exceed the problems kept: with 12 found and 10 kept, the last line reads "...
  // and 2 more."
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
