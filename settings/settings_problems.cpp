/*
 * Collects the mistakes a settings read finds in a record of fixed size, and turns a kept one into
 * a line of text on request. ClearProblems sets the counts that adding relies on, so it comes
 * first; ReadingProblemsOf then names the file that later additions are counted under.
 * AddKeyProblem goes through AddProblem and marks the item it filled. The texts are copied, so a
 * caller's buffers need not outlive the call, and the wording is chosen only in ProblemLine.
 */
#include "settings/settings_problems.h"

#include <cstring>

#include "base/text_line.h"
#include "keys/key_label.h"
#include "keys/key_stroke.h"

namespace velmorastine {

namespace {

// Capacity must be at least 1, since the zero is written even for a null source. A room of 24
// keeps 23 bytes.
void CopyCut(char* to, std::size_t capacity, const char* from) {
  std::size_t n = 0;
  if (from != nullptr)
    for (; from[n] != '\0' && n + 1 < capacity; ++n) to[n] = from[n];
  to[n] = '\0';
}

// Appends part at *length, cut to the room left; the text keeps its zero.
void Append(char* text, std::size_t capacity, std::size_t* length, const char* part) {
  while (*part != '\0' && *length + 1 < capacity) text[(*length)++] = *part++;
  text[*length] = '\0';
}

// The text as the player wrote it, with each control character but the tab
// shown as a '?': it would show as nothing, or break the line.
void AppendShown(char* text, std::size_t capacity, std::size_t* length, const char* part) {
  for (; *part != '\0'; ++part) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
    // letters would turn into '?'.
    const char c = *part == '\t' ? ' ' : static_cast<unsigned char>(*part) < ' ' ? '?' : *part;
    const char one[2] = {c, '\0'};
    Append(text, capacity, length, one);
  }
}

}  // namespace

// Indexed by ProblemKind, so the order must be the enum's. Every kind needs its phrase here:
// ProblemLine falls back on this table and reads the result without another null check.
const ProblemPhrases EnglishProblemPhrases = {
    {
        "no such key; the built-in %s is used.",
        "not a number; %s is used.",
        "no keyboard key has this code; it is sent as written.",
        "text after the number; %s is used.",
        "named twice; the first one counts.",
        "more than 64 game maps; this one and those after it are not used.",
        "the path is 260 characters or more; the built-in keys are used.",
        "control characters, read as blanks; %s is used.",
        "not a whole number in its range; %s is used.",
        "no such key; the next map down the chain serves it.",
        "empty; the next map down the chain serves it (0 is no key).",
        "not a number; the next map down the chain serves it.",
        "cannot be read; its maps are not used.",
        "a folder; only the .ini files right in the maps folder are read.",
        "the path is 260 characters or more; the file is not read.",
        "more than 256 names in the maps folder; this one and those after it are not read.",
        "cannot be written; the throw log is off until the settings are reloaded.",
        "another program uses this port; the live feed is off.",
        "the live feed cannot serve this port (%s); it is off.",
    },
    ": ",
    "no key"};

void ClearProblems(SettingsProblems& problems) {
  // The old items stay in memory; the counts alone decide which slots hold something.
  problems.count = 0;
  problems.fileCount = 0;
  problems.otherFiles = 0;
  problems.reading[0] = '\0';
}

// The name is cut to the same room as ProblemFile's, so AddProblem's comparison still matches a
// name that was too long.
void ReadingProblemsOf(SettingsProblems* problems, const char* file) {
  if (problems != nullptr) CopyCut(problems->reading, sizeof problems->reading, file);
}

void AddProblem(SettingsProblems* problems, ProblemKind kind, const char* section, const char* key,
                const char* found, const char* used) {
  if (problems == nullptr) return;
  if (problems->count < MaxSettingsProblems) {
    SettingsProblem& p = problems->items[problems->count];
    p.kind = kind;
    CopyCut(p.section, sizeof p.section, section);
    CopyCut(p.key, sizeof p.key, key);
    CopyCut(p.found, sizeof p.found, found);
    CopyCut(p.used, sizeof p.used, used);
    // Slots are reused after a clear, so an earlier key problem's mark must be wiped;
    // AddKeyProblem sets it again afterwards.
    p.usedIsKey = false;
    p.usedCode = 0;
  }
  // Stops at the largest int: a wrap to a negative count would pass the room check above and index
  // before the array.
  if (problems->count < 0x7FFFFFFF) ++problems->count;
  // Counted in its file: one already named, a new one while there is room,
  // else with the others.
  int file = 0;
  while (file < problems->fileCount &&
         std::strcmp(problems->files[file].name, problems->reading) != 0)
    ++file;
  if (file == problems->fileCount && file < MaxProblemFiles) {
    ProblemFile& added = problems->files[problems->fileCount++];
    CopyCut(added.name, sizeof added.name, problems->reading);
    added.count = 0;
  }
  // A file just added has raised fileCount, so it is found here too. With four files named, a
  // fifth leaves the search at 4, equal to fileCount, and goes to otherFiles.
  int& counted = file < problems->fileCount ? problems->files[file].count : problems->otherFiles;
  if (counted < 0x7FFFFFFF) ++counted;
}

void AddKeyProblem(SettingsProblems* problems, ProblemKind kind, const char* section,
                   const char* key, const char* found, std::int32_t code) {
  if (problems == nullptr) return;
  TextLine<ProblemUsedCapacity> used;
  AppendKeyCode(used, code);
  // Taken before AddProblem raises the count: it is the index of the slot about to be filled, or
  // 64 and up when nothing is kept.
  const int at = problems->count;
  AddProblem(problems, kind, section, key, found, used.text());
  if (at < MaxSettingsProblems) {
    problems->items[at].usedIsKey = true;
    problems->items[at].usedCode = code;
  }
}

void ProblemLine(const SettingsProblem& problem, const ProblemPhrases& phrases, char* text,
                 std::size_t capacity) {
  if (capacity == 0) return;
  std::size_t length = 0;
  text[0] = '\0';
  if (problem.section[0] != '\0') {
    Append(text, capacity, &length, "[");
    Append(text, capacity, &length, problem.section);
    Append(text, capacity, &length, "]");
  }
  // With a key, the "=" appears even when the found text is empty, as in "SO20=". Without one, the
  // found text, such as a path, stands alone.
  if (problem.key[0] != '\0') {
    if (length > 0) Append(text, capacity, &length, " ");
    Append(text, capacity, &length, problem.key);
    Append(text, capacity, &length, "=");
    AppendShown(text, capacity, &length, problem.found);
  } else if (problem.found[0] != '\0') {
    if (length > 0) Append(text, capacity, &length, " ");
    AppendShown(text, capacity, &length, problem.found);
  }
  Append(text, capacity, &length,
         phrases.separator != nullptr ? phrases.separator : EnglishProblemPhrases.separator);
  // What is used, a code that sends nothing in the window's words.
  TextLine<ProblemUsedCapacity> used;
  if (problem.usedIsKey && !CodeSendsKey(problem.usedCode))
    AppendKeyCode(used, problem.usedCode,
                  phrases.noKey != nullptr ? phrases.noKey : EnglishProblemPhrases.noKey);
  else
    used << problem.used;
  // The phrase, with what is used in place of its "%s".
  const char* phrase = phrases[problem.kind];
  if (phrase == nullptr) phrase = EnglishProblemPhrases[problem.kind];
  for (const char* c = phrase; *c != '\0'; ++c) {
    // The phrase is scanned by hand, never used as a format string, so other '%' signs are copied
    // as they are. The inserted text is not scanned again.
    if (c[0] == '%' && c[1] == 's') {
      Append(text, capacity, &length, used.text());
      ++c;
      continue;
    }
    const char one[2] = {*c, '\0'};
    Append(text, capacity, &length, one);
  }
}

}  // namespace velmorastine
