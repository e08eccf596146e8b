/*
 * Counts, for the applied preset, how many codes each face of the source font draws and which
 * codes no face draws, by asking the rasteriser which face holds each mapped character.
 */
#include "coverage.h"

#include <algorithm>

namespace gsw {

TCoverage MeasureCoverage(IRasteriser& Rasteriser, const TSourceFont& Font, const TConversionTable& Table) {
  Rasteriser.SelectFont(Font);
  TCoverage Result;
  Result.FaceCounts.assign(1 + Font.Fallbacks.size(), 0);
  // Last stops at the table's final entry; a negative LastCharIndex leaves Codes at 0 and visits
  // no code.
  const int Last = std::min<int>(Table.LastCharIndex, static_cast<int>(Table.CharToUnicode.size()) - 1);
  Result.Codes = Last + 1 > 0 ? Last + 1 : 0;
  for (int Code = 0; Code <= Last; ++Code) {
    const int Face = Rasteriser.FaceOf(Table.CharToUnicode[static_cast<size_t>(Code)]);
    // A face number outside the font's faces, such as a negative one, counts the code as missing.
    if (Face < 0 || Face >= static_cast<int>(Result.FaceCounts.size()))
      Result.Missing.push_back(Code);
    else
      ++Result.FaceCounts[static_cast<size_t>(Face)];
  }
  return Result;
}

std::vector<std::string> CoverageFaceNames(const TSourceFont& Font) {
  std::vector<std::string> Names{Font.FontFile.empty() ? Font.FaceName : Font.FontFile};
  for (const TFallbackFace& F : Font.Fallbacks) Names.push_back(F.FontFile.empty() ? F.FaceName : F.FontFile);
  return Names;
}

}  // namespace gsw
