#include "savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "gswerror.h"

namespace gsw {

void SaveFileAtomically(const std::string& FileName, const std::function<void(std::ostream&)>& Write) {
  namespace fs = std::filesystem;
  // Saving through a link replaces the file it points to, not the link itself.
  fs::path Target(FileName);
  std::error_code LinkError;
  if (fs::is_symlink(Target, LinkError)) {
    fs::path Real = fs::canonical(Target, LinkError);
    if (!LinkError) Target = std::move(Real);
  }
  const std::string TargetName = Target.string();
  fs::path Folder = Target.parent_path();
  if (Folder.empty()) Folder = ".";
  // The temporary name adds 8 bytes to the target's; a name near the system's limit of
  // 255 bytes is shortened for it.
  std::string Base = Target.filename().string();
  if (Base.size() > 200) Base.resize(200);
  std::string Pattern = (Folder / ("." + Base + ".XXXXXX")).string();
  std::vector<char> Name(Pattern.begin(), Pattern.end());
  Name.push_back('\0');
  const int Fd = ::mkstemp(Name.data());
  if (Fd < 0) throw EGswError(FileErrorText("Cannot create file", FileName, errno));
  ::close(Fd);
  const std::string TempName(Name.data());
  errno = 0;
  try {
    {
      std::ofstream Out(TempName, std::ios::binary | std::ios::trunc);
      if (!Out) throw EGswError(FileErrorText("Cannot create file", FileName, errno));
      try {
        Write(Out);
      } catch (const EGswError&) {
        // A writer that gave up because the stream failed: the file's error says why.
        if (!Out) throw EGswError(FileErrorText("Cannot write file", FileName, errno ? errno : EIO));
        throw;
      }
      // Closing writes what is still buffered; a full disk may show only then.
      Out.close();
      if (!Out) throw EGswError(FileErrorText("Cannot write file", FileName, errno ? errno : EIO));
    }
    // mkstemp makes the file private; give it the mode a new file would get, or keep
    // the mode of the file it replaces.
    struct stat Old {};
    if (::stat(TargetName.c_str(), &Old) == 0) {
      ::chmod(TempName.c_str(), Old.st_mode & 07777);
    } else {
      const mode_t Mask = ::umask(0);
      ::umask(Mask);
      ::chmod(TempName.c_str(), 0666 & ~Mask);
    }
    if (std::rename(TempName.c_str(), TargetName.c_str()) != 0)
      throw EGswError(FileErrorText("Cannot create file", FileName, errno));
  } catch (...) {
    std::remove(TempName.c_str());
    throw;
  }
}

std::string ReadWholeFile(const std::string& FileName) {
  std::error_code Ec;
  if (std::filesystem::is_directory(FileName, Ec))
    throw EGswError(FileErrorText("Cannot open file", FileName, EISDIR));
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw EGswError(FileErrorText("Cannot open file", FileName, errno));
  std::ostringstream Content;
  Content << In.rdbuf();
  if (In.bad()) throw EGswError(FileErrorText("Cannot read file", FileName, errno ? errno : EIO));
  return std::move(Content).str();
}

}  // namespace gsw
