// The test board's model on the host: records, losses, overflow, faults
// and controllers that appear and disappear, at times the test hands it.
#include "testboard/board_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testboard {
namespace {

// Record stamps carry this base, while the times handed to the model do not: a record the script
// sets at 10 is stamped 1000010, yet Advance(20) is what makes it due.
constexpr std::uint32_t Base = 1000000;  // timeGetTime at DirectInput8Create

// Keeps each note as one line, device, kind and text, so that a test can compare whole lines in
// the order the model wrote them. The board and the devices made from it share one object, so
// fault, loss and drop notes end up in the same list.
class Notes final : public ModelNotes {
 public:
  void Note(const std::string& device, const char* what, const std::string& text) override {
    lines.push_back(device + " " + what + " " + text);
  }
  std::vector<std::string> lines;
};

// Each test runs on a fresh fixture, so call counts and notes start empty. Load has to come before
// a device is made, because the device takes its copy of the records in its constructor.
class BoardModelTest : public ::testing::Test {
 protected:
  void Load(const std::string& text) { ASSERT_TRUE(model.Load(text)) << model.error(); }

  // A device object as the utility leaves it after set-up at time t.
  DeviceModel SetUp(const std::string& id, std::uint32_t t, std::uint32_t bufferSize = 4096) {
    // The script's id doubles as the name used in the notes, which is why the expected note lines
    // start with it.
    DeviceModel device(model, Base, id, id, notes);
    device.Advance(t);
    // The order is fixed: Acquire refuses a device that has no format, and both setters are
    // refused once it is acquired.
    EXPECT_EQ(device.SetDataFormat(), status::Ok);
    EXPECT_EQ(device.SetBufferSize(bufferSize), status::Ok);
    EXPECT_EQ(device.Acquire(t), status::Ok);
    return device;
  }

  // One read at t: its status, and the records as "ofs:data:stamp".
  std::string Read(DeviceModel& device, std::uint32_t t, std::int32_t* answer = nullptr) {
    // Read hands out what is already in the buffer; Advance is what puts the records due by t
    // there.
    device.Advance(t);
    std::vector<BoardRecord> records;
    const std::int32_t status = device.Read(t, 4096, false, &records);
    if (answer != nullptr) *answer = status;
    std::string out;
    // Stamps are printed less Base, so expectations show the script's times: button 1 pressed at
    // 100 is offset 48 + 1, data 0x80 and stamp 1000100, printed as 49:128:100.
    for (const BoardRecord& r : records)
      out += (out.empty() ? "" : ",") + std::to_string(r.ofs) + ":" + std::to_string(r.data) + ":" +
             std::to_string(r.stamp - Base);
    return out;
  }

  // Declared before the model, which keeps a reference to it, so it is built first and destroyed
  // last.
  Notes notes;
  BoardModel model{notes};
};

TEST_F(BoardModelTest, RecordsComeDueAtTheirTimeStampedWithIt) {
  Load("controller b x\nat 100 b press 1\nat 100 b release 1\nat 300 b press 2\n");
  DeviceModel b = SetUp("b", 0);
  EXPECT_EQ(Read(b, 99), "");
  EXPECT_EQ(Read(b, 250), "49:128:100,49:0:100") << "script order at equal times";
  EXPECT_EQ(Read(b, 250), "") << "taken out of the buffer";
  EXPECT_EQ(Read(b, 900), "50:128:300") << "stamped with the scheduled time, not the read's";
}

TEST_F(BoardModelTest, APeekLeavesTheRecords) {
  Load("controller b x\nat 10 b press 1\n");
  DeviceModel b = SetUp("b", 0);
  // The peek is made by hand because the Read helper passes peek as false. The helper's read
  // afterwards must find the same record still queued.
  b.Advance(20);
  std::vector<BoardRecord> records;
  EXPECT_EQ(b.Read(20, 4096, true, &records), status::Ok);
  EXPECT_EQ(records.size(), 1u);
  EXPECT_EQ(Read(b, 20), "49:128:10");
}

TEST_F(BoardModelTest, RecordsDueWhileNotAcquiredAreDropped) {
  Load("controller b x\nat 10 b press 1\nat 30 b press 2\n");
  DeviceModel b = SetUp("b", 0);
  EXPECT_EQ(b.Unacquire(), status::Ok);
  EXPECT_EQ(b.Unacquire(), status::False) << "DI_NOEFFECT";
  // The press at 10 falls due between Unacquire and the Acquire at 25, so this step drops it. The
  // press at 30 comes after the device is acquired again and is delivered.
  b.Advance(20);
  std::int32_t answer = 0;
  EXPECT_EQ(Read(b, 20, &answer), "");
  EXPECT_EQ(answer, status::NotAcquired);
  EXPECT_EQ(b.Acquire(25), status::Ok);
  EXPECT_EQ(b.Acquire(25), status::False) << "already acquired";
  EXPECT_EQ(Read(b, 40), "50:128:30");
  EXPECT_EQ(notes.lines, std::vector<std::string>{"b Drop ofs=49 data=0x80 stamp=1000010 "
                                                  "reason=unacquired"});
}

TEST_F(BoardModelTest, AFullBufferDropsAndTheNextReadReportsTheOverflow) {
  Load("controller b x\nat 10 b press 1\nat 11 b press 2\nat 12 b press 3\n");
  // Room for two of the three records: those at 10 and 11 fill the buffer and the one at 12 is
  // dropped, so an overflow costs the newest record, not the oldest.
  DeviceModel b = SetUp("b", 0, 2);
  std::int32_t answer = 0;
  EXPECT_EQ(Read(b, 20, &answer), "49:128:10,50:128:11");
  EXPECT_EQ(answer, status::False) << "DI_BUFFEROVERFLOW";
  EXPECT_EQ(Read(b, 30, &answer), "");
  EXPECT_EQ(answer, status::Ok) << "reported once";
  ASSERT_EQ(notes.lines.size(), 1u);
  EXPECT_NE(notes.lines[0].find("reason=overflow"), std::string::npos);
}

TEST_F(BoardModelTest, SetUpRulesOfADevice) {
  Load("controller b x\n");
  // Built directly, since SetUp would already have set the format and acquired the device.
  DeviceModel b(model, Base, "b", "b", notes);
  EXPECT_EQ(b.Acquire(0), status::InvalidParam) << "no data format yet";
  std::vector<BoardRecord> records;
  // The device is neither buffered nor acquired here; the missing buffer decides the answer.
  EXPECT_EQ(b.Read(0, 10, false, &records), status::NotBuffered);
  EXPECT_EQ(b.SetDataFormat(), status::Ok);
  // Acquire needs the format but no buffer: it succeeds with the buffer size still 0.
  EXPECT_EQ(b.Acquire(0), status::Ok);
  EXPECT_EQ(b.SetDataFormat(), status::Acquired);
  EXPECT_EQ(b.SetBufferSize(10), status::Acquired);
  EXPECT_EQ(b.SetAxisMode(), status::Acquired);
  EXPECT_EQ(b.Poll(0, 1), 1) << "the controller's poll status while acquired";
  EXPECT_EQ(b.Unacquire(), status::Ok);
  EXPECT_EQ(b.Poll(0, 1), status::NotAcquired);
}

TEST_F(BoardModelTest, ALossKnocksTheDeviceOutForItsTime) {
  // The loss covers the times from 100 up to, not including, 300.
  Load(
      "controller b x\nat 50 b press 1\nat 150 b press 2\nat 400 b press 3\n"
      "lost b at 100 for 200\n");
  DeviceModel b = SetUp("b", 0);
  EXPECT_EQ(Read(b, 60), "49:128:50");
  b.Advance(120);
  EXPECT_TRUE(b.Lost(120));
  EXPECT_FALSE(b.acquired());
  EXPECT_EQ(b.Poll(120, 1), status::InputLost);
  EXPECT_EQ(b.Acquire(120), status::Unplugged);
  // One jump from 120 to 310 passes both the record at 150 and the end of the loss. The record is
  // judged by its own time, so it is noted as lost although the loss is over by 310.
  b.Advance(310);
  EXPECT_FALSE(b.Lost(300)) << "the loss ends after its duration";
  EXPECT_EQ(b.Poll(310, 1), status::NotAcquired) << "until acquired again";
  EXPECT_EQ(b.Acquire(310), status::Ok);
  EXPECT_EQ(Read(b, 450), "51:128:400");
  EXPECT_EQ(notes.lines, (std::vector<std::string>{"b Lost at=1000100 for=200",
                                                   "b Drop ofs=50 data=0x80 stamp=1000150 "
                                                   "reason=lost"}));
}

// The event: the times it is set (each record time once), only while
// acquired and not lost; refused once acquired; one report, one sequence.
TEST_F(BoardModelTest, TheEventsTimesAndTheReportsSequenceNumbers) {
  Load(
      "controller b x\nat 50 b press 1\nat 50 b release 1\nat 80 b press 2\n"
      "at 150 b press 3\nlost b at 100 for 100\n");
  DeviceModel b(model, Base, "b", "b", notes);
  // Four records but three times: the press and release at 50 count once.
  EXPECT_EQ(b.RecordTimes(), (std::vector<std::uint32_t>{50, 80, 150}));
  EXPECT_EQ(b.SetDataFormat(), status::Ok);
  EXPECT_EQ(b.SetBufferSize(16), status::Ok);
  EXPECT_EQ(b.SetEventNotification(), status::Ok);
  EXPECT_EQ(b.Acquire(0), status::Ok);
  EXPECT_EQ(b.SetEventNotification(), status::Acquired) << "refused once acquired";
  b.Advance(50);
  EXPECT_TRUE(b.SignalsAt(50));
  // The loss at 100 lies on the way to 150, so the device has been knocked out by then and must be
  // acquired again, which works at 250 because the loss ended at 200.
  b.Advance(150);
  EXPECT_FALSE(b.SignalsAt(150)) << "lost: no event";
  EXPECT_EQ(b.Acquire(250), status::Ok);
  EXPECT_TRUE(b.SignalsAt(250));
  EXPECT_EQ(b.Unacquire(), status::Ok);
  EXPECT_FALSE(b.SignalsAt(260)) << "not acquired: no event";

  // A second object for the same script device has its own copy of the records, so what happened
  // to b does not take any from c.
  DeviceModel c = SetUp("b", 0);
  c.Advance(90);
  std::vector<BoardRecord> records;
  ASSERT_EQ(c.Read(90, 16, false, &records), status::Ok);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].sequence, records[1].sequence) << "one report";
  EXPECT_LT(records[1].sequence, records[2].sequence);
}

TEST_F(BoardModelTest, ALossAfterAReadStartsAtTheNextTick) {
  Load("controller b x\nat 10 b press 1\nat 500 b press 2\nlost b after-read 400 for 100\n");
  DeviceModel b = SetUp("b", 0);
  EXPECT_EQ(Read(b, 20), "49:128:10") << "a read before 400 starts nothing";
  b.Advance(300);
  EXPECT_FALSE(b.Lost(300));
  // This is the first read at or after 400 that delivers a record. The loss therefore starts at
  // 601 and lasts 100 ms, which makes 700 its last lost millisecond and 701 the first one after
  // it.
  EXPECT_EQ(Read(b, 600), "50:128:500");
  EXPECT_FALSE(b.Lost(600));
  EXPECT_TRUE(b.Lost(601));
  EXPECT_TRUE(b.Lost(700));
  EXPECT_FALSE(b.Lost(701));
}

TEST_F(BoardModelTest, AControllerIsPresentFromItsAppearanceToItsDisappearance) {
  Load(
      "controller always x\ncontroller late x appear=2000\n"
      "controller gone x disappear=1500\ncontroller swap x appear=100 disappear=200\n");
  // The numbers are places in script order: 0 always, 1 late, 2 gone, 3 swap.
  EXPECT_EQ(model.PresentControllers(0), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(model.PresentControllers(150), (std::vector<std::size_t>{0, 2, 3}));
  // The disappearance time itself no longer counts as present, so gone is missing at exactly 1500.
  EXPECT_EQ(model.PresentControllers(1500), (std::vector<std::size_t>{0}));
  EXPECT_EQ(model.PresentControllers(2000), (std::vector<std::size_t>{0, 1}));
}

TEST_F(BoardModelTest, ADisappearedControllersDeviceIsUnpluggedForGood) {
  Load("controller gone x disappear=1500\nat 1600 gone press 1\n");
  DeviceModel d = SetUp("gone", 0);
  d.Advance(1499);
  EXPECT_TRUE(d.acquired());
  d.Advance(1500);
  EXPECT_FALSE(d.acquired());
  // The last time lies near the top of the 32-bit range. The loss lasts 4294967295 ms, and an end
  // computed as 1500 plus that would wrap to 1499, so the loss must hold without such a sum.
  for (const std::uint32_t t : {1500u, 10000u, 4000000000u}) {
    SCOPED_TRACE(t);
    d.Advance(t);
    EXPECT_EQ(d.Acquire(t), status::Unplugged);
    EXPECT_EQ(d.Poll(t, 1), status::InputLost);
  }
  // The duration is ScriptController::Forever in decimal. Only the first note is compared, since
  // the press at 1600 falls into the loss as well.
  EXPECT_EQ(notes.lines.front(), "gone Lost at=1001500 for=4294967295");
}

TEST_F(BoardModelTest, FaultsByCallNumberTimeWindowAndOnce) {
  Load(
      "controller b x\n"
      "fault b acquire calls 2-3\n"
      "fault b poll status 1 at 100\n"
      "fault b unacquire at 10 for 5\n"
      "fault b setproperty:range status -2147024809\n");
  std::int32_t s = 0;
  std::vector<bool> acquire;
  for (int call = 1; call <= 4; ++call) acquire.push_back(model.Faulted("b", "acquire", 0, &s));
  EXPECT_EQ(acquire, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(s, static_cast<std::int32_t>(0x80004005u)) << "E_FAIL by default";
  EXPECT_FALSE(model.Faulted("b", "poll", 99, &s));
  // A window given by "at 100" alone has no end, so the first poll inside it, here at 150, is the
  // one that uses it up.
  EXPECT_TRUE(model.Faulted("b", "poll", 150, &s));
  EXPECT_EQ(s, 1);
  EXPECT_FALSE(model.Faulted("b", "poll", 151, &s)) << "at alone fires once";
  EXPECT_FALSE(model.Faulted("b", "unacquire", 9, &s));
  // "at 10 for 5" is the window from 10 up to, not including, 15.
  EXPECT_TRUE(model.Faulted("b", "unacquire", 14, &s));
  EXPECT_FALSE(model.Faulted("b", "unacquire", 15, &s));
  EXPECT_FALSE(model.Faulted("other", "acquire", 0, &s)) << "only its own device";
  // A property counts for any SetProperty and for its own kind.
  EXPECT_FALSE(model.PropertyFaulted("b", "buffersize", 0, &s));
  // The range fault has no timing, so it applies to each range step. The buffer size step above
  // counts as setproperty and setproperty:buffersize, and neither name has a fault.
  EXPECT_TRUE(model.PropertyFaulted("b", "range", 0, &s));
  EXPECT_EQ(s, static_cast<std::int32_t>(0x80070057u));
  // The first call that faulted was the second acquire, and the note carries that call number.
  EXPECT_EQ(notes.lines.front(), "b Fault call=acquire n=2 status=0x80004005");
}

}  // namespace
}  // namespace testboard
