// One row of the throw log: a dart's facts as a line of CSV, as Excel and
// LibreOffice open it. The file is UTF-8 with a byte-order mark, and each
// line ends in CRLF; its first line names the columns.
#pragma once

#include <cstddef>

#include "throws/throw_facts.h"

namespace velmorastine {

// What a new file of the log begins with: the byte-order mark, then the
// header row.
constexpr char ThrowFileStart[] =
    "\xEF\xBB\xBF"
    "time,segment,number,bed,multiplier,points,key,code,program,section,fate\r\n";
constexpr std::size_t ThrowFileStartLength = sizeof ThrowFileStart - 1;

// Room for the longest row: the program and the section each quoted with
// every byte doubled, and the short fields.
constexpr std::size_t ThrowRowCapacity = 2 * (ThrowProgramCapacity + ThrowSectionCapacity) + 256;

// The dart's row, CRLF and all, into text (capacity bytes, with a zero
// after it): the length written, or 0, with nothing written, when it does
// not fit. The fields, in the header's order:
// - time: local, ISO 8601 to the millisecond with the offset from UTC,
//   "2024-05-01T20:15:03.042+02:00";
// - segment, number, bed, multiplier, points, as ThrowFacts holds them;
// - key (its name, empty for no key) and code (the value whole);
// - program, section (empty for the built-in key);
// - fate: "sent", or "not sent: " and why.
// A field that holds a comma, a quote, CR or LF is quoted, its quotes
// doubled. A text that begins with =, +, - or @ gets an apostrophe in
// front, so that a spreadsheet shows it and never runs it as a formula:
// the key "=" (VK_OEM_PLUS) is written '=.
std::size_t ThrowRow(const ThrowFacts& facts, char* text, std::size_t capacity);

}  // namespace velmorastine
