#pragma once
// The file forms a whole font is read from and written to: the only way a font file is
// read or written. The CLI, the Font Tools page, drag and drop and the per-glyph export
// all go through this list, so a new form is one class here and works everywhere.
//
// Each form decodes and encodes bytes; the file-name calls on top read the whole file
// within the form's limit, or save it atomically (savefile.h). Every failure is an
// EGswError that names the file (or the stream's name) and the reason.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "mtkfont.h"
#include "readlimit.h"

namespace gsw {

// What a write adds to the glyphs where the form can carry it (Mediatek fonts do).
struct TWriteExtras {
  std::string CreatorText;
  TByteArray OptionsBlock;
};

// What a write did: the files it wrote and the glyphs it wrote no file for.
struct TWriteReport {
  int FilesWritten = 0;
  std::vector<int> SkippedEmpty;  // per-glyph files: glyphs of width 0 have none
};

class TFontFileForm {
 public:
  virtual ~TFontFileForm() = default;

  // The short name for the command line: "mtf", "bmp", "txt", "bdf", "glyphs".
  virtual std::string Id() const = 0;
  // What its files are, in the plural, as a sentence names them: "Mediatek fonts".
  virtual std::string Name() const = 0;
  // Lower case, with the dot, the usual one first; none for a form written to a folder.
  virtual std::vector<std::string> Extensions() const = 0;
  // The open and save dialogs' filters, "Description|patterns" pairs joined by "|",
  // without the "All Files" entry; empty when the form cannot be read or written.
  virtual std::string OpenFilter() const { return {}; }
  virtual std::string SaveFilter() const { return {}; }

  virtual bool CanRead() const = 0;
  virtual bool CanWrite() const = 0;
  // True when a write names a folder and puts files into it; such a form is not written
  // to a stream.
  virtual bool WritesFolder() const { return false; }

  // Replaces Font's content with the font in the file. A file that cannot be read leaves
  // Font unchanged; content the form rejects leaves Font as the form's decoder says
  // (the Mediatek reader leaves it without glyphs, a Pixtext import as it was).
  void ReadFile(TMtkFont& Font, const std::string& FileName) const;
  // The whole content of a file of this form (ReadWholeFile within the form's limit),
  // for ReadBytes and for tools that show the raw layout beside the font.
  std::string ReadFileContent(const std::string& FileName) const;
  // The same from a stream, read to its end; Name stands for it in messages.
  void Read(TMtkFont& Font, std::istream& Stream, const std::string& Name) const;
  std::string ReadStreamContent(std::istream& Stream, const std::string& Name) const;
  // The same from the bytes of a file already read.
  void ReadBytes(TMtkFont& Font, std::string_view Bytes, const std::string& Name) const;

  // Writes Font to FileName (a folder for WritesFolder forms). A font without glyphs, a
  // font the form refuses and a failed write leave whatever stood at FileName as it was.
  TWriteReport WriteFile(const TMtkFont& Font, const std::string& FileName, const TWriteExtras& Extras = {}) const;
  // Writes the file's content to Stream; Name stands for it in messages. Nothing is
  // written when the font is refused.
  void Write(const TMtkFont& Font, std::ostream& Stream, const std::string& Name,
             const TWriteExtras& Extras = {}) const;

 protected:
  // The most bytes a file of this form can hold; a read stops there with an error.
  virtual TReadLimit ReadLimit() const = 0;
  // Decodes the content of a file into Font. Throws EGswError without a file name.
  virtual void Decode(TMtkFont& Font, std::string_view Bytes) const;
  // Encodes Font, which has glyphs, onto Stream. Throws EGswError without a file name
  // before anything is written when the form cannot hold the font.
  virtual void Encode(const TMtkFont& Font, std::ostream& Stream, const TWriteExtras& Extras) const;
  // The same as Encode onto an empty stream, into Bytes, for forms that build their
  // content faster without a stream; false (Bytes untouched) for the others.
  virtual bool EncodeBytes(const TMtkFont& Font, const TWriteExtras& Extras, TByteArray& Bytes) const;
  // Writes Font, which has glyphs, into Folder for WritesFolder forms.
  virtual TWriteReport EncodeToFolder(const TMtkFont& Font, const std::string& Folder) const;
};

// Every form, those that read first.
const std::vector<const TFontFileForm*>& FontFileForms();
// The form whose extension FileName has (case ignored); nullptr when none.
const TFontFileForm* FormForFile(const std::string& FileName);
// The form of that Id; nullptr when none.
const TFontFileForm* FormById(std::string_view Id);

// The forms by name, for commands that offer one of them.
const TFontFileForm& MediatekForm();
const TFontFileForm& StripForm();
const TFontFileForm& PixtextForm();
const TFontFileForm& BdfForm();
const TFontFileForm& GlyphFilesForm();

// The extensions of the file forms, as ".mtf, .bin, .bmp, .txt, .bdf".
std::string KnownExtensions();

// The file name the per-glyph form gives glyph Index: five digits or more, ".bmp".
std::string SeparateBmpName(int Index);

}  // namespace gsw
