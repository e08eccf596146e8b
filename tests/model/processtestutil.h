#pragma once
// Runs a piece of a test in a child process: as another user, or with little memory.
// The child cannot use the test framework; the piece returns a text ("" when all went
// well) that the parent checks.

#include <fcntl.h>
#include <grp.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace gsw::test {

// AddressSanitizer reserves terabytes of address space: a limit on it cannot be tested.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitized = true;
#else
inline constexpr bool AddressSanitized = false;
#endif
#else
inline constexpr bool AddressSanitized = false;
#endif

struct TUser {
  uid_t Uid = 0;
  gid_t Gid = 0;
};

// The user that root's tests act as, to see what an ordinary user gets.
inline TUser Nobody() {
  const passwd* P = ::getpwnam("nobody");
  return P ? TUser{P->pw_uid, P->pw_gid} : TUser{65534, 65534};
}

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// The user a test's child runs as: nobody under root, else the user running the tests.
inline TUser ChildUser() { return RunningAsRoot() ? Nobody() : TUser{::geteuid(), ::getegid()}; }

// Gives Path to the child's user, so that the child owns what it should.
inline void GiveToChild(const std::string& Path) {
  if (!RunningAsRoot()) return;
  const TUser U = Nobody();
  if (::lchown(Path.c_str(), U.Uid, U.Gid) != 0) std::perror("lchown");
}

// Runs Setup then Body in a child process; returns Body's text, or why the child ended
// without one.
inline std::string RunInChild(const std::function<std::string()>& Body, const std::function<bool()>& Setup) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) return "pipe failed";
  std::fflush(nullptr);
  const pid_t Pid = ::fork();
  if (Pid < 0) return "fork failed";
  if (Pid == 0) {
    ::close(Pipe[0]);
    std::string Result = "setup failed";
    if (Setup()) {
      try {
        Result = Body();
      } catch (const std::exception& E) {
        Result = std::string("uncaught exception: ") + E.what();
      }
    }
    const char* P = Result.data();
    size_t Left = Result.size();
    while (Left > 0) {
      const ssize_t N = ::write(Pipe[1], P, Left);
      if (N <= 0) break;
      P += N;
      Left -= static_cast<size_t>(N);
    }
    ::_exit(0);
  }
  ::close(Pipe[1]);
  std::string Result;
  char Buffer[4096];
  for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Result.append(Buffer, static_cast<size_t>(N));
  ::close(Pipe[0]);
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return "the child ended with status " + std::to_string(Status);
  return Result;
}

// Body as the child's user (ChildUser).
inline std::string RunAsChildUser(const std::function<std::string()>& Body) {
  return RunInChild(Body, [] {
    if (!RunningAsRoot()) return true;
    const TUser U = Nobody();
    return ::setgroups(0, nullptr) == 0 && ::setgid(U.Gid) == 0 && ::setuid(U.Uid) == 0;
  });
}

// Body with its address space limited to what it has now plus Extra bytes, so that
// larger allocations fail.
inline std::string RunWithLittleMemory(size_t Extra, const std::function<std::string()>& Body) {
  return RunInChild(Body, [Extra] {
    // Every allocation of a page or more takes new address space, so that memory that
    // earlier tests freed does not count for the limit.
    ::mallopt(M_MMAP_THRESHOLD, 4096);
    std::ifstream Statm("/proc/self/statm");
    size_t Pages = 0;
    if (!(Statm >> Pages)) return false;
    const rlim_t Limit = static_cast<rlim_t>(Pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + Extra;
    const rlimit R{Limit, Limit};
    return ::setrlimit(RLIMIT_AS, &R) == 0;
  });
}

}  // namespace gsw::test
