#include "app/menu_front.h"

bool GivesFrontBack(const MenuClosed& closed) {
  if (closed.chosen != MenuItemOpens::Nothing) return false;
  if (closed.before == nullptr || closed.before == closed.tray || !closed.beforeExists)
    return false;
  return closed.now == closed.tray || closed.now == nullptr;
}
