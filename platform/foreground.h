#pragma once

#include <cstdint>

#include "base/text_kinds.h"
#include "platform/types.h"

namespace velmorastine {

// What the process of a window was found to be. A step that failed leaves
// the rest unset: no process opened means nothing is known of it.
struct ProcessFacts {
  bool opened;              // OpenProcess with the limited query right answered
  bool named;               // its executable's full path was read
  bool tokenRead;           // its token's integrity level was read
  std::uint32_t integrity;  // that level's RID, where tokenRead
};

// The window in front and its process, for choosing a game map at a
// stroke; nothing here is called at an idle poll.
class Foreground {
 public:
  // GetForegroundWindow; nullptr when no window is in front.
  virtual WindowHandle Window() = 0;
  // GetWindowThreadProcessId: the window's process id, 0 on failure.
  virtual std::uint32_t ProcessId(WindowHandle window) = 0;
  // GetWindowTextA into title (size bytes, size > 0): always zero-ended,
  // empty on failure.
  virtual void Title(WindowHandle window, AnsiChar* title, std::uint32_t size) = 0;
  // OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION), then
  // QueryFullProcessImageNameA into path (size bytes, zero-ended, empty
  // when not named) and the token's integrity level (OpenProcessToken with
  // TOKEN_QUERY, GetTokenInformation of TokenIntegrityLevel).
  virtual ProcessFacts Process(std::uint32_t processId, AnsiChar* path, std::uint32_t size) = 0;
  // The integrity level's RID of the utility's own token; false when it
  // could not be read.
  virtual bool OwnIntegrity(std::uint32_t* integrity) = 0;
  // GetCurrentProcessId: a window whose process id is this one is the
  // utility's own.
  virtual std::uint32_t OwnProcessId() = 0;

 protected:
  ~Foreground() = default;
};

}  // namespace velmorastine
