// Prints the key table and the virtual-key names, one tab-separated line a
// row, for docs/make_keymap.py: the key map is drawn from the tables the
// utility itself uses, never copied from them.
//   button <index> <ini key> <default code> <name of the default's key>
//   key <virtual-key code> <name>
#include <cstdint>
#include <cstdio>

#include "settings/settings.h"
#include "keys/virtual_keys.h"

int main() {
  for (int row = 0; row < KeyCount; ++row) {
    const char* name = VirtualKeyName(static_cast<std::uint8_t>(KeyTable[row].defaultCode));
    std::printf("button\t%d\t%s\t%d\t%s\n", row, KeyTable[row].keyName,
                static_cast<int>(KeyTable[row].defaultCode), name != nullptr ? name : "");
  }
  for (int i = 0; i < VirtualKeyCount; ++i)
    std::printf("key\t%d\t%s\n", VirtualKeys[i].virtualKey, VirtualKeys[i].name);
  return 0;
}
