#include "creationrules.h"

namespace gsw {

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

int RoundUpTo4(int Value) {
  const int R = Value % 4;
  return R > 0 ? Value + 4 - R : Value;
}

TGenerationOptions Color2Shape(const TGenerationOptions& Options) {
  TGenerationOptions O = Options;
  O.FontType = TFontType::Color2;
  O.Outline = 0;
  O.ExtraNarrow = true;
  return O;
}

TGenerationOptions Color2MeasuringOptions(const TGenerationOptions& Options) {
  const TGenerationOptions Shaped = Color2Shape(Options);
  const bool Regenerates = Shaped.Outline != Options.Outline || Shaped.ExtraNarrow != Options.ExtraNarrow;
  if (Regenerates) return Shaped;
  TGenerationOptions Before = Options;
  Before.FontType = TFontType::Color4;
  return Before;
}

int Color2CommonWidth(int MaxCharWidth) { return MinWidthRange.Clamp(RoundUpTo4(MaxCharWidth)); }

int Color2SpaceWidth(int SpaceWidth) { return SpaceWidthRange.Clamp(RoundUpTo4(SpaceWidth)); }

TGenerationOptions Color2Options(const TGenerationOptions& Options, int MaxCharWidth) {
  TGenerationOptions O = Color2Shape(Options);
  O.MinWidth = Color2CommonWidth(MaxCharWidth);
  O.SpaceWidth = Color2SpaceWidth(Options.SpaceWidth);
  return O;
}

bool FallsBackToColor4(const TGenerationOptions& Options, int MaxCharWidth) {
  return Options.FontType == TFontType::Color2 && Options.MinWidth < MaxCharWidth;
}

}  // namespace gsw
