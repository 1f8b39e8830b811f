// Text between the encodings the windows meet: UTF-8 (the core's texts),
// UTF-16 (every wide call) and the ANSI code page (the settings file, read
// and written through the profile calls, and the programs' names).
// Windows-only.
#pragma once

#include <windows.h>

namespace velmorastine {

enum class Encoding : UINT { Utf8 = CP_UTF8, Ansi = CP_ACP };

// The text in UTF-16, at most capacity characters with the ending null:
// the characters written, or 0 and an empty text when it does not fit or
// does not convert. With capacity 0 (and no room) the characters it needs.
int ToWide(Encoding from, const char* text, wchar_t* wide, int capacity);

// The UTF-16 text in the encoding, the same way round. lost, if given,
// tells whether a character had no place in the ANSI code page and came
// out as its default character; UTF-8 has a place for every one.
int FromWide(Encoding to, const wchar_t* wide, char* text, int capacity, bool* lost = nullptr);

}  // namespace velmorastine
