// [FEED] in the settings file: the live feed's port and the web origins
// the player lets read it. Both are only read, at start-up and at each
// reload, never written back, so a file without them keeps its bytes and
// the feed stays off. They are the window side's alone: the input thread
// never needs them, so they stay out of Settings and its hand-over.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

class DebugOutput;
class ModulePath;
class ProfileStore;
struct SettingsProblems;

// The feed is off at 0; on, it serves one of these ports.
constexpr std::int32_t LowestFeedPort = 1024;
constexpr std::int32_t HighestFeedPort = 65535;
// Room for Origins=, with the zero; a longer list is cut.
constexpr std::size_t FeedOriginsCapacity = 1024;

struct FeedSettings {
  std::int32_t port = 0;
  char origins[FeedOriginsCapacity] = {};
};

// Reads [FEED] from the settings file beside the exe into feed, from
// nothing: a missing or empty Port is 0. A port that is neither 0 nor one
// from LowestFeedPort to HighestFeedPort leaves the feed off, with a debug
// line and a problem.
void ReadFeedValues(FeedSettings& feed, ProfileStore& profile, ModulePath& module,
                    DebugOutput* debug, SettingsProblems* problems);

}  // namespace velmorastine
