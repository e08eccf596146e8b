#include "fileforms.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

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

}  // namespace

const std::vector<const TFontFileForm*>& FontFileForms() {
  static const TMediatekForm Mediatek;
  static const std::vector<const TFontFileForm*> Forms{&Mediatek};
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
