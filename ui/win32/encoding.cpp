/*
 * Wraps the two Win32 conversions, passing -1 as the length so that the ending null is converted
 * and counted: "abc" gives 4.
 */
#include "ui/win32/encoding.h"

namespace velmorastine {

int ToWide(Encoding from, const char* text, wchar_t* wide, int capacity) {
  const int written = MultiByteToWideChar(static_cast<UINT>(from), 0, text, -1, wide, capacity);
  // A failed conversion may leave part of the text behind; with capacity 0 there is no first
  // character to clear.
  if (written == 0 && capacity > 0) wide[0] = L'\0';
  return written;
}

int FromWide(Encoding to, const wchar_t* wide, char* text, int capacity, bool* lost) {
  BOOL defaulted = FALSE;
  // The call refuses the flag for UTF-8.
  BOOL* flag = to == Encoding::Ansi && lost != nullptr ? &defaulted : nullptr;
  const int written =
      WideCharToMultiByte(static_cast<UINT>(to), 0, wide, -1, text, capacity, nullptr, flag);
  if (written == 0 && capacity > 0) text[0] = '\0';
  if (lost != nullptr) *lost = defaulted != FALSE;
  return written;
}

}  // namespace velmorastine
