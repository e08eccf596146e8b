#include "cliutil.h"

#include <filesystem>
#include <iostream>

#include "bmpcodec.h"
#include "fileforms.h"

namespace gsw::cli {

namespace {

// Collects the reader's messages while it runs and restores the previous handler.
class TErrorCapture {
 public:
  explicit TErrorCapture(TMtkFont& Font) : FFont(Font), FSaved(std::move(Font.OnShowError)) {
    FFont.OnShowError = [this](const std::string& Message) {
      if (FMessage.empty()) FMessage = Message;
    };
  }
  ~TErrorCapture() { FFont.OnShowError = std::move(FSaved); }
  TErrorCapture(const TErrorCapture&) = delete;
  TErrorCapture& operator=(const TErrorCapture&) = delete;
  const std::string& Message() const { return FMessage; }

 private:
  TMtkFont& FFont;
  TErrorHandler FSaved;
  std::string FMessage;
};

}  // namespace

std::string WithFileName(const std::string& FileName, const std::string& Message) {
  if (Message.find("\"" + FileName + "\"") != std::string::npos) return Message;
  return FileName + ": " + Message;
}

void LoadFontFile(TMtkFont& Font, const std::string& FileName) {
  const TFontFileForm* Form = FormForFile(FileName);
  if (!Form) throw EGswError(UnknownFormText(FileName));
  TErrorCapture Capture(Font);
  try {
    Form->Read(Font, FileName);
  } catch (const EGswError& E) {
    throw EGswError(WithFileName(FileName, E.what()));
  }
  if (!Capture.Message().empty()) throw EGswError(WithFileName(FileName, Capture.Message()));
}

std::string NoGlyphsText(const std::string& FileName) {
  const std::string Plain = "the font has no glyphs";
  if (FormForFile(FileName) != FormForFile("strip.bmp")) return Plain;
  // The strip import takes only 8-bit BMPs and leaves the font empty for any other.
  try {
    const int Depth = LoadBmpFile(FileName).BitsPerPixel;
    if (Depth == 0) return "the BMP holds a JPEG or PNG image, not an 8-bit glyph strip, so " + Plain;
    if (Depth != 8) return "it is a " + std::to_string(Depth) + "-bit BMP, not an 8-bit glyph strip, so " + Plain;
  } catch (const EGswError&) {
  }
  return Plain;
}

void LoadMtkBuffer(TMtkFont& Font, const std::string& FileName, const std::string& Bytes) {
  TErrorCapture Capture(Font);
  Font.LoadFromBuffer(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
  if (!Capture.Message().empty()) throw EGswError(WithFileName(FileName, Capture.Message()));
}

void SaveFontFile(const TMtkFont& Font, const std::string& FileName, const TByteArray& OptionsBlock) {
  const TFontFileForm* Form = FormForFile(FileName);
  if (!Form) throw EGswError(UnknownFormText(FileName));
  if (Font.Count() == 0) throw EGswError(WithFileName(FileName, "the font has no glyphs; nothing was written."));
  // A failed write creates nothing, so nothing is removed here: what stands at the
  // path (a dangling link, a file made meanwhile) is not this save's to remove.
  try {
    Form->Write(Font, FileName, CreatorTag, OptionsBlock);
  } catch (const EGswError& E) {
    throw EGswError(WithFileName(FileName, E.what()));
  }
}

std::string KnownExtensions() {
  std::string Text;
  for (const TFontFileForm* Form : FontFileForms())
    for (const std::string& Ext : Form->Extensions()) Text += (Text.empty() ? "" : ", ") + Ext;
  return Text;
}

std::string UnknownFormText(const std::string& FileName) {
  return "\"" + FileName + "\": unknown font file extension (known: " + KnownExtensions() + ")";
}

int UsageError(const std::string& Message, const std::string& Usage) {
  std::cerr << "glyphsmithwerk-cli: " << Message << "\n" << "usage: " << Usage << "\n";
  return 2;
}

int Failure(const std::string& Message) {
  std::cerr << Message << "\n";
  return 1;
}

}  // namespace gsw::cli
