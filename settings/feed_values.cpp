/*
 * Fills the feed's settings from the defaults up, so a reload keeps nothing of the earlier values.
 * Origins is read before Port is judged and therefore stays even when the port is refused. A
 * refused port goes to problems, and to debug if there is one.
 */
#include "settings/feed_values.h"

#include "base/text_line.h"
#include "platform/debug_output.h"
#include "settings/pacing_values.h"
#include "settings/section_values.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"

namespace velmorastine {

void ReadFeedValues(FeedSettings& feed, ProfileStore& profile, ModulePath& module,
                    DebugOutput* debug, SettingsProblems* problems) {
  feed = FeedSettings{};
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, path)) return;
  char lines[SectionTextCapacity];
  SectionValues section(profile, path, "FEED", lines, sizeof lines);
  section.Text("Origins", feed.origins, sizeof feed.origins);
  char text[32];
  section.Text("Port", text, sizeof text);
  if (text[0] == '\0') return;
  std::int32_t port = 0;
  // 8080 is taken, as is 0; 80 lies below 1024, so feed.port keeps its default 0 and the text is
  // reported.
  if (ReadWholeNumber(text, static_cast<std::uint32_t>(HighestFeedPort), &port) &&
      (port == 0 || port >= LowestFeedPort)) {
    feed.port = port;
    return;
  }
  AddProblem(problems, ProblemKind::OutOfRange, "FEED", "Port", text, "0");
  if (debug == nullptr) return;
  TextLine<128> line;
  line << "velmorastine: [FEED] Port=" << text << " is not 0 or a port from " << LowestFeedPort
       << " to " << HighestFeedPort << "; the feed is off\n";
  debug->Write(line.text());
}

}  // namespace velmorastine
