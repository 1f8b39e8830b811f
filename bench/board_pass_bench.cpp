// The cost of the board pass (InputManager::PollBoards) over a full read
// of 4096 records, and a check that no poll allocates.
//
//   board_pass_bench [Google Benchmark flags]
//   board_pass_bench --passes=N   N board passes and nothing else, for
//                                 valgrind --tool=callgrind
//   board_pass_bench --allocations=N
//                                 N full polls; prints the allocations made
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fakes/set_up_device.h"
#include "fakes/three_device_input.h"
#include "input/input_manager.h"
#include "platform/clock.h"
#include "platform/cursor.h"

using namespace velmorastine;

// Every allocation of the process is counted, C and C++ alike (operator
// new goes through malloc).
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);
extern "C" void __libc_free(void* block);

namespace {
volatile unsigned long allocations = 0;
}

extern "C" void* malloc(std::size_t size) {
  allocations = allocations + 1;
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  allocations = allocations + 1;
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
  allocations = allocations + 1;
  return __libc_realloc(block, size);
}
extern "C" void free(void* block) { __libc_free(block); }

namespace {

// A device whose every read delivers the same records, as a board with a
// full buffer would; the copy costs what DirectInput's own copy costs.
class ReplayDevice final : public SetUpDevice {
 public:
  explicit ReplayDevice(std::vector<BufferedInputRecord> records) : records_(std::move(records)) {}

  HResult Acquire() override { return StatusOk; }
  HResult Unacquire() override { return StatusOk; }
  HResult Poll() override { return StatusFalse; }  // DI_NOEFFECT: needs no polling
  HResult GetDeviceData(std::uint32_t, BufferedInputRecord* records, std::uint32_t* count,
                        std::uint32_t) override {
    const std::size_t n = records_.size() < *count ? records_.size() : *count;
    if (n != 0) std::memcpy(records, records_.data(), n * sizeof(BufferedInputRecord));
    *count = static_cast<std::uint32_t>(n);
    return StatusOk;
  }
  std::uint32_t Release() override { return 0; }

 private:
  std::vector<BufferedInputRecord> records_;
};

// One millisecond per read, so the held-repeat deadlines come due.
class StepClock final : public Clock {
 public:
  Tick Now() override { return now_++; }
  WallTime LocalNow() override { return {}; }
  void BeginPeriod() override {}
  void EndPeriod() override {}

 private:
  Tick now_ = 0;
};

class StillCursor final : public Cursor {
 public:
  bool GetCursorPos(Point* screen) override {
    *screen = Point{10, 20};
    return true;
  }
  bool ScreenToClient(WindowHandle, Point*) override { return true; }
};

// A read as a busy board gives it: presses and releases of every tracked
// button (the held-repeat ones among them), some of buttons the tracker
// does not keep, and axis records, which the pass skips.
std::vector<BufferedInputRecord> BoardRecords(std::uint32_t count) {
  std::vector<BufferedInputRecord> records;
  records.reserve(count);
  for (std::uint32_t i = 0; records.size() < count; ++i) {
    const std::uint32_t stamp = i / 4;
    if (i % 16 == 15) {
      records.push_back({(i % 8) * 4, i * 37u, stamp, i, 0});  // an axis: X..slider
      continue;
    }
    const std::uint32_t button = (i / 2 * 7) % 128;
    const std::uint32_t data = i % 2 == 0 ? 0x80 : 0x00;
    records.push_back({FirstButtonOffset + button, data, stamp, i, 0});
  }
  return records;
}

std::vector<BufferedInputRecord> KeyboardRecords() {
  std::vector<BufferedInputRecord> records;
  for (std::uint32_t s = 0; s < 16; ++s) records.push_back({0x10 + s, (s % 2) * 0x80u, s, s, 0});
  return records;
}

// The input manager as Init leaves it with the keyboard, the mouse and one
// board attached; a board pass reads only the board.
struct Rig {
  StepClock clock;
  StillCursor cursor;
  ReplayDevice board;
  ReplayDevice keyboard;
  ReplayDevice mouse;
  ThreeDeviceInput api;
  InputManager* input;

  explicit Rig(std::uint32_t boardRecords)
      : board(BoardRecords(boardRecords)),
        keyboard(KeyboardRecords()),
        mouse({{0, 3, 0, 0, 0}, {4, 0xFFFFFFFEu, 0, 1, 0}, {12, 0x80, 0, 2, 0}}),
        api(keyboard, mouse, board),
        input(new InputManager(InputPlatform{api, clock, cursor})) {
    input->Init(nullptr, nullptr);
  }
  ~Rig() { delete input; }  // the replay devices' Release frees nothing
};

void BM_BoardPass(benchmark::State& state) {
  const auto records = static_cast<std::uint32_t>(state.range(0));
  Rig rig(records);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.input->PollBoards());
    benchmark::DoNotOptimize(rig.input->GetFiredButton());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * records);
  if (records != 0) {
    // Seconds per record; printed in ns by the bench table.
    state.counters["per_record"] = benchmark::Counter(
        records, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
}
// A full read, and an empty one: the pass's fixed cost.
BENCHMARK(BM_BoardPass)->Arg(RecordCapacity)->Arg(0);

void BM_FullPoll(benchmark::State& state) {
  Rig rig(RecordCapacity);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.input->Poll());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullPoll);

bool Flag(const char* arg, const char* name, long* value) {
  const std::size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0) return false;
  *value = std::strtol(arg + n, nullptr, 10);
  return *value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  long passes = 0;
  if (argc == 2 && Flag(argv[1], "--passes=", &passes)) {
    Rig rig(RecordCapacity);
    for (long i = 0; i < passes; ++i) rig.input->PollBoards();
    std::printf("passes=%ld records=%u\n", passes, RecordCapacity);
    return 0;
  }
  if (argc == 2 && Flag(argv[1], "--allocations=", &passes)) {
    Rig rig(RecordCapacity);
    const unsigned long before = allocations;
    for (long i = 0; i < passes; ++i) {
      rig.input->Poll();
      rig.input->GetFiredButton();
    }
    const unsigned long made = allocations - before;
    std::printf("polls=%ld allocations=%lu\n", passes, made);
    return made == 0 ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
