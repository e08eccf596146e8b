// The glyph editor's commands and undo stack, as tables of commands with the pixels and
// undo states each leaves.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "glyphedit.h"

using namespace gsw;

namespace {

// Rows of palette indexes as digits, rows separated by "/": "131/111".
TBitmap Picture(const std::string& Rows) {
  // Starting with one empty row lets the characters before the first '/' land in row 0.
  std::vector<std::string> Lines(1);
  for (char C : Rows) {
    if (C == '/')
      Lines.emplace_back();
    else
      Lines.back() += C;
  }
  // The width comes from the first row and the height from the number of rows.
  TBitmap Bitmap(static_cast<int>(Lines[0].size()), static_cast<int>(Lines.size()));
  for (size_t Y = 0; Y < Lines.size(); ++Y)
    for (size_t X = 0; X < Lines[Y].size(); ++X)
      Bitmap.SetPixel(static_cast<int>(X), static_cast<int>(Y), static_cast<uint8_t>(Lines[Y][X] - '0'));
  return Bitmap;
}

// Inverse of Picture: a 3x2 bitmap of indexes 1 and 3 reads back as "131/111".
std::string Rows(const TBitmap& Bitmap) {
  std::string Text;
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    if (Y > 0) Text += '/';
    for (int X = 0; X < Bitmap.Width(); ++X) Text += static_cast<char>('0' + Bitmap.Pixel(X, Y));
  }
  // A glyph of width 0 keeps its rows.
  if (Bitmap.Width() == 0) Text = std::string(static_cast<size_t>(std::max(0, Bitmap.Height() - 1)), '/');
  return Text;
}

// A 4-colour compressed font (background 1, text 3), or a 2-colour one (0 and 1).
void MakeFont(TMtkFont& Font, bool TwoColour, const std::vector<std::string>& Glyphs) {
  // Clearing first lets a test rebuild the same font in place, as the paste and reset tests do
  // after taking a copy.
  Font.Clear();
  // The 2-colour form is uncompressed, 1 bit per pixel and fixed width; the other is compressed, 2
  // bits and variable width. Height 2 matches the two-row pictures of every table case.
  Font.Compression = TwoColour ? 0 : 1;
  Font.BitsPerPixel = TwoColour ? 1 : 2;
  Font.VariableWidth = !TwoColour;
  Font.Height = 2;
  for (const std::string& G : Glyphs) {
    TBitmap B = Picture(G);
    B.SetPalette(TwoColour ? TMtkFont::CreatePalette2() : TMtkFont::CreatePalette4());
    // The pad value is the background index of each form: 0 for 2-colour, 1 for 4-colour.
    Font.AddGlyph(B, TwoColour ? 0 : 1);
  }
}

// One command applied to the editor, followed by the state expected right after it.
struct TStep {
  std::function<int(TGlyphEdits&)> Do;
  // Undo and Redo give -1 when there is nothing to undo or redo, as the tables show.
  int Result;  // a command's true/false as 1/0; Undo and Redo their glyph's code
  int Code;    // the glyph to look at
  std::string Pixels;
  bool CanUndo;
  bool CanRedo;
  bool Modified;
  // The count that EditedGlyphs reports after the step.
  int Edited;
};

struct TCase {
  const char* Name;
  bool TwoColour;
  std::vector<std::string> Glyphs;
  std::vector<TStep> Steps;
};

// Wraps a command returning bool so that every step has the same int signature; true becomes 1 and
// false 0.
template <class F>
std::function<int(TGlyphEdits&)> Cmd(F Body) {
  return [Body](TGlyphEdits& E) { return static_cast<int>(Body(E)); };
}

const auto Undo = [](TGlyphEdits& E) { return E.Undo(); };
const auto Redo = [](TGlyphEdits& E) { return E.Redo(); };
// MarkSaved makes the current place in the undo stack the unmodified state. Returning 1 lets Save
// share the step signature.
const auto Save = [](TGlyphEdits& E) {
  E.MarkSaved();
  return 1;
};

// Built once, on first call. In the stroke case, the pencil's last argument true continues the
// current stroke, so steps 1 to 3 form one undo step and step 4 another: the first Undo gives
// "331/112", the second "111/111". In the saved-state case, undoing back past the save makes
// Modified true again, with glyph 0 counted as edited.
const std::vector<TCase>& Cases() {
  static const std::vector<TCase> All = {
      {"pencil, undo, redo",
       false,
       {"131/111"},
       {
           {Cmd([](auto& E) { return E.Pencil(0, 0, 0, 3); }), 1, 0, "331/111", true, false, true, 1},
           {Undo, 0, 0, "131/111", false, true, false, 0},
           {Redo, 0, 0, "331/111", true, false, true, 1},
           {Undo, 0, 0, "131/111", false, true, false, 0},
           {Undo, -1, 0, "131/111", false, true, false, 0},
       }},
      {"a stroke is one step; a new stroke is another",
       false,
       {"111/111"},
       {
           {Cmd([](auto& E) { return E.Pencil(0, 0, 0, 3); }), 1, 0, "311/111", true, false, true, 1},
           {Cmd([](auto& E) { return E.Pencil(0, 1, 0, 3, true); }), 1, 0, "331/111", true, false, true, 1},
           {Cmd([](auto& E) { return E.Pencil(0, 2, 1, 2, true); }), 1, 0, "331/112", true, false, true, 1},
           {Cmd([](auto& E) { return E.Pencil(0, 2, 0, 0); }), 1, 0, "330/112", true, false, true, 1},
           {Undo, 0, 0, "331/112", true, true, true, 1},
           {Undo, 0, 0, "111/111", false, true, false, 0},
       }},
      {"a stroke does not continue across an undo or another glyph",
       false,
       {"111/111", "111/111"},
       {
           {Cmd([](auto& E) { return E.Pencil(0, 0, 0, 3); }), 1, 0, "311/111", true, false, true, 1},
           {Cmd([](auto& E) { return E.Pencil(1, 0, 0, 3, true); }), 1, 1, "311/111", true, false, true, 2},
           {Undo, 1, 1, "111/111", true, true, true, 1},
           {Cmd([](auto& E) { return E.Pencil(0, 1, 1, 3, true); }), 1, 0, "311/131", true, false, true, 1},
           {Undo, 0, 0, "311/111", true, true, true, 1},
       }},
      {"what changes nothing is not recorded",
       false,
       {"131/111"},
       {
           {Cmd([](auto& E) { return E.Pencil(0, 1, 0, 3); }), 0, 0, "131/111", false, false, false, 0},
           {Cmd([](auto& E) { return E.Pencil(0, 3, 0, 3); }), 0, 0, "131/111", false, false, false, 0},
           {Cmd([](auto& E) { return E.Pencil(0, 0, -1, 3); }), 0, 0, "131/111", false, false, false, 0},
           {Cmd([](auto& E) { return E.Pencil(5, 0, 0, 3); }), 0, 0, "131/111", false, false, false, 0},
           {Cmd([](auto& E) { return E.FloodFill(0, 1, 0, 3); }), 0, 0, "131/111", false, false, false, 0},
           {Cmd([](auto& E) { return E.Clear(-1); }), 0, 0, "131/111", false, false, false, 0},
           {Cmd([](auto& E) { return E.Shift(0, 2, 0); }), 0, 0, "131/111", false, false, false, 0},
           {Redo, -1, 0, "131/111", false, false, false, 0},
       }},
      {"flood fill takes the 4-connected area only",
       false,
       {"313/131"},
       {
           {Cmd([](auto& E) { return E.FloodFill(0, 1, 0, 2); }), 1, 0, "323/131", true, false, true, 1},
           {Cmd([](auto& E) { return E.FloodFill(0, 0, 1, 0); }), 1, 0, "323/031", true, false, true, 1},
           {Undo, 0, 0, "323/131", true, true, true, 1},
           {Cmd([](auto& E) { return E.FloodFill(0, 0, 0, 1); }), 1, 0, "123/131", true, false, true, 1},
           {Cmd([](auto& E) { return E.FloodFill(0, 1, 1, 2); }), 1, 0, "123/121", true, false, true, 1},
       }},
      {"clear and shift in four directions",
       false,
       {"131/111"},
       {
           {Cmd([](auto& E) { return E.Shift(0, 1, 0); }), 1, 0, "113/111", true, false, true, 1},
           {Cmd([](auto& E) { return E.Shift(0, 0, 1); }), 1, 0, "111/113", true, false, true, 1},
           {Cmd([](auto& E) { return E.Shift(0, -1, 0); }), 1, 0, "111/131", true, false, true, 1},
           {Cmd([](auto& E) { return E.Shift(0, 0, -1); }), 1, 0, "131/111", true, false, true, 1},
           {Cmd([](auto& E) { return E.Shift(0, 0, -1); }), 1, 0, "111/111", true, false, true, 1},
           {Undo, 0, 0, "131/111", true, true, true, 1},
           {Cmd([](auto& E) { return E.Clear(0); }), 1, 0, "111/111", true, false, true, 1},
           {Cmd([](auto& E) { return E.Clear(0); }), 0, 0, "111/111", true, false, true, 1},
       }},
      {"columns at either edge, down to width 0 and back",
       false,
       {"132/111"},
       {
           {Cmd([](auto& E) { return E.AddColumn(0, TEdge::Left); }), 1, 0, "1132/1111", true, false, true, 1},
           {Cmd([](auto& E) { return E.RemoveColumn(0, TEdge::Right); }), 1, 0, "113/111", true, false, true, 1},
           {Cmd([](auto& E) { return E.RemoveColumn(0, TEdge::Left); }), 1, 0, "13/11", true, false, true, 1},
           {Cmd([](auto& E) { return E.RemoveColumn(0, TEdge::Left); }), 1, 0, "3/1", true, false, true, 1},
           {Cmd([](auto& E) { return E.RemoveColumn(0, TEdge::Right); }), 1, 0, "/", true, false, true, 1},
           {Cmd([](auto& E) { return E.RemoveColumn(0, TEdge::Right); }), 0, 0, "/", true, false, true, 1},
           {Cmd([](auto& E) { return E.AddColumn(0, TEdge::Right); }), 1, 0, "1/1", true, false, true, 1},
           {Undo, 0, 0, "/", true, true, true, 1},
           {Undo, 0, 0, "3/1", true, true, true, 1},
       }},
      {"copy and paste between codes",
       false,
       {"1313/1111", "111/111", "1/1"},
       {
           {Cmd([](auto& E) { return E.Paste(1); }), 0, 1, "111/111", false, false, false, 0},
           {Cmd([](auto& E) { return E.Copy(0); }), 1, 1, "111/111", false, false, false, 0},
           {Cmd([](auto& E) { return E.Paste(1); }), 1, 1, "1313/1111", true, false, true, 1},
           {Cmd([](auto& E) { return E.Paste(2); }), 1, 2, "1313/1111", true, false, true, 2},
           {Undo, 2, 2, "1/1", true, true, true, 1},
           {Undo, 1, 1, "111/111", false, true, false, 0},
           {Redo, 1, 1, "1313/1111", true, true, true, 1},
       }},
      {"the saved state",
       false,
       {"111/111", "111/111"},
       {
           {Cmd([](auto& E) { return E.Pencil(0, 0, 0, 3); }), 1, 0, "311/111", true, false, true, 1},
           {Save, 1, 0, "311/111", true, false, false, 0},
           {Cmd([](auto& E) { return E.Pencil(1, 0, 0, 3); }), 1, 1, "311/111", true, false, true, 1},
           {Undo, 1, 1, "111/111", true, true, false, 0},
           {Undo, 0, 0, "111/111", false, true, true, 1},
           // A new step drops the way back to the saved state: modified from now on, and
           // glyph 0 still counts.
           {Cmd([](auto& E) { return E.Pencil(1, 1, 1, 2); }), 1, 1, "111/121", true, false, true, 2},
           {Undo, 1, 1, "111/111", false, true, true, 2},
           {Save, 1, 1, "111/111", false, true, false, 0},
           {Redo, 1, 1, "111/121", true, false, true, 1},
       }},
      {"a 2-colour font paints its own background",
       true,
       {"010/000"},
       {
           {Cmd([](auto& E) { return E.Shift(0, 0, 1); }), 1, 0, "000/010", true, false, true, 1},
           {Cmd([](auto& E) { return E.Clear(0); }), 1, 0, "000/000", true, false, true, 1},
           {Cmd([](auto& E) { return E.AddColumn(0, TEdge::Left); }), 1, 0, "0000/0000", true, false, true, 1},
       }},
  };
  return All;
}

}  // namespace

// Each case gets a fresh font and editor. After every step, the step's result is compared with
// what the glyph at Code shows, with CanUndo, CanRedo, Modified and EditedGlyphs.
TEST(GlyphEdits, CommandTable) {
  for (const TCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    TMtkFont Font;
    MakeFont(Font, C.TwoColour, C.Glyphs);
    TGlyphEdits Edits(Font);
    for (size_t I = 0; I < C.Steps.size(); ++I) {
      SCOPED_TRACE("step " + std::to_string(I + 1));
      const TStep& S = C.Steps[I];
      EXPECT_EQ(S.Do(Edits), S.Result);
      // Code selects the glyph to read, since an Undo or Redo may change a different glyph from
      // the one the previous command changed.
      EXPECT_EQ(Rows(*Font.GetGlyph(S.Code)), S.Pixels);
      EXPECT_EQ(Edits.CanUndo(), S.CanUndo);
      EXPECT_EQ(Edits.CanRedo(), S.CanRedo);
      EXPECT_EQ(Edits.Modified(), S.Modified);
      EXPECT_EQ(Edits.EditedGlyphs(), S.Edited);
    }
  }
}

// AddColumn returns false once the glyph reaches the width limit of its form, which ends the loop:
// compressed fonts stop at MaxCompressedWidth and 2-colour ones at MaxGlyphWidth.
TEST(GlyphEdits, WidthStaysWithinTheForm) {
  struct TLimit {
    bool TwoColour;
    int Limit;
  };
  for (const TLimit L : {TLimit{false, MaxCompressedWidth}, TLimit{true, MaxGlyphWidth}}) {
    TMtkFont Font;
    MakeFont(Font, L.TwoColour, {"1/1"});
    TGlyphEdits Edits(Font);
    EXPECT_EQ(Edits.MaxWidth(), L.Limit);
    while (Edits.AddColumn(0, TEdge::Right)) {
    }
    EXPECT_EQ(Font.GetGlyph(0)->Width(), L.Limit);
    // The refused final AddColumn records nothing, so the last step is still the one that widened
    // the glyph.
    EXPECT_TRUE(Edits.LastStepChangedWidth());
  }
}

TEST(GlyphEdits, PasteRefusesWhatTheTargetCannotHold) {
  // The copied glyph outlives a regenerated font, whose type or height may differ.
  struct TCase {
    const char* Name;
    bool TwoColour;
    std::vector<std::string> Glyphs;
    bool Pasted;
  };
  const TCase Cases[] = {
      {"4-colour, same height", false, {"11/11"}, true},
      {"2-colour: index 3 has no place", true, {"00/00"}, false},
      {"another height", false, {"11/11/11"}, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMtkFont Font;
    // The copied glyph "31/11" uses index 3 and is two rows high; the font is then rebuilt as each
    // case requires.
    MakeFont(Font, false, {"31/11"});
    TGlyphEdits Edits(Font);
    ASSERT_TRUE(Edits.Copy(0));
    MakeFont(Font, C.TwoColour, C.Glyphs);
    // Reset drops the steps that refer to the glyphs of the replaced font, while the copy is kept.
    Edits.Reset();
    const std::string Before = Rows(*Font.GetGlyph(0));
    // A 2-colour target has no place for index 3, and a 3-row target differs from the 2-row copy,
    // so only the first case pastes. A refused paste leaves the pixels alone and records no step.
    EXPECT_EQ(Edits.Paste(0), C.Pasted);
    EXPECT_EQ(Rows(*Font.GetGlyph(0)), C.Pasted ? "31/11" : Before);
    EXPECT_EQ(Edits.CanUndo(), C.Pasted);
  }
}

TEST(GlyphEdits, PasteKeepsTheTargetPaletteAndTakesThePadValue) {
  TMtkFont Font;
  MakeFont(Font, false, {"31/11", "11/11"});
  // Glyph 0 gets pad value 0, unlike glyph 1's 1, so the test can see whether the pad value
  // travels with the paste.
  Font.Glyphs->SetPadValue(0, 0);
  TGlyphEdits Edits(Font);
  const TPaletteRef Palette = Font.GetGlyph(1)->Palette();
  ASSERT_TRUE(Edits.Copy(0));
  ASSERT_TRUE(Edits.Paste(1));
  EXPECT_EQ(Font.GetPadValue(1), 0);
  // The pixels and the pad value come from the copy, but the target keeps its own palette object.
  EXPECT_EQ(Font.GetGlyph(1)->Palette(), Palette);
  // Undo returns the changed glyph's code, 1, and restores its pad value of 1.
  EXPECT_EQ(Edits.Undo(), 1);
  EXPECT_EQ(Font.GetPadValue(1), 1);
}

TEST(GlyphEdits, ResetForgetsTheStepsOfAReplacedFont) {
  TMtkFont Font;
  MakeFont(Font, false, {"11/11", "11/11"});
  TGlyphEdits Edits(Font);
  // The step touches glyph 1, which the rebuilt one-glyph font no longer has; after Reset the
  // stack is empty and Undo gives -1.
  ASSERT_TRUE(Edits.Pencil(1, 0, 0, 3));
  MakeFont(Font, false, {"11/11"});
  Edits.Reset();
  EXPECT_FALSE(Edits.CanUndo());
  EXPECT_FALSE(Edits.Modified());
  EXPECT_EQ(Edits.Undo(), -1);
}
