#include "dart/program_in_front.h"

#include <cstring>

#include "base/ascii.h"
#include "base/text_line.h"
#include "platform/debug_output.h"
#include "platform/module_path.h"
#include "settings/settings_path.h"

namespace velmorastine {

bool RunsHigher(const ProcessFacts& facts, bool ownRead, std::uint32_t ownIntegrity) {
  if (!facts.opened || !ownRead) return false;
  return !facts.tokenRead || facts.integrity > ownIntegrity;
}

const char* FileNameOf(const char* path, ModulePath& codePage) {
  return path + DirectoryLength(path, codePage);
}

ProgramInFront ForegroundReader::Read(Foreground& foreground, ModulePath& codePage) {
  if (!ownAsked_) {
    ownAsked_ = true;
    ownRead_ = foreground.OwnIntegrity(&ownIntegrity_);
    ownProcessId_ = foreground.OwnProcessId();
  }
  const WindowHandle window = foreground.Window();
  const std::uint32_t processId = window != nullptr ? foreground.ProcessId(window) : 0;
  if (processId == 0) {
    known_ = false;
    return ProgramInFront{{"", ""}, false, false};
  }
  if (!known_ || window != window_ || processId != processId_) {
    const ProcessFacts facts = foreground.Process(processId, path_, sizeof path_);
    if (!facts.named) path_[0] = '\0';
    exeName_ = FileNameOf(path_, codePage);
    elevated_ = RunsHigher(facts, ownRead_, ownIntegrity_);
    window_ = window;
    processId_ = processId;
    known_ = true;
  }
  // A window of our own process gets nothing, whatever its title; and
  // reading the title of a window of ours sends it WM_GETTEXT, which would
  // wait for the window side, however busy it is.
  const bool ours = processId == ownProcessId_;
  if (ours)
    title_[0] = '\0';
  else
    foreground.Title(window, title_, sizeof title_);
  return ProgramInFront{{exeName_, title_}, elevated_, ours};
}

void ReportElevatedOnce(ElevatedReports& reports, const char* exeName, DebugOutput& debug) {
  for (int i = 0; i < reports.count; ++i)
    if (SameAsciiName(reports.names[i], exeName)) return;
  if (reports.count == ElevatedReports::Capacity) return;
  const std::size_t length = std::strlen(exeName);
  if (length > MaxMapSectionName) return;
  std::memcpy(reports.names[reports.count++], exeName, length + 1);

  TextLine<400> line;
  line << "velmorastine: " << (length != 0 ? exeName : "the program in front")
       << " runs as administrator, so the keys sent to it may be dropped: start velmorastine "
          "as administrator too\n";
  debug.Write(line.text());
}

}  // namespace velmorastine
