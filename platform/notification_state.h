#pragma once

// Whether the user is in a state where a notification would disturb them
// (SHQueryUserNotificationState).
class NotificationState {
 public:
  // True while a full-screen game (Direct3D), a presentation or a
  // full-screen program marks the user busy. A failed query answers false:
  // the balloon is then shown, as on a system without the call.
  virtual bool UserIsBusy() = 0;

 protected:
  ~NotificationState() = default;
};
