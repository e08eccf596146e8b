// Reading a conversion table and the highest code of every preset, as `presets` does, for
// a small and a large table. Prints the time per preset of the large table as a ratio to
// the small one's: near 1 when the work grows linearly with the table.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "conversiontable.h"

namespace {

using namespace gsw;

constexpr int SmallTable = 1000;
constexpr int LargeTable = 16000;

// A table of Count presets of a few entries each, in a file removed at the end.
class TTableFile {
 public:
  explicit TTableFile(int Count) {
    Path = (std::filesystem::temp_directory_path() /
            ("gsw-bench-presets-" + std::to_string(::getpid()) + "-" + std::to_string(Count) + ".ini"))
               .string();
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    for (int I = 1; I <= Count; ++I)
      Out << "[" << I << "]\nDescription=Preset " << I << "\nMAX=0x7F\n0x41=0x42\n0x80=0x20AC\n";
  }
  ~TTableFile() { std::remove(Path.c_str()); }
  TTableFile(const TTableFile&) = delete;
  TTableFile& operator=(const TTableFile&) = delete;
  std::string Path;
};

void BM_Presets(benchmark::State& State, int Count) {
  const TTableFile File(Count);
  for (auto _ : State) {
    TConversionTable Table;
    LoadConversionTable(Table, File.Path);
    const TPresetCodes Codes = PresetHighestCodes(Table);
    benchmark::DoNotOptimize(Codes.Highest.data());
  }
  State.counters["presets"] = Count;
}

// Keeps each benchmark's least CPU time per iteration over its repetitions.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Times;
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& R : Runs) {
      if (R.run_type != Run::RT_Iteration || R.iterations <= 0) continue;
      const double Time = R.cpu_accumulated_time / static_cast<double>(R.iterations);
      const std::string Name = R.run_name.function_name;
      const auto It = Times.find(Name);
      if (It == Times.end() || Time < It->second) Times[Name] = Time;
    }
    ConsoleReporter::ReportRuns(Runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (const int Count : {SmallTable, LargeTable})
    benchmark::RegisterBenchmark(("presets/" + std::to_string(Count)).c_str(), BM_Presets, Count)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);
  benchmark::Initialize(&argc, argv);
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  const double Small = Reporter.Times["presets/" + std::to_string(SmallTable)];
  const double Large = Reporter.Times["presets/" + std::to_string(LargeTable)];
  if (Small > 0 && Large > 0)
    std::printf("\nTime per preset, %d presets against %d (goal: <= 2): %.2f  (%.2f us against %.2f)\n",
                LargeTable, SmallTable, (Large / LargeTable) / (Small / SmallTable), Large * 1e6 / LargeTable,
                Small * 1e6 / SmallTable);
  benchmark::Shutdown();
  return 0;
}
