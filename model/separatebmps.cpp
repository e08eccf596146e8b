// One BMP file per glyph, named by the glyph's index.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "bmpcodec.h"
#include "mtkfont.h"

namespace gsw {

std::string SeparateBmpName(int Index) {
  char Name[24];
  std::snprintf(Name, sizeof Name, "%.5d.bmp", Index);
  return Name;
}

TSeparateExportReport TMtkFont::ExportSeparateBmps(const std::string& Folder) const {
  namespace fs = std::filesystem;
  TSeparateExportReport Report;
  if (Count() == 0) return Report;
  const fs::path Dir = Folder.empty() ? fs::path(".") : fs::path(Folder);
  std::error_code Ec;
  fs::create_directories(Dir, Ec);
  if (Ec || !fs::is_directory(Dir, Ec)) {
    const int Errno = Ec ? Ec.value() : ENOTDIR;
    throw EGswError(FileErrorText("Cannot create folder", Folder, Errno));
  }
  for (int I = 0; I < Count(); ++I) {
    const TBitmap& Glyph = *GetGlyph(I);
    // A BMP cannot hold an image without pixels, and an empty file would not open.
    if (Glyph.Empty()) {
      Report.SkippedEmpty.push_back(I);
      continue;
    }
    SaveBmpFile(Glyph, (Dir / SeparateBmpName(I)).string());
    ++Report.Written;
  }
  return Report;
}

}  // namespace gsw
