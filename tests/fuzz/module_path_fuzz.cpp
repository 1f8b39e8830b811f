// The module-path split over any path of up to 600 bytes, in a single-byte
// code page or 932: the parts have their shape, fit their buffers and come
// from the path; the settings path is the directory's, or none at all when
// the path was cut short or the settings path would pass 259 bytes.
#include <cstring>
#include <memory>
#include <string>

#include "fakes/fake_module_path.h"
#include "fuzz/fuzz_input.h"
#include "settings/settings.h"
#include "settings/settings_path.h"

using namespace velmorastine;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// What the directory is read from: the path after the drive, with a
// long-path prefix dropped; "\\?\UNC\" leaves one backslash of its own
// and hands the directory a lead backslash.
struct DirSource {
  std::string lead;
  std::string rest;
};
DirSource SourceOf(std::string path) {
  DirSource source;
  if (path.compare(0, 4, "\\\\?\\") == 0) {
    path = path.substr(4);
    if (path.compare(0, 4, "UNC\\") == 0) {
      path = path.substr(3);
      source.lead = "\\";
    }
  }
  if (path.size() >= 2 && path[1] == ':') path = path.substr(2);
  source.rest = path;
  return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t flags = input.Byte();
  std::string path = input.Rest();
  path = path.substr(0, std::strlen(path.c_str()));  // the system's path holds no zero
  if (path.size() > 600) path.resize(600);

  FakeModulePath module;
  if (flags & 1) module.UseCp932();
  module.available = (flags & 2) == 0;
  module.path = path;

  // In an allocation of its exact size, so a read past the zero is caught.
  std::unique_ptr<char[]> exact(new char[path.size() + 1]);
  std::memcpy(exact.get(), path.c_str(), path.size() + 1);
  ModuleDirParts parts;
  std::memset(&parts, '#', sizeof parts);
  const bool fits = SplitModulePath(exact.get(), module, &parts);

  const std::size_t driveLength = std::strlen(parts.drive);
  const std::size_t dirLength = std::strlen(parts.dir);
  FUZZ_CHECK(driveLength == 0 || (driveLength == 2 && parts.drive[1] == ':'));
  FUZZ_CHECK(dirLength < DirCapacity);
  FUZZ_CHECK(dirLength == 0 || IsSeparator(parts.dir[dirLength - 1]));
  if (!fits) FUZZ_CHECK(driveLength == 0 && dirLength == 0);
  if (dirLength > 0) {
    const DirSource source = SourceOf(path);
    FUZZ_CHECK(dirLength >= source.lead.size());
    FUZZ_CHECK(parts.dir == source.lead + source.rest.substr(0, dirLength - source.lead.size()));
  }
  const std::string joined = std::string(parts.drive) + parts.dir;

  char settingsPath[515];
  std::memset(settingsPath, '#', sizeof settingsPath);
  const bool usable = GetSettingsPath(module, settingsPath);
  const bool cutShort = path.size() >= 515;
  // The full path the profile API and the shell take whole: 259 bytes.
  const bool fitsWhole = joined.size() + std::strlen("velmorastine.ini") <= LongestSettingsPath;
  FUZZ_CHECK(usable == (!module.available || (!cutShort && fits && fitsWhole)));
  if (usable) {
    const std::string expected = (module.available ? joined : "") + "velmorastine.ini";
    FUZZ_CHECK(expected == settingsPath);
  }
  return 0;
}
