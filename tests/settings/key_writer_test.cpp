/*
 * Checks WriteKey and ReadKeyText against a fake profile store and a settable executable path.
 * Writing runs through a table of system errors, each checked for the kind of failure, the code
 * kept and whether the key reached the store. Reading is checked for the raw text and for telling
 * a missing key from a missing section.
 */
#include "settings/key_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"

namespace velmorastine {

namespace {

TEST(WriteKey, SaysWhyAWriteFailed) {
  const struct {
    const char* note;
    std::uint32_t systemError;
    bool usablePath;
    WriteFailure failure;
    std::uint32_t error;  // the failed write's, which names its call
  } rows[] = {
      {"written", 0, true, WriteFailure::None, 0},
      {"access denied", 5, true, WriteFailure::ReadOnly, 5},
      {"write protected", 19, true, WriteFailure::ReadOnly, 19},
      {"any other error, told", 32, true, WriteFailure::Other, 32},
      {"no usable path: nothing is written", 0, false, WriteFailure::NoFolder, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    FakeProfileStore profile;
    FakeModulePath module;
    // The store answers the write with this code; 0 lets it through.
    profile.writeError = row.systemError;
    // A folder too long for the file's path leaves no file to use.
    if (!row.usablePath) module.path = "C:\\" + std::string(600, 'd') + "\\velmorastine.exe";
    const WriteResult written = WriteKey(profile, module, "KEYCODE", "T20", "A");
    EXPECT_EQ(written.failure, row.failure);
    EXPECT_EQ(written.system.status, row.error);
    // With no usable path the write fails before any system call, so the call must be null there
    // although failure is NoFolder.
    EXPECT_STREQ(written.system.call, row.error != 0 ? "WritePrivateProfileStringA" : nullptr);
    EXPECT_TRUE(row.error == 0 || written.system.code == Failure::Code::SystemError)
        << "an error code reads in decimal";
    EXPECT_EQ(profile.Find("KEYCODE", "T20") != nullptr, row.failure == WriteFailure::None);
  }
}

TEST(ReadKeyText, TheTextAsTheFileHoldsItLetterCaseAsideInTheKey) {
  FakeProfileStore profile;
  FakeModulePath module;
  // The quotes belong to the stored text and must come back with it.
  profile.entries = {{"darts.exe", "T20", "\"A\""}, {"darts.exe", "D20", "65"}};
  const KeyText t20 = ReadKeyText(profile, module, "darts.exe", "t20");
  EXPECT_TRUE(t20.listed && t20.sectionExists && t20.fits);
  EXPECT_STREQ(t20.text, "\"A\"");
  // SI20 is absent while darts.exe has other keys, so only listed turns false; other.exe has no
  // entries at all.
  const KeyText s20 = ReadKeyText(profile, module, "darts.exe", "SI20");
  EXPECT_FALSE(s20.listed);
  EXPECT_TRUE(s20.sectionExists);
  EXPECT_FALSE(ReadKeyText(profile, module, "other.exe", "T20").sectionExists);
}

}  // namespace

}  // namespace velmorastine
