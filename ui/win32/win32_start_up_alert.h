// The box of a failed start-up: MessageBoxW with the string table's texts
// in the user's UI language. No <windows.h> here.
#pragma once

#include "platform/start_up_alert.h"
#include "platform/types.h"

namespace velmorastine {

class Win32StartUpAlert final : public StartUpAlert {
 public:
  // instance: the module whose string table holds the texts.
  explicit Win32StartUpAlert(InstanceHandle instance) : instance_(instance) {}
  void Show(const StartUpNotice& notice) override;

 private:
  InstanceHandle instance_;
};

}  // namespace velmorastine
