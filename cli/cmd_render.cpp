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

constexpr const char* RenderUsage = "glyphsmithwerk-cli render FONT OUT.png [--text TEXT] [--scale N]";

struct TRenderArgs {
  std::string Font;
  std::string Out;
  std::string Text;
  CLI::Option* OptText = nullptr;
  int Scale = 1;
  std::string TableFile;
  int32_t Preset = 0;
  CLI::Option* OptPreset = nullptr;
};

// The characters of the preset that --table and --preset name: the shipped table and its
// first preset unless given, as generate takes them.
std::vector<uint16_t> PresetCharacters(const TRenderArgs& Args, TMemoryTask& Task) {
  TConversionTable Table;
  const std::string TableFile = Args.TableFile.empty() ? DefaultTableFileName() : Args.TableFile;
  if (TableFile.empty())
    throw EGswError("No conversion table glyphsmithwerk.ini found beside the program or installed; give one with --table");
  Task = {TableFile, "read it"};
  try {
    LoadConversionTable(Table, TableFile);
  } catch (const EGswError& E) {
    throw E.OfFile(TableFile);
  }
  if (Table.PresetSections.Count() == 0) throw EGswError("The conversion table \"" + TableFile + "\" has no presets");
  int32_t Section = Table.PresetSections[0];
  if (Args.OptPreset && Args.OptPreset->count() > 0) {
    bool Found = false;
    for (int I = 0; I < Table.PresetSections.Count(); ++I) Found = Found || Table.PresetSections[I] == Args.Preset;
    if (!Found)
      throw EGswError("The conversion table \"" + TableFile + "\" has no preset " + std::to_string(Args.Preset));
    Section = Args.Preset;
  }
  try {
    LoadPreset(Table, Section);
  } catch (const EGswError& E) {
    throw EGswError(TableFile, "preset " + std::to_string(Section) + ": " + E.what());
  }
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
  int Exit = 0;
  const TFontFileForm* Form = FormOrUsageError(Args.Font, true, RenderUsage, Exit);
  if (!Form) return Exit;
  if (AsciiLowerCase(Args.Out.size() >= 4 ? Args.Out.substr(Args.Out.size() - 4) : std::string()) != ".png")
    return UsageError("render writes PNG pictures; OUT must end in .png, not \"" + Args.Out + "\"", RenderUsage);
  const bool WithText = Args.OptText && Args.OptText->count() > 0;
  try {
    TMtkFont Font;
    Form->ReadFile(Font, Args.Font);
    if (Font.Count() == 0)
      return Failure(EGswError(Args.Font, "the font has no glyphs; \"" + Args.Out + "\" was not written."));
    std::string Png;
    if (WithText) {
      const std::vector<uint16_t> Characters = PresetCharacters(Args, Task);
      const TSampleLayout Layout =
          LayOutSampleText(Font, TCodeMap(Font, Characters), DecodeUtf8(Args.Text), INT32_MAX, INT32_MAX);
      if (Layout.Width == 0 || Layout.Height == 0)
        return Failure(EGswError(Args.Out, "the text draws no pixels; nothing was written."));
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
    Task = {Args.Out, "write it"};
    SavePngFile(Args.Out, Png);
  } catch (const EGswError& E) {
    return Failure(E);
  }
  return 0;
}

}  // namespace

void AddRenderCommand(CLI::App& App, TRun& Run) {
  auto Args = std::make_shared<TRenderArgs>();
  CLI::App* Sub = App.add_subcommand("render", "Draw a font as a PNG picture: a sheet of every glyph, or a text");
  Sub->add_option("FONT", Args->Font, "font file to read")->required();
  Sub->add_option("OUT", Args->Out, "PNG file to write")->required();
  Args->OptText = Sub->add_option("--text", Args->Text, "draw this text (UTF-8) instead of the sheet of all glyphs");
  Sub->add_option("--scale", Args->Scale, "draw each pixel as N x N pixels (1 to 16, default 1)")
      ->check(CLI::Range(1, MaxPngScale));
  Sub->add_option("--table", Args->TableFile, "conversion table for --text (default: the one shipped with the program)");
  Args->OptPreset = Sub->add_option("--preset", Args->Preset, "preset section number for --text (default: the first)");
  Sub->footer("The sheet shows each glyph in a frame with its code in hexadecimal, in the font view's colours. "
              "--text finds each character's code through the preset (the first code that shows it); a "
              "character without code is an empty frame. Font forms by extension: " +
              KnownExtensions() + ".");
  Sub->callback([Args, &Run] {
    Run = [Args] {
      TMemoryTask Task{Args->Font};
      return RunNamingMemoryFailures("render", Task, [&] { return RunRender(*Args, Task); });
    };
  });
}

}  // namespace gsw::cli
