#include "feed/request_head.h"

#include <cstring>

namespace velmorastine {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameAscii(const char* a, std::size_t length, const char* b) {
  for (std::size_t i = 0; i < length; ++i)
    if (b[i] == '\0' || Lower(a[i]) != Lower(b[i])) return false;
  return b[length] == '\0';
}

// tchar of RFC 9110: what a method and a field's name are made of.
bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

HeadText Trimmed(const char* text, std::size_t length) {
  while (length > 0 && IsSpace(*text)) {
    ++text;
    --length;
  }
  while (length > 0 && IsSpace(text[length - 1])) --length;
  return HeadText{text, length};
}

// One line of the head, without its LF and the CR before it; false for a
// CR anywhere else, which no line may hold.
bool NextLine(const char* bytes, std::size_t size, std::size_t* at, HeadText* line) {
  const std::size_t start = *at;
  std::size_t end = start;
  while (end < size && bytes[end] != '\n') ++end;
  *at = end + 1;
  std::size_t length = end - start;
  if (length > 0 && bytes[end - 1] == '\r') --length;
  *line = HeadText{bytes + start, length};
  for (std::size_t i = 0; i < length; ++i)
    if (line->text[i] == '\r') return false;
  return true;
}

bool ParseRequestLine(const HeadText& line, RequestHead* head) {
  const char* c = line.text;
  const char* end = line.text + line.length;
  const char* method = c;
  while (c < end && IsTokenChar(*c)) ++c;
  if (c == method || c == end || *c != ' ') return false;
  head->method = HeadText{method, static_cast<std::size_t>(c - method)};
  const char* target = ++c;
  while (c < end && *c != ' ') {
    // A target is visible ASCII: no control character, no byte past 0x7E.
    if (static_cast<unsigned char>(*c) <= ' ' || static_cast<unsigned char>(*c) >= 0x7F)
      return false;
    ++c;
  }
  if (c == target || c == end || *target != '/') return false;
  std::size_t pathLength = 0;
  while (target + pathLength < c && target[pathLength] != '?') ++pathLength;
  head->path = HeadText{target, pathLength};
  ++c;
  const HeadText version{c, static_cast<std::size_t>(end - c)};
  if (version.Is("HTTP/1.1")) {
    head->minorVersion = 1;
  } else if (version.Is("HTTP/1.0")) {
    head->minorVersion = 0;
  } else {
    return false;
  }
  return true;
}

// A field the feed reads, which may come once only.
bool TakeOnce(const HeadText& value, bool* present, HeadText* field) {
  if (*present) return false;
  *present = true;
  *field = value;
  return true;
}

bool ParseField(const HeadText& line, RequestHead* head) {
  std::size_t name = 0;
  while (name < line.length && IsTokenChar(line.text[name])) ++name;
  // No blank before the colon, and none starting the line (the old
  // folding of a value over lines, which a server must refuse).
  if (name == 0 || name == line.length || line.text[name] != ':') return false;
  const HeadText value = Trimmed(line.text + name + 1, line.length - name - 1);
  for (std::size_t i = 0; i < value.length; ++i) {
    const auto c = static_cast<unsigned char>(value.text[i]);
    if ((c < ' ' && c != '\t') || c == 0x7F) return false;
  }
  const char* n = line.text;
  if (SameAscii(n, name, "host")) return TakeOnce(value, &head->hasHost, &head->host);
  if (SameAscii(n, name, "origin")) return TakeOnce(value, &head->hasOrigin, &head->origin);
  if (SameAscii(n, name, "sec-websocket-key")) return TakeOnce(value, &head->hasKey, &head->key);
  if (SameAscii(n, name, "sec-websocket-version"))
    return TakeOnce(value, &head->hasVersion, &head->version);
  if (SameAscii(n, name, "upgrade")) head->upgrade = value;
  if (SameAscii(n, name, "connection")) head->connection = value;
  return true;
}

}  // namespace

bool HeadText::Is(const char* what) const {
  return std::strlen(what) == length && std::memcmp(text, what, length) == 0;
}

bool HeadText::IsAscii(const char* what) const { return SameAscii(text, length, what); }

bool HeadText::HasToken(const char* token) const {
  std::size_t at = 0;
  while (at <= length) {
    std::size_t end = at;
    while (end < length && text[end] != ',') ++end;
    const HeadText item = Trimmed(text + at, end - at);
    if (item.length > 0 && item.IsAscii(token)) return true;
    at = end + 1;
  }
  return false;
}

HeadState RequestReader::Add(const std::uint8_t* data, std::size_t size, std::size_t* used) {
  *used = 0;
  if (state_ != HeadState::Incomplete) return state_;
  for (std::size_t i = 0; i < size; ++i) {
    if (size_ == RequestHeadCapacity) return state_ = HeadState::TooLong;
    const char c = static_cast<char>(data[i]);
    bytes_[size_++] = c;
    ++*used;
    if (c != '\n') continue;
    // The empty line that ends the head: LF LF, or LF CR LF.
    const bool ended = (size_ >= 2 && bytes_[size_ - 2] == '\n') ||
                       (size_ >= 3 && bytes_[size_ - 2] == '\r' && bytes_[size_ - 3] == '\n');
    if (ended || size_ == 1 || (size_ == 2 && bytes_[0] == '\r')) return state_ = Parse();
  }
  return state_;
}

HeadState RequestReader::Parse() {
  head_ = RequestHead{};
  std::size_t at = 0;
  HeadText line;
  if (!NextLine(bytes_, size_, &at, &line) || !ParseRequestLine(line, &head_))
    return HeadState::Malformed;
  while (at < size_) {
    if (!NextLine(bytes_, size_, &at, &line)) return HeadState::Malformed;
    if (line.length == 0) break;
    if (!ParseField(line, &head_)) return HeadState::Malformed;
  }
  // An HTTP/1.1 request must name its host, once.
  if (head_.minorVersion == 1 && !head_.hasHost) return HeadState::Malformed;
  return HeadState::Complete;
}

}  // namespace velmorastine
