// What the reader found wrong in the settings at start-up or at a reload:
// where it is, the text the player wrote there, and what is used instead.
// A player has no debug viewer, so the board window lists these and the
// reload's balloon counts them. The record is allocated once with the run;
// a read fills it afresh. The section, key and found texts are the file's
// own bytes, in the system's ANSI code page; used is ASCII.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

enum class ProblemKind : std::uint8_t {
  NoSuchKey,          // a key's value is neither a number nor a key's name: SI20=Foo
  NotANumber,         // a timing that is no number: KeyOnTime=abc
  NoKeyboardKey,      // a code that no keyboard key has: SI18=5 (a mouse button)
  TextAfterNumber,    // a number with text after it: T20=65 ; treble
  SectionTwice,       // a section named again: the first one counts
  TooManyMaps,        // the first game map past the most that are read
  PathTooLong,        // the settings file's path is 260 characters or more
  ControlCharacters,  // a value that holds control characters, read as blanks
  OutOfRange,         // a whole number outside its range, or none: SettleTime=abc
  // A map's value that gives nothing: the key passes on down the chain.
  MapNoSuchKey,   // a key's value is neither a number nor a key's name: SI20=Foo
  MapEmptyValue,  // an empty value: SO20=
  MapNotANumber,  // a KeyOnTime that is no number: KeyOnTime=abc
  // A file of the maps folder that is not read; found is "maps\game2.ini".
  MapFileUnreadable,   // it (or the folder) cannot be read
  MapSubfolder,        // a folder in the maps folder: never looked into
  MapFileNameTooLong,  // its name, or its path, is 260 characters or more
  TooManyMapFiles,     // the first name past the most the folder's listing keeps
  // The throw log's folder or file cannot be written; found is
  // "throws\2024-05.csv", or "throws" for the folder.
  ThrowLogUnwritable,
  // [FEED] Port: the feed cannot serve it, and is off.
  FeedPortInUse,  // another program holds the port
  FeedNotServed,  // another failure: used is its call and status, "bind returned 10013"
  Count
};

// Each text is cut to its room, with the zero.
constexpr std::size_t ProblemSectionCapacity = 262;  // a map's longest name
constexpr std::size_t ProblemKeyCapacity = 24;
constexpr std::size_t ProblemFoundCapacity = 300;  // a path of 260 characters or more
constexpr std::size_t ProblemUsedCapacity = 64;

struct SettingsProblem {
  ProblemKind kind;
  char section[ProblemSectionCapacity];  // "KEYCODE", "notepad.exe"; empty for a file itself
  char key[ProblemKeyCapacity];          // "SI20", "KeyOnTime"; empty for a section or the file
  char found[ProblemFoundCapacity];      // the text as the player wrote it; a file, for a file
  char used[ProblemUsedCapacity];        // what is used instead: "O (79)", "10"; may be empty
  // used is a key code's, told as AppendKeyCode tells it: a code that
  // sends nothing is named in the window's language.
  bool usedIsKey;
  std::int32_t usedCode;
};

constexpr int MaxSettingsProblems = 64;

// The files problems are counted in, by name: "" for the settings file,
// "maps\game2.ini" for a file of the maps folder, "maps\" for the folder
// itself. The first few files with problems are counted one by one, any
// after them together.
constexpr int MaxProblemFiles = 4;
struct ProblemFile {
  char name[ProblemFoundCapacity];
  int count;
};

struct SettingsProblems {
  int count;                                   // every problem found, also those past the room
  SettingsProblem items[MaxSettingsProblems];  // the first ones, in the order found
  ProblemFile files[MaxProblemFiles];          // the files with problems, in the order found
  int fileCount;
  int otherFiles;                      // the problems of the files past those
  char reading[ProblemFoundCapacity];  // the file whose problems are added now
};

// Forgets every problem, and the file read is the settings file again: a
// read begins with this.
void ClearProblems(SettingsProblems& problems);

// The file the problems added from now on stand in (see ProblemFile; null
// is the settings file). A null record takes nothing.
void ReadingProblemsOf(SettingsProblems* problems, const char* file);

// Notes one problem, in the file read now; null texts are empty. Past the
// room only the counts grow. A null record takes nothing, for readers run
// without one.
void AddProblem(SettingsProblems* problems, ProblemKind kind, const char* section, const char* key,
                const char* found, const char* used);
// The same for a problem whose value used instead is a key code.
void AddKeyProblem(SettingsProblems* problems, ProblemKind kind, const char* section,
                   const char* key, const char* found, std::int32_t code);

// The problems shown: the first count items, at most MaxSettingsProblems.
inline int ProblemsKept(const SettingsProblems& problems) {
  return problems.count < MaxSettingsProblems ? problems.count : MaxSettingsProblems;
}

// The words of each kind, in the window's language (UTF-8). "%s" stands
// for what is used instead. Then the words between where a problem stands
// and what it is (": "), and those of a code that sends nothing ("no
// key"); null ones are the English.
struct ProblemPhrases {
  const char* text[static_cast<int>(ProblemKind::Count)];
  const char* separator;
  const char* noKey;
  const char* operator[](ProblemKind kind) const { return text[static_cast<int>(kind)]; }
};

extern const ProblemPhrases EnglishProblemPhrases;

// One problem as a line the player reads:
// "[KEYCODE] SI20=Foo: no such key; the built-in O (79) is used."
void ProblemLine(const SettingsProblem& problem, const ProblemPhrases& phrases, char* text,
                 std::size_t capacity);

}  // namespace velmorastine
