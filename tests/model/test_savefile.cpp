/*
 * Tests reading whole files and streams, and saving files atomically, using gtest. ReadWholeFile
 * and ReadWholeStream are checked for reading every byte, refusing what is not a regular file
 * before any read, stopping at a TReadLimit's byte count and reporting lack of memory.
 * SaveFileAtomically is checked for keeping mode, owner and group, and for leaving the target and
 * its folder as they were on failure. Other checks cover writing in place when a file has more
 * links or cannot be replaced, following symbolic links and sweeping stale temporary files. Cases
 * that change ownership run the save as a child user and skip what needs root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "fonttestutil.h"
#include "gswerror.h"
#include "processtestutil.h"
#include "savefile.h"

using namespace gsw;
using namespace gsw::test;
namespace fs = std::filesystem;

namespace {

// SmallLimit lets an 11-byte file cross the limit, and its text shows up in messages as "the 10
// bytes that a test file can hold". AnyLimit is 1073741824 bytes. A 10-byte file passes
// SmallLimit, so the limit is inclusive. The 1 GiB sparse file in LackOfMemoryIsAnError therefore
// fits AnyLimit, and only memory can stop that read.
constexpr TReadLimit SmallLimit{10, "a test file"};
constexpr TReadLimit AnyLimit{uint64_t{1} << 30, "a test file"};

// The file is opened binary and truncating, so NUL and CR LF land unchanged and a shorter text
// fully replaces a longer one. The temporary stream closes at the end of the statement, so the
// file is complete before the next line reads it.
void Put(const std::string& Path, const std::string& Text) {
  std::ofstream(Path, std::ios::binary | std::ios::trunc) << Text;
}

// Reads back through the function under test, with a limit that no test file reaches.
std::string Get(const std::string& Path) { return ReadWholeFile(Path, AnyLimit); }

// The message of the EGswError that Run throws; "" when it throws none.
std::string ErrorOf(const std::function<void()>& Run) {
  try {
    Run();
  } catch (const EGswError& E) {
    return E.what();
  }
  // Exceptions of any other type are not caught here and reach gtest as a failure.
  return "";
}

// lstat describes a link itself rather than its target. When it fails, St stays zero-filled, so a
// missing file reports inode, owner and mode as 0.
struct stat StatOf(const std::string& Path) {
  struct stat St {};
  ::lstat(Path.c_str(), &St);
  return St;
}

size_t EntriesIn(const fs::path& Dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
}

// A process id that no process has any more.
pid_t DeadPid() {
  // The child exits at once and waitpid reaps it, so its pid no longer belongs to a running
  // process.
  const pid_t Pid = ::fork();
  if (Pid == 0) ::_exit(0);
  ::waitpid(Pid, nullptr, 0);
  return Pid;
}

// Both entries, access time and modification time, are set to now minus Age in whole seconds.
// lutimes changes a link itself rather than what it names.
void SetAge(const std::string& Path, std::chrono::minutes Age) {
  const auto Then = std::chrono::system_clock::now() - Age;
  const timeval Times[2] = {{std::chrono::system_clock::to_time_t(Then), 0},
                            {std::chrono::system_clock::to_time_t(Then), 0}};
  ::lutimes(Path.c_str(), Times);
}

}  // namespace

// --- reading ---

TEST(ReadWholeFile, ReadsEveryByte) {
  TTempDir Dir("gsw_read");
  // The length 6 is given so that the embedded NUL does not end the string. The bytes cover NUL,
  // CR LF and 0xff.
  const std::string Bytes("a\0b\r\n\xff", 6);
  Put(Dir.File("f"), Bytes);
  EXPECT_EQ(ReadWholeFile(Dir.File("f"), AnyLimit), Bytes);
  Put(Dir.File("empty"), "");
  // An empty file reads as an empty string, not as an error.
  EXPECT_EQ(ReadWholeFile(Dir.File("empty"), AnyLimit), "");
  // Files of /proc say they are empty and are not.
  EXPECT_NE(ReadWholeFile("/proc/self/status", AnyLimit).find("Name:"), std::string::npos);
}

// What is not a regular file is refused at once, through links too, naming the file.
TEST(ReadWholeFile, RefusesWhatIsNotARegularFile) {
  TTempDir Dir("gsw_read");
  ASSERT_EQ(::mkfifo(Dir.File("fifo").c_str(), 0600), 0);
  // A link with a .txt name to an endless device checks that the type test follows links.
  fs::create_symlink("/dev/zero", Dir.File("zero.txt"));
  fs::create_directory(Dir.File("folder.mtf"));
  struct TCase {
    std::string Path, Expected;
  };
  const TCase Cases[] = {
      {"/dev/zero", "a character device, not a regular file"},
      {Dir.File("zero.txt"), "a character device, not a regular file"},
      {Dir.File("fifo"), "a pipe, not a regular file"},
      {Dir.File("folder.mtf"), "Is a directory"},
      {Dir.File("missing"), "No such file or directory"},
  };
  for (const TCase& C : Cases) {
    const auto Start = std::chrono::steady_clock::now();
    const std::string Error = ErrorOf([&] { ReadWholeFile(C.Path, AnyLimit); });
    // The path must appear in double quotes exactly as given, even when it is a link.
    EXPECT_NE(Error.find("\"" + C.Path + "\""), std::string::npos) << Error;
    EXPECT_NE(Error.find(C.Expected), std::string::npos) << Error;
    // Two seconds bound the refusal. If reading had started, /dev/zero would run on to the 1 GiB
    // limit, and opening a pipe that has no writer would block.
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(2)) << C.Path;
  }
}

TEST(ReadWholeFile, StopsAtTheLimitOfItsForm) {
  TTempDir Dir("gsw_read");
  Put(Dir.File("ten"), std::string(10, 'x'));
  // 10 bytes at a limit of 10 are read whole. 11 bytes fail, and the message names the true size.
  EXPECT_EQ(ReadWholeFile(Dir.File("ten"), SmallLimit), std::string(10, 'x'));
  Put(Dir.File("eleven"), std::string(11, 'x'));
  const std::string Error = ErrorOf([&] { ReadWholeFile(Dir.File("eleven"), SmallLimit); });
  EXPECT_NE(Error.find("\"" + Dir.File("eleven") + "\""), std::string::npos) << Error;
  EXPECT_NE(Error.find("11 bytes, more than the 10 bytes that a test file can hold"), std::string::npos) << Error;
  // A file that says it is empty but goes on.
  const std::string Proc = ErrorOf([&] { ReadWholeFile("/proc/self/status", SmallLimit); });
  EXPECT_NE(Proc.find("more than the 10 bytes"), std::string::npos) << Proc;
}

// A stream (a pipe, standard input) is read in pieces when it cannot tell its size, and
// either way no further than the limit of its form.
TEST(ReadWholeStream, StopsAtTheLimitOfItsForm) {
  // Cannot seek: read in pieces.
  class TPipe : public std::stringbuf {
   public:
    explicit TPipe(const std::string& Text) : std::stringbuf(Text) {}

   protected:
    // Returning -1 makes every tellg and seekg fail, as on a pipe, so the size cannot be known in
    // advance.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
  };
  for (const bool Seekable : {true, false}) {
    SCOPED_TRACE(Seekable ? "seekable" : "pipe");
    // 0 and 10 lie within the limit, 11 just past it, and 200000 far past it.
    for (const size_t Size : {size_t{0}, size_t{10}, size_t{11}, size_t{200000}}) {
      const std::string Text(Size, 'x');
      std::stringbuf Buffer(Text);
      TPipe Pipe(Text);
      std::istream In(Seekable ? static_cast<std::streambuf*>(&Buffer) : &Pipe);
      try {
        EXPECT_EQ(ReadWholeStream(In, SmallLimit), Text);
        EXPECT_LE(Size, 10u);
      } catch (const EGswError& E) {
        EXPECT_GT(Size, 10u);
        // A stream has no file name, so the error carries only a reason.
        EXPECT_TRUE(E.FileName().empty());
        EXPECT_NE(E.Reason().find("than the 10 bytes that a test file can hold"), std::string::npos) << E.what();
        // Only a seekable stream knows its full size and can name it, e.g. "200000 bytes, more". A
        // pipe can only say it went past 10.
        if (Seekable) {
          EXPECT_NE(E.Reason().find(std::to_string(Size) + " bytes, more"), std::string::npos) << E.what();
        }
      }
    }
  }
}

// A failed allocation is an error that names the file, never a short read.
TEST(ReadWholeFile, LackOfMemoryIsAnError) {
  if (AddressSanitized) GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
  TTempDir Dir("gsw_read");
  const std::string Big = Dir.File("big.txt");
  Put(Big, "");
  fs::resize_file(Big, uint64_t{1} << 30);  // sparse: no disk space taken
  // A process limited to 256 MiB cannot hold a 1073741824-byte buffer, so the allocation fails.
  // The lambda's string carries either outcome back from the restricted run.
  const std::string Result = RunWithLittleMemory(size_t{256} << 20, [&]() -> std::string {
    try {
      const std::string Content = ReadWholeFile(Big, AnyLimit);
      return "read " + std::to_string(Content.size()) + " bytes";
    } catch (const EGswError& E) {
      return E.what();
    }
  });
  // A short read would show here as "read N bytes" instead of this exact message.
  EXPECT_EQ(Result, "Cannot read file \"" + Big + "\": there is not enough memory for its 1073741824 bytes");
}

// --- saving ---

TEST(SaveFile, ReplacesTheFileAndLeavesNothingElse) {
  TTempDir Dir("gsw_save");
  const std::string Target = Dir.File("a.mtf");
  SaveFileAtomically(Target, std::string_view("new"));
  EXPECT_EQ(Get(Target), "new");
  // The umask can only be read by setting it, so it is set to 022 and put back at once. With a
  // mask of 022 the new file must have mode 0644.
  const mode_t Mask = ::umask(022);
  ::umask(Mask);
  EXPECT_EQ(StatOf(Target).st_mode & 0777, 0666 & ~Mask);

  ::chmod(Target.c_str(), 0640);
  const ino_t Before = StatOf(Target).st_ino;
  // The writer-callback form of the call. The 0640 set just before must survive the save.
  SaveFileAtomically(Target, [](std::ostream& Out) { Out << "newer"; });
  EXPECT_EQ(Get(Target), "newer");
  EXPECT_EQ(StatOf(Target).st_mode & 07777, 0640u);
  EXPECT_NE(StatOf(Target).st_ino, Before);  // replaced, not overwritten
  // Only the target remains: no temporary file is left beside it.
  EXPECT_EQ(EntriesIn(Dir.Path()), 1u);
}

TEST(SaveFile, AFailedWriteLeavesEverythingAsItWas) {
  TTempDir Dir("gsw_save");
  const std::string Target = Dir.File("a.mtf");
  Put(Target, "old");
  const std::string Error = ErrorOf([&] {
    // The writer has already put out "half" when it throws. The same EGswError must pass out
    // unchanged, as the exact message shows, with the target still "old" and no temporary left.
    SaveFileAtomically(Target, [](std::ostream& Out) {
      Out << "half";
      throw EGswError("the writer gave up");
    });
  });
  EXPECT_EQ(Error, "the writer gave up");
  EXPECT_EQ(Get(Target), "old");
  EXPECT_EQ(EntriesIn(Dir.Path()), 1u);
}

// What an ordinary user may not write directly, a save does not replace either; a file
// that the user may write but not replace is written in place.
TEST(SaveFile, FollowsWhatADirectWriteMayDo) {
  // Each case sets the folder mode, whether the file exists and with what mode, and whether the
  // child user owns it. The save then runs as the child.
  struct TCase {
    const char* Name;
    mode_t FolderMode;
    bool Exists;
    mode_t FileMode;
    bool ChildOwnsFile;
    const char* Expected;  // "" for success, else part of the error
    bool SameInode;        // after success: written in place
  };
  // A 0444 file is refused even though its 0777 folder would allow replacing it. A 0555 folder
  // leaves no room for a temporary file, so a writable file there is written in place. A new file
  // cannot be made in a 0555 folder. An ordinary file is replaced. A file of another owner that
  // all may write is written in place, so its owner and group stay.
  const TCase Cases[] = {
      {"write-protected file", 0777, true, 0444, true, "write-protected", true},
      {"folder without room for a temporary file", 0555, true, 0666, true, "", true},
      {"new file in a folder that takes none", 0555, false, 0, true, "Cannot create file", false},
      {"ordinary file", 0777, true, 0640, true, "", false},
      {"file of another owner, writable by all", 0777, true, 0666, false, "", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The skip is printed by hand and the loop goes on, because GTEST_SKIP would end the whole
    // test and drop the remaining cases.
    if (!C.ChildOwnsFile && !RunningAsRoot()) {
      std::cout << "[  SKIPPED ] " << C.Name << ": a file of another owner needs root to set up\n";
      continue;
    }
    TTempDir Dir("gsw_save_perm");
    const std::string Target = Dir.File("font.mtf");
    if (C.Exists) {
      Put(Target, "old");
      ::chmod(Target.c_str(), C.FileMode);
      if (C.ChildOwnsFile) GiveToChild(Target);
    }
    // The folder is given to the child as well, so the mode set next applies to the child as
    // owner.
    GiveToChild(Dir.Path().string());
    ::chmod(Dir.Path().c_str(), C.FolderMode);
    // For a file that does not exist, Before stays zero-filled.
    const struct stat Before = StatOf(Target);

    const std::string Result = RunAsChildUser([&] { return ErrorOf([&] { SaveFileAtomically(Target, "new"); }); });
    ::chmod(Dir.Path().c_str(), 0755);
    if (*C.Expected) {
      EXPECT_NE(Result.find("\"" + Target + "\""), std::string::npos) << Result;
      EXPECT_NE(Result.find(C.Expected), std::string::npos) << Result;
      if (C.Exists) {
        EXPECT_EQ(Get(Target), "old");
      }
      // A failure leaves the old file alone, or nothing at all for a new one; in neither case does
      // a temporary file remain.
      EXPECT_EQ(EntriesIn(Dir.Path()), C.Exists ? 1u : 0u);
      continue;
    }
    EXPECT_EQ(Result, "");
    EXPECT_EQ(Get(Target), "new");
    const struct stat After = StatOf(Target);
    // The same inode means written in place; a new inode means replaced. Each case expects one or
    // the other.
    EXPECT_EQ(After.st_ino == Before.st_ino, C.SameInode);
    // Whether replaced or written in place, owner, group and the whole mode, type bits included,
    // must match what was there before.
    EXPECT_EQ(After.st_uid, Before.st_uid);
    EXPECT_EQ(After.st_gid, Before.st_gid);
    EXPECT_EQ(After.st_mode, Before.st_mode);
    EXPECT_EQ(EntriesIn(Dir.Path()), 1u);
  }
}

// A file without write permission is refused for every user, root too, and stays as it was.
TEST(SaveFile, WriteProtectedFilesAreRefusedForEveryUser) {
  TTempDir Dir("gsw_save");
  const std::string Target = Dir.File("font.mtf");
  Put(Target, "old");
  ::chmod(Target.c_str(), 0444);
  try {
    // Run as root, opening the file for writing would succeed despite 0444. The refusal therefore
    // has to come from the save's own check of the mode bits.
    SaveFileAtomically(Target, std::string_view("new"));
    FAIL() << "a write-protected file was replaced";
  } catch (const EGswError& E) {
    EXPECT_EQ(E.FileName(), Target);
    EXPECT_NE(std::string(E.what()).find("write-protected"), std::string::npos) << E.what();
  }
  EXPECT_EQ(Get(Target), "old");
  EXPECT_EQ(StatOf(Target).st_mode & 07777, 0444u);
  EXPECT_EQ(EntriesIn(Dir.Path()), 1u);
}

TEST(SaveFile, KeepsOwnerAndGroupWherePermitted) {
  // A replacement file belongs to whoever creates it, and only root may hand it back to the old
  // owner.
  if (!RunningAsRoot()) GTEST_SKIP() << "only root may save a file of another owner by replacing it";
  TTempDir Dir("gsw_save");
  const std::string Target = Dir.File("font.mtf");
  Put(Target, "old");
  // The file goes to the child user, whose uid and gid the checks below take from Nobody().
  GiveToChild(Target);
  ::chmod(Target.c_str(), 0604);
  const struct stat Before = StatOf(Target);
  SaveFileAtomically(Target, std::string_view("new"));
  const struct stat After = StatOf(Target);
  EXPECT_EQ(Get(Target), "new");
  // The inode is new, yet owner, group and mode 0604 were carried over.
  EXPECT_NE(After.st_ino, Before.st_ino);
  EXPECT_EQ(After.st_uid, Nobody().Uid);
  EXPECT_EQ(After.st_gid, Nobody().Gid);
  EXPECT_EQ(After.st_mode & 07777, 0604u);
}

TEST(SaveFile, AFileWithMoreLinksIsWrittenInPlace) {
  TTempDir Dir("gsw_save");
  const std::string Target = Dir.File("font.mtf");
  // The old text is longer than "new". Reading back exactly "new" shows the file was cut to
  // length, not just overwritten at its start.
  Put(Target, "old content, longer than the new");
  fs::create_hard_link(Target, Dir.File("other name.mtf"));
  // The second name shares the inode, and replacing the file would split the two names. So both
  // names must read "new", and the link count stays 2.
  SaveFileAtomically(Target, std::string_view("new"));
  EXPECT_EQ(Get(Target), "new");
  EXPECT_EQ(Get(Dir.File("other name.mtf")), "new");
  EXPECT_EQ(StatOf(Target).st_nlink, 2u);
  // Saving through the other name grows the shared file to 100000 bytes, which Target then shows.
  SaveFileAtomically(Dir.File("other name.mtf"), std::string(100000, 'x'));
  EXPECT_EQ(Get(Target), std::string(100000, 'x'));
  // Only the two names are left: no temporary file remains.
  EXPECT_EQ(EntriesIn(Dir.Path()), 2u);
}

TEST(SaveFile, SymbolicLinks) {
  TTempDir Dir("gsw_save");
  fs::create_directory(Dir.File("real"));
  // A dangling link: the save creates the file it names and keeps the link.
  const std::string Link = Dir.File("link.mtf");
  // The relative target resolves against the link's folder to real/font.mtf, which does not exist
  // yet.
  fs::create_symlink("real/font.mtf", Link);
  SaveFileAtomically(Link, std::string_view("new"));
  EXPECT_TRUE(fs::is_symlink(Link));
  EXPECT_EQ(Get(Dir.File("real/font.mtf")), "new");

  // A link through a link.
  fs::create_symlink("link.mtf", Dir.File("link2.mtf"));
  // link2.mtf names link.mtf, which names real/font.mtf. Both steps are followed, and neither link
  // is replaced by a file.
  SaveFileAtomically(Dir.File("link2.mtf"), std::string_view("newer"));
  EXPECT_TRUE(fs::is_symlink(Dir.File("link2.mtf")));
  EXPECT_EQ(Get(Dir.File("real/font.mtf")), "newer");

  // A failed save through a dangling link leaves the link.
  const std::string Nowhere = Dir.File("nowhere.mtf");
  // The folder of its target does not exist, so the save fails. The error names the path as given,
  // and the link stays.
  fs::create_symlink("no/such/folder/font.mtf", Nowhere);
  const std::string Error = ErrorOf([&] { SaveFileAtomically(Nowhere, std::string_view("new")); });
  EXPECT_NE(Error.find("\"" + Nowhere + "\""), std::string::npos) << Error;
  EXPECT_TRUE(fs::is_symlink(Nowhere));
  const std::string Failing = Dir.File("failing.mtf");
  fs::create_symlink("real/other.mtf", Failing);
  // The writer throws before the dangling link's target is made. The link remains and
  // real/other.mtf is never created.
  EXPECT_THROW(SaveFileAtomically(Failing, [](std::ostream&) { throw EGswError("refused"); }), EGswError);
  EXPECT_TRUE(fs::is_symlink(Failing));
  EXPECT_FALSE(fs::exists(Dir.File("real/other.mtf")));

  // A loop of links is an error, not a hang.
  fs::create_symlink("loop-b", Dir.File("loop-a"));
  fs::create_symlink("loop-a", Dir.File("loop-b"));
  const std::string Loop = ErrorOf([&] { SaveFileAtomically(Dir.File("loop-a"), std::string_view("x")); });
  // The message is the system's text for ELOOP.
  EXPECT_NE(Loop.find("Too many levels of symbolic links"), std::string::npos) << Loop;
  EXPECT_TRUE(fs::is_symlink(Dir.File("loop-a")));
}

TEST(SaveFile, RefusesWhatIsNotARegularFile) {
  TTempDir Dir("gsw_save");
  ASSERT_EQ(::mkfifo(Dir.File("fifo.mtf").c_str(), 0600), 0);
  fs::create_directory(Dir.File("folder.mtf"));
  const std::pair<std::string, std::string> Cases[] = {{"fifo.mtf", "a pipe, not a regular file"},
                                                      {"folder.mtf", "Is a directory"}};
  for (const auto& C : Cases) {
    const std::string Path = Dir.File(C.first);
    // Each refusal names the path in quotes and says what the path is.
    const std::string Error = ErrorOf([&] { SaveFileAtomically(Path, std::string_view("x")); });
    EXPECT_NE(Error.find("\"" + Path + "\""), std::string::npos) << Error;
    EXPECT_NE(Error.find(C.second), std::string::npos) << Error;
  }
  EXPECT_TRUE(fs::is_fifo(Dir.File("fifo.mtf")));
  EXPECT_TRUE(fs::is_directory(Dir.File("folder.mtf")));
  // The pipe and the folder are the only entries; the failed saves added none.
  EXPECT_EQ(EntriesIn(Dir.Path()), 2u);
}

// A save removes the temporary files a killed save left in its folder, and nothing else.
TEST(SaveFile, RemovesStaleTemporaryFiles) {
  TTempDir Dir("gsw_save");
  // The pid of a reaped child goes into names that look like leftovers of a save whose process is
  // gone.
  const std::string Dead = std::to_string(DeadPid());
  struct TCase {
    std::string Name;
    std::chrono::minutes Age;
    bool Removed;
  };
  // Removed names take the form dot, target name, "~gsw", a dead pid, dot, then six letters or
  // digits, and are at least 11 minutes old. Kept are one only 1 minute old, one with the live pid
  // 1, one without "~gsw", one without the leading dot and one with "-" in its suffix. The second
  // name belongs to another target, so the sweep covers every such file in the folder.
  const TCase Cases[] = {
      {".font.mtf~gsw" + Dead + ".Ab3dE9", std::chrono::minutes(60), true},
      {".other.bmp~gsw" + Dead + ".zzzzzz", std::chrono::minutes(11), true},
      {".font.mtf~gsw" + Dead + ".Ab3dE8", std::chrono::minutes(1), false},  // may be a save on another machine
      {".font.mtf~gsw1.Ab3dE7", std::chrono::minutes(60), false},             // its process lives
      {".font.mtf.Ab3dE6", std::chrono::minutes(60), false},                  // not our pattern
      {"font.mtf~gsw" + Dead + ".Ab3dE5", std::chrono::minutes(60), false},   // not hidden
      {".font.mtf~gsw" + Dead + ".Ab3d-5", std::chrono::minutes(60), false},
  };
  for (const TCase& C : Cases) {
    Put(Dir.File(C.Name), "left over");
    SetAge(Dir.File(C.Name), C.Age);
  }
  // A folder with a matching name and age is not removed; only files are.
  fs::create_directory(Dir.File(".dir~gsw" + Dead + ".Ab3dE4"));
  SetAge(Dir.File(".dir~gsw" + Dead + ".Ab3dE4"), std::chrono::minutes(60));

  // The sweep comes with a save of font.mtf, which is none of the leftover names, and the save
  // itself still succeeds.
  SaveFileAtomically(Dir.File("font.mtf"), std::string_view("new"));
  for (const TCase& C : Cases) EXPECT_EQ(fs::exists(Dir.File(C.Name)), !C.Removed) << C.Name;
  EXPECT_TRUE(fs::is_directory(Dir.File(".dir~gsw" + Dead + ".Ab3dE4")));
  EXPECT_EQ(Get(Dir.File("font.mtf")), "new");
}
