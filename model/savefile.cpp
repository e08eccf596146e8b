#include "savefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <istream>
#include <new>
#include <random>
#include <sstream>

#include "gswerror.h"

namespace gsw {

namespace {

namespace fs = std::filesystem;

// The kernel's own limit on a chain of links.
constexpr int MaxLinkHops = 40;
// Temporary files are named "." + target name + TempTag + process id + "." + six
// letters or digits, so that a later save can tell a killed save's leftovers.
constexpr std::string_view TempTag = "~gsw";
constexpr size_t TempRandomLength = 6;
// A leftover is removed only when its process is gone and it has not been written to for
// this long, so that no live save, on this machine or another, loses its file.
constexpr auto StaleAge = std::chrono::minutes(10);

// Closes the descriptor it holds.
class TFd {
 public:
  explicit TFd(int Fd = -1) : FFd(Fd) {}
  ~TFd() { Reset(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  void Reset(int Fd = -1) {
    if (FFd >= 0) ::close(FFd);
    FFd = Fd;
  }
  // Closes now and reports whether the close succeeded (a delayed write error shows here).
  bool Close() {
    const int Fd = FFd;
    FFd = -1;
    return Fd < 0 || ::close(Fd) == 0;
  }

 private:
  int FFd;
};

// The file that FileName names after following every symbolic link; it need not exist.
fs::path FinalTarget(const std::string& FileName) {
  fs::path Path(FileName);
  for (int Hop = 0;; ++Hop) {
    struct stat St {};
    if (::lstat(Path.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return Path;
    if (Hop == MaxLinkHops) throw FileError("Cannot create file", FileName, ELOOP);
    std::error_code Ec;
    const fs::path Link = fs::read_symlink(Path, Ec);
    if (Ec) throw FileError("Cannot create file", FileName, Ec.value());
    Path = Link.is_absolute() ? Link : Path.parent_path() / Link;
  }
}

bool WriteAll(int Fd, std::string_view Content) {
  size_t Done = 0;
  while (Done < Content.size()) {
    const ssize_t N = ::pwrite(Fd, Content.data() + Done, Content.size() - Done, static_cast<off_t>(Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      if (N == 0) errno = EIO;
      return false;
    }
    Done += static_cast<size_t>(N);
  }
  return true;
}

// Process id in a name of our temporary file pattern; 0 when Name is not one.
pid_t TempFilePid(std::string_view Name) {
  if (Name.size() < 2 + TempTag.size() + 2 + TempRandomLength || Name.front() != '.') return 0;
  for (char C : Name.substr(Name.size() - TempRandomLength))
    if (!std::isalnum(static_cast<unsigned char>(C))) return 0;
  std::string_view Rest = Name.substr(0, Name.size() - TempRandomLength);
  if (Rest.back() != '.') return 0;
  Rest.remove_suffix(1);
  const size_t Tag = Rest.rfind(TempTag);
  if (Tag == std::string_view::npos || Tag < 2) return 0;
  const std::string_view Digits = Rest.substr(Tag + TempTag.size());
  if (Digits.empty() || Digits.size() > 9) return 0;
  pid_t Pid = 0;
  for (char C : Digits) {
    if (C < '0' || C > '9') return 0;
    Pid = Pid * 10 + (C - '0');
  }
  return Pid;
}

// Removes our temporary files that a killed save left in Folder: only our name
// pattern, only our own files, only when their process is gone and they are old.
// Best effort: nothing here stops the save.
void RemoveStaleTempFiles(const fs::path& Folder) {
  DIR* Dir = ::opendir(Folder.c_str());
  if (!Dir) return;
  const auto Now = std::chrono::system_clock::now();
  while (const dirent* Entry = ::readdir(Dir)) {
    const pid_t Pid = TempFilePid(Entry->d_name);
    if (Pid <= 0 || Pid == ::getpid()) continue;
    struct stat St {};
    if (::fstatat(::dirfd(Dir), Entry->d_name, &St, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(St.st_mode) || St.st_uid != ::geteuid()) continue;
    const std::chrono::system_clock::time_point Written{std::chrono::seconds(St.st_mtim.tv_sec)};
    if (Now - Written < StaleAge) continue;
    if (::kill(Pid, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(Dir), Entry->d_name, 0);
  }
  ::closedir(Dir);
}

// Creates a new temporary file beside Target with the mode a new file gets there (the
// process's umask or the folder's default ACL apply). Returns -1 with errno set on failure.
int CreateTempFile(const fs::path& Folder, const fs::path& Target, std::string& TempName) {
  // The temporary name adds up to 21 bytes to the target's; a name near the system's
  // limit of 255 bytes is shortened for it.
  std::string Base = Target.filename().string();
  if (Base.size() > 200) Base.resize(200);
  static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 Random{std::random_device{}()};
  std::uniform_int_distribution<size_t> Pick(0, sizeof Letters - 2);
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    std::string Name = "." + Base + std::string(TempTag) + std::to_string(::getpid()) + ".";
    for (size_t I = 0; I < TempRandomLength; ++I) Name += Letters[Pick(Random)];
    TempName = (Folder / Name).string();
    const int Fd = ::open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0 || errno != EEXIST) return Fd;
  }
  return -1;
}

// Gives the temporary file the owner, group and mode of the file it replaces. False when
// the owner or group cannot be kept (only root may give a file away).
bool TakeOver(int Fd, const struct stat& Old) {
  struct stat Now {};
  if (::fstat(Fd, &Now) != 0) return false;
  if ((Now.st_uid != Old.st_uid || Now.st_gid != Old.st_gid) && ::fchown(Fd, Old.st_uid, Old.st_gid) != 0)
    return false;
  // After the owner: changing it clears the set-user and set-group bits.
  return ::fchmod(Fd, Old.st_mode & 07777) == 0;
}

// Writes Content over the open file Fd, whose size is OldSize. Room is reserved first,
// so that a full disk refuses the save before a byte of the old content is overwritten.
void WriteInPlace(int Fd, off_t OldSize, std::string_view Content, const std::string& FileName) {
  const off_t NewSize = static_cast<off_t>(Content.size());
  if (NewSize > OldSize) {
    const int Error = ::posix_fallocate(Fd, 0, NewSize);
    if (Error != 0 && Error != EOPNOTSUPP && Error != EINVAL) {
      // The old content is untouched; its length is put back as well as may be.
      [[maybe_unused]] const int Restored = ::ftruncate(Fd, OldSize);
      throw FileError("Cannot write file", FileName, Error);
    }
  }
  if (!WriteAll(Fd, Content) || ::ftruncate(Fd, NewSize) != 0 || ::fsync(Fd) != 0)
    throw FileError("Cannot write file", FileName, errno);
}

// Flushes the folder's entry for a renamed file; some file systems cannot, which is fine.
void SyncFolder(const fs::path& Folder) {
  const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  ::fsync(Fd);
  ::close(Fd);
}

EGswError NotRegularError(const std::string& Action, const std::string& FileName, mode_t Mode) {
  std::string Kind = "not a regular file";
  if (S_ISCHR(Mode)) Kind = "a character device, " + Kind;
  if (S_ISBLK(Mode)) Kind = "a block device, " + Kind;
  if (S_ISFIFO(Mode)) Kind = "a pipe, " + Kind;
  if (S_ISSOCK(Mode)) Kind = "a socket, " + Kind;
  return EGswError(Action, FileName, "it is " + Kind);
}

}  // namespace

void SaveFileAtomically(const std::string& FileName, std::string_view Content) {
  const fs::path Target = FinalTarget(FileName);
  const std::string TargetName = Target.string();
  fs::path Folder = Target.parent_path();
  if (Folder.empty()) Folder = ".";

  struct stat Old {};
  const bool Exists = ::stat(TargetName.c_str(), &Old) == 0;
  if (!Exists && errno != ENOENT) throw FileError("Cannot create file", FileName, errno);
  // The probe of a direct write: what it refuses (a write-protected file, a read-only
  // file system) this save refuses too. Opening changes nothing in the file.
  TFd Direct;
  bool InPlace = false;
  if (Exists) {
    if (S_ISDIR(Old.st_mode)) throw FileError("Cannot create file", FileName, EISDIR);
    if (!S_ISREG(Old.st_mode)) throw NotRegularError("Cannot save", FileName, Old.st_mode);
    // A file without any write permission was protected on purpose; root's power to
    // write it anyway is no reason to replace it.
    if ((Old.st_mode & 0222) == 0) throw EGswError("Cannot write file", FileName, "the file is write-protected");
    Direct.Reset(::open(TargetName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (Direct.Get() < 0) throw FileError("Cannot write file", FileName, errno);
    if (::fstat(Direct.Get(), &Old) != 0 || !S_ISREG(Old.st_mode))
      throw NotRegularError("Cannot save", FileName, Old.st_mode);
    // Replacing the file would leave its other links with the old content.
    InPlace = Old.st_nlink > 1;
  }
  RemoveStaleTempFiles(Folder);

  if (!InPlace) {
    std::string TempName;
    TFd Temp(CreateTempFile(Folder, Target, TempName));
    if (Temp.Get() < 0) {
      // A folder that takes no new file: a file that is there can still be written.
      if (!Exists) throw FileError("Cannot create file", FileName, errno);
      InPlace = true;
    } else {
      try {
        if (Exists && !TakeOver(Temp.Get(), Old)) {
          InPlace = true;
        } else {
          // Flushed before the rename, so that a crash leaves the old file or all of the new.
          if (!WriteAll(Temp.Get(), Content) || ::fsync(Temp.Get()) != 0 || !Temp.Close())
            throw FileError("Cannot write file", FileName, errno);
          if (::rename(TempName.c_str(), TargetName.c_str()) != 0)
            throw FileError("Cannot create file", FileName, errno);
        }
      } catch (...) {
        ::unlink(TempName.c_str());
        throw;
      }
      if (!InPlace) {
        SyncFolder(Folder);
        return;
      }
      ::unlink(TempName.c_str());
    }
  }
  WriteInPlace(Direct.Get(), Old.st_size, Content, FileName);
  if (!Direct.Close()) throw FileError("Cannot write file", FileName, errno);
}

void SaveFileAtomically(const std::string& FileName, const std::function<void(std::ostream&)>& Write) {
  std::string Content;
  try {
    std::ostringstream Out;
    Write(Out);
    if (!Out) throw FileError("Cannot write file", FileName, EIO);
    Content = std::move(Out).str();
  } catch (const std::bad_alloc&) {
    throw NoMemoryError("Cannot save", FileName);
  }
  SaveFileAtomically(FileName, std::string_view(Content));
}

std::string ReadWholeFile(const std::string& FileName, const TReadLimit& Limit) {
  // Checked before the file is opened: opening a pipe waits for a writer, and a device
  // may act on being opened.
  struct stat St {};
  if (::stat(FileName.c_str(), &St) != 0) throw FileError("Cannot open file", FileName, errno);
  if (S_ISDIR(St.st_mode)) throw FileError("Cannot open file", FileName, EISDIR);
  if (!S_ISREG(St.st_mode)) throw NotRegularError("Cannot read file", FileName, St.st_mode);
  TFd In(::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (In.Get() < 0) throw FileError("Cannot open file", FileName, errno);
  // Again on what was opened, in case the name changed hands in between.
  if (::fstat(In.Get(), &St) != 0) throw FileError("Cannot read file", FileName, errno);
  if (!S_ISREG(St.st_mode)) throw NotRegularError("Cannot read file", FileName, St.st_mode);

  // Size 0: the file goes on past the limit, its size unknown.
  auto TooLarge = [&](uint64_t Size) {
    return EGswError("Cannot read file", FileName, "it is " +
                     (Size > 0 ? std::to_string(Size) + " bytes, more" : std::string("more")) + " than the " +
                     std::to_string(Limit.MaxBytes) + " bytes that " + Limit.Form + " can hold");
  };
  const uint64_t Size = static_cast<uint64_t>(St.st_size);
  if (Size > Limit.MaxBytes) throw TooLarge(Size);

  std::string Content;
  try {
    // One byte more than the size, to see whether the file goes on (files of /proc say 0).
    Content.resize(static_cast<size_t>(Size) + 1);
    size_t Done = 0;
    for (;;) {
      if (Done == Content.size()) {
        if (Done > Limit.MaxBytes) throw TooLarge(0);
        Content.resize(static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(2 * Done, 4096), Limit.MaxBytes + 1)));
      }
      const ssize_t N = ::read(In.Get(), Content.data() + Done, Content.size() - Done);
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) throw FileError("Cannot read file", FileName, errno);
      if (N == 0) break;
      Done += static_cast<size_t>(N);
    }
    // A file cut short while it is read would pass for a short file.
    if (Done < Size)
      throw EGswError("Cannot read file", FileName, "it became shorter while it was read (" +
                      std::to_string(Done) + " of " + std::to_string(Size) + " bytes)");
    Content.resize(Done);
  } catch (const std::bad_alloc&) {
    throw EGswError("Cannot read file", FileName, "there is not enough memory for its " +
                    std::to_string(Size) + " bytes");
  }
  return Content;
}

std::string ReadWholeStream(std::istream& Stream, const TReadLimit& Limit) {
  const auto TooLarge = [&](const std::string& Size) {
    return EGswError("Cannot read", std::string(),
                     "the stream holds " + Size + " than the " + std::to_string(Limit.MaxBytes) + " bytes that " +
                         Limit.Form + " can hold");
  };
  std::string Content;
  try {
    const std::streampos Here = Stream.tellg();
    bool Sized = false;
    if (Here != std::streampos(-1) && Stream.seekg(0, std::ios::end)) {
      const std::streampos End = Stream.tellg();
      Stream.seekg(Here);
      if (End != std::streampos(-1) && End >= Here) {
        const uint64_t Size = static_cast<uint64_t>(End - Here);
        if (Size > Limit.MaxBytes) throw TooLarge(std::to_string(Size) + " bytes, more");
        Content.resize(static_cast<size_t>(Size));
        if (!Content.empty()) Stream.read(Content.data(), static_cast<std::streamsize>(Content.size()));
        Content.resize(static_cast<size_t>(std::max<std::streamsize>(Stream.gcount(), 0)));
        Sized = true;
      }
    }
    if (!Sized) {
      Stream.clear();
      char Piece[65536];
      while (Stream.read(Piece, sizeof Piece) || Stream.gcount() > 0) {
        Content.append(Piece, static_cast<size_t>(Stream.gcount()));
        if (Content.size() > Limit.MaxBytes) throw TooLarge("more");
      }
    }
  } catch (const std::bad_alloc&) {
    throw EGswError("Cannot read", std::string(),
                    "there is not enough memory for the stream (" + std::to_string(Content.size()) + " bytes read)");
  }
  if (Stream.bad())
    throw EGswError("Cannot read", std::string(),
                    "reading the stream failed after " + std::to_string(Content.size()) + " bytes");
  return Content;
}

}  // namespace gsw
