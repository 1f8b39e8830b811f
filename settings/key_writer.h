// One key of the settings file written as the player changed it in the
// board window, and read back as the file holds it, so that the change can
// be undone to the very text it replaced.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/failure.h"

namespace velmorastine {

class ModulePath;
class ProfileStore;

// Why a write did not happen.
enum class WriteFailure : std::uint8_t {
  None,
  ReadOnly,  // the file (or its folder) may not be changed
  NoFolder,  // there is no usable path for the file
  Other,     // any other error of the system's, in WriteResult::system
};

struct WriteResult {
  WriteFailure failure;
  // The write that failed (WritePrivateProfileStringA) and the system's
  // error; NoFailure when written, or when no call was made.
  Failure system;
};

// Writes value as key's text in section of the settings file, or of
// mapFile, the maps folder's file a map was read from (empty: the settings
// file); a null value removes the key, and a null key the whole section.
WriteResult WriteKey(ProfileStore& profile, ModulePath& module, const char* section,
                     const char* key, const char* value, const char* mapFile = "");

// A key's text in a section as the file (as for WriteKey) holds it (quotes and all). Room
// for [KEYCODE]'s 130 lines many times over; a text longer than that is
// cut, and told so by fits.
constexpr std::size_t KeyTextCapacity = 400;
struct KeyText {
  bool listed;         // the section lists the key
  bool sectionExists;  // the section holds anything at all
  bool fits;           // the whole text is in text
  char text[KeyTextCapacity];
};
KeyText ReadKeyText(ProfileStore& profile, ModulePath& module, const char* section, const char* key,
                    const char* mapFile = "");

}  // namespace velmorastine
