/*
 * Tests writing generation options out as a name description and as a binary block.
 * BuildOptionsDescription writes the face, style words, size, "[N pix]" and one bracketed part per
 * checked option. BuildOptionsBlock writes "[FONT_INFO", a ten-byte record, a face-length byte,
 * the face bytes and "]". The tests pin the record's byte order and style bits, and show that
 * unchecked values stay in the block only. Any value outside a byte is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "gswerror.h"
#include "optionsrecord.h"

using namespace gsw;

namespace {

// Kestrel Sans, bold, 16 points, space 8, outline 1, cut with min width 2, 4 colours.
TGenerationOptions KestrelBold() {
  // Worked-example options; all other fields keep their defaults.
  TGenerationOptions Options;
  Options.Font.FaceName = "Kestrel Sans";
  Options.Font.Size = 16;
  Options.Font.Bold = true;
  Options.SpaceWidth = 8;
  Options.Outline = 1;
  Options.ExtraNarrow = true;
  Options.MinWidth = 2;
  return Options;
}

// Truncates each int to a byte, for building expected block contents.
TByteArray Bytes(std::initializer_list<int> Values) {
  TByteArray Result;
  for (int V : Values) Result.push_back(static_cast<uint8_t>(V));
  return Result;
}

}  // namespace

// 19 is the pixel height, written as "[19 pix]".
TEST(OptionsRecord, WorkedExampleDescription) {
  EXPECT_EQ(BuildOptionsDescription(KestrelBold(), 19),
            "Kestrel Sans Bold 16 [19 pix] [Spc 8] [Outline 1] [CutLR MinWidth 2] [4Color VarW]");
}

TEST(OptionsRecord, WorkedExampleBlockBytes) {
  // Record bytes 15 to 19 hold min width, space width, right margin, top cut and bottom cut, as
  // the unchecked-options test below pins down.
  const TByteArray Expected = Bytes({0x5B, 0x46, 0x4F, 0x4E, 0x54, 0x5F, 0x49, 0x4E, 0x46, 0x4F,  // [FONT_INFO
                                     0x01, 0x10, 0x01, 0x01, 0x01, 0x02, 0x08, 0x01, 0x01, 0x01,  // record
                                     0x0C, 0x4B, 0x65, 0x73, 0x74, 0x72, 0x65, 0x6C, 0x20, 0x53,  // N, face
                                     0x61, 0x6E, 0x73, 0x5D});
  EXPECT_EQ(BuildOptionsBlock(KestrelBold()), Expected);
}

TEST(OptionsRecord, TwoColourLeavesTheCutOutButKeepsItsFlag) {
  TGenerationOptions Options = KestrelBold();
  Options.Font.Bold = false;
  Options.Outline = 0;  // the 2-colour type sets the outline to 0 and checks the cut
  Options.FontType = TFontType::Color2;
  // The Color2 description drops the cut and min width and names "[2Color FixW]".
  EXPECT_EQ(BuildOptionsDescription(Options, 17), "Kestrel Sans 16 [17 pix] [Spc 8] [2Color FixW]");
  const TByteArray Block = BuildOptionsBlock(Options);
  EXPECT_EQ(Block[12], 0x00);  // no style
  EXPECT_EQ(Block[13], 0x00);  // outline 0 is still stored
  EXPECT_EQ(Block[14], 0x01);  // cut flag
}

// Styles appear in the name in bit order: Bold 1, Italic 2, Underline 4, StrikeOut 8;
// rfind(prefix, 0) == 0 checks that the description starts with the prefix.
TEST(OptionsRecord, StylesInBitOrder) {
  struct TCase {
    bool Bold, Italic, Underline, StrikeOut;
    const char* Prefix;
    uint8_t Bits;
  };
  const TCase Cases[] = {
      {false, false, false, false, "Face 12 [", 0x00},
      {true, false, false, false, "Face Bold 12 [", 0x01},
      {false, true, false, false, "Face Italic 12 [", 0x02},
      {false, false, true, false, "Face Underline 12 [", 0x04},
      {false, false, false, true, "Face StrikeOut 12 [", 0x08},
      {false, true, false, true, "Face Italic StrikeOut 12 [", 0x0A},
      {true, true, true, true, "Face Bold Italic Underline StrikeOut 12 [", 0x0F},
  };
  for (const TCase& C : Cases) {
    TGenerationOptions Options;
    Options.Font.FaceName = "Face";
    Options.Font.Size = 12;
    Options.Font.Bold = C.Bold;
    Options.Font.Italic = C.Italic;
    Options.Font.Underline = C.Underline;
    Options.Font.StrikeOut = C.StrikeOut;
    const std::string Description = BuildOptionsDescription(Options, 15);
    EXPECT_EQ(Description.rfind(C.Prefix, 0), 0u) << Description;
    EXPECT_EQ(BuildOptionsBlock(Options)[12], C.Bits) << C.Prefix;
  }
}

TEST(OptionsRecord, EveryOptionInOrderAndEveryFlag) {
  TGenerationOptions Options;
  Options.Font.FaceName = "Kestrel Sans";
  Options.Font.Size = 16;
  Options.Outline = 2;
  Options.ExtraNarrow = true;
  Options.MinWidth = 3;
  Options.BackColor2 = true;
  Options.SameWidthNumbers = true;
  Options.RightMarginOn = true;
  Options.RightMargin = 4;
  Options.TopCutOn = true;
  Options.TopCut = 5;
  Options.BottomCutOn = true;
  Options.BottomCut = 6;
  Options.Width4 = true;
  Options.DispInvalidUnicodeChars = true;
  Options.SpaceWidth = 10;
  EXPECT_EQ(BuildOptionsDescription(Options, 21),
            "Kestrel Sans 16 [21 pix] [Spc 10] [Outline 2] [CutLR MinWidth 3] [SameWidthNums] [RightMargin 4] "
            "[TopCut 5] [BottomCut 6] [Width4] [4Color VarW]");
  const TByteArray Block = BuildOptionsBlock(Options);
  // With every flag set, record byte 14 is 0xFF.
  EXPECT_EQ(TByteArray(Block.begin() + 10, Block.begin() + 20), Bytes({1, 16, 0, 2, 0xFF, 3, 10, 4, 5, 6}));
}

// Unchecked margins and cuts, and min width without the cut, leave the description but still fill
// their record bytes.
TEST(OptionsRecord, UncheckedOptionsKeepTheirValuesInTheBlockOnly) {
  TGenerationOptions Options;
  Options.Font.FaceName = "Kestrel Sans";
  Options.MinWidth = 9;
  Options.RightMargin = 7;
  Options.TopCut = 3;
  Options.BottomCut = 4;
  EXPECT_EQ(BuildOptionsDescription(Options, 19), "Kestrel Sans 16 [19 pix] [Spc 8] [4Color VarW]");
  const TByteArray Block = BuildOptionsBlock(Options);
  EXPECT_EQ(TByteArray(Block.begin() + 10, Block.begin() + 20), Bytes({1, 16, 0, 0, 0x00, 9, 8, 7, 3, 4}));
}

// Length is 10 + 10 + 1 + face length + 1: 31 gives 53, 255 gives 277, an empty face 22.
TEST(OptionsRecord, BlockLengthFollowsTheFaceName) {
  TGenerationOptions Options;
  Options.Font.FaceName = std::string(31, 'F');
  const TByteArray Block = BuildOptionsBlock(Options);
  ASSERT_EQ(Block.size(), 53u);
  EXPECT_EQ(Block[20], 31);
  EXPECT_EQ(Block[52], ']');

  Options.Font.FaceName = std::string(255, 'F');
  EXPECT_EQ(BuildOptionsBlock(Options).size(), 277u);
  Options.Font.FaceName.clear();
  EXPECT_EQ(BuildOptionsBlock(Options).size(), 22u);
}

// Any value outside 0 to 255, a face of 256 bytes included, throws EGswError whose message
// contains that value.
TEST(OptionsRecord, ValueOutsideAByteIsRefusedNamingIt) {
  struct TCase {
    void (*Set)(TGenerationOptions&);
    const char* Named;
  };
  const TCase Cases[] = {
      {[](TGenerationOptions& O) { O.Font.Size = 256; }, "256"},
      {[](TGenerationOptions& O) { O.Font.Size = 1000; }, "1000"},
      {[](TGenerationOptions& O) { O.Outline = 256; }, "256"},
      {[](TGenerationOptions& O) { O.MinWidth = -1; }, "-1"},
      {[](TGenerationOptions& O) { O.SpaceWidth = 300; }, "300"},
      {[](TGenerationOptions& O) { O.RightMargin = 256; }, "256"},
      {[](TGenerationOptions& O) { O.TopCut = 256; }, "256"},
      {[](TGenerationOptions& O) { O.BottomCut = -5; }, "-5"},
      {[](TGenerationOptions& O) { O.Font.FaceName = std::string(256, 'F'); }, "256"},
  };
  for (const TCase& C : Cases) {
    TGenerationOptions Options;
    C.Set(Options);
    try {
      BuildOptionsBlock(Options);
      ADD_FAILURE() << "accepted " << C.Named;
    } catch (const EGswError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Named), std::string::npos) << E.what();
    }
  }
  TGenerationOptions Limit;
  Limit.Font.Size = 255;
  // 255 is the largest value accepted, stored at byte 11.
  EXPECT_EQ(BuildOptionsBlock(Limit)[11], 255);
}
