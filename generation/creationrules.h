#pragma once
// The rules of the Font Creation page, without its controls: the range of every option
// value, the font type rules and the import of options. The window and the CLI both take
// them from here, so that the same options give the same font in both. Each rule is a
// function of plain values.
//
// Where the window sets several controls, in an order that matters because each
// control's handler runs, a rule answers with the control values to set, in order
// (TControlValues). The window sets its controls from that list; the CLI, which has no
// controls, applies the same list to an options record (ApplyControlValues).

#include <vector>

#include "generationoptions.h"
#include "optionsimport.h"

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

// The controls of the Font Creation page that the rules set, named as the controls are.
enum class TOptionControl {
  cmbFont,  // selects the face of the source font that goes with the values
  seFontSize,
  cbBold,
  cbItalic,
  seOutline,
  cmbFonType,  // the item index: 0 the 4-colour type, 1 the 2-colour type
  cbExtraNarrow,
  seMinWidth,
  seMinWidthStep,  // the step of seMinWidth's buttons
  seSpaceWidth,
  seSpaceWidthStep,  // the step of seSpaceWidth's buttons
  cbBackColor2,
  cbSameWidthNumbers,
  cbRightMargin,
  seRightMargin,
  cbWidth4,
  cbTopCut,
  seTopCut,
  cbBottomCut,
  seBottomCut,
  cbDispInvalidUnicodeChars,
};

// One control set to a value: a number for a spin box or a step, 0 or 1 for a check
// box, the item index for the type list; none for cmbFont.
struct TControlValue {
  TOptionControl Control;
  int Value = 0;
  bool operator==(const TControlValue&) const = default;
};
using TControlValues = std::vector<TControlValue>;

// The range of a spin box, nullptr for the other controls.
const TValueRange* RangeOf(TOptionControl Control);
// The value Control shows for Options (the steps: those of Options' type; cmbFont: 0).
int ControlValue(const TGenerationOptions& Options, TOptionControl Control);
// Sets Values into Options in order, as the controls take them: spin values brought into
// their ranges; the steps and cmbFont change nothing. The handlers' own rules (R2, R3)
// are not applied: the lists below already hold their outcome.
void ApplyControlValues(const TControlValues& Values, TGenerationOptions& Options);

// Every value of Options brought into its range.
TGenerationOptions ClampedToRanges(const TGenerationOptions& Options);

// The step of the min width and space width boxes: 4 in the 2-colour type, whose common
// width is a multiple of 4, and 1 in the 4-colour type.
int WidthStep(TFontType Type);

// Value rounded up to a multiple of 4 (0 stays 0).
int RoundUpTo4(int Value);

// Picking a font type (rule R1), as the window sets its controls.
//
// The 2-colour type first sets the outline to 0, switches the cut on and selects the type
// again (a regeneration raised by the first two can have switched it back under R4):
TControlValues Color2PickShape(const TGenerationOptions& Options);
// then, with MaxCharWidth the widest glyph of the last run after those, the common width
// into the min width and the space width rounded up, both boxes stepping by 4:
TControlValues Color2PickWidths(const TGenerationOptions& Options, int MaxCharWidth);
// The 4-colour type: the width boxes step by 1 again.
TControlValues Color4Pick();

// Rules R2 to R4 leave the 2-colour type: an outline above 0 (R2), the cut switched off
// (R3), a glyph wider than the common width after a run (R4, FallsBackToColor4 below).
bool OutlineLeavesColor2(const TGenerationOptions& Options);
bool UncutLeavesColor2(const TGenerationOptions& Options);
// What R2 to R5 set when they leave it: the 4-colour type, the width boxes stepping by 1.
TControlValues Color4FallBack();

// The same rule as the generation run sees it. Picking the 2-colour type (rule R1)
// happens in three steps.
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

// A generation font to take, and then the controls to set.
struct TControlPlan {
  TSourceFont Font;  // taken before any control is set
  TControlValues Values;
};

// Showing a source font, as at the start and after the font dialog: Font with its size
// brought into the size box's range (150 shows as 100, and the font takes what the box
// shows), then its face selected, the size box and the style boxes.
TControlPlan SourceFontPlan(const TSourceFont& Font);

// The source font an import leaves: Current with the imported face and size where the
// import found them, the imported style, and Current's fallbacks. Nothing brought into range: a failed name
// import keeps exactly what it read.
TSourceFont ImportedFont(const TImportedOptions& Imported, const TSourceFont& Current);

// Importing options: the generation font (ImportedFont, its size brought into range) and
// the controls in the order the window sets them: a block's four spin values and its two
// flags; the face, the size; the space width, the outline, each option with its value when
// it is on; the 4-colour type with steps of 1 (R5); the style boxes. Empty Values and
// Current unchanged when Imported holds nothing.
TControlPlan ImportPlan(const TImportedOptions& Imported, const TSourceFont& Current);

// Puts imported values into Options as the window puts them into its controls.
void ApplyImportedOptions(const TImportedOptions& Imported, TGenerationOptions& Options);

}  // namespace gsw
