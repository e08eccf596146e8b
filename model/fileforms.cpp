#include "fileforms.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>

#include "textfile.h"

namespace gsw {

namespace {

class TMediatekForm : public TFontFileForm {
 public:
  std::string Name() const override { return "Mediatek font"; }
  std::vector<std::string> Extensions() const override { return {".mtf", ".bin"}; }
  void Read(TMtkFont& Font, const std::string& FileName) const override { Font.LoadFromFile(FileName); }
  void Write(const TMtkFont& Font, const std::string& FileName, const std::string& CreatorText,
             const TByteArray& OptionsBlock) const override {
    Font.SaveToFile(FileName, CreatorText, OptionsBlock);
  }
};

// The glyph strip BMP. Reading gives a 2-colour font from a strip with the 2-colour
// palette whose glyphs fit that type, else a 4-colour compressed font of variable width.
class TStripForm : public TFontFileForm {
 public:
  std::string Name() const override { return "Glyph strip bitmap"; }
  std::vector<std::string> Extensions() const override { return {".bmp"}; }
  void Read(TMtkFont& Font, const std::string& FileName) const override { Font.LoadFromBmp(FileName); }
  void Write(const TMtkFont& Font, const std::string& FileName, const std::string&,
             const TByteArray&) const override {
    // SaveToBmp quietly writes nothing for an empty font; here that would pass for success.
    if (Font.Count() == 0) throw EGswError("The font has no glyphs; \"" + FileName + "\" was not written.");
    Font.SaveToBmp(FileName);
  }
};

// Pixtext, written and read with the usual pixel characters as the Font Tools page does.
class TPixtextForm : public TFontFileForm {
 public:
  std::string Name() const override { return "Pixtext text"; }
  std::vector<std::string> Extensions() const override { return {".txt"}; }
  void Read(TMtkFont& Font, const std::string& FileName) const override {
    std::vector<std::string> Lines = LoadTextLines(FileName);
    try {
      Font.LoadFromText(Lines, PixelChars[0], PixelChars[1], PixelChars[2], PixelChars[3]);
    } catch (const EGswError& E) {
      throw EGswError("Cannot import \"" + FileName + "\": " + E.what());
    }
  }
  void Write(const TMtkFont& Font, const std::string& FileName, const std::string&,
             const TByteArray&) const override {
    std::vector<std::string> Lines;
    try {
      Lines = Font.ExportText(PixelChars[0], PixelChars[1], PixelChars[2], PixelChars[3], -1);
    } catch (const EGswError& E) {
      throw EGswError("Cannot save \"" + FileName + "\": " + E.what());
    } catch (const std::bad_alloc&) {
      throw EGswError(NoMemoryText("Cannot save", FileName));
    }
    SaveTextLines(FileName, Lines);
  }
};

}  // namespace

const std::vector<const TFontFileForm*>& FontFileForms() {
  static const TMediatekForm Mediatek;
  static const TStripForm Strip;
  static const TPixtextForm Pixtext;
  static const std::vector<const TFontFileForm*> Forms{&Mediatek, &Strip, &Pixtext};
  return Forms;
}

const TFontFileForm* FormForFile(const std::string& FileName) {
  std::string Ext = std::filesystem::path(FileName).extension().string();
  std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return std::tolower(C); });
  for (const TFontFileForm* Form : FontFileForms()) {
    const auto Exts = Form->Extensions();
    if (std::find(Exts.begin(), Exts.end(), Ext) != Exts.end()) return Form;
  }
  return nullptr;
}

}  // namespace gsw
