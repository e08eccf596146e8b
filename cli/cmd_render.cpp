/*
 * Implements the "render" command, which draws a font into a PNG. Without --text it draws a sheet
 * of all glyphs; with --text it lays out the UTF-8 text, finding each character's code through a
 * preset's code map. RunRender checks the font form and the .png ending before reading the font,
 * and refuses a font with no glyphs. Task is updated before drawing and before writing, so memory
 * failures name the file and the step. Encoded re-raises encoding errors so they name OUT.
 */
#include <CLI/CLI.hpp>

#include <memory>

#include "cliutil.h"
#include "commands.h"
#include "conversiontable.h"
#include "fileforms.h"
#include "fontpicture.h"
#include "pngwriter.h"
#include "textutil.h"

namespace gsw::cli {

namespace {

struct TRenderArgs {
  std::string Font;
  std::string Out;
  std::string From;
  std::string Text;
  // The stored option handles let count() tell whether the option was given, so an explicit empty
  // text or a preset of 0 is distinguished from absence.
  CLI::Option* OptText = nullptr;
  int Scale = 1;
  std::string TableFile;
  int32_t Preset = 0;
  CLI::Option* OptPreset = nullptr;
};

// The characters of the preset that --table and --preset name, as generate takes them.
std::vector<uint16_t> PresetCharacters(const TRenderArgs& Args, TMemoryTask& Task) {
  TConversionTable Table;
  // A null preset pointer is passed when --preset was not given, leaving the choice to
  // LoadChosenPreset.
  LoadChosenPreset(Table, Args.TableFile, Args.OptPreset && Args.OptPreset->count() > 0 ? &Args.Preset : nullptr,
                   Task);
  return Table.CharToUnicode;
}

// The picture's bytes; its errors are about the file OUT.
template <class TEncode>
std::string Encoded(const std::string& Out, TEncode Encode) {
  try {
    return Encode();
  } catch (const EGswError& E) {
    throw E.OfFile(Out);
  }
}

int RunRender(const TRenderArgs& Args, TMemoryTask& Task) {
  const TFontFileForm& Form = FontFormOf("render", Args.Font, Args.From, true);
  // The suffix check ignores case, so "A.PNG" passes. A name shorter than four characters is
  // compared as empty and rejected.
  if (AsciiLowerCase(Args.Out.size() >= 4 ? Args.Out.substr(Args.Out.size() - 4) : std::string()) != ".png")
    throw EUsageError("render", "OUT must end in .png, not \"" + Args.Out + "\"");
  const bool WithText = Args.OptText && Args.OptText->count() > 0;
  TMtkFont Font;
  ReadFont(Form, Font, Args.Font);
  // This check comes after reading and before anything is drawn, so OUT is not created for an
  // empty font.
  if (Font.Count() == 0)
    throw EGswError(ShownName(Args.Font, true), "the font has no glyphs; \"" + Args.Out + "\" was not written");
  std::string Png;
  if (WithText) {
    const std::vector<uint16_t> Characters = PresetCharacters(Args, Task);
    const TSampleLayout Layout =
        LayOutSampleText(Font, TCodeMap(Font, Characters), DecodeUtf8(Args.Text), INT32_MAX, INT32_MAX);
    // If the layout has no width or height, the command fails before OUT is touched.
    if (Layout.Width == 0 || Layout.Height == 0)
      throw EGswError(Args.Out, "the text draws no pixels; nothing was written");
    Task = {Args.Out, "draw the picture"};
    // White around the glyphs, as the window's sample text.
    TRgbPicture Picture(Layout.Width, Layout.Height, 0xFFFFFF);
    DrawSampleText(Picture, Font, Layout,
                   Font.BitsPerPixel == 1 ? *TMtkFont::CreatePalette2() : *TMtkFont::CreatePalette4());
    Png = Encoded(Args.Out, [&] { return EncodePng(Picture, Args.Scale); });
  } else {
    Task = {Args.Out, "draw the picture"};
    Png = Encoded(Args.Out, [&] { return EncodePng(TGlyphSheet(Font), Args.Scale); });
  }
  // The PNG bytes are fully built before SavePngFile is called, so a drawing or encoding failure
  // stops before writing begins.
  Task = {Args.Out, "write it"};
  SavePngFile(Args.Out, Png);
  return 0;
}

}  // namespace

void AddRenderCommand(CLI::App& App, TRun& Run) {
  auto Args = std::make_shared<TRenderArgs>();
  CLI::App* Sub = App.add_subcommand("render", "Draw a font as a PNG picture: a sheet of every glyph, or a text");
  Sub->add_option("FONT", Args->Font, "font file to read")->required();
  Sub->add_option("OUT", Args->Out, "PNG file to write")->required();
  AddFormOption(*Sub, Args->From, true, "FONT");
  Args->OptText = Sub->add_option("--text", Args->Text, "draw this text (UTF-8) instead of the sheet of all glyphs");
  Sub->add_option("--scale", Args->Scale, "draw each pixel as N x N pixels (1 to 16, default 1)")
      ->check(CLI::Range(1, MaxPngScale));
  Sub->add_option("--table", Args->TableFile, "conversion table for --text (default: the one shipped with the program)");
  Args->OptPreset = Sub->add_option("--preset", Args->Preset, "preset section number for --text (default: the first)");
  Sub->footer("The sheet shows each glyph in a frame with its code in hexadecimal, in the font view's colours. "
              "--text finds each character's code through the preset (the first code that shows it); a "
              "character without code is an empty frame.");
  Sub->callback([Args, &Run] {
    Run = [Args] {
      // Task first names the font, so failures while reading it name FONT; RunRender later
      // switches Task to OUT.
      TMemoryTask Task{Args->Font};
      return RunNamingMemoryFailures("render", Task, [&] { return RunRender(*Args, Task); });
    };
  });
}

}  // namespace gsw::cli
