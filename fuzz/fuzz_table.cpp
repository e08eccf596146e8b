// Conversion tables from arbitrary bytes: loading and applying every preset must end in
// a result or an EGswError, never anything else.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "conversiontable.h"
#include "gswerror.h"

namespace {

// The reader works on files, so each input goes through a temporary file, removed after
// the input (libFuzzer may end the process without running exit handlers).
class TTempTable {
 public:
  TTempTable(const uint8_t* Data, size_t Size) {
    Path = (std::filesystem::temp_directory_path() / "gsw-fuzz-table-XXXXXX").string();
    const int Fd = mkstemp(Path.data());
    if (Fd < 0) std::abort();
    close(Fd);
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  ~TTempTable() { std::remove(Path.c_str()); }
  std::string Path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const TTempTable File(Data, Size);
  gsw::TConversionTable Table;
  try {
    gsw::LoadConversionTable(Table, File.Path);
  } catch (const gsw::EGswError&) {
  }
  // What presets lists must be what applying each preset gives, up to the first failure.
  gsw::TPresetCodes Codes;
  try {
    Codes = gsw::PresetHighestCodes(Table);
  } catch (const gsw::EGswError&) {
    std::abort();  // the file was just read
  }
  // Sections read before a failed load are applied too, as the window could still hold them.
  std::set<int32_t> Applied;
  bool Failed = false;
  for (int I = 0; I < Table.PresetSections.Count() && Applied.size() < 16; ++I) {
    if (!Applied.insert(Table.PresetSections[I]).second) continue;
    bool Ok = true;
    try {
      gsw::LoadPreset(Table, Table.PresetSections[I]);
    } catch (const gsw::EGswError&) {
      Ok = false;
    }
    if (Table.LastCharIndex < 0) std::abort();
    if (Failed) continue;
    const auto Index = static_cast<size_t>(I);
    if (Ok && (Index >= Codes.Highest.size() || Codes.Highest[Index] != Table.LastCharIndex)) std::abort();
    if (!Ok && (Codes.Error.empty() || Codes.Highest.size() != Index)) std::abort();
    Failed = !Ok;
  }
  return 0;
}
