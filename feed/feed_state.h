// The feed's state, in the form darts tools already read from a camera
// board's local server: whether the board is there and serving, the
// current visit's darts (at most three), and the event that changed it
// last. Each change gives one message, {"type":"state","data":{...}};
// the fourth dart of a visit first ends it, a message of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "throws/throw_facts.h"

namespace velmorastine {

constexpr int VisitDarts = 3;

// The events, as those tools name them.
constexpr char EventThrow[] = "Throw detected";
constexpr char EventTakeout[] = "Takeout finished";
constexpr char EventStarted[] = "Started";
constexpr char EventStopped[] = "Stopped";

struct FeedState {
  bool connected = false;  // the board is there
  bool running = true;     // false while paused
  const char* event = EventStopped;
  int count = 0;  // darts in the visit
  ThrowFacts throws[VisitDarts] = {};
};

// "Throw" while darts are taken, "Takeout" once the visit holds three,
// "Stopped" without a board or while paused.
const char* StatusOf(const FeedState& state);

// Where the state's changes go: one call per message.
class FeedChanges {
 public:
  virtual void Changed(const FeedState& state) = 0;

 protected:
  ~FeedChanges() = default;
};

class FeedModel {
 public:
  explicit FeedModel(FeedChanges& changes) : changes_(changes) {}

  const FeedState& State() const { return state_; }

  // The board at the start, told by no message; then each change of it:
  // there (true) or not.
  void Start(bool connected);
  void Board(bool connected);
  void Paused(bool paused);
  // A dart or a control button's press. A dart while paused joins no
  // visit and changes nothing; ENTER ends the visit; UP and DOWN change
  // nothing.
  void Throw(const ThrowFacts& facts);

 private:
  void EndVisit();

  FeedChanges& changes_;
  FeedState state_;
};

// The state's data as JSON, alone, as /api/state gives it; and the
// message it is in. The lengths written; a text that would not fit in
// capacity is written again without the programs' names, and one that
// still would not gives 0.
std::size_t StateJson(const FeedState& state, char* text, std::size_t capacity);
std::size_t StateMessage(const FeedState& state, char* text, std::size_t capacity);

// One dart in the form: {"segment":{"name":"T20","number":20,"bed":"Triple",
// "multiplier":3},"time":...,"button":"T20","key":".","sent":true,"program":...}.
// The segment's name: "S20", "D20", "T20"; "25" the outer bull, "Bull" the
// inner.
void SegmentName(const ThrowFacts& facts, char name[8]);

// A dart's time in ISO 8601 with its offset: "2024-05-01T20:15:03.123+02:00".
constexpr std::size_t IsoTimeCapacity = 30;
void IsoTime(const WallTime& time, char text[IsoTimeCapacity]);

// The room of a message's text: three darts with the longest programs'
// names take some 3,100 bytes.
constexpr std::size_t MaxStateText = 4096;

}  // namespace velmorastine
