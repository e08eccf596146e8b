/*
 * Starts a thread whose start affinity leaves out the creator's current processor, then has the
 * new thread widen its own affinity back to the creator's full set. The constructor hands a heap
 * TStart to Run through pthread_create, and the thread takes ownership of it only once creation
 * succeeds. The destructor and move assignment both join any thread still held.
 */
#include "besidethread.h"

#include <sched.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace gsw {

namespace {

struct TStart {
  std::function<void()> Body;
  cpu_set_t Allowed;  // the creator's processors, for the thread once it runs
  // Set only when the attribute affinity took effect; Run then restores Allowed, without which the
  // thread would stay off the creator's processor for its whole life.
  bool Restricted = false;
};

void* Run(void* Arg) {
  std::unique_ptr<TStart> Start(static_cast<TStart*>(Arg));
  if (Start->Restricted) pthread_setaffinity_np(pthread_self(), sizeof Start->Allowed, &Start->Allowed);
  Start->Body();
  return nullptr;
}

}  // namespace

TBesideThread::TBesideThread(std::function<void()> Body) {
  auto Start = std::make_unique<TStart>();
  Start->Body = std::move(Body);
  pthread_attr_t Attr;
  if (pthread_attr_init(&Attr) != 0) throw std::system_error(EAGAIN, std::generic_category(), "thread attributes");
  CPU_ZERO(&Start->Allowed);
  const int Here = sched_getcpu();
  const auto Cpu = static_cast<size_t>(Here);
  // Restricting needs a known current processor that lies inside the creator's own set, plus at
  // least one other allowed processor; with a single processor, Elsewhere would be empty.
  if (Here >= 0 && Here < CPU_SETSIZE && sched_getaffinity(0, sizeof Start->Allowed, &Start->Allowed) == 0 &&
      CPU_ISSET(Cpu, &Start->Allowed) && CPU_COUNT(&Start->Allowed) > 1) {
    cpu_set_t Elsewhere = Start->Allowed;
    CPU_CLR(Cpu, &Elsewhere);
    Start->Restricted = pthread_attr_setaffinity_np(&Attr, sizeof Elsewhere, &Elsewhere) == 0;
  }
  const int Made = pthread_create(&FThread, &Attr, Run, Start.get());
  pthread_attr_destroy(&Attr);
  if (Made != 0) throw std::system_error(Made, std::generic_category(), "thread");
  if (Start->Restricted) FKeptOff = Here;
  // Released only after pthread_create succeeded; on any throw above, the unique_ptr still frees
  // TStart.
  Start.release();  // the thread owns it now
  FRunning = true;
}

TBesideThread::~TBesideThread() { Join(); }

// Other keeps its handle but has FRunning cleared, so its destructor joins nothing.
TBesideThread::TBesideThread(TBesideThread&& Other) noexcept
    : FThread(Other.FThread), FRunning(std::exchange(Other.FRunning, false)), FKeptOff(Other.FKeptOff) {}

TBesideThread& TBesideThread::operator=(TBesideThread&& Other) noexcept {
  if (this != &Other) {
    Join();
    FThread = Other.FThread;
    FRunning = std::exchange(Other.FRunning, false);
    FKeptOff = Other.FKeptOff;
  }
  return *this;
}

void TBesideThread::Join() {
  if (!FRunning) return;
  pthread_join(FThread, nullptr);
  FRunning = false;
}

}  // namespace gsw
