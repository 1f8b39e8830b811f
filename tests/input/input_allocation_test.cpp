// The passes work inside the input object: no poll allocates. This binary
// replaces the global operator new to count the allocations made while
// counting is switched on.
#include <cstdlib>
#include <new>

#include "input/input_fixture.h"

namespace {
bool counting = false;
int allocations = 0;

void* Allocate(std::size_t size) noexcept {
  if (counting) ++allocations;
  return std::malloc(size != 0 ? size : 1);
}
}  // namespace

// The whole unaligned family, so that every new meets its own delete (the
// sanitizers' runtime would otherwise pair its own nothrow new with this
// delete).
void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace velmorastine {
namespace {

using InputPassAllocation = InputFixture;

TEST_F(InputPassAllocation, PollsAllocateNothing) {
  AttachBoard();
  InitAndClearLog();
  const std::uint32_t board = FirstButtonOffset;
  for (int i = 0; i < 3; ++i) {
    di.QueueRead("mouse", {Record(0, 5), Record(14, 0x80)});
    di.QueueRead("keyboard", {Record(0x1E, 0x80), Record(0x2A, 0x80)});
  }
  di.QueueRead("pad", {Record(board + 3, 0x80), Record(board + 84, 0x80)});
  di.QueueRead("pad", {Record(board + 3, 0x00)});
  // A lost board and a lost keyboard take the re-acquiring paths too.
  di.Script("pad.Poll", StatusNotAcquired);
  di.Script("keyboard.GetDeviceData", StatusBufferOverflow);
  di.logging = false;

  std::int32_t answered = 0;
  counting = true;
  for (int i = 0; i < 3; ++i) {
    clock.now = 1000u * static_cast<Tick>(i);
    input->Poll();
    answered += input->GetFiredButton();
  }
  counting = false;

  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(answered, 3 + 84 + 84) << "the passes did run";
}

}  // namespace

}  // namespace velmorastine
