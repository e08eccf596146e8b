#pragma once
// The file of an installed face, as fontconfig finds it, for tests that open font files.

#include <fontconfig/fontconfig.h>

#include <QString>

namespace gsw::ui::test {

// Pattern is a fontconfig name, e.g. "DejaVu Sans:style=Book"; empty when nothing matches.
inline QString InstalledFontFile(const char* Pattern) {
  FcPattern* Wanted = FcNameParse(reinterpret_cast<const FcChar8*>(Pattern));
  FcConfigSubstitute(nullptr, Wanted, FcMatchPattern);
  FcDefaultSubstitute(Wanted);
  FcResult Result = FcResultNoMatch;
  FcPattern* Match = FcFontMatch(nullptr, Wanted, &Result);
  QString File;
  FcChar8* Name = nullptr;
  if (Match && FcPatternGetString(Match, FC_FILE, 0, &Name) == FcResultMatch)
    File = QString::fromUtf8(reinterpret_cast<const char*>(Name));
  if (Match) FcPatternDestroy(Match);
  FcPatternDestroy(Wanted);
  return File;
}

}  // namespace gsw::ui::test
