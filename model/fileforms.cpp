/*
 * Implements the five font file forms as function-local singletons, each a TFontFileForm subclass
 * that overrides only the hooks it supports, plus the base class's public read and write calls. A
 * read goes from ReadFile through ReadFileContent and ReadBytes to Decode. A write goes to
 * EncodeToFolder for folder forms; otherwise it builds the whole content in memory through
 * EncodeBytes or Encode, then hands it to SaveFileAtomically. The public calls check CanRead or
 * CanWrite first and turn EGswError and std::bad_alloc into errors that carry the file or stream
 * name. FontFileForms fixes the order in which FormForFile, FormById and KnownExtensions search
 * the forms.
 */
#include "fileforms.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <ostream>
#include <sstream>
#include <system_error>

#include "bdf.h"
#include "bmpcodec.h"
#include "savefile.h"
#include "strip.h"
#include "textfile.h"
#include "textutil.h"

namespace gsw {

namespace {

// Only reinterprets the pointer of the view, so the result is valid only while the string behind
// Text lives.
const uint8_t* AsBytes(std::string_view Text) { return reinterpret_cast<const uint8_t*>(Text.data()); }

// The only form here that overrides EncodeBytes, so WriteFile builds its file without a stream.
// Write to a stream still goes through Encode. Both paths pass the creator text and options block
// from the extras.
class TMediatekForm final : public TFontFileForm {
 public:
  std::string Id() const override { return "mtf"; }
  std::string Name() const override { return "Mediatek fonts"; }
  std::vector<std::string> Extensions() const override { return {".mtf", ".bin"}; }
  std::string OpenFilter() const override {
    return "Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Font File (.mtf)|*.mtf|Binary File (*.bin)|*.bin";
  }
  std::string SaveFilter() const override {
    return "Mediatek Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Mediatek Font File (*.mtf)|*.mtf|Binary File "
           "(*.bin)|*.bin";
  }
  bool CanRead() const override { return true; }
  bool CanWrite() const override { return true; }

 protected:
  TReadLimit ReadLimit() const override { return MtkFileLimit; }
  void Decode(TMtkFont& Font, std::string_view Bytes) const override { Font.LoadFromBuffer(AsBytes(Bytes), Bytes.size()); }
  void Encode(const TMtkFont& Font, std::ostream& Stream, const TWriteExtras& Extras) const override {
    Font.SaveToStream(Stream, Extras.CreatorText, Extras.OptionsBlock);
  }
  // Always succeeds, so WriteFile never falls back to Encode for this form.
  bool EncodeBytes(const TMtkFont& Font, const TWriteExtras& Extras, TByteArray& Bytes) const override {
    Bytes = Font.SaveToBytes(Extras.CreatorText, Extras.OptionsBlock);
    return true;
  }
};

// The glyph strip BMP. Reading gives a 2-colour font from a strip with the 2-colour
// palette whose glyphs fit that type, else a 4-colour compressed font of variable width.
class TStripForm final : public TFontFileForm {
 public:
  std::string Id() const override { return "bmp"; }
  std::string Name() const override { return "glyph strip bitmaps"; }
  std::vector<std::string> Extensions() const override { return {".bmp"}; }
  std::string OpenFilter() const override { return "Bitmap Files (*.bmp)|*.bmp"; }
  std::string SaveFilter() const override { return "Bitmap Files (*.bmp)|*.bmp"; }
  bool CanRead() const override { return true; }
  bool CanWrite() const override { return true; }

 protected:
  TReadLimit ReadLimit() const override { return BmpFileLimit; }
  void Decode(TMtkFont& Font, std::string_view Bytes) const override {
    LoadStripFromMemory(Font, AsBytes(Bytes), Bytes.size());
  }
  // The extras are ignored: the strip has nowhere to carry a creator text or options block.
  void Encode(const TMtkFont& Font, std::ostream& Stream, const TWriteExtras&) const override {
    SaveStripToStream(Font, Stream);
  }
};

// Pixtext, written and read with the usual pixel characters as the Font Tools page does.
class TPixtextForm final : public TFontFileForm {
 public:
  std::string Id() const override { return "txt"; }
  std::string Name() const override { return "Pixtext files"; }
  std::vector<std::string> Extensions() const override { return {".txt"}; }
  std::string OpenFilter() const override { return "Text Files (*.txt)|*.txt"; }
  std::string SaveFilter() const override { return "Text Files (*.txt)|*.txt"; }
  bool CanRead() const override { return true; }
  bool CanWrite() const override { return true; }

 protected:
  TReadLimit ReadLimit() const override { return PixtextFileLimit; }
  // Splitting into lines can run out of memory on a large file, and that failure is reported as a
  // memory error rather than as a rejected import.
  void Decode(TMtkFont& Font, std::string_view Bytes) const override {
    std::vector<std::string> Lines;
    try {
      Lines = SplitTextFile(Bytes);
    } catch (const std::bad_alloc&) {
      throw NoMemoryError("Cannot read file", std::string());
    }
    try {
      // Import errors keep only their reason under "Cannot import" without a file name. ReadBytes
      // then attaches the name through OfFile. Encode uses the same four PixelChars for the four
      // pixel values.
      Font.LoadFromText(Lines, PixelChars[0], PixelChars[1], PixelChars[2], PixelChars[3]);
    } catch (const EGswError& E) {
      throw EGswError("Cannot import", std::string(), E.Reason());
    }
  }
  void Encode(const TMtkFont& Font, std::ostream& Stream, const TWriteExtras&) const override {
    std::vector<std::string> Lines;
    try {
      // Export errors are rethrown the same way, under "Cannot save", for WriteFile or Write to
      // name the file.
      Lines = Font.ExportText(PixelChars[0], PixelChars[1], PixelChars[2], PixelChars[3], -1);
    } catch (const EGswError& E) {
      throw EGswError("Cannot save", std::string(), E.Reason());
    }
    // An empty text would replace the file with nothing worth keeping.
    if (Lines.empty())
      throw EGswError("The font has no glyphs of 2 or 4 colours to write as text; nothing was saved.");
    Stream << JoinTextLines(Lines);
  }
};

// BDF, the X Window System's bitmap font: 2-colour fonts as 1-bit BDF, 4-colour fonts
// with 2 bits per pixel. Any 1-bit BDF reads.
class TBdfForm final : public TFontFileForm {
 public:
  std::string Id() const override { return "bdf"; }
  std::string Name() const override { return "BDF fonts"; }
  std::vector<std::string> Extensions() const override { return {".bdf"}; }
  std::string OpenFilter() const override { return "BDF Fonts (*.bdf)|*.bdf"; }
  std::string SaveFilter() const override { return "BDF Fonts (*.bdf)|*.bdf"; }
  bool CanRead() const override { return true; }
  bool CanWrite() const override { return true; }

 protected:
  TReadLimit ReadLimit() const override { return BdfFileLimit; }
  void Decode(TMtkFont& Font, std::string_view Bytes) const override { LoadBdfFromText(Font, Bytes); }
  void Encode(const TMtkFont& Font, std::ostream& Stream, const TWriteExtras& Extras) const override {
    SaveBdfToStream(Font, Stream, Extras.CreatorText);
  }
};

// One BMP file per glyph, named by the glyph's index, in a folder that is created when
// missing. Glyphs of width 0 get no file: a BMP cannot hold an image without pixels.
class TGlyphFilesForm final : public TFontFileForm {
 public:
  std::string Id() const override { return "glyphs"; }
  std::string Name() const override { return "folders of glyph bitmaps"; }
  std::vector<std::string> Extensions() const override { return {}; }
  bool CanRead() const override { return false; }
  bool CanWrite() const override { return true; }
  bool WritesFolder() const override { return true; }

 protected:
  TReadLimit ReadLimit() const override { return {0, "a folder of glyph bitmaps"}; }
  // An empty Folder means the current directory. Each glyph is saved atomically on its own. An
  // exception from SaveBmpFile ends the loop and no report is returned, but files already written
  // stay.
  TWriteReport EncodeToFolder(const TMtkFont& Font, const std::string& Folder) const override {
    namespace fs = std::filesystem;
    TWriteReport Report;
    const fs::path Dir = Folder.empty() ? fs::path(".") : fs::path(Folder);
    std::error_code Ec;
    // Succeeds without error when the folder already exists. The is_directory check after it
    // catches a path that names something other than a folder.
    fs::create_directories(Dir, Ec);
    // When neither call set an error code, the failure is that the path is not a directory,
    // reported as ENOTDIR.
    if (Ec || !fs::is_directory(Dir, Ec)) throw FileError("Cannot create folder", Folder, Ec ? Ec.value() : ENOTDIR);
    for (int I = 0; I < Font.Count(); ++I) {
      const TBitmap& Glyph = *Font.GetGlyph(I);
      if (Glyph.Empty()) {
        Report.SkippedEmpty.push_back(I);
        continue;
      }
      // The name comes from the glyph's index, for example glyph 7 becomes "00007.bmp" inside Dir.
      SaveBmpFile(Glyph, (Dir / SeparateBmpName(I)).string());
      ++Report.FilesWritten;
    }
    return Report;
  }
};

// For example, the per-glyph form gives "folders of glyph bitmaps cannot be read by this program".
std::string CannotText(const TFontFileForm& Form, const char* Doing) {
  return Form.Name() + " cannot be " + Doing + " by this program";
}

}  // namespace

// The whole file is read before decoding starts, so a missing or oversized file throws before Font
// is touched.
void TFontFileForm::ReadFile(TMtkFont& Font, const std::string& FileName) const {
  ReadBytes(Font, ReadFileContent(FileName), FileName);
}

std::string TFontFileForm::ReadFileContent(const std::string& FileName) const {
  if (!CanRead()) throw EGswError(FileName, CannotText(*this, "read"));
  return ReadWholeFile(FileName, ReadLimit());
}

void TFontFileForm::Read(TMtkFont& Font, std::istream& Stream, const std::string& Name) const {
  ReadBytes(Font, ReadStreamContent(Stream, Name), Name);
}

// The stream reader's errors carry no name, so Name is attached here.
std::string TFontFileForm::ReadStreamContent(std::istream& Stream, const std::string& Name) const {
  if (!CanRead()) throw EGswError(Name, CannotText(*this, "read"));
  try {
    return ReadWholeStream(Stream, ReadLimit());
  } catch (const EGswError& E) {
    throw E.OfFile(Name);
  }
}

// CanRead is checked again because callers may pass bytes they read themselves. Any bad_alloc from
// a decoder becomes a memory error naming the file.
void TFontFileForm::ReadBytes(TMtkFont& Font, std::string_view Bytes, const std::string& Name) const {
  if (!CanRead()) throw EGswError(Name, CannotText(*this, "read"));
  try {
    Decode(Font, Bytes);
  } catch (const EGswError& E) {
    throw E.OfFile(Name);
  } catch (const std::bad_alloc&) {
    throw NoMemoryError("Cannot read file", Name);
  }
}

// Order matters: the capability and empty-font checks come before any folder or file is touched.
// Content is finished in memory before the save, so an encoding failure leaves the existing file
// as it was.
TWriteReport TFontFileForm::WriteFile(const TMtkFont& Font, const std::string& FileName,
                                      const TWriteExtras& Extras) const {
  if (!CanWrite()) throw EGswError(FileName, CannotText(*this, "written"));
  // Writing nothing would replace what stands there with no font at all.
  if (Font.Count() == 0) throw EGswError(FileName, "the font has no glyphs; nothing was written.");
  if (WritesFolder()) {
    try {
      return EncodeToFolder(Font, FileName);
    } catch (const EGswError& E) {
      throw E.OfFile(FileName);
    } catch (const std::bad_alloc&) {
      throw NoMemoryError("Cannot save", FileName);
    }
  }
  std::string Content;
  TByteArray Bytes;
  bool Built = false;
  try {
    // EncodeBytes is tried first; a false return leaves Bytes empty and selects the stream path.
    Built = EncodeBytes(Font, Extras, Bytes);
    if (!Built) {
      std::ostringstream Out;
      Encode(Font, Out, Extras);
      // Catches a stream that failed while being written without any exception being thrown.
      if (!Out) throw EGswError("Cannot save", std::string(), "the content could not be built");
      Content = std::move(Out).str();
    }
  } catch (const EGswError& E) {
    throw E.OfFile(FileName);
  } catch (const std::bad_alloc&) {
    throw NoMemoryError("Cannot save", FileName);
  }
  // The save stands outside the try, so its own errors pass through unchanged. Built decides which
  // of the two buffers holds the content.
  SaveFileAtomically(FileName, Built ? std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size())
                                     : std::string_view(Content));
  // One file written and no glyph skipped.
  return {1, {}};
}

// Encode writes straight onto Stream, so a form must refuse a font before writing to it. Folder
// forms are refused because they have no single stream content.
void TFontFileForm::Write(const TMtkFont& Font, std::ostream& Stream, const std::string& Name,
                          const TWriteExtras& Extras) const {
  if (!CanWrite() || WritesFolder()) throw EGswError(Name, CannotText(*this, "written to a stream"));
  if (Font.Count() == 0) throw EGswError(Name, "the font has no glyphs; nothing was written.");
  try {
    Encode(Font, Stream, Extras);
  } catch (const EGswError& E) {
    throw E.OfFile(Name);
  } catch (const std::bad_alloc&) {
    throw NoMemoryError("Cannot save", Name);
  }
}

// The default hooks refuse with CannotText, so a form overrides only what it supports.
void TFontFileForm::Decode(TMtkFont&, std::string_view) const { throw EGswError(CannotText(*this, "read")); }

// Returning false makes WriteFile use Encode.
bool TFontFileForm::EncodeBytes(const TMtkFont&, const TWriteExtras&, TByteArray&) const { return false; }

void TFontFileForm::Encode(const TMtkFont&, std::ostream&, const TWriteExtras&) const {
  throw EGswError(CannotText(*this, "written to a stream"));
}

TWriteReport TFontFileForm::EncodeToFolder(const TMtkFont&, const std::string&) const {
  throw EGswError(CannotText(*this, "written to a folder"));
}

// Order decides which form FormForFile returns for a shared extension and the order
// KnownExtensions lists them in. Since the per-glyph form has no extensions, the text is ".mtf,
// .bin, .bmp, .txt, .bdf".
const std::vector<const TFontFileForm*>& FontFileForms() {
  static const std::vector<const TFontFileForm*> Forms{&MediatekForm(), &StripForm(), &PixtextForm(), &BdfForm(),
                                                       &GlyphFilesForm()};
  return Forms;
}

// Each form is built on its first use, and C++ makes that first initialisation thread-safe.
const TFontFileForm& MediatekForm() {
  static const TMediatekForm Form;
  return Form;
}

const TFontFileForm& StripForm() {
  static const TStripForm Form;
  return Form;
}

const TFontFileForm& PixtextForm() {
  static const TPixtextForm Form;
  return Form;
}

const TFontFileForm& BdfForm() {
  static const TBdfForm Form;
  return Form;
}

const TFontFileForm& GlyphFilesForm() {
  static const TGlyphFilesForm Form;
  return Form;
}

const TFontFileForm* FormForFile(const std::string& FileName) {
  // Lower-cased so "FONT.MTF" finds ".mtf". A name without an extension gives "", which no form
  // lists, so the result is nullptr.
  const std::string Ext = AsciiLowerCase(std::filesystem::path(FileName).extension().string());
  for (const TFontFileForm* Form : FontFileForms()) {
    const auto Exts = Form->Extensions();
    if (std::find(Exts.begin(), Exts.end(), Ext) != Exts.end()) return Form;
  }
  return nullptr;
}

// Exact, case-sensitive comparison with Id().
const TFontFileForm* FormById(std::string_view Id) {
  for (const TFontFileForm* Form : FontFileForms())
    if (Form->Id() == Id) return Form;
  return nullptr;
}

std::string KnownExtensions() {
  std::string Text;
  for (const TFontFileForm* Form : FontFileForms())
    for (const std::string& Ext : Form->Extensions()) Text += (Text.empty() ? "" : ", ") + Ext;
  return Text;
}

// The precision in "%.5d" pads with zeros to at least five digits: 42 gives "00042.bmp", 123456
// gives "123456.bmp". Twenty-four bytes hold any int with its sign.
std::string SeparateBmpName(int Index) {
  char Name[24];
  std::snprintf(Name, sizeof Name, "%.5d.bmp", Index);
  return Name;
}

}  // namespace gsw
