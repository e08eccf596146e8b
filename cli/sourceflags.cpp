/*
 * Declares the glyph-source options on a command and turns their parsed values into a TSourceFont.
 * AddSourceFlags binds each option to a field of TSourceFlags and keeps the handles of --font-file
 * and --face-index, so that ApplySourceFlags, run after parsing, can tell given options from
 * defaults. NameFileFaces then replaces the face name of every font file, main or fallback, with
 * that file's family name, so it runs after the flags are applied.
 */
#include "sourceflags.h"

#include <CLI/CLI.hpp>

#include <filesystem>

#include "rasteriser.h"

namespace gsw::cli {

void AddSourceFlags(CLI::App& Command, TSourceFlags& Flags) {
  Flags.OptFontFile = Command.add_option("--font-file", Flags.FontFile,
                                         "Draw from this font file instead of an installed face: TrueType, OpenType, "
                                         "collections (.ttc), BDF, PCF (.pcf, .pcf.gz), Windows .fon/.fnt; bitmap "
                                         "fonts are drawn pixel for pixel from the strike nearest the size");
  // A negative index is refused while parsing, before any font is opened.
  Flags.OptFaceIndex =
      Command.add_option("--face-index", Flags.FaceIndex, "Face of the font file, counted from 0 (default 0)")
          ->check(CLI::NonNegativeNumber);
  Command.add_option("--fallback-face", Flags.FallbackFaces,
                     "Installed face that draws the characters the main face lacks (may repeat; tried in order). "
                     "Its glyphs stand on the main face's baseline and are clipped to the main face's cell");
  Command.add_option("--fallback-font-file", Flags.FallbackFiles,
                     "Font file (its first face) that draws the characters the main face and the fallback faces "
                     "lack (may repeat; tried in order)");
}

void FaceOrFile(const std::string& Face, TSourceFont& Font) {
  std::error_code Error;
  // With the error_code overload, a path that cannot be examined counts as a face name instead of
  // throwing.
  if (std::filesystem::is_regular_file(Face, Error)) {
    Font.FontFile = Face;
    // The face name is left as it was here, and the index goes back to 0 in both branches.
    Font.FaceIndex = 0;
  } else {
    Font.FaceName = Face;
    Font.FontFile.clear();
    Font.FaceIndex = 0;
  }
}

void ApplySourceFlags(const TSourceFlags& Flags, TSourceFont& Font) {
  // Only a given option overrides Font: copying the empty default would clear a file Font already
  // names.
  if (Flags.OptFontFile && Flags.OptFontFile->count() > 0) Font.FontFile = Flags.FontFile;
  if (Flags.OptFaceIndex && Flags.OptFaceIndex->count() > 0) Font.FaceIndex = Flags.FaceIndex;
  for (const std::string& Face : Flags.FallbackFaces) {
    TFallbackFace Fallback;
    std::error_code Error;
    if (std::filesystem::is_regular_file(Face, Error))
      Fallback.FontFile = Face;
    else
      Fallback.FaceName = Face;
    Font.Fallbacks.push_back(Fallback);
  }
  // Each file is added after all the named faces and uses its first face.
  for (const std::string& File : Flags.FallbackFiles) Font.Fallbacks.push_back({std::string(), File, 0});
}

void NameFileFaces(TSourceFont& Font) {
  if (!Font.FontFile.empty()) Font.FaceName = FontFileFamily(Font.FontFile, Font.FaceIndex);
  for (TFallbackFace& F : Font.Fallbacks)
    if (!F.FontFile.empty()) F.FaceName = FontFileFamily(F.FontFile, F.FaceIndex);
}

}  // namespace gsw::cli
