// The test board's script parser, on the host.
#include "testboard/board_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testboard {
namespace {

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failed
// parse the caller still gets whatever was stored before the bad line.
Script Parsed(const std::string& text) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(text, &script, &error)) << error;
  return script;
}

TEST(BoardScript, Controllers) {
  // The lines mix a quoted name with a space, a comment after the options, a CRLF line end and an
  // unquoted name.
  const Script s = Parsed(
      "# a comment line\n"
      "controller board \"PC-DARTS 1\" axes=3 poll=0x0   # trailing comment\n"
      "controller late \"PC-DARTS\" appear=2000 disappear=5000\r\n"
      "controller plain pad\n");
  ASSERT_EQ(s.controllers.size(), 3u);
  EXPECT_EQ(s.controllers[0].id, "board");
  EXPECT_EQ(s.controllers[0].product, "PC-DARTS 1");
  EXPECT_EQ(s.controllers[0].axes, 3);
  // The default is 1, so a 0 here shows that the option's hex value was taken.
  EXPECT_EQ(s.controllers[0].pollStatus, 0);
  EXPECT_EQ(s.controllers[1].appear, 2000u);
  EXPECT_EQ(s.controllers[1].disappear, 5000u);
  EXPECT_EQ(s.controllers[2].axes, 2) << "default";
  EXPECT_EQ(s.controllers[2].pollStatus, 1) << "DI_NOEFFECT";
  EXPECT_EQ(s.controllers[2].appear, 0u);
  EXPECT_EQ(s.controllers[2].disappear, ScriptController::Forever);
  // Present from appear up to, not including, disappear.
  EXPECT_FALSE(s.controllers[1].PresentAt(1999));
  EXPECT_TRUE(s.controllers[1].PresentAt(2000));
  EXPECT_TRUE(s.controllers[1].PresentAt(4999));
  EXPECT_FALSE(s.controllers[1].PresentAt(5000));
}

TEST(BoardScript, RecordsTurnIntoOffsetsAndDataInTimeOrder) {
  // The board's records are written out of time order, the one at 500 first and two sharing 100,
  // so the checks below cover both the sort and its handling of ties.
  const Script s = Parsed(
      "controller board \"PC-DARTS\"\n"
      "at 500 board press 24\n"
      "at 100 board release 127\n"
      "at 100 board record 0 0x1234\n"
      "at 7 keyboard key 0x1E down\n"
      "at 8 mouse button 2 up\n"
      "at 9 mouse move wheel -120\n");
  const auto* board = s.RecordsFor("board");
  // Fatal, because the lines after it dereference the pointer.
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->size(), 3u);
  // Stable by time: equal times keep script order.
  EXPECT_EQ((*board)[0].at, 100u);
  // The release stands above the raw record in the script and both are due at 100, so it must come
  // first.
  EXPECT_EQ((*board)[0].ofs, 48u + 127);
  EXPECT_EQ((*board)[0].data, 0u);
  EXPECT_EQ((*board)[1].ofs, 0u);
  EXPECT_EQ((*board)[1].data, 0x1234u);
  EXPECT_EQ((*board)[2].ofs, 48u + 24);
  EXPECT_EQ((*board)[2].data, 0x80u);
  ASSERT_NE(s.RecordsFor("keyboard"), nullptr);
  EXPECT_EQ(s.RecordsFor("keyboard")->at(0).ofs, 0x1Eu);
  EXPECT_EQ(s.RecordsFor("keyboard")->at(0).data, 0x80u);
  // Mouse button 2 lies at 12 + 2.
  EXPECT_EQ(s.RecordsFor("mouse")->at(0).ofs, 14u);
  EXPECT_EQ(s.RecordsFor("mouse")->at(1).ofs, 8u);
  // The negative motion is kept as its 32-bit pattern, 0xFFFFFF88.
  EXPECT_EQ(s.RecordsFor("mouse")->at(1).data, static_cast<std::uint32_t>(-120));
  // Asking for a device without records gives null, not an empty list.
  EXPECT_EQ(s.RecordsFor("dinput"), nullptr);
}

TEST(BoardScript, FaultsAndLosses) {
  const Script s = Parsed(
      "controller board \"PC-DARTS\"\n"
      "fault dinput create\n"
      "fault board acquire status -2147024809 call 3\n"
      "fault board poll calls 2-4\n"
      "fault board getdevicedata status 1 at 100\n"
      "fault keyboard setproperty:buffersize at 100 for 50\n"
      "fault mouse unacquire from 200\n"
      "lost board at 1000 for 500\n"
      "lost board after-read 300 for 20\n");
  ASSERT_EQ(s.faults.size(), 6u);
  EXPECT_EQ(s.faults[0].status, static_cast<std::int32_t>(0x80004005u)) << "E_FAIL";
  // A fault line that ends after the call applies to every call.
  EXPECT_EQ(s.faults[0].when.kind, FaultWhen::Always);
  // The negative decimal in the script and this hex value are the same 32 bits.
  EXPECT_EQ(s.faults[1].status, static_cast<std::int32_t>(0x80070057u));
  EXPECT_EQ(s.faults[1].when.first, 3u);
  EXPECT_EQ(s.faults[1].when.last, 3u);
  EXPECT_EQ(s.faults[2].when.first, 2u);
  EXPECT_EQ(s.faults[2].when.last, 4u);
  EXPECT_EQ(s.faults[3].status, 1);
  EXPECT_EQ(s.faults[3].when.kind, FaultWhen::Window);
  EXPECT_TRUE(s.faults[3].when.oneShot);
  EXPECT_EQ(s.faults[4].when.from, 100u);
  // 100 + 50; the end itself is outside the window.
  EXPECT_EQ(s.faults[4].when.to, 150u);
  EXPECT_FALSE(s.faults[4].when.oneShot);
  // "from 200" has no end and, unlike "at" alone, is not one-shot, so it goes on applying.
  EXPECT_EQ(s.faults[5].when.to, 0xFFFFFFFFu);
  ASSERT_EQ(s.losses.size(), 2u);
  EXPECT_FALSE(s.losses[0].afterRead);
  EXPECT_EQ(s.losses[0].at, 1000u);
  EXPECT_EQ(s.losses[0].duration, 500u);
  EXPECT_TRUE(s.losses[1].afterRead);
}

TEST(BoardScript, AnEmptyScriptHasNothing) {
  // The parser still runs once here, over a single empty line that has no words.
  const Script s = Parsed("");
  EXPECT_TRUE(s.controllers.empty());
  EXPECT_TRUE(s.records.empty());
  EXPECT_TRUE(s.faults.empty());
  EXPECT_TRUE(s.losses.empty());
}

TEST(BoardScript, ErrorsNameTheLine) {
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"bogus", "line 1: unknown statement 'bogus'"},
      {"\ncontroller board", "line 2: controller needs an id and a product name"},
      {"controller board \"PC-DARTS", "line 1: unterminated quote"},
      {"controller keyboard x", "line 1: device id 'keyboard' is taken"},
      {"controller a x\ncontroller a y", "line 2: device id 'a' is taken"},
      {"controller a x axes=9", "line 1: bad controller option 'axes=9'"},
      {"controller a x colour=1", "line 1: bad controller option 'colour=1'"},
      {"controller a x appear=5 disappear=5", "line 1: a controller disappears after it appears"},
      {"at 1 nobody press 1", "line 1: unknown device 'nobody'"},
      {"controller a x\nat 1 a press 128",
       "line 2: press/release takes a controller button 0 to 127"},
      {"at 1 keyboard key 256 down", "line 1: bad key record"},
      {"at 1 mouse move z 3", "line 1: bad mouse axis 'z'"},
      {"fault board acquire", "line 1: unknown device 'board'"},
      {"fault dinput explode", "line 1: unknown call 'explode'"},
      {"fault dinput create calls 3-2", "line 1: bad call range '3-2'"},
      {"fault dinput create soon", "line 1: bad fault timing"},
      {"lost mouse during 5", "line 1: lost <device> at|after-read <ms> for <ms>"},
      {"lost dinput at 1 for 2", "line 1: unknown device 'dinput'"},
      {"at 0x100000000 mouse button 1 down", "line 1: bad record"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // A new Script for each row keeps controllers from carrying over. The row with "fault board
    // acquire" depends on that: its device is unknown because its own text declares no controller.
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(row.text, &script, &error));
    EXPECT_EQ(error, row.error);
  }
}

}  // namespace
}  // namespace testboard
