/*
 * Folds darts, button presses and board changes into one FeedState and writes that state as JSON.
 * A change is stored first and then handed to changes_, so the receiver sees the finished state;
 * Start alone stores without telling. The JSON writers keep nothing between calls: WriteData walks
 * the darts that count covers, and WriteThrow derives each one's name and time as it goes.
 */
#include "feed/feed_state.h"

#include <initializer_list>

#include "base/text_line.h"
#include "feed/json_text.h"

namespace velmorastine {

namespace {

// The remainders keep the last two digits, with a leading zero: 7 gives "07". value must not be
// negative, or the characters would fall below '0'.
void TwoDigits(TextLine<IsoTimeCapacity>& line, int value) {
  line << static_cast<char>('0' + value / 10 % 10) << static_cast<char>('0' + value % 10);
}

void WriteThrow(JsonText& json, const ThrowFacts& dart, bool withProgram) {
  char name[8];
  SegmentName(dart, name);
  char time[IsoTimeCapacity];
  IsoTime(dart.time, time);
  json.Raw("{\"segment\":{\"name\":").String(name);
  json.Raw(",\"number\":").Number(dart.number);
  json.Raw(",\"bed\":").String(BedName(dart.bed));
  json.Raw(",\"multiplier\":").Number(dart.multiplier);
  json.Raw("},\"time\":").String(time);
  json.Raw(",\"button\":").String(dart.segment);
  json.Raw(",\"key\":").String(dart.key);
  json.Raw(",\"sent\":").Bool(dart.fate == DartFate::Sent);
  // Without the name the field stays, as an empty string, so a reader finds the same fields in
  // either form.
  json.Raw(",\"program\":").String(withProgram ? dart.program : "");
  json.Raw("}");
}

void WriteData(JsonText& json, const FeedState& state, bool withPrograms) {
  json.Raw("{\"connected\":").Bool(state.connected);
  json.Raw(",\"running\":").Bool(state.running);
  json.Raw(",\"status\":").String(StatusOf(state));
  json.Raw(",\"event\":").String(state.event);
  json.Raw(",\"numThrows\":").Number(state.count);
  json.Raw(",\"throws\":[");
  for (int i = 0; i < state.count; ++i) {
    if (i > 0) json.Raw(",");
    WriteThrow(json, state.throws[i], withPrograms);
  }
  json.Raw("]}");
}

}  // namespace

const char* StatusOf(const FeedState& state) {
  // Tested before the count, so a full visit on a paused board is "Stopped", not "Takeout".
  if (!state.connected || !state.running) return "Stopped";
  return state.count >= VisitDarts ? "Takeout" : "Throw";
}

void FeedModel::Start(bool connected) {
  state_.connected = connected;
  state_.event = connected ? EventStarted : EventStopped;
}

void FeedModel::Board(bool connected) {
  if (connected == state_.connected) return;
  state_.connected = connected;
  state_.event = connected ? EventStarted : EventStopped;
  changes_.Changed(state_);
}

void FeedModel::Paused(bool paused) {
  // paused and running_ are opposites, so this is the case where nothing changes; a repeated pause
  // sends no second message.
  if (paused == !state_.running) return;
  state_.running = !paused;
  state_.event = paused ? EventStopped : EventStarted;
  changes_.Changed(state_);
}

void FeedModel::EndVisit() {
  // The old entries stay in throws; count alone says which are valid.
  state_.count = 0;
  state_.event = EventTakeout;
  changes_.Changed(state_);
}

void FeedModel::Throw(const ThrowFacts& facts) {
  // Comes before the button test, so ENTER pressed while paused does not end the visit either.
  if (facts.paused || facts.fate == DartFate::Paused) return;
  if (!IsDart(facts)) {
    // A negative button must be ruled out before it is used as an index into BoardButtons.
    if (facts.button >= 0 && BoardButtons[facts.button].place.ring == Ring::Enter) EndVisit();
    return;
  }
  // The fourth dart: the darts were taken out before it was thrown.
  if (state_.count == VisitDarts) EndVisit();
  // count is at most 2 here, so the index stays inside throws. A fourth dart lands at 0 and leaves
  // count at 1, after the message with no darts.
  state_.throws[state_.count++] = facts;
  state_.event = EventThrow;
  changes_.Changed(state_);
}

void SegmentName(const ThrowFacts& facts, char name[8]) {
  TextLine<8> line;
  if (facts.number == 25) {
    line << (facts.bed == Bed::Double ? "Bull" : "25");
  } else {
    line << (facts.bed == Bed::Double ? "D" : facts.bed == Bed::Triple ? "T" : "S") << facts.number;
  }
  CopyText(name, 8, line.text());
}

void IsoTime(const WallTime& time, char text[IsoTimeCapacity]) {
  TextLine<IsoTimeCapacity> line;
  line << static_cast<std::int32_t>(time.year) << '-';
  TwoDigits(line, time.month);
  line << '-';
  TwoDigits(line, time.day);
  line << 'T';
  TwoDigits(line, time.hour);
  line << ':';
  TwoDigits(line, time.minute);
  line << ':';
  TwoDigits(line, time.second);
  // 7 ms gives '0' here and "07" below, so ".007".
  line << '.' << static_cast<char>('0' + time.millisecond / 100 % 10);
  TwoDigits(line, time.millisecond % 100);
  const int offset = time.utcOffsetMinutes;
  // The sign is written apart, since TwoDigits takes no negative value: -210 minutes gives
  // "-03:30".
  const int magnitude = offset < 0 ? -offset : offset;
  line << (offset < 0 ? '-' : '+');
  TwoDigits(line, magnitude / 60);
  line << ':';
  TwoDigits(line, magnitude % 60);
  CopyText(text, IsoTimeCapacity, line.text());
}

std::size_t StateJson(const FeedState& state, char* text, std::size_t capacity) {
  // The second pass starts again at the beginning of text and overwrites the cut attempt. No zero
  // byte is added, so the caller must go by the length returned.
  for (const bool withPrograms : {true, false}) {
    JsonText json(text, capacity);
    WriteData(json, state, withPrograms);
    if (!json.Cut()) return json.length();
  }
  return 0;
}

std::size_t StateMessage(const FeedState& state, char* text, std::size_t capacity) {
  // The wrapper takes room too, so a state that just fits in StateJson with its names may lose
  // them here.
  for (const bool withPrograms : {true, false}) {
    JsonText json(text, capacity);
    json.Raw("{\"type\":\"state\",\"data\":");
    WriteData(json, state, withPrograms);
    json.Raw("}");
    if (!json.Cut()) return json.length();
  }
  return 0;
}

}  // namespace velmorastine
