// The generation run against a bare FreeType loop that renders the same characters bi-level
// into byte-per-pixel buffers, in the same run:
// - in this process: the 4-colour run, a shaped run, the 2-colour type (a measuring pass,
//   then the run with the common width) and an option change on a generator that has
//   rendered the font before; each as a ratio to its loop's time;
// - as whole processes: the CLI's generate against the loop in a process of its own, over
//   the workloads of the generation issue, interleaved rounds, medians, with the CLI's
//   peak memory.
//
// Options of its own (before the benchmark library's): --cli=PATH runs another CLI (an
// older build, for before-and-after figures); --rounds=N; --no-processes; --write-tables=DIR
// writes each workload's table (w1.ini ...) to DIR and exits, for profiling the CLI alone.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchutil.h"
#include "creationrules.h"
#include "fontgenerator.h"

extern char** environ;

namespace {

using namespace gsw;
using namespace gsw::bench;

struct TCase {
  std::string Name;
  std::string Face;
  std::vector<uint16_t> Chars;  // code i shows Chars[i]
};

std::vector<uint16_t> Windows1252() {
  // 0x80..0x9F; 0 where the code page leaves a code undefined.
  static const uint16_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::vector<uint16_t> Chars(256);
  for (int I = 0; I < 256; ++I) Chars[static_cast<size_t>(I)] = static_cast<uint16_t>(I);
  for (int I = 0; I < 32; ++I) Chars[static_cast<size_t>(0x80 + I)] = High[I];
  return Chars;
}

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> All = {
      {"cp1252_dejavu", "DejaVu Sans", Windows1252()},
      {"cjk_wqy", "WenQuanYi Micro Hei", CjkChars()},
  };
  return All;
}

TConversionTable TableOf(const TCase& Case) {
  TConversionTable Table;
  for (size_t I = 0; I < Case.Chars.size(); ++I) Table.CharToUnicode[I] = Case.Chars[I];
  Table.LastCharIndex = static_cast<int32_t>(Case.Chars.size()) - 1;
  return Table;
}

TGenerationOptions OptionsOf(const TCase& Case) {
  TGenerationOptions Options;
  Options.Font.FaceName = Case.Face;
  Options.Font.Size = 12;  // 16 pixels a em
  return Options;
}

void BM_BareLoop(benchmark::State& State, const TCase& Case) {
  int Index = 0;
  const std::string File = FontFile(Case.Face, Index);
  TBareLoop Loop(File, Index, 16);
  for (auto _ : State) Loop.Render(Case.Chars);
}

enum class TKind { Plain, Shaped, TwoColour, OptionChange };

// Every run but the option change starts from a new generator, as a new process does.
void BM_Generate(benchmark::State& State, const TCase& Case, TKind Kind) {
  const TConversionTable Table = TableOf(Case);
  TGenerationOptions Options = OptionsOf(Case);
  if (Kind == TKind::Shaped) {
    Options.Outline = 2;
    Options.ExtraNarrow = true;
    Options.RightMarginOn = true;
    Options.RightMargin = 1;
  }
  if (Kind == TKind::TwoColour) Options.FontType = TFontType::Color2;
  TMtkFont Font;
  if (Kind == TKind::OptionChange) {
    TFontGenerator Generator;
    Generator.GenerateFont(Font, Options, Table);
    for (auto _ : State) {
      Options.SameWidthNumbers = !Options.SameWidthNumbers;
      Generator.GenerateFont(Font, Options, Table);
      benchmark::DoNotOptimize(Font.Count());
    }
    return;
  }
  for (auto _ : State) {
    TFontGenerator Generator;
    GenerateAsPicked(Generator, Font, Options, Table);
    benchmark::DoNotOptimize(Font.Count());
  }
}

// ---------------------------------------------------------------- whole processes

struct TWorkload {
  std::string Name;
  std::string Face;
  int Size;  // points
  bool TwoColour;
  std::vector<uint16_t> Chars;
  double Goal;  // of the ratio
};

std::vector<TWorkload> Workloads() {
  int Index = 0;
  const std::string Dejavu = FontFile("DejaVu Sans", Index);
  TBareLoop Loop(Dejavu, Index, 16);
  const std::vector<uint16_t> DejavuAll = Loop.MappedChars();
  std::vector<uint16_t> Latin1 = InRange(DejavuAll, 0x20, 0x7E);
  for (const uint16_t C : InRange(DejavuAll, 0xA0, 0xFF)) Latin1.push_back(C);
  const std::vector<uint16_t> Cjk = CjkChars();
  return {
      {"W1 WenQuanYi 12 pt CJK 2-colour", "WenQuanYi Micro Hei", 12, true, Cjk, 0.75},
      {"W2 WenQuanYi 24 pt CJK 2-colour", "WenQuanYi Micro Hei", 24, true, Cjk, 0.8},
      {"W3 DejaVu Sans 12 pt all 4-colour", "DejaVu Sans", 12, false, DejavuAll, 0.9},
      {"W4 DejaVu Sans 12 pt latin-1 4-colour", "DejaVu Sans", 12, false, Latin1, 2.0},
  };
}

// Runs Args as a process with its output thrown away and returns its wall time.
double RunProcess(const std::vector<std::string>& Args) {
  std::vector<char*> Argv;
  for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  const auto Start = std::chrono::steady_clock::now();
  pid_t Pid = 0;
  const int Spawned = posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  if (Spawned != 0) throw std::runtime_error("cannot start " + Args[0]);
  int Status = 0;
  waitpid(Pid, &Status, 0);
  const auto End = std::chrono::steady_clock::now();
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) throw std::runtime_error(Args[0] + " failed");
  return std::chrono::duration<double>(End - Start).count();
}

// The peak memory of Args as a process, in KiB, through /usr/bin/time where it is
// installed (0 elsewhere), in a run of its own: timed through it, each process would carry
// the start of /usr/bin/time too, a few milliseconds that are neither program's (a
// child's own figure from wait4 would include this process's memory, which it shares
// until it starts its program).
long PeakKiB(std::vector<std::string> Args, const std::string& PeakFile) {
  if (::access("/usr/bin/time", X_OK) != 0) return 0;
  Args.insert(Args.begin(), {"/usr/bin/time", "-f", "%M", "-o", PeakFile});
  RunProcess(Args);
  long Peak = 0;
  std::ifstream(PeakFile) >> Peak;
  return Peak;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

// The bare loop as a process: bench_generation --bare-process FILE INDEX PPEM CHARS.
int BareProcess(char** Argv) {
  std::vector<uint16_t> Chars;
  std::ifstream In(Argv[5]);
  for (int C; In >> C;) Chars.push_back(static_cast<uint16_t>(C));
  TBareLoop Loop(Argv[2], std::atoi(Argv[3]), std::atoi(Argv[4]));
  Loop.Render(Chars);
  return 0;
}

void WriteTable(const std::string& File, const TWorkload& W) {
  std::ofstream T(File);
  T << "[1]\nDescription=" << W.Name << "\nMAX=" << W.Chars.size() - 1 << "\n";
  for (size_t I = 0; I < W.Chars.size(); ++I) T << I << "=" << W.Chars[I] << "\n";
}

void WriteTables(const std::string& Dir) {
  std::filesystem::create_directories(Dir);
  int N = 0;
  for (const TWorkload& W : Workloads()) {
    const std::string File = (std::filesystem::path(Dir) / ("w" + std::to_string(++N) + ".ini")).string();
    WriteTable(File, W);
    std::printf("%s: %s, --face '%s' --size %d%s\n", File.c_str(), W.Name.c_str(), W.Face.c_str(), W.Size,
                W.TwoColour ? " --type 2color" : "");
  }
}

void CompareProcesses(const std::string& Cli, int Rounds) {
  const std::filesystem::path Dir =
      std::filesystem::temp_directory_path() / ("gsw-bench-generation-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  std::printf("\nWhole processes, median of %d interleaved rounds: the CLI's generate against the bare loop\n"
              "(CLI: %s)\n",
              Rounds, Cli.c_str());
  std::printf("  %-40s %7s %9s %9s %7s %6s %9s\n", "workload", "glyphs", "bare ms", "CLI ms", "ratio", "goal",
              "CLI peak");
  for (const TWorkload& W : Workloads()) {
    const std::string Table = (Dir / "table.ini").string();
    const std::string CharsFile = (Dir / "chars.txt").string();
    {
      WriteTable(Table, W);
      std::ofstream C(CharsFile);
      for (const uint16_t Ch : W.Chars) C << Ch << "\n";
    }
    int Index = 0;
    const std::string File = FontFile(W.Face, Index);
    const int Ppem = static_cast<int>(W.Size * 96.0 / 72.0 + 0.5);
    const std::vector<std::string> Bare = {"/proc/self/exe", "--bare-process", File, std::to_string(Index),
                                           std::to_string(Ppem), CharsFile};
    std::vector<std::string> Generate = {Cli, "generate", "--table", Table, "-o", (Dir / "out.mtf").string(),
                                         "--face", W.Face, "--size", std::to_string(W.Size)};
    if (W.TwoColour) {
      Generate.push_back("--type");
      Generate.push_back("2color");
    }
    std::vector<double> BareTimes, CliTimes;
    std::vector<std::string> Self = Bare;
    char SelfPath[4096];
    const ssize_t Length = ::readlink("/proc/self/exe", SelfPath, sizeof SelfPath - 1);
    if (Length > 0) Self[0].assign(SelfPath, static_cast<size_t>(Length));
    for (int R = 0; R < Rounds; ++R) {
      BareTimes.push_back(RunProcess(Self));
      CliTimes.push_back(RunProcess(Generate));
    }
    const long Peak = PeakKiB(Generate, (Dir / "peak.txt").string());
    const double B = Median(BareTimes);
    const double C = Median(CliTimes);
    std::printf("  %-40s %7zu %9.1f %9.1f %7.2f %6.2f %6.1f MB\n", W.Name.c_str(), W.Chars.size(), B * 1e3, C * 1e3,
                C / B, W.Goal, static_cast<double>(Peak) / 1024.0);
  }
  std::filesystem::remove_all(Dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && std::strcmp(argv[1], "--bare-process") == 0) return BareProcess(argv);

  std::string Cli = GSW_CLI_PATH;
  int Rounds = 5;
  bool Processes = true;
  std::vector<char*> Rest;
  for (int I = 0; I < argc; ++I) {
    const std::string A = argv[I];
    if (A.rfind("--cli=", 0) == 0)
      Cli = A.substr(6);
    else if (A.rfind("--rounds=", 0) == 0)
      Rounds = std::max(1, std::atoi(A.c_str() + 9));
    else if (A == "--no-processes")
      Processes = false;
    else if (A.rfind("--write-tables=", 0) == 0) {
      WriteTables(A.substr(15));
      return 0;
    }
    else
      Rest.push_back(argv[I]);
  }
  int RestCount = static_cast<int>(Rest.size());

  const struct {
    const char* Name;
    TKind Kind;
  } Kinds[] = {{"run", TKind::Plain},
               {"run_outline2_cut_margin", TKind::Shaped},
               {"run_2colour", TKind::TwoColour},
               {"option_change", TKind::OptionChange}};
  for (const TCase& Case : Cases()) {
    benchmark::RegisterBenchmark(("bare/" + Case.Name).c_str(), BM_BareLoop, Case)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    for (const auto& K : Kinds)
      benchmark::RegisterBenchmark((std::string(K.Name) + "/" + Case.Name).c_str(), BM_Generate, Case, K.Kind)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Repetitions(3);
  }
  benchmark::Initialize(&RestCount, Rest.data());
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  std::printf("\nWall time against the bare FreeType loop, in this process (goals for cjk_wqy: run <= 1.25)\n");
  for (const TCase& Case : Cases()) {
    const double Bare = Reporter.Time("bare/" + Case.Name);
    if (Bare <= 0) continue;
    for (const auto& K : Kinds) {
      const double Time = Reporter.Time(std::string(K.Name) + "/" + Case.Name);
      if (Time <= 0) continue;
      std::printf("  %-26s %-14s %.3f  (%.2f us per glyph vs %.2f)\n", K.Name, Case.Name.c_str(), Time / Bare,
                  Time * 1e6 / static_cast<double>(Case.Chars.size()),
                  Bare * 1e6 / static_cast<double>(Case.Chars.size()));
    }
  }
  benchmark::Shutdown();
  if (Processes) CompareProcesses(Cli, Rounds);
  return 0;
}
