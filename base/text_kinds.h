// The encodings a char string holds here, each with its name, so that a
// declaration says which it is. UTF-8 inside the core, UTF-16 at the Win32
// edge of the windows (wchar_t), the ANSI code page only where the profile
// API reads and writes the settings file and where the ANSI calls hand the
// core a path or a window's title. The names are the same type as char: a
// conversion is still written out, at the edge that needs it.
#pragma once

namespace velmorastine {

// The system's ANSI code page (single or double byte): the settings file's
// sections, keys and values, the maps folder's names, a program's path and
// a window's title as the ANSI calls give them.
using AnsiChar = char;

// UTF-8: the phrases the core builds for the windows, which turn them into
// UTF-16 to show them.
using Utf8Char = char;

}  // namespace velmorastine
