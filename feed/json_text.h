// JSON (RFC 8259) written into a fixed buffer: the feed's messages. A
// string is escaped as JSON asks, and a byte that is no part of valid
// UTF-8 becomes U+FFFD, so the text is always valid JSON in UTF-8. What
// does not fit is cut, and Cut() says so.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

class JsonText {
 public:
  JsonText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

  // Bytes as they are: the punctuation and the names.
  JsonText& Raw(const char* text);
  // A quoted, escaped string of UTF-8 text.
  JsonText& String(const char* text);
  JsonText& Number(std::int32_t value);
  JsonText& Bool(bool value);

  std::size_t length() const { return length_; }
  bool Cut() const { return cut_; }

 private:
  void Put(char c);

  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
  bool cut_ = false;
};

// The length of the valid UTF-8 sequence at text (1 to 4), or 0 when the
// bytes there are none.
std::size_t Utf8SequenceAt(const char* text);

}  // namespace velmorastine
