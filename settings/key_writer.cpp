#include "settings/key_writer.h"

#include <cstring>

#include "base/ascii.h"
#include "base/text_line.h"
#include "platform/profile_store.h"
#include "settings/game_maps.h"
#include "settings/map_files.h"
#include "settings/settings.h"

namespace velmorastine {

namespace {

// The call a profile write makes.
constexpr char WriteCall[] = "WritePrivateProfileStringA";

// The system errors a profile write reports for a file it may not change.
constexpr std::uint32_t ErrorAccessDenied = 5;
constexpr std::uint32_t ErrorWriteProtect = 19;

// The full path of the settings file, or of a file of the maps folder.
bool PathOf(ModulePath& module, const char* mapFile, char* path) {
  return mapFile[0] == '\0' ? GetSettingsPath(module, path) : MapFilePath(module, mapFile, path);
}

}  // namespace

WriteResult WriteKey(ProfileStore& profile, ModulePath& module, const char* section,
                     const char* key, const char* value, const char* mapFile) {
  char path[SettingsPathCapacity];
  if (!PathOf(module, mapFile, path)) return {WriteFailure::NoFolder, NoFailure};
  const std::uint32_t error = profile.WriteString(section, key, value, path);
  if (error == 0) return {WriteFailure::None, NoFailure};
  const bool readOnly = error == ErrorAccessDenied || error == ErrorWriteProtect;
  return {readOnly ? WriteFailure::ReadOnly : WriteFailure::Other, SystemFailure(WriteCall, error)};
}

KeyText ReadKeyText(ProfileStore& profile, ModulePath& module, const char* section, const char* key,
                    const char* mapFile) {
  KeyText found{false, false, true, ""};
  char path[SettingsPathCapacity];
  if (!PathOf(module, mapFile, path)) return found;
  char lines[SectionLinesCapacity];
  const std::uint32_t length = profile.ReadSection(section, lines, sizeof lines, path);
  found.sectionExists = length > 0;
  const std::size_t keyLength = std::strlen(key);
  for (std::uint32_t at = 0; at < length && lines[at] != '\0';) {
    const char* line = lines + at;
    const std::size_t lineLength = std::strlen(line);
    at += static_cast<std::uint32_t>(lineLength) + 1;
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr) continue;
    const char* begin = line;
    const char* end = equals;
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
    if (!SameAsciiText(begin, static_cast<std::size_t>(end - begin), key, keyLength)) continue;
    const char* value = equals + 1;
    while (*value == ' ' || *value == '\t') ++value;
    found.listed = true;
    found.fits = std::strlen(value) < sizeof found.text;
    CopyText(found.text, sizeof found.text, value);
    return found;
  }
  return found;
}

}  // namespace velmorastine
