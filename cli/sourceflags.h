#pragma once
// The flags that choose where glyphs are drawn from beyond an installed face: a font
// file and its face index, and fallback faces. generate and coverage share them.

#include <string>
#include <vector>

#include "sourcefont.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace gsw::cli {

struct TSourceFlags {
  std::string FontFile;
  int FaceIndex = 0;
  std::vector<std::string> FallbackFaces;
  std::vector<std::string> FallbackFiles;
  CLI::Option *OptFontFile = nullptr, *OptFaceIndex = nullptr;
};

// Adds --font-file, --face-index, --fallback-face and --fallback-font-file.
void AddSourceFlags(CLI::App& Command, TSourceFlags& Flags);

// Puts the flags that were given into Font: a font file replaces the face, fallbacks are
// added after those Font has. The faces named by --fallback-face come first, then the files.
void ApplySourceFlags(const TSourceFlags& Flags, TSourceFont& Font);

// A face name that is the path of an existing file stands for that font file.
void FaceOrFile(const std::string& Face, TSourceFont& Font);

// For a font file, the family name of its face, as the options record it. Throws
// EGswError naming a font file (the main one or a fallback) that cannot be used.
void NameFileFaces(TSourceFont& Font);

}  // namespace gsw::cli
