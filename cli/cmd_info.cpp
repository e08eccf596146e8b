/*
 * Implements the "info" command, which reports the header and a summary of a Mediatek font file.
 * AddInfoCommand registers a FONT argument and a --json flag, and its callback stores in Run a
 * runner that wraps RunInfo in RunNamingMemoryFailures. RunInfo reads the file or standard input
 * into bytes once. It decodes those bytes into a TMtkFont through the Mediatek form, and again
 * into raw header facts with ReadMtkFileInfo, then gathers each glyph's width and pad value. The
 * same values are printed either as one ordered JSON object or as an aligned text report.
 */
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cliutil.h"
#include "commands.h"
#include "fileforms.h"
#include "mtkfileinfo.h"

namespace gsw::cli {

namespace {

// Filled by CLI11 while parsing; it is held through a shared_ptr so that it outlives
// AddInfoCommand and is still valid when the runner executes.
struct TInfoArgs {
  std::string FileName;
  bool Json = false;
};

// Creator texts are bytes; show the printable ones and a dot for the rest.
std::string Printable(const std::string& Text) {
  // Works on a copy. Each byte outside 0x20..0x7E becomes '.', so "Ab\x01" shows as "Ab.". The
  // unsigned char casts compare each byte as 0..255, so bytes above 0x7E are caught by the upper
  // bound.
  std::string Out = Text;
  for (char& C : Out)
    if (static_cast<unsigned char>(C) < 0x20 || static_cast<unsigned char>(C) > 0x7E) C = '.';
  return Out;
}

int RunInfo(const TInfoArgs& Args) {
  TMtkFont Font;
  // Whatever its extension: the file's bytes are shown as a Mediatek font.
  const std::string Shown = ShownName(Args.FileName, true);
  const std::string Bytes = IsStdio(Args.FileName) ? MediatekForm().ReadStreamContent(std::cin, Shown)
                                                    : MediatekForm().ReadFileContent(Args.FileName);
  // Both the font decoding and ReadMtkFileInfo read the same Bytes buffer, so standard input,
  // which cannot be read twice, is consumed only once.
  MediatekForm().ReadBytes(Font, Bytes, Shown);
  // The string's buffer is handed over as raw bytes; Bytes lives until the function returns.
  const TMtkFileInfo Info = ReadMtkFileInfo(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());

  std::vector<int> Widths;
  std::vector<int> PadValues;
  for (int I = 0; I < Font.Count(); ++I) {
    Widths.push_back(Font.GetGlyph(I)->Width());
    PadValues.push_back(Font.GetPadValue(I));
  }
  // With no glyphs, both extremes are reported as 0 instead of dereferencing an end iterator.
  const int MinWidth = Widths.empty() ? 0 : *std::min_element(Widths.begin(), Widths.end());
  const int MaxWidth = Widths.empty() ? 0 : *std::max_element(Widths.begin(), Widths.end());
  const bool HasCreator = !Info.CreatorText.empty();

  if (Args.Json) {
    nlohmann::ordered_json J;
    J["file"] = Args.FileName;
    J["fileSize"] = Info.FileSize;
    // Written as fixed text, not taken from Info.
    J["magic"] = "FON";
    J["comprId"] = Info.Header.ComprId;
    J["lastHeaderByte"] = Info.Header.LastHeaderByte;
    J["charCount"] = Info.Header.CharCount;
    J["charWidth"] = Info.Header.CharWidth;
    J["charHeight"] = Info.Header.CharHeight;
    J["bitsPerPixel"] = Info.Header.BitsPerPixel;
    J["compression"] = Font.Compression;
    J["variableWidth"] = Font.VariableWidth;
    J["minWidth"] = MinWidth;
    J["maxWidth"] = MaxWidth;
    J["glyphDataStart"] = Info.GlyphDataStart;
    J["glyphDataEnd"] = Info.GlyphDataEnd;
    J["hasCreatorText"] = HasCreator;
    // An empty creator text becomes JSON null rather than "". A present one is written unfiltered,
    // unlike the text report, which passes it through Printable.
    J["creatorText"] = HasCreator ? nlohmann::ordered_json(Info.CreatorText) : nlohmann::ordered_json(nullptr);
    J["hasOptionsBlock"] = Info.HasOptionsBlock;
    J["widths"] = Widths;
    J["padValues"] = PadValues;
    std::cout << JsonText(J) << "\n";
    return 0;
  }

  // The int{} wraps make byte-sized fields print as numbers rather than as characters. Any
  // bits-per-pixel value other than 2 is labelled 2 colours, and any compression other than 1 is
  // labelled none.
  std::cout << "File:              " << TerminalText(Shown) << "\n"
            << "File size:         " << Info.FileSize << " bytes\n"
            << "Header\n"
            << "  Magic:           FON\n"
            << "  ComprId:         " << int{Info.Header.ComprId} << "\n"
            << "  LastHeaderByte:  " << Info.Header.LastHeaderByte << "\n"
            << "  BitsPerPixel:    " << int{Info.Header.BitsPerPixel} << "\n"
            << "  CharCount:       " << Info.Header.CharCount << "\n"
            << "  CharWidth:       " << int{Info.Header.CharWidth} << "\n"
            << "  CharHeight:      " << int{Info.Header.CharHeight} << "\n"
            << "Summary\n"
            << "  Glyphs:          " << Font.Count() << "\n"
            << "  Height:          " << int{Font.Height} << "\n"
            << "  Bits per pixel:  " << int{Font.BitsPerPixel} << (Font.BitsPerPixel == 2 ? " (4 colours)\n" : " (2 colours)\n")
            << "  Compression:     " << (Font.Compression == 1 ? "run-length (compressed)" : "none (uncompressed)") << "\n"
            << "  Width:           " << (Font.VariableWidth ? "variable" : "fixed") << "\n"
            << "  Smallest width:  " << MinWidth << "\n"
            << "  Largest width:   " << MaxWidth << "\n"
            << "  Glyph data:      " << (Info.GlyphDataEnd - Info.GlyphDataStart) << " bytes from offset "
            << Info.GlyphDataStart << "\n"
            << "  Creator text:    " << (HasCreator ? "yes \"" + Printable(Info.CreatorText) + "\"" : std::string("no"))
            << "\n"
            << "  Options block:   " << (Info.HasOptionsBlock ? "yes" : "no") << "\n";
  return 0;
}

}  // namespace

// Run is assigned only when the "info" subcommand is selected and parsing succeeds; the caller
// invokes it later. Both lambdas capture Args, which keeps the parsed values alive.
void AddInfoCommand(CLI::App& App, TRun& Run) {
  auto Args = std::make_shared<TInfoArgs>();
  CLI::App* Sub = App.add_subcommand("info", "Show the header and a summary of a Mediatek font file");
  Sub->add_option("FONT", Args->FileName, "Mediatek font file (.mtf, .bin), whatever its extension; - for standard input")->required();
  Sub->add_flag("--json", Args->Json, "print one JSON object instead of text");
  Sub->callback([Args, &Run] {
    Run = [Args] {
      // The shown name is passed so that a memory failure can name the file being read.
      return RunNamingMemoryFailures("info", {ShownName(Args->FileName, true)}, [&] { return RunInfo(*Args); });
    };
  });
}

}  // namespace gsw::cli
