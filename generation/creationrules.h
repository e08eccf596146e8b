#pragma once
// The rules of the Font Creation page that need no controls: the range of every option
// value, and the font type rules. The window and the CLI both take them from here, so
// that the same options give the same font in both. Each rule is a function of plain
// values.

#include "generationoptions.h"

namespace gsw {

// The values a spin box holds, and its step.
struct TValueRange {
  int Min = 0;
  int Max = 0;
  int Step = 1;
  // A value brought into the range, as the box does with a value it is given.
  constexpr int Clamp(int Value) const { return Value < Min ? Min : (Value > Max ? Max : Value); }
  constexpr bool Contains(int Value) const { return Value >= Min && Value <= Max; }
};

inline constexpr TValueRange FontSizeRange{1, 100, 1};     // seFontSize, points
inline constexpr TValueRange OutlineRange{0, 100, 1};      // seOutline
inline constexpr TValueRange MinWidthRange{0, 100, 1};     // seMinWidth; the step follows the type
inline constexpr TValueRange SpaceWidthRange{0, 100, 1};   // seSpaceWidth; the step follows the type
inline constexpr TValueRange RightMarginRange{0, 100, 1};  // seRightMargin
inline constexpr TValueRange TopCutRange{0, 100, 1};       // seTopCut
inline constexpr TValueRange BottomCutRange{0, 100, 1};    // seBottomCut

// Every value of Options brought into its range.
TGenerationOptions ClampedToRanges(const TGenerationOptions& Options);

// The step of the min width and space width boxes: 4 in the 2-colour type, whose common
// width is a multiple of 4, and 1 in the 4-colour type.
int WidthStep(TFontType Type);

// Value rounded up to a multiple of 4 (0 stays 0).
int RoundUpTo4(int Value);

// Picking the 2-colour type (rule R1) happens in three steps.
//
// 1. The outline goes to 0 and the cut is switched on: Options with those and the
//    2-colour type.
TGenerationOptions Color2Shape(const TGenerationOptions& Options);
//
// 2. Those two changes regenerate the font, each only when it changes its value. The
//    widest glyph of the last run before step 3 gives the common width: the run of
//    Color2Shape(Options) when step 1 changed anything, else the run made before the
//    type was picked, with Options in the 4-colour type.
TGenerationOptions Color2MeasuringOptions(const TGenerationOptions& Options);
//
// 3. The min width becomes the common width: that widest glyph rounded up to a multiple
//    of 4, limited to the min width's range; the space width is rounded up the same way.
int Color2CommonWidth(int MaxCharWidth);
int Color2SpaceWidth(int SpaceWidth);
//
// All three: the options the 2-colour type generates with, MaxCharWidth being the widest
// glyph of the run of Color2MeasuringOptions(Options).
TGenerationOptions Color2Options(const TGenerationOptions& Options, int MaxCharWidth);

// Rule R4: after a run of the 2-colour type whose widest glyph is wider than the min
// width (the common width), the type falls back to 4 colours.
bool FallsBackToColor4(const TGenerationOptions& Options, int MaxCharWidth);

}  // namespace gsw
