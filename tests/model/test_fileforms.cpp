// The file-form list, the one way fonts are read and written, and the one error type.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "fileforms.h"
#include "fonttestutil.h"
#include "gswerror.h"
#include "savefile.h"

using namespace gsw;
using namespace gsw::test;

namespace {

// A stream that cannot tell its size or seek, as a pipe is.
class TPipeBuf : public std::stringbuf {
 public:
  explicit TPipeBuf(const std::string& Text) : std::stringbuf(Text) {}

 protected:
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }
};

void ExpectSameFont(const TMtkFont& A, const TMtkFont& B) {
  ASSERT_EQ(A.Count(), B.Count());
  EXPECT_EQ(A.Height, B.Height);
  EXPECT_EQ(A.BitsPerPixel, B.BitsPerPixel);
  EXPECT_EQ(A.VariableWidth, B.VariableWidth);
  for (int I = 0; I < A.Count(); ++I) EXPECT_TRUE(A.GetGlyph(I)->SamePixels(*B.GetGlyph(I))) << "glyph " << I;
}

}  // namespace

TEST(GswError, ComposesFileAndReason) {
  struct TCase {
    std::string Action, File, Reason, Text;
  };
  const TCase Cases[] = {
      {"", "", "Range check error", "Range check error"},
      {"Cannot read BMP file", "", "the pixel data is truncated", "Cannot read BMP file: the pixel data is truncated"},
      {"", "bad.mtf", "Not a Mediatek FON file.", "bad.mtf: Not a Mediatek FON file."},
      {"Cannot open file", "a b.mtf", "No such file or directory", "Cannot open file \"a b.mtf\": No such file or directory"},
  };
  for (const TCase& C : Cases) {
    const EGswError E(C.Action, C.File, C.Reason);
    EXPECT_EQ(std::string(E.what()), C.Text);
    EXPECT_EQ(E.Action(), C.Action);
    EXPECT_EQ(E.FileName(), C.File);
    EXPECT_EQ(E.Reason(), C.Reason);
  }
  // A reason found in the content gets the file; one that names its file keeps it.
  const EGswError Named = EGswError("Cannot import", "", "rows are missing").OfFile("x.txt");
  EXPECT_EQ(std::string(Named.what()), "Cannot import \"x.txt\": rows are missing");
  EXPECT_EQ(Named.OfFile("other.txt").FileName(), "x.txt");
}

TEST(FileForms, TheListChoosesByExtensionAndId) {
  EXPECT_EQ(FormForFile("a.MTF"), &MediatekForm());
  EXPECT_EQ(FormForFile("dir.d/a.bin"), &MediatekForm());
  EXPECT_EQ(FormForFile("a.Bmp"), &StripForm());
  EXPECT_EQ(FormForFile("a.txt"), &PixtextForm());
  EXPECT_EQ(FormForFile("a.xyz"), nullptr);
  EXPECT_EQ(FormForFile("mtf"), nullptr);
  EXPECT_EQ(FormForFile("a.bmp/"), nullptr);
  EXPECT_EQ(FormForFile("a.bdf"), &BdfForm());
  EXPECT_EQ(KnownExtensions(), ".mtf, .bin, .bmp, .txt, .bdf");
  for (const TFontFileForm* Form : FontFileForms()) {
    SCOPED_TRACE(Form->Id());
    EXPECT_EQ(FormById(Form->Id()), Form);
    // A file form has what its dialogs need; the folder form has no extension.
    EXPECT_EQ(Form->WritesFolder(), Form->Extensions().empty());
    EXPECT_EQ(Form->CanRead(), !Form->OpenFilter().empty());
    EXPECT_EQ(Form->CanWrite() && !Form->WritesFolder(), !Form->SaveFilter().empty());
  }
  EXPECT_EQ(FormById("glyphs"), &GlyphFilesForm());
  EXPECT_EQ(FormById("png"), nullptr);
}

// Every form that reads and writes files gives the font back, from a file and from a
// stream that cannot seek (standard input), and writes the same bytes to both.
TEST(FileForms, EveryFileFormRoundTripsThroughFilesAndStreams) {
  TTempDir Dir("gsw_fileforms");
  for (const int Colours : {4, 2}) {
    TMtkFont Font;
    MakeFont(Font, Colours, 6, Colours == 4 ? std::vector<int>{3, 0, 5, 8} : std::vector<int>{5, 5, 5});
    for (const TFontFileForm* Form : FontFileForms()) {
      if (!Form->CanRead() || !Form->CanWrite()) continue;
      SCOPED_TRACE(Form->Id() + " " + std::to_string(Colours));
      const std::string File = Dir.File("font" + Form->Extensions().front());
      const TWriteReport Report = Form->WriteFile(Font, File, {CreatorTag, {}});
      EXPECT_EQ(Report.FilesWritten, 1);
      TMtkFont FromFile;
      Form->ReadFile(FromFile, File);
      ExpectSameFont(Font, FromFile);

      std::ostringstream Out;
      Form->Write(Font, Out, "-", {CreatorTag, {}});
      EXPECT_EQ(Out.str(), ReadWholeFile(File, {uint64_t{1} << 30, "a test file"}));
      TPipeBuf Pipe(Out.str());
      std::istream In(&Pipe);
      TMtkFont FromStream;
      Form->Read(FromStream, In, "-");
      ExpectSameFont(Font, FromStream);
    }
  }
}

// Every failure is an EGswError that names the file; what the content is wrong with is
// the reason, the reader's own messages included.
TEST(FileForms, FailuresNameTheFileAndTheReason) {
  TTempDir Dir("gsw_fileforms");
  std::ofstream(Dir.File("bad.mtf")) << "not a font at all";
  std::ofstream(Dir.File("bad.bmp")) << "BM, and no more";
  std::ofstream(Dir.File("tall.txt")) << "#F\r\n#C 1\r\n#H 300\r\n";
  struct TCase {
    const TFontFileForm* Form;
    std::string File, Action, ReasonStart;
  };
  const TCase Cases[] = {
      {&MediatekForm(), Dir.File("bad.mtf"), "", "Not a Mediatek FON file."},
      {&StripForm(), Dir.File("bad.bmp"), "Cannot read BMP file", "the file is truncated"},
      {&PixtextForm(), Dir.File("tall.txt"), "Cannot import", "The height 300"},
      {&MediatekForm(), Dir.File("missing.mtf"), "Cannot open file", "No such file"},
      {&PixtextForm(), Dir.Path().string(), "Cannot open file", "Is a directory"},
      {&GlyphFilesForm(), Dir.File("bad.mtf"), "", "folders of glyph bitmaps cannot be read"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    TMtkFont Font;
    try {
      C.Form->ReadFile(Font, C.File);
      ADD_FAILURE() << "no error";
    } catch (const EGswError& E) {
      EXPECT_EQ(E.FileName(), C.File);
      EXPECT_EQ(E.Action(), C.Action);
      EXPECT_EQ(E.Reason().rfind(C.ReasonStart, 0), 0u) << E.Reason();
    }
  }

  // Writing: a font the form refuses, and a font without glyphs, leave the file alone.
  const std::string Kept = Dir.File("kept.mtf");
  std::ofstream(Kept) << "old";
  TMtkFont Wide;
  MakeFont(Wide, 4, 3, {253});
  TMtkFont Empty;
  for (const TMtkFont* Font : {&Wide, &Empty}) {
    try {
      MediatekForm().WriteFile(*Font, Kept, {CreatorTag, {}});
      ADD_FAILURE() << "no error";
    } catch (const EGswError& E) {
      EXPECT_EQ(E.FileName(), Kept);
      EXPECT_NE(std::string(E.what()).find("kept.mtf: "), std::string::npos) << E.what();
    }
    EXPECT_EQ(ReadWholeFile(Kept, MtkFileLimit), "old");
  }
  // The folder form writes no stream.
  std::ostringstream Out;
  TMtkFont Font;
  MakeFont(Font, 4, 3, {2});
  EXPECT_THROW(GlyphFilesForm().Write(Font, Out, "-"), EGswError);
  EXPECT_TRUE(Out.str().empty());
}
