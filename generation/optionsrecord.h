#pragma once
// The generation options as they travel with a saved font: the description that names
// the file, and the block stored after the creator tag.

#include <array>
#include <string>

#include "generationoptions.h"
#include "mtkfont.h"

namespace gsw {

inline constexpr const char* OptionsMarker = "FONT_INFO";
inline constexpr std::array<const char*, StyleCount> StyleNames = {"Bold", "Italic", "Underline", "StrikeOut"};

// For example "Kestrel Sans Bold 16 [19 pix] [Spc 8] [Outline 1] [CutLR MinWidth 2] [4Color VarW]".
// FontHeight is the last run's height.
std::string BuildOptionsDescription(const TGenerationOptions& Options, int FontHeight);

// "[" "FONT_INFO" record(10) N face "]". Throws EGswError naming the value when one does
// not fit a byte; nothing is built then.
TByteArray BuildOptionsBlock(const TGenerationOptions& Options);

}  // namespace gsw
