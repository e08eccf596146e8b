#pragma once
// Which characters of a preset the faces of a source font have: the codes whose character
// no face has, and how many codes each face draws.

#include <string>
#include <vector>

#include "conversiontable.h"
#include "rasteriser.h"

namespace gsw {

struct TCoverage {
  std::vector<int> Missing;     // codes 0..LastCharIndex, ascending, whose character no face has
  std::vector<int> FaceCounts;  // per face, the main one first: the codes it draws
  int Codes = 0;                // LastCharIndex + 1
};

// The coverage of Table's applied preset by Font's main face and fallbacks, as the
// generation run draws them. Throws EGswError as IRasteriser::SelectFont does.
TCoverage MeasureCoverage(IRasteriser& Rasteriser, const TSourceFont& Font, const TConversionTable& Table);

// The names of Font's faces in the order of TCoverage::FaceCounts: a face's family name,
// or the path of its font file.
std::vector<std::string> CoverageFaceNames(const TSourceFont& Font);

}  // namespace gsw
