// Options blocks from arbitrary file contents. Whatever is found must import, apply,
// build again and import back to the same settings.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "creationrules.h"
#include "optionsimport.h"
#include "optionsrecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace gsw;
  const std::string_view Contents(reinterpret_cast<const char*>(Data), Size);
  TOptionsRecord Rec{};
  std::string Face;
  if (!FindOptionsBlock(Contents, Rec, Face)) return 0;
  TGenerationOptions Applied;
  ApplyImportedOptions(ImportOptionsFromBlock(Rec, Face), Applied);

  // Applied values lie in the spin ranges and the face came from a length byte, so the
  // block must build.
  const TByteArray Block = BuildOptionsBlock(Applied);
  TOptionsRecord Rec2{};
  std::string Face2;
  if (!FindOptionsBlock(std::string_view(reinterpret_cast<const char*>(Block.data()), Block.size()), Rec2, Face2))
    __builtin_trap();
  TGenerationOptions Again;
  ApplyImportedOptions(ImportOptionsFromBlock(Rec2, Face2), Again);
  if (!(Again == Applied)) __builtin_trap();
  return 0;
}
