// The settings' read under the real profile API: a start's LoadSettings
// (with its write-back) and a reload's ReloadSettings, each followed by
// LoadGameMaps, of a settings file that holds [CONFIG], [KEYCODE] with all
// 128 keys and 0, 300 or 3000 game maps after them. Prints the figures in
// ms; nothing here passes or fails on time. Ends with 1 when a read did not
// give what the file holds.
//   settings_read_bench.exe [REPEATS]   (20 by default)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "face/buttons.h"
#include "platform/win32/win32_platform.h"
#include "settings/game_maps.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"

using namespace velmorastine;

namespace {

// The executable's path as if it lay in the bench's own folder, so that
// the settings file is read from there.
class BenchModulePath final : public ModulePath {
 public:
  explicit BenchModulePath(std::string exe) : exe_(std::move(exe)) {}
  std::uint32_t FileName(char* buffer, std::uint32_t size) override {
    if (exe_.size() >= size) return 0;
    std::copy(exe_.begin(), exe_.end(), buffer);
    buffer[exe_.size()] = '\0';
    return static_cast<std::uint32_t>(exe_.size());
  }
  bool IsLeadByte(std::uint8_t value) override { return IsDBCSLeadByte(value) != FALSE; }
  void ToUtf8(const char* text, char* utf8, std::uint32_t capacity) override {
    lstrcpynA(utf8, text, static_cast<int>(capacity));
  }

 private:
  std::string exe_;
};

class NoDebugOutput final : public DebugOutput {
 public:
  void Write(const char*) override {}
};

// A file as a start's write-back leaves it, then the maps: each a program
// map of ten keys and a KeyOnTime.
std::string SettingsText(int maps) {
  std::string text =
      "[CONFIG]\r\nLoopTime=100\r\nKeyOnTime=10\r\nSettleTime=10\r\nReadOnArrival=1\r\n";
  text += "[KEYCODE]\r\n";
  for (int i = 0; i < KeyCount; ++i)
    text += std::string(BoardButtons[i].keyName) + "=" +
            std::to_string(BoardButtons[i].defaultCode) + "\r\n";
  for (int m = 0; m < maps; ++m) {
    text += "[game" + std::to_string(m) + ".exe]\r\n";
    for (int k = 0; k < 10; ++k)
      text += std::string(BoardButtons[k * 8].keyName) + "=" + std::to_string(65 + k) + "\r\n";
    text += "KeyOnTime=20\r\n";
  }
  return text;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

double Ms(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

// One read of the settings, as a start or a reload reads them: the
// settings' part, then the maps'.
struct Times {
  double settings, maps;
};

struct Reading {
  Win32ProfileStore profile;
  BenchModulePath module;
  NoDebugOutput debug;
  SettingsProblems problems;
  GameMaps maps;
  GameMapsText text;
  Settings settings;
  Win32FileShell files;

  explicit Reading(std::string exe) : module(std::move(exe)) {}

  // A start's read (LoadSettings, which writes every value back), or a
  // reload's (ReloadSettings, which only reads a file that is there).
  Times Read(bool reload, LARGE_INTEGER frequency) {
    LARGE_INTEGER start, between, end;
    settings = DefaultSettings();
    ClearProblems(problems);
    QueryPerformanceCounter(&start);
    if (reload)
      ReloadSettings(settings, profile, module, files, &debug, &problems);
    else
      LoadSettings(settings, profile, module, &debug, &problems);
    QueryPerformanceCounter(&between);
    LoadGameMaps(maps, text, profile, module, debug, &problems);
    QueryPerformanceCounter(&end);
    return {Ms(start, between, frequency), Ms(between, end, frequency)};
  }

  // What the file holds came through: every key and every map read.
  bool Right(int mapsWritten) const {
    for (int i = 0; i < KeyCount; ++i)
      if (settings.keyCodes[i] != BoardButtons[i].defaultCode || !settings.inKeycode[i])
        return false;
    if (maps.count != (mapsWritten < MaxGameMaps ? mapsWritten : MaxGameMaps)) return false;
    for (int m = 0; m < maps.count; ++m)
      if (!maps.maps[m].hasKey[8] || maps.maps[m].keyCodes[8] != 66 || maps.maps[m].KeyOnTime != 20)
        return false;
    return settings.LoopTime == 100 && settings.KeyOnTime == 10 && settings.SettleTime == 10;
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "12.3 + 4.5": a read's two parts.
struct Parts {
  char text[32];
};
Parts PartsOf(double settings, double maps) {
  Parts parts;
  std::snprintf(parts.text, sizeof parts.text, "%.1f + %.1f", settings, maps);
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  char temp[MAX_PATH];
  if (GetTempPathA(sizeof temp, temp) == 0) return 2;
  const std::string dir =
      std::string(temp) + "velmorastine_read_bench_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string path = dir + "\\velmorastine.ini";
  Reading* reading = new (std::nothrow) Reading(dir + "\\velmorastine.exe");
  if (reading == nullptr) return 2;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);

  std::printf("The settings' read under the profile API, in ms, as settings + maps: a start\n");
  std::printf("(LoadSettings, with its write-back, then LoadGameMaps) and a reload\n");
  std::printf("(ReloadSettings, then LoadGameMaps) of a file of [CONFIG], [KEYCODE] and that\n");
  std::printf("many maps after them. Fresh: right after the file was written, as a player's\n");
  std::printf("reload after a save (Wine parses a file again at each call until it is some\n");
  std::printf("2 s old); settled: the median of %d once it is older.\n", repeats);
  std::printf("%6s %8s | %16s %16s | %16s %16s\n", "maps", "KiB", "fresh start", "fresh reload",
              "settled start", "settled reload");
  int status = 0;
  for (const int maps : {0, 300, 3000}) {
    const std::string text = SettingsText(maps);
    bool right = WriteWholeFile(path, text);
    const Times freshStart = reading->Read(false, frequency);
    right = right && reading->Right(maps) && WriteWholeFile(path, text);
    const Times freshReload = reading->Read(true, frequency);
    right = right && reading->Right(maps);
    Sleep(2500);
    std::vector<double> settled[2][2];  // [reload][part]
    for (int reload = 0; reload < 2; ++reload)
      for (int r = 0; r < repeats; ++r) {
        const Times t = reading->Read(reload == 1, frequency);
        right = right && reading->Right(maps);
        settled[reload][0].push_back(t.settings);
        settled[reload][1].push_back(t.maps);
      }
    std::printf("%6d %8.1f | %16s %16s | %16s %16s%s\n", maps,
                static_cast<double>(text.size()) / 1024,
                PartsOf(freshStart.settings, freshStart.maps).text,
                PartsOf(freshReload.settings, freshReload.maps).text,
                PartsOf(Median(settled[0][0]), Median(settled[0][1])).text,
                PartsOf(Median(settled[1][0]), Median(settled[1][1])).text,
                right ? "" : "   values NOT as written");
    if (!right) status = 1;
  }
  delete reading;
  DeleteFileA(path.c_str());
  RemoveDirectoryA(dir.c_str());
  return status;
}
