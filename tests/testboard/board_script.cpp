/*
 * Turns the script's text into a Script. ParseScript cuts the text into lines, Tokenize cuts a
 * line into words, and one Parser, used for the whole text, picks a handler by the first word and
 * appends the result to the caller's Script. Device names are checked against the controllers
 * gathered so far, so a controller must be declared above the lines that use it. The first bad
 * line ends the parse, and what earlier lines added stays in the Script. Records are sorted by
 * time only after the last line has been accepted.
 */
#include "board_script.h"

#include <algorithm>
#include <cstdlib>

namespace testboard {
namespace {

// Splits a line into words; a double-quoted word may hold spaces. A '#'
// outside quotes starts a comment.
bool Tokenize(const std::string& line, std::vector<std::string>* words) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // Taking '\r' as a blank lets a script with CRLF line ends parse like one with plain newlines.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // Reached only where a word would start: in pad#1 the '#' belongs to the word, because the
      // unquoted branch below runs on to the next blank.
      break;
    } else if (c == '"') {
      // The quotes are left out of the word and there is no escape for a quote inside it. An empty
      // pair gives an empty word.
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      words->push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
      words->push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

// Decimal or 0x-hex, optionally negative; the 32 bits as they stand.
bool Number(const std::string& word, std::uint32_t* value) {
  // Without this test an empty word, such as the value in "axes=", would pass as 0, since strtoull
  // would stop at once on the terminator.
  if (word.empty()) return false;
  char* end = nullptr;
  const bool negative = word[0] == '-';
  // Base 0 lets the prefix choose the radix: 0x1E is 30, and a leading 0 alone means octal. The
  // minus sign is skipped so that the check below sees the magnitude.
  const unsigned long long magnitude = std::strtoull(word.c_str() + (negative ? 1 : 0), &end, 0);
  // Refuses trailing characters and magnitudes over 32 bits, such as 0x100000000. A word of -120
  // passes with magnitude 120 and is stored as 0xFFFFFF88.
  if (*end != '\0' || magnitude > 0xFFFFFFFFull) return false;
  *value = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

// 0x80 is the high bit DirectInput sets for a pressed key or button. Any other word leaves *data
// untouched.
bool DownUp(const std::string& word, std::uint32_t* data) {
  if (word == "down")
    *data = 0x80;
  else if (word == "up")
    *data = 0x00;
  else
    return false;
  return true;
}

// The names a fault may use, matched exactly; a fault on any other name is a parse error. Single
// properties stand beside plain setproperty because the model counts a property step under both
// names.
const char* const knownCalls[] = {"create",
                                  "createdevice",
                                  "enumdevices",
                                  "setdataformat",
                                  "setcooperativelevel",
                                  "setproperty",
                                  "setproperty:buffersize",
                                  "setproperty:axismode",
                                  "setproperty:range",
                                  "enumobjects",
                                  "acquire",
                                  "unacquire",
                                  "poll",
                                  "getdevicedata"};

bool KnownCall(const std::string& call) {
  for (const char* known : knownCalls)
    if (call == known) return true;
  return false;
}

// Checks one line at a time and stores its result in a Script it does not own. Apart from the
// error text, what it knows of earlier lines is what they put into that Script.
class Parser {
 public:
  explicit Parser(Script* script) : script_(script) {}

  // One line's words; false with error_ set when they make no sense.
  bool Line(const std::vector<std::string>& w) {
    // The first word is read without a check: ParseScript passes on only lines that have at least
    // one word.
    if (w[0] == "controller") return Controller(w);
    if (w[0] == "at") return Record(w);
    if (w[0] == "fault") return Fault(w);
    if (w[0] == "lost") return Loss(w);
    return Fail("unknown statement '" + w[0] + "'");
  }

  const std::string& error() const { return error_; }

 private:
  // Returns false so that a handler can record the message and leave in one statement.
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }

  // The three fixed names need no declaration, and since Controller refuses names found here, no
  // controller can take one of them.
  bool IsDevice(const std::string& id) const {
    if (id == "keyboard" || id == "mouse" || id == "dinput") return true;
    for (const auto& c : script_->controllers)
      if (c.id == id) return true;
    return false;
  }

  bool Controller(const std::vector<std::string>& w) {
    if (w.size() < 3) return Fail("controller needs an id and a product name");
    if (IsDevice(w[1])) return Fail("device id '" + w[1] + "' is taken");
    ScriptController c;
    c.id = w[1];
    c.product = w[2];
    for (size_t i = 3; i < w.size(); ++i) {
      std::uint32_t value = 0;
      const size_t eq = w[i].find('=');
      if (eq == std::string::npos || !Number(w[i].substr(eq + 1), &value))
        return Fail("bad controller option '" + w[i] + "'");
      const std::string key = w[i].substr(0, eq);
      // The limit is part of the match, so axes=9 falls through to the last branch and gets the
      // same message as an unknown key.
      if (key == "axes" && value <= 8)
        c.axes = static_cast<int>(value);
      else if (key == "poll")
        c.pollStatus = static_cast<std::int32_t>(value);
      else if (key == "appear")
        c.appear = value;
      else if (key == "disappear")
        c.disappear = value;
      else
        return Fail("bad controller option '" + w[i] + "'");
    }
    // Checked after the loop because the options may come in any order. Equal times are refused
    // too, since presence ends just before disappear and would be empty.
    if (c.disappear <= c.appear) return Fail("a controller disappears after it appears");
    script_->controllers.push_back(c);
    return true;
  }

  // at <ms> <device> press|release <button>
  // at <ms> keyboard key <scan> down|up
  // at <ms> mouse button <n> down|up
  // at <ms> mouse move x|y|wheel <delta>
  // at <ms> <device> record <ofs> <data>
  bool Record(const std::vector<std::string>& w) {
    ScriptRecord r{};
    // Five words is the shortest form, which makes w[2] to w[4] readable below. The forms with a
    // sixth word check for it themselves.
    if (w.size() < 5 || !Number(w[1], &r.at)) return Fail("bad record");
    const std::string& device = w[2];
    const std::string& what = w[3];
    // dinput can be named by faults but delivers no records.
    if (!IsDevice(device) || device == "dinput") return Fail("unknown device '" + device + "'");
    std::uint32_t n = 0;
    // A move names its axis in that place; everything else a number.
    if (what != "move" && !Number(w[4], &n)) return Fail("bad number '" + w[4] + "'");
    if (what == "press" || what == "release") {
      if (device == "keyboard" || device == "mouse" || n > 127)
        return Fail("press/release takes a controller button 0 to 127");
      // Button 24 becomes offset 72; the limit of 127 keeps the highest offset at 175.
      r.ofs = 48 + n;  // DIJOFS_BUTTON(n)
      r.data = what == "press" ? 0x80 : 0x00;
    } else if (what == "key" && device == "keyboard" && w.size() == 6) {
      if (n > 255 || !DownUp(w[5], &r.data)) return Fail("bad key record");
      r.ofs = n;
    } else if (what == "button" && device == "mouse" && w.size() == 6) {
      if (n > 7 || !DownUp(w[5], &r.data)) return Fail("bad mouse button record");
      r.ofs = 12 + n;  // DIMOFS_BUTTON0 + n
    } else if (what == "move" && device == "mouse" && w.size() == 6) {
      const std::string& axis = w[4];
      // The offsets of lX, lY and lZ in DirectInput's mouse state, four bytes each.
      if (axis == "x")
        r.ofs = 0;
      else if (axis == "y")
        r.ofs = 4;
      else if (axis == "wheel")
        r.ofs = 8;
      else
        return Fail("bad mouse axis '" + axis + "'");
      if (!Number(w[5], &r.data)) return Fail("bad mouse motion");
    } else if (what == "record" && w.size() == 6) {
      // The raw form works for the keyboard, the mouse and controllers alike, and its offset is
      // taken as written, with no range check.
      r.ofs = n;
      if (!Number(w[5], &r.data)) return Fail("bad record data");
    } else {
      return Fail("bad record '" + what + "' for " + device);
    }
    RecordsOf(device).push_back(r);
    return true;
  }

  // Creates the device's entry on first use, so a device without records has none. The reference
  // holds only until another device's entry is added, which may move the entries.
  std::vector<ScriptRecord>& RecordsOf(const std::string& device) {
    for (auto& entry : script_->records)
      if (entry.first == device) return entry.second;
    script_->records.emplace_back(device, std::vector<ScriptRecord>{});
    return script_->records.back().second;
  }

  // fault <device> <call> [status <hr>] [always | call <n> | calls <n>-<m> |
  //                                      at <ms> [for <ms>] | from <ms>]
  bool Fault(const std::vector<std::string>& w) {
    if (w.size() < 3) return Fail("fault needs a device and a call");
    ScriptFault f;
    f.device = w[1];
    f.call = w[2];
    if (!IsDevice(f.device)) return Fail("unknown device '" + f.device + "'");
    if (!KnownCall(f.call)) return Fail("unknown call '" + f.call + "'");
    size_t i = 3;
    std::uint32_t a = 0, b = 0;
    // The status is optional but must stand before the timing; afterwards i points at the first
    // timing word, if there is one.
    if (i + 1 < w.size() && w[i] == "status") {
      if (!Number(w[i + 1], &a)) return Fail("bad status");
      f.status = static_cast<std::int32_t>(a);
      i += 2;
    }
    // The end of the line is tested first, which is what allows the branches below to read w[i].
    if (i == w.size() || (w[i] == "always" && i + 1 == w.size())) {
      f.when.kind = FaultWhen::Always;
    } else if (w[i] == "call" && i + 2 == w.size() && Number(w[i + 1], &a) && a > 0) {
      // A single call is a range of one: "call 3" is stored as 3 to 3.
      f.when = {FaultWhen::Calls, a, a, 0, 0, false};
    } else if (w[i] == "calls" && i + 2 == w.size()) {
      // Calls are counted from 1, so a range starting at 0 is refused, as is one that runs
      // backwards, such as 3-2.
      const size_t dash = w[i + 1].find('-');
      if (dash == std::string::npos || !Number(w[i + 1].substr(0, dash), &a) ||
          !Number(w[i + 1].substr(dash + 1), &b) || a == 0 || b < a)
        return Fail("bad call range '" + w[i + 1] + "'");
      f.when = {FaultWhen::Calls, a, b, 0, 0, false};
    } else if (w[i] == "at" && i + 2 == w.size() && Number(w[i + 1], &a)) {
      // No end is given, so the window stays open to the largest time and the one-shot flag limits
      // it to a single hit.
      f.when = {FaultWhen::Window, 0, 0, a, 0xFFFFFFFFu, true};
    } else if (w[i] == "at" && i + 4 == w.size() && w[i + 2] == "for" && Number(w[i + 1], &a) &&
               Number(w[i + 3], &b)) {
      // The end is exclusive: "at 100 for 50" gives 100 to 150.
      f.when = {FaultWhen::Window, 0, 0, a, a + b, false};
    } else if (w[i] == "from" && i + 2 == w.size() && Number(w[i + 1], &a)) {
      f.when = {FaultWhen::Window, 0, 0, a, 0xFFFFFFFFu, false};
    } else {
      return Fail("bad fault timing");
    }
    script_->faults.push_back(f);
    return true;
  }

  // lost <device> at|after-read <ms> for <ms>
  bool Loss(const std::vector<std::string>& w) {
    ScriptLoss l;
    if (w.size() != 6 || w[4] != "for" || !Number(w[3], &l.at) || !Number(w[5], &l.duration))
      return Fail("lost <device> at|after-read <ms> for <ms>");
    l.device = w[1];
    if (!IsDevice(l.device) || l.device == "dinput")
      return Fail("unknown device '" + l.device + "'");
    // The flag decides what the time in l.at means: the start of the loss, or the earliest read
    // that can set it off.
    if (w[2] == "after-read")
      l.afterRead = true;
    else if (w[2] != "at")
      return Fail("lost takes 'at' or 'after-read'");
    script_->losses.push_back(l);
    return true;
  }

  Script* script_;
  std::string error_;
};

}  // namespace

// Null means that the script has no records for the device. The pointer leads into this Script, so
// it must not outlive it or a change to its records.
const std::vector<ScriptRecord>* Script::RecordsFor(const std::string& device) const {
  for (const auto& entry : records)
    if (entry.first == device) return &entry.second;
  return nullptr;
}

bool ParseScript(const std::string& text, Script* script, std::string* error) {
  Parser parser(script);
  size_t start = 0;
  int number = 0;
  // A text that is empty or ends in a newline yields one last empty line, which has no words and
  // passes. On the last line end is the text's size, so start moves past it and the loop stops.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // script.
    ++number;
    std::vector<std::string> words;
    const bool ok = Tokenize(text.substr(start, end - start), &words);
    if (!ok || (!words.empty() && !parser.Line(words))) {
      *error = "line " + std::to_string(number) + ": " +
               (ok ? parser.error() : std::string("unterminated quote"));
      return false;
    }
    start = end + 1;
  }
  // The sort must be stable: a press and a release both at 100 have to stay in script order, or
  // the button would end up in the wrong state.
  for (auto& entry : script->records)
    std::stable_sort(entry.second.begin(), entry.second.end(),
                     [](const ScriptRecord& a, const ScriptRecord& b) { return a.at < b.at; });
  return true;
}

}  // namespace testboard
