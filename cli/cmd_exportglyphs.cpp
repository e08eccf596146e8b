/*
 * Registers the export-glyphs verb. It reads a font and writes one BMP file per glyph into a
 * folder through the glyph-files form, then reports the span of files written and the glyphs
 * skipped for having no pixels. Task names the font while it is read and the folder while files
 * are written.
 */
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cliutil.h"
#include "commands.h"
#include "fileforms.h"

namespace gsw::cli {

namespace {

struct TExportGlyphsArgs {
  std::string Font;
  std::string Dir;
  std::string From;
};

int RunExportGlyphs(const TExportGlyphsArgs& Args, TMemoryTask& Task) {
  const TFontFileForm& Form = FontFormOf("export-glyphs", Args.Font, Args.From, true);
  // An empty name would quietly mean the current folder.
  if (Args.Dir.empty()) throw EUsageError("export-glyphs", "DIR is empty; name the folder for the glyph files");
  // Both usage checks come before the font is read.
  TMtkFont Font;
  Task.FileName = ShownName(Args.Font, true);
  ReadFont(Form, Font, Args.Font);
  if (Font.Count() == 0)
    throw EGswError(ShownName(Args.Font, true), "the font has no glyphs; nothing was written to \"" + Args.Dir + "\"");
  Task = {Args.Dir, "write the glyph files"};
  const TWriteReport Report = GlyphFilesForm().WriteFile(Font, Args.Dir);

  // The two scans find the first and last non-empty glyphs to name the span of files; glyphs
  // between them may still have been skipped.
  if (Report.FilesWritten > 0) {
    int First = 0;
    while (Font.GetGlyph(First)->Empty()) ++First;
    int Last = Font.Count() - 1;
    while (Font.GetGlyph(Last)->Empty()) --Last;
    std::cout << "Wrote " << Report.FilesWritten << (Report.FilesWritten == 1 ? " glyph file" : " glyph files") << " ("
              << SeparateBmpName(First) << (First == Last ? "" : " to " + SeparateBmpName(Last)) << ") to "
              << TerminalText(Args.Dir) << "\n";
  } else {
    std::cout << "Wrote no glyph files to " << TerminalText(Args.Dir) << "\n";
  }
  // The skipped glyph indexes are listed on one line, comma-separated, after the summary.
  if (!Report.SkippedEmpty.empty()) {
    std::cout << "Skipped " << Report.SkippedEmpty.size()
              << (Report.SkippedEmpty.size() == 1 ? " glyph" : " glyphs") << " without pixels (no file):";
    for (size_t I = 0; I < Report.SkippedEmpty.size(); ++I)
      std::cout << (I == 0 ? " " : ", ") << Report.SkippedEmpty[I];
    std::cout << "\n";
  }
  return 0;
}

}  // namespace

void AddExportGlyphsCommand(CLI::App& App, TRun& Run) {
  auto Args = std::make_shared<TExportGlyphsArgs>();
  // Args is shared with the stored Run lambda, so it outlives this function.
  CLI::App* Sub = App.add_subcommand("export-glyphs", "Write one BMP file per glyph of a font into a folder");
  Sub->add_option("FONT", Args->Font, "font file to read; - for standard input")->required();
  Sub->add_option("DIR", Args->Dir, "folder for the glyph files (created when missing)")->required();
  AddFormOption(*Sub, Args->From, true, "FONT");
  Sub->footer("Files are named by glyph index: 00000.bmp, 00001.bmp, ... Glyphs of width 0 get no file. "
              "Font forms by extension: " + KnownExtensions() + ".");
  Sub->callback([Args, &Run] {
    Run = [Args] {
      TMemoryTask Task{Args->Font};
      return RunNamingMemoryFailures("export-glyphs", Task, [&] { return RunExportGlyphs(*Args, Task); });
    };
  });
}

}  // namespace gsw::cli
