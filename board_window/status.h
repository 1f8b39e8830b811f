// What the board window says, in its language: the status line (the
// board's state, the last dart, the prompt) and the settings' problems.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text_kinds.h"
#include "board_window/view.h"

namespace velmorastine {

struct ProblemPhrases;

// The texts the window shows, in its language (UTF-8). "%s" in a phrase
// stands for the parts given with it, in order.
enum class Phrase : std::uint8_t {
  BoardReady,        // "Dartboard ready"
  BoardNone,         // "No dartboard"
  BoardLost,         // "Dartboard lost"
  LastDart,          // "Last dart: %s"
  Sent,              // "sent"
  NotSentInFront,    // "not sent: the board window is in front"
  NotSentNoKey,      // "not sent: no key"
  NotSentPaused,     // "not sent: paused"
  NoKey,             // "no key": a code of 0
  PromptSelect,      // "Click a segment to change its key, or tick Teach keys and throw."
  PromptKey,         // "%s: press its new key (Esc cancels)."
  Cancelled,         // "Not changed."
  Saved,             // "%1 now sends %2 in %3.": the segment, its key, the section
  FailedReadOnly,    // "Not saved: the settings file is read-only."
  FailedNoFolder,    // "Not saved: there is no usable folder for the settings file."
  FailedOther,       // "Not saved: the settings file could not be written (error %s)."
  PromptTeach,       // "Teach keys: throw a dart at the segment to change (Esc stops)."
  Undone,            // "Undone: %1 sends %2 again in %3."
  NothingToUndo,     // "Nothing to undo."
  MapGone,           // "[%s] is no longer in the settings file: All programs is shown."
  TitleRefused,      // "Not a window title a map can be named after: %s"
  OneProblem,        // "%1 problem in %2": the count, the file
  Problems,          // "%1 problems in %2"
  MoreProblems,      // "... and %s more."
  BackslashLabel,    // VK_OEM_5's label: "Backslash", or "\\" where a font draws the key cap's sign
  BackslashShort,    // its short form: "\\"
  NotSentOwnWindow,  // "not sent: velmorastine's own window is in front"
  NotSentSettingsFile,  // "not sent: the settings file is in front"
  BuiltInKey,           // "built-in key": what served a dart no section gives
  MapSaved,             // "[%s] moved to %s: velmorastine.ini no longer holds it."
  MapFileThere,         // "%s is there already: choose Save map as file… again to replace it."
  MapNoFolder,          // "Not saved: there is no usable maps folder."
  MapNotWritten,        // "Not saved: %s could not be written (error %s)."
  // The words between the status line's parts: after the board's state
  // (". ": its space, where it has one, also stands between two sentences),
  // and between a dart's details (", ").
  StatusStop,
  StatusComma,
  ProblemsInFile,        // ", %1 in %2": the count of a further file, the file
  ProblemsInOtherFiles,  // ", %1 in other files"
  ProblemsSeeIt,         // " (click to see it)": after the counts, one problem in all
  ProblemsSeeThem,       // " (click to see them)"
  MoveUndone,            // "Undone: [%s] is back in velmorastine.ini, and %s as it was."
  MoveKept,              // "Not undone: velmorastine.ini was changed since; [%s] stays in %s."
  Pointed,  // "%1 (%2) sends %3 in %4.": the segment in words, its key name, its key, the section
  // A segment in words: "Triple %s" with its number.
  RingSingleInner,
  RingTriple,
  RingSingleOuter,
  RingDouble,
  SingleBull,
  DoubleBull,
  BoardButton,  // "%s button"
  Count
};

// A name from the settings file (a section, a window title, a text the
// player wrote) in the window's UTF-8: the file holds the ANSI code page's
// bytes. Null passes the bytes through.
using NameToUtf8 = void (*)(const AnsiChar* name, Utf8Char* utf8, std::size_t capacity);

struct Phrases {
  const Utf8Char* text[static_cast<int>(Phrase::Count)];
  NameToUtf8 nameText;
  const Utf8Char* operator[](Phrase p) const { return text[static_cast<int>(p)]; }
};

// The English phrases; the window loads the ones of its language.
extern const Phrases EnglishPhrases;

// The status line: the board's state and the last dart on the first line,
// the prompt on the second; while the pointer is over a segment and no key
// is awaited, what that segment is and sends in place of what to do next.
void StatusText(const BoardView& view, const Phrases& phrases, Utf8Char* text,
                std::size_t capacity);

// "2 problems in velmorastine.ini, 1 in maps\game2.ini (click to see
// them)", or empty: each file with problems by its name, in the order
// found, the first few one by one.
void ProblemsSummary(const BoardView& view, const Phrases& phrases, char* text,
                     std::size_t capacity);
// Every problem kept, one line each ("\r\n" between), and how many more
// were found.
void ProblemsList(const BoardView& view, const Phrases& phrases,
                  const ProblemPhrases& problemPhrases, char* text, std::size_t capacity);

}  // namespace velmorastine
