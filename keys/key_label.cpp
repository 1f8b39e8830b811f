#include "keys/key_label.h"

#include "keys/virtual_keys.h"

namespace velmorastine {

namespace {

constexpr std::uint8_t VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12;
constexpr std::uint8_t VkLShift = 0xA0, VkRShift = 0xA1, VkLControl = 0xA2, VkRControl = 0xA3,
                       VkLMenu = 0xA4, VkRMenu = 0xA5;
constexpr std::uint8_t RightShiftScanCode = 0x36;

}  // namespace

void KeyLabel(std::int32_t code, char* text, std::size_t capacity) {
  const std::uint8_t key = KeySent(code);
  TextLine<24> line;
  if (key != 0) {
    const char* name = VirtualKeyName(key);
    if (name != nullptr)
      line << name;
    else
      line << "key " << static_cast<std::int32_t>(key);
  }
  CopyText(text, capacity, line.text());
}

void FileTextForKey(std::int32_t code, char* text, std::size_t capacity) {
  const char* name = (code & ~0xFF) == 0 ? KeyNameForFile(KeySent(code)) : nullptr;
  TextLine<24> line;
  if (name != nullptr)
    line << name;
  else
    line << code;
  CopyText(text, capacity, line.text());
}

std::uint8_t KeyOfPress(std::uint8_t virtualKey, std::uint8_t scanCode, bool extended) {
  switch (virtualKey) {
    case VkShift:
      return scanCode == RightShiftScanCode ? VkRShift : VkLShift;
    case VkControl:
      return extended ? VkRControl : VkLControl;
    case VkMenu:
      return extended ? VkRMenu : VkLMenu;
    default:
      return virtualKey;
  }
}

}  // namespace velmorastine
