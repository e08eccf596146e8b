/*
 * Puts the Font Creation page's rules into plain functions over option records. RangeOf and
 * ControlValue give a control's range and shown value, and ApplyControlValues writes an ordered
 * control list back into a record, clamping spin values as it goes. The 2-colour pick has three
 * parts: shaping (Color2Shape), choosing which run to measure (Color2MeasuringOptions) and sizing
 * from the widest glyph (Color2Options). The Pick functions give the same steps as control lists.
 * ImportPlan turns imported options into a font and an ordered control list, and
 * ApplyImportedOptions replays that list onto a record.
 */
#include "creationrules.h"

namespace gsw {

// Only the seven value spin boxes have a range; the steps, check boxes, type list and cmbFont get
// nullptr, so their values pass through ApplyControlValues unclamped.
const TValueRange* RangeOf(TOptionControl Control) {
  switch (Control) {
    case TOptionControl::seFontSize: return &FontSizeRange;
    case TOptionControl::seOutline: return &OutlineRange;
    case TOptionControl::seMinWidth: return &MinWidthRange;
    case TOptionControl::seSpaceWidth: return &SpaceWidthRange;
    case TOptionControl::seRightMargin: return &RightMarginRange;
    case TOptionControl::seTopCut: return &TopCutRange;
    case TOptionControl::seBottomCut: return &BottomCutRange;
    default: return nullptr;
  }
}

// Check boxes answer their bool as 0 or 1, and the type list answers the enum's integer as it is.
int ControlValue(const TGenerationOptions& O, TOptionControl Control) {
  switch (Control) {
    case TOptionControl::cmbFont: return 0;
    case TOptionControl::seFontSize: return O.Font.Size;
    case TOptionControl::cbBold: return O.Font.Bold;
    case TOptionControl::cbItalic: return O.Font.Italic;
    case TOptionControl::seOutline: return O.Outline;
    case TOptionControl::cmbFonType: return static_cast<int>(O.FontType);
    case TOptionControl::cbExtraNarrow: return O.ExtraNarrow;
    case TOptionControl::seMinWidth: return O.MinWidth;
    case TOptionControl::seMinWidthStep: return WidthStep(O.FontType);
    case TOptionControl::seSpaceWidth: return O.SpaceWidth;
    case TOptionControl::seSpaceWidthStep: return WidthStep(O.FontType);
    case TOptionControl::cbBackColor2: return O.BackColor2;
    case TOptionControl::cbSameWidthNumbers: return O.SameWidthNumbers;
    case TOptionControl::cbRightMargin: return O.RightMarginOn;
    case TOptionControl::seRightMargin: return O.RightMargin;
    case TOptionControl::cbWidth4: return O.Width4;
    case TOptionControl::cbTopCut: return O.TopCutOn;
    case TOptionControl::seTopCut: return O.TopCut;
    case TOptionControl::cbBottomCut: return O.BottomCutOn;
    case TOptionControl::seBottomCut: return O.BottomCut;
    case TOptionControl::cbDispInvalidUnicodeChars: return O.DispInvalidUnicodeChars;
  }
  // Reached only for a value outside the named controls, since each named one returns inside the
  // switch.
  return 0;
}

// Entries for the same field are applied in list order, so the last one wins. For example, a
// seMinWidth of 150 lands as 100, and a check box takes any nonzero value as on.
void ApplyControlValues(const TControlValues& Values, TGenerationOptions& O) {
  for (const TControlValue& V : Values) {
    const TValueRange* Range = RangeOf(V.Control);
    const int Value = Range ? Range->Clamp(V.Value) : V.Value;
    const bool On = Value != 0;
    switch (V.Control) {
      case TOptionControl::cmbFont: break;
      case TOptionControl::seFontSize: O.Font.Size = Value; break;
      case TOptionControl::cbBold: O.Font.Bold = On; break;
      case TOptionControl::cbItalic: O.Font.Italic = On; break;
      case TOptionControl::seOutline: O.Outline = Value; break;
      // Only index 1 gives the 2-colour type; 0 and every other value give 4 colours.
      case TOptionControl::cmbFonType: O.FontType = Value == 1 ? TFontType::Color2 : TFontType::Color4; break;
      case TOptionControl::cbExtraNarrow: O.ExtraNarrow = On; break;
      case TOptionControl::seMinWidth: O.MinWidth = Value; break;
      // The record has no field for a step, so step entries leave it unchanged.
      case TOptionControl::seMinWidthStep: break;
      case TOptionControl::seSpaceWidth: O.SpaceWidth = Value; break;
      case TOptionControl::seSpaceWidthStep: break;
      case TOptionControl::cbBackColor2: O.BackColor2 = On; break;
      case TOptionControl::cbSameWidthNumbers: O.SameWidthNumbers = On; break;
      case TOptionControl::cbRightMargin: O.RightMarginOn = On; break;
      case TOptionControl::seRightMargin: O.RightMargin = Value; break;
      case TOptionControl::cbWidth4: O.Width4 = On; break;
      case TOptionControl::cbTopCut: O.TopCutOn = On; break;
      case TOptionControl::seTopCut: O.TopCut = Value; break;
      case TOptionControl::cbBottomCut: O.BottomCutOn = On; break;
      case TOptionControl::seBottomCut: O.BottomCut = Value; break;
      case TOptionControl::cbDispInvalidUnicodeChars: O.DispInvalidUnicodeChars = On; break;
    }
  }
}

// Clamps only the values that have a spin box. The flags, the type and the font's other fields are
// copied as they are, so a 2-colour MinWidth of 6 stays 6 rather than a multiple of 4.
TGenerationOptions ClampedToRanges(const TGenerationOptions& Options) {
  TGenerationOptions O = Options;
  O.Font.Size = FontSizeRange.Clamp(O.Font.Size);
  O.Outline = OutlineRange.Clamp(O.Outline);
  O.MinWidth = MinWidthRange.Clamp(O.MinWidth);
  O.SpaceWidth = SpaceWidthRange.Clamp(O.SpaceWidth);
  O.RightMargin = RightMarginRange.Clamp(O.RightMargin);
  O.TopCut = TopCutRange.Clamp(O.TopCut);
  O.BottomCut = BottomCutRange.Clamp(O.BottomCut);
  return O;
}

int WidthStep(TFontType Type) { return Type == TFontType::Color2 ? 4 : 1; }

// For example, 13 % 4 = 1, so 13 + 4 - 1 = 16, while 12 stays 12. A negative Value has a remainder
// of 0 or below and is returned unchanged.
int RoundUpTo4(int Value) {
  const int R = Value % 4;
  return R > 0 ? Value + 4 - R : Value;
}

// MinWidth and SpaceWidth are left as they were; Color2Options sets them afterwards.
TGenerationOptions Color2Shape(const TGenerationOptions& Options) {
  TGenerationOptions O = Options;
  O.FontType = TFontType::Color2;
  O.Outline = 0;
  O.ExtraNarrow = true;
  return O;
}

// With Outline 2, Shaped differs, so the outline-0, cut-on run is measured. With Outline 0 and the
// cut already on, nothing regenerates, so the measured run is Options in 4 colours.
TGenerationOptions Color2MeasuringOptions(const TGenerationOptions& Options) {
  const TGenerationOptions Shaped = Color2Shape(Options);
  const bool Regenerates = Shaped.Outline != Options.Outline || Shaped.ExtraNarrow != Options.ExtraNarrow;
  if (Regenerates) return Shaped;
  TGenerationOptions Before = Options;
  Before.FontType = TFontType::Color4;
  return Before;
}

// A widest glyph of 13 gives 16. A glyph of 101 rounds to 104, which the range brings back to 100,
// and FallsBackToColor4 then fires because 100 < 101.
int Color2CommonWidth(int MaxCharWidth) { return MinWidthRange.Clamp(RoundUpTo4(MaxCharWidth)); }

int Color2SpaceWidth(int SpaceWidth) { return SpaceWidthRange.Clamp(RoundUpTo4(SpaceWidth)); }

TGenerationOptions Color2Options(const TGenerationOptions& Options, int MaxCharWidth) {
  TGenerationOptions O = Color2Shape(Options);
  O.MinWidth = Color2CommonWidth(MaxCharWidth);
  // Rounded from Options itself; Color2Shape leaves SpaceWidth alone, so the result is the same as
  // rounding the shaped copy.
  O.SpaceWidth = Color2SpaceWidth(Options.SpaceWidth);
  return O;
}

// Shape.Outline is always 0 and Shape.ExtraNarrow always true, so this list is always outline 0,
// cut box 1, then the 2-colour index.
TControlValues Color2PickShape(const TGenerationOptions& Options) {
  const TGenerationOptions Shape = Color2Shape(Options);
  return {{TOptionControl::seOutline, Shape.Outline},
          {TOptionControl::cbExtraNarrow, Shape.ExtraNarrow},
          {TOptionControl::cmbFonType, static_cast<int>(TFontType::Color2)}};
}

// Both steps are 4. For example, MaxCharWidth 13 and SpaceWidth 5 give seMinWidth 16 and
// seSpaceWidth 8.
TControlValues Color2PickWidths(const TGenerationOptions& Options, int MaxCharWidth) {
  const TGenerationOptions Picked = Color2Options(Options, MaxCharWidth);
  const int Step = WidthStep(TFontType::Color2);
  return {{TOptionControl::seMinWidth, Picked.MinWidth},
          {TOptionControl::seMinWidthStep, Step},
          {TOptionControl::seSpaceWidth, Picked.SpaceWidth},
          {TOptionControl::seSpaceWidthStep, Step}};
}

TControlValues Color4Pick() {
  const int Step = WidthStep(TFontType::Color4);
  return {{TOptionControl::seMinWidthStep, Step}, {TOptionControl::seSpaceWidthStep, Step}};
}

bool OutlineLeavesColor2(const TGenerationOptions& Options) {
  return Options.FontType == TFontType::Color2 && Options.Outline > 0;
}

bool UncutLeavesColor2(const TGenerationOptions& Options) {
  return Options.FontType == TFontType::Color2 && !Options.ExtraNarrow;
}

// The type entry comes first, followed by Color4Pick's two step entries of 1.
TControlValues Color4FallBack() {
  TControlValues Values = {{TOptionControl::cmbFonType, static_cast<int>(TFontType::Color4)}};
  for (const TControlValue& V : Color4Pick()) Values.push_back(V);
  return Values;
}

// MinWidth 100 after a widest glyph of 101 falls back, while MinWidth 16 with a widest glyph of 13
// does not. A 4-colour run never falls back.
bool FallsBackToColor4(const TGenerationOptions& Options, int MaxCharWidth) {
  return Options.FontType == TFontType::Color2 && Options.MinWidth < MaxCharWidth;
}

TControlPlan SourceFontPlan(const TSourceFont& Font) {
  TControlPlan Plan;
  Plan.Font = Font;
  // The font takes the clamped size as well, so font and box agree; a Size of 0 becomes 1 in both.
  Plan.Font.Size = FontSizeRange.Clamp(Font.Size);
  Plan.Values = {{TOptionControl::cmbFont, 0},
                 {TOptionControl::seFontSize, Plan.Font.Size},
                 {TOptionControl::cbBold, Plan.Font.Bold},
                 {TOptionControl::cbItalic, Plan.Font.Italic}};
  return Plan;
}

TSourceFont ImportedFont(const TImportedOptions& Imported, const TSourceFont& Current) {
  // With no source, nothing is taken from Imported. Otherwise each field of Imported.Font is kept
  // except the face, the size and the fallbacks, which come from Current when they were not
  // imported.
  if (Imported.Source == TOptionsSource::None) return Current;
  TSourceFont Font = Imported.Font;
  if (!Imported.HasFace) Font.FaceName = Current.FaceName;
  if (!Imported.HasSize) Font.Size = Current.Size;
  // Options never record the fallbacks, so an import says nothing about them.
  Font.Fallbacks = Current.Fallbacks;
  return Font;
}

TControlPlan ImportPlan(const TImportedOptions& Imported, const TSourceFont& Current) {
  TControlPlan Plan;
  Plan.Font = ImportedFont(Imported, Current);
  // Returning here leaves Values empty and Plan.Font equal to Current, untouched by any clamp.
  if (Imported.Source == TOptionsSource::None) return Plan;
  // A size of 0 shows as 1: the font is drawn at what the box shows.
  Plan.Font.Size = FontSizeRange.Clamp(Plan.Font.Size);

  TControlValues& V = Plan.Values;
  using C = TOptionControl;
  if (Imported.HasBlockFlags) {
    // A block holds the four spin values also for the options that are off.
    V.push_back({C::seMinWidth, Imported.BlockMinWidth});
    V.push_back({C::seRightMargin, Imported.BlockRightMargin});
    V.push_back({C::seTopCut, Imported.BlockTopCut});
    V.push_back({C::seBottomCut, Imported.BlockBottomCut});
    V.push_back({C::cbBackColor2, Imported.BackColor2});
    V.push_back({C::cbDispInvalidUnicodeChars, Imported.DispInvalidUnicodeChars});
  }
  V.push_back({C::cmbFont, 0});
  V.push_back({C::seFontSize, Plan.Font.Size});
  // Space width and outline go in unclamped; ApplyControlValues brings them into range.
  V.push_back({C::seSpaceWidth, Imported.SpaceWidth});
  V.push_back({C::seOutline, Imported.Outline});
  // An option with its value: -1 switches it off and leaves its box as it is.
  const auto Switch = [&V](C Box, C Spin, int Value) {
    // MinWidth 12 gives cbExtraNarrow 1 followed by seMinWidth 12. MinWidth -1 gives cbExtraNarrow
    // 0 and no spin entry, so the spin box keeps its earlier value, such as the block's.
    V.push_back({Box, Value >= 0});
    if (Value >= 0) V.push_back({Spin, Value});
  };
  Switch(C::cbExtraNarrow, C::seMinWidth, Imported.MinWidth);
  V.push_back({C::cbSameWidthNumbers, Imported.SameWidth});
  Switch(C::cbRightMargin, C::seRightMargin, Imported.RightMargin);
  Switch(C::cbTopCut, C::seTopCut, Imported.TopCut);
  Switch(C::cbBottomCut, C::seBottomCut, Imported.BottomCut);
  V.push_back({C::cbWidth4, Imported.Width4});
  // R5: an import always selects the 4-colour type.
  for (const TControlValue& Value : Color4FallBack()) V.push_back(Value);
  V.push_back({C::cbBold, Plan.Font.Bold});
  V.push_back({C::cbItalic, Plan.Font.Italic});
  return Plan;
}

void ApplyImportedOptions(const TImportedOptions& Imported, TGenerationOptions& Options) {
  const TControlPlan Plan = ImportPlan(Imported, Options.Font);
  // The font is taken before the values, as the plan orders. With no source, the font is
  // Options.Font again and Values is empty, so Options is unchanged.
  Options.Font = Plan.Font;
  ApplyControlValues(Plan.Values, Options);
}

}  // namespace gsw
