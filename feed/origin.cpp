/*
 * Decides whether a page's origin may read the feed: local origins pass at once, others must equal
 * an entry of the allowed list. The list is scanned in place, and nothing is copied.
 */
#include "feed/origin.h"

#include <cstring>

namespace velmorastine {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Same(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
  // Equal lengths are required, so an origin that merely begins like a listed one does not match.
  if (aLength != bLength) return false;
  for (std::size_t i = 0; i < aLength; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool StartsWith(const char* text, std::size_t length, const char* start, std::size_t* rest) {
  const std::size_t n = std::strlen(start);
  if (length < n || !Same(text, n, start, n)) return false;
  *rest = n;
  return true;
}

// "http://localhost" or "http://127.0.0.1", then nothing or ':' and one to
// five digits.
bool IsLocal(const char* origin, std::size_t length) {
  std::size_t at = 0;
  if (!StartsWith(origin, length, "http://localhost", &at) &&
      !StartsWith(origin, length, "http://127.0.0.1", &at))
    return false;
  if (at == length) return true;
  if (origin[at] != ':' || length - at < 2 || length - at > 6) return false;
  for (std::size_t i = at + 1; i < length; ++i)
    if (origin[i] < '0' || origin[i] > '9') return false;
  return true;
}

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }

}  // namespace

bool OriginAllowed(const char* origin, std::size_t length, const char* allowed) {
  if (length > 0 && origin[length - 1] == '/') --length;
  // An empty value, or a lone "/", is refused before the list is read.
  if (length == 0) return false;
  if (IsLocal(origin, length)) return true;
  const char* c = allowed;
  while (c != nullptr && *c != '\0') {
    while (IsSeparator(*c)) ++c;
    const char* start = c;
    while (*c != '\0' && !IsSeparator(*c)) ++c;
    std::size_t n = static_cast<std::size_t>(c - start);
    // Blanks at the end of the list leave n at 0, which matches nothing.
    if (n > 0 && start[n - 1] == '/') --n;
    if (n > 0 && Same(origin, length, start, n)) return true;
  }
  return false;
}

}  // namespace velmorastine
