#pragma once
// A thread that starts on another processor than the one that starts it.
//
// The scheduler often queues a new thread on its creator's processor even when another is
// idle; one of the two then waits until a balancing tick moves it, which took 1 to 4 ms
// in a run of 35. A TBesideThread is created allowed only on the other processors, and
// once running it may move anywhere, as any thread.

#include <pthread.h>

#include <functional>
#include <memory>

namespace gsw {

class TBesideThread {
 public:
  TBesideThread() = default;
  // Starts Body; throws std::system_error when no thread can be made, as std::thread does.
  explicit TBesideThread(std::function<void()> Body);
  ~TBesideThread();  // joins
  TBesideThread(TBesideThread&& Other) noexcept;
  TBesideThread& operator=(TBesideThread&& Other) noexcept;
  TBesideThread(const TBesideThread&) = delete;
  TBesideThread& operator=(const TBesideThread&) = delete;

  bool Joinable() const { return FRunning; }
  void Join();
  // The processor the thread was kept off at its start (the creator's then), or -1 when
  // it was not (one processor allowed, or none known).
  int KeptOff() const { return FKeptOff; }

 private:
  pthread_t FThread{};
  bool FRunning = false;
  int FKeptOff = -1;
};

}  // namespace gsw
