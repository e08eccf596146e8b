// A thread started beside the caller begins on another processor, then may run anywhere.

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "besidethread.h"

namespace gsw {
namespace {

TEST(BesideThread, StartsOnAnotherProcessorThenMayRunAnywhere) {
  cpu_set_t Allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof Allowed, &Allowed), 0);
  if (CPU_COUNT(&Allowed) < 2) GTEST_SKIP() << "one processor";
  int Checked = 0;
  for (int Round = 0; Round < 20; ++Round) {
    int First = -1;
    cpu_set_t Later;
    CPU_ZERO(&Later);
    const int Before = sched_getcpu();
    TBesideThread Thread([&] {
      First = sched_getcpu();
      sched_getaffinity(0, sizeof Later, &Later);
    });
    const int After = sched_getcpu();
    Thread.Join();
    EXPECT_TRUE(CPU_EQUAL(&Later, &Allowed)) << "round " << Round;
    if (Before != After) continue;  // the caller moved meanwhile
    ++Checked;
    EXPECT_NE(First, Before) << "round " << Round;
  }
  EXPECT_GT(Checked, 0);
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
