#include "throws/throw_row.h"

#include <cstring>

#include "base/text_line.h"

namespace velmorastine {

namespace {

using RowLine = TextLine<ThrowRowCapacity>;

// value in digits decimal digits, with leading zeros.
void AppendDigits(RowLine& line, std::uint32_t value, int digits) {
  char text[11];
  text[digits] = '\0';
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  line << static_cast<const char*>(text);
}

// "2024-05-01T20:15:03.042+02:00": each part's digits after its mark.
void AppendTime(RowLine& line, const WallTime& t) {
  const std::int32_t offset = t.utcOffsetMinutes;
  const std::uint32_t away = static_cast<std::uint32_t>(offset < 0 ? -offset : offset);
  const struct {
    char before;  // none for the year
    std::uint32_t value;
    int digits;
  } parts[] = {
      {'\0', static_cast<std::uint32_t>(t.year < 0 ? 0 : t.year), 4},
      {'-', t.month, 2},
      {'-', t.day, 2},
      {'T', t.hour, 2},
      {':', t.minute, 2},
      {':', t.second, 2},
      {'.', t.millisecond, 3},
      {offset < 0 ? '-' : '+', away / 60, 2},
      {':', away % 60, 2},
  };
  for (const auto& part : parts) {
    if (part.before != '\0') line << part.before;
    AppendDigits(line, part.value, part.digits);
  }
}

bool NeedsQuotes(const char* text) { return std::strpbrk(text, ",\"\r\n") != nullptr; }

// What a spreadsheet would take for the start of a formula.
bool OpensFormula(char c) { return c == '=' || c == '+' || c == '-' || c == '@'; }

// A text field, as CSV asks and a spreadsheet shows it.
void AppendText(RowLine& line, const char* text) {
  const bool quoted = NeedsQuotes(text);
  if (quoted) line << '"';
  if (OpensFormula(text[0])) line << '\'';
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"') line << '"';
    line << *c;
  }
  if (quoted) line << '"';
}

}  // namespace

std::size_t ThrowRow(const ThrowFacts& facts, char* text, std::size_t capacity) {
  RowLine line;
  AppendTime(line, facts.time);
  line << ',';
  AppendText(line, facts.segment);
  line << ',' << facts.number << ',' << BedName(facts.bed) << ',' << facts.multiplier << ','
       << facts.points << ',';
  AppendText(line, facts.key);
  line << ',' << facts.code << ',';
  AppendText(line, facts.program);
  line << ',';
  AppendText(line, facts.section);
  line << ',' << FateText(facts.fate) << "\r\n";
  if (line.length() + 1 > capacity) return 0;
  std::memcpy(text, line.text(), line.length() + 1);
  return line.length();
}

}  // namespace velmorastine
