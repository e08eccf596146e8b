#pragma once
// Runs the built command-line program and collects its exit code and output; files go
// to a private temporary folder that is removed afterwards.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gsw::testing {

// Writes Bytes as the whole content of File.
inline void WriteBytes(const std::string& File, const std::string& Bytes) {
  std::ofstream(File, std::ios::binary) << Bytes;
}

struct TCliResult {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

class TCliSandbox {
 public:
  TCliSandbox() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "gsw_cli_XXXXXX").string();
    std::vector<char> Name(Pattern.begin(), Pattern.end());
    Name.push_back('\0');
    if (::mkdtemp(Name.data())) FDir = Name.data();
  }
  ~TCliSandbox() {
    std::error_code Ec;
    std::filesystem::remove_all(FDir, Ec);
  }
  TCliSandbox(const TCliSandbox&) = delete;
  TCliSandbox& operator=(const TCliSandbox&) = delete;

  std::string Path(const std::string& Name) const { return (FDir / Name).string(); }
  bool Exists(const std::string& Name) const { return std::filesystem::exists(FDir / Name); }

  static std::string Read(const std::string& File) {
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }

  // Runs the program with Args (each quoted for the shell) in the sandbox folder.
  TCliResult Run(const std::vector<std::string>& Args) const { return RunProgram(GSW_CLI, Args); }

  // The same with the address space limited to KiB kibibytes (the shell's ulimit -v).
  TCliResult RunWithMemoryLimit(long KiB, const std::vector<std::string>& Args) const {
    return RunProgram(GSW_CLI, Args, "ulimit -v " + std::to_string(KiB) + " && ");
  }

  // A shell command line (a pipe, say) run in the sandbox folder; $CLI in it is the
  // program.
  TCliResult RunShell(const std::string& CommandLine) const {
    return RunProgram("sh", {"-c", "CLI=" + Quote(GSW_CLI) + "; " + CommandLine});
  }

  // Another program, such as an installed copy, after the shell command Before.
  TCliResult RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                        const std::string& Before = "") const {
    std::string Command = "cd " + Quote(FDir.string()) + " && " + Before + Quote(Program);
    for (const auto& A : Args) Command += " " + Quote(A);
    const std::string OutFile = (FDir / ".stdout").string();
    const std::string ErrFile = (FDir / ".stderr").string();
    Command += " >" + Quote(OutFile) + " 2>" + Quote(ErrFile);
    TCliResult Result;
    const int Status = std::system(Command.c_str());
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    Result.Out = Read(OutFile);
    Result.Err = Read(ErrFile);
    std::filesystem::remove(OutFile);
    std::filesystem::remove(ErrFile);
    return Result;
  }

 static std::string Quote(const std::string& S) {
    std::string Q = "'";
    for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
    return Q + "'";
  }

 private:
  std::filesystem::path FDir;
};

}  // namespace gsw::testing
