// A thread started beside the caller begins on another processor, then may run anywhere.

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "besidethread.h"

namespace gsw {
namespace {

// KeptOff is the processor the creator ran on when it made the thread (it may move before
// and after). Once free, a thread may be moved back before its body looks where it runs:
// most rounds, not all, must see it elsewhere (without the restriction, 17 to 19 of 20 saw
// it on the creator's processor).
TEST(BesideThread, StartsOnAnotherProcessorThenMayRunAnywhere) {
  cpu_set_t Allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof Allowed, &Allowed), 0);
  if (CPU_COUNT(&Allowed) < 2) GTEST_SKIP() << "one processor";
  constexpr int Rounds = 20;
  int Elsewhere = 0;
  for (int Round = 0; Round < Rounds; ++Round) {
    int First = -1;
    cpu_set_t Later;
    CPU_ZERO(&Later);
    TBesideThread Thread([&] {
      First = sched_getcpu();
      sched_getaffinity(0, sizeof Later, &Later);
    });
    Thread.Join();
    ASSERT_GE(Thread.KeptOff(), 0) << "round " << Round;
    Elsewhere += First != Thread.KeptOff();
    EXPECT_TRUE(CPU_EQUAL(&Later, &Allowed)) << "round " << Round;
  }
  EXPECT_GE(Elsewhere, Rounds * 3 / 4);
}

TEST(BesideThread, RunsEveryBodyAndJoinsOnceWhateverTheMoves) {
  std::atomic<int> Ran{0};
  std::vector<TBesideThread> Threads;
  for (int I = 0; I < 8; ++I) Threads.emplace_back([&] { ++Ran; });
  TBesideThread Moved = std::move(Threads.back());
  EXPECT_FALSE(Threads.back().Joinable());
  Threads.pop_back();
  Moved.Join();
  EXPECT_FALSE(Moved.Joinable());
  Moved.Join();  // a second join does nothing
  Threads.clear();  // the others join as they go
  EXPECT_EQ(Ran.load(), 8);
}

}  // namespace
}  // namespace gsw
