#include "throws/throw_log.h"

#include <cstring>

#include "app/failure_report.h"
#include "base/text_line.h"
#include "platform/debug_output.h"
#include "platform/failure.h"
#include "platform/folder_files.h"
#include "platform/throw_log_file.h"
#include "settings/settings.h"
#include "settings/settings_path.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

// ERROR_FILENAME_EXCED_RANGE: the executable's folder cannot be named, or
// a file's path is longer than the calls take whole.
constexpr std::uint32_t PathTooLong = 206;

template <std::size_t N>
void AppendTwoDigits(TextLine<N>& line, int value) {
  line << static_cast<char>('0' + value / 10 % 10) << static_cast<char>('0' + value % 10);
}

}  // namespace

void ThrowFileName(std::int32_t year, int month, int part, char* name, std::size_t capacity) {
  TextLine<ThrowFileNameCapacity> line;
  line << ThrowFolderName << '\\';
  AppendTwoDigits(line, year / 100);
  AppendTwoDigits(line, year % 100);
  line << '-';
  AppendTwoDigits(line, month);
  if (part > 1) line << '-' << static_cast<std::int32_t>(part);
  line << ".csv";
  CopyText(name, capacity, line.text());
}

ThrowLog::ThrowLog(ThrowLogFile& file, FolderFiles& folders, ModulePath& module, DebugOutput& debug,
                   SettingsProblems& problems)
    : file_(file), folders_(folders), module_(module), debug_(debug), problems_(problems) {}

void ThrowLog::Start(bool on) {
  Close();
  on_ = on;
}

void ThrowLog::Add(const ThrowFacts& facts) {
  if (!on_) return;
  if (facts.time.year != year_ || facts.time.month != month_) {
    Flush();
    CloseFile();
    year_ = facts.time.year;
    month_ = facts.time.month;
    part_ = 1;
  }
  if (ThrowLogWaitingCapacity - waiting_ < ThrowRowCapacity) Flush();
  if (!on_) return;
  waiting_ +=
      ThrowRow(facts, bytes_ + ThrowFileStartLength + waiting_, ThrowLogWaitingCapacity - waiting_);
}

void ThrowLog::Flush() {
  if (!on_ || waiting_ == 0) return;
  if (!open_ && !OpenFrom(part_)) return;
  if (size_ >= ThrowFileMostBytes && part_ < MostThrowFileParts && !OpenFrom(part_ + 1)) return;
  // A file still empty gets its mark and header row in the same write as
  // its first rows.
  const char* from = bytes_ + ThrowFileStartLength;
  std::size_t size = waiting_;
  if (size_ == 0) {
    std::memcpy(bytes_, ThrowFileStart, ThrowFileStartLength);
    from = bytes_;
    size += ThrowFileStartLength;
  }
  const std::uint32_t error = file_.Append(from, static_cast<std::uint32_t>(size));
  if (error != 0) {
    Fail(name_, SystemFailure("WriteFile", error));
    return;
  }
  size_ += size;
  waiting_ = 0;
}

void ThrowLog::Close() {
  Flush();
  CloseFile();
}

bool ThrowLog::OpenFrom(int part) {
  CloseFile();
  char path[ProgramDirCapacity + ThrowFileNameCapacity];
  if (!GetProgramDir(module_, path)) {
    Fail(ThrowFolderName, SystemFailure("GetModuleFileNameA", PathTooLong));
    return false;
  }
  const std::size_t folderLength = std::strlen(path);
  // A path the settings file could not have either, CreateFileW would
  // refuse: nothing is made beside the executable then, not even the
  // folder.
  const auto tooLong = [&](int p) {
    ThrowFileName(year_, month_, p, name_, sizeof name_);
    if (folderLength + std::strlen(name_) <= LongestSettingsPath) return false;
    Fail(name_, SystemFailure("CreateFileW", PathTooLong));
    return true;
  };
  if (tooLong(part)) return false;
  CopyText(path + folderLength, sizeof path - folderLength, ThrowFolderName);
  const std::uint32_t made = folders_.MakeFolder(path);
  if (made != 0) {
    Fail(ThrowFolderName, SystemFailure("CreateDirectoryA", made));
    return false;
  }
  for (int p = part;; ++p) {
    if (tooLong(p)) return false;
    CopyText(path + folderLength, sizeof path - folderLength, name_);
    const std::uint32_t opened = file_.Open(path, &size_);
    if (opened != 0) {
      Fail(name_, SystemFailure("CreateFileW", opened));
      return false;
    }
    if (size_ < ThrowFileMostBytes || p == MostThrowFileParts) {
      part_ = p;
      open_ = true;
      return true;
    }
    file_.Close();
  }
}

void ThrowLog::CloseFile() {
  if (!open_) return;
  file_.Close();
  open_ = false;
}

// "velmorastine: throw log off until a reload: throws\2024-05.csv CreateFileW
// returned 5"
void ThrowLog::Fail(const char* name, const Failure& failure) {
  on_ = false;
  waiting_ = 0;
  CloseFile();
  AddProblem(&problems_, ProblemKind::ThrowLogUnwritable, nullptr, nullptr, name, nullptr);
  Failure at = failure;
  at.device = name;
  ReportFailure(debug_, "throw log off until a reload", at);
}

}  // namespace velmorastine
