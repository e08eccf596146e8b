/*
 * Registers the generate verb. It picks the output form, loads a table preset, builds generation
 * options from the defaults or a --like font with the typed flags over them, renders the font and
 * writes it. The options pass from defaults or import, through ApplyGenerationFlags and face
 * resolution, to GenerateAsPicked; the options it returns describe the font actually made and feed
 * the options block and the folder file name. The generator and the font are handed to
 * KeepToTheEnd. Task is reassigned at each stage, so a failure names the table, the --like file or
 * the output.
 */
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cliutil.h"
#include "commands.h"
#include "conversiontable.h"
#include "creationrules.h"
#include "fileforms.h"
#include "fontgenerator.h"
#include "gswerror.h"
#include "optionsimport.h"
#include "optionsrecord.h"
#include "sourceflags.h"

namespace gsw::cli {

namespace {

// Presets at least this large show a progress bar on a terminal.
constexpr int ProgressBarMinCodes = 4096;

// The generation flags as given on the command line, held in an options record that
// starts with the defaults. Each option remembers whether it was given, so values from
// elsewhere (an imported options set) can be overridden by exactly the flags the user
// typed.
struct TGenerationArgs {
  // Bound to the parser so unset flags keep the defaults; only the flags that were given are
  // copied out.
  TGenerationOptions Values;
  // The --type text, mapped to a TFontType only when it was given.
  std::string Type = "4color";
  TSourceFlags Source;

  // Each handle's count() shows whether its flag appeared on the command line.
  CLI::Option *OptFace = nullptr, *OptSize = nullptr, *OptBold = nullptr, *OptItalic = nullptr,
              *OptUnderline = nullptr, *OptStrikeOut = nullptr, *OptOutline = nullptr, *OptCut = nullptr,
              *OptMinWidth = nullptr, *OptSpaceWidth = nullptr, *OptBackColor2 = nullptr,
              *OptSameWidthNumbers = nullptr, *OptRightMargin = nullptr, *OptWidth4 = nullptr, *OptTopCut = nullptr,
              *OptBottomCut = nullptr, *OptShowMissing = nullptr, *OptType = nullptr;
};

struct TGenerateCommand {
  std::string Out;
  std::string To;
  std::string TableFile;
  int32_t Preset = 0;
  CLI::Option* OptPreset = nullptr;
  TGenerationArgs Generation;
  bool OptionsBlock = false;
  // Path of a saved font whose options start the run; empty means starting from the defaults.
  std::string Like;
  int Jobs = 0;  // 0: every hardware thread
};

// The options a saved font carries (its block, else its name), over the defaults, in the
// font type its header (else its name) records.
TGenerationOptions OptionsLike(const std::string& FileName, TImportedOptions& Imported) {
  // Import errors from the name's options description become file errors of the --like file.
  try {
    Imported = ImportOptions(FileName, InstalledFaces());
  } catch (const EOptionsImportError& E) {
    throw EGswError(FileName, std::string("the options in its name cannot be read: ") + E.what());
  }
  // A file with neither a block nor a readable name gives no options at all, and this is an error
  // rather than a silent fall back to the defaults.
  if (Imported.Source == TOptionsSource::None)
    throw EGswError(FileName, "no generation options: the file has no options block, and its name holds no "
                              "options description");
  TGenerationOptions Options;
  ApplyImportedOptions(Imported, Options);
  const TRecordedType Type = RecordedFontType(ReadMtkHeaderFontType(FileName), Imported);
  if (Type.Source != TTypeSource::None) Options.FontType = Type.Type;
  return Options;
}

// CLI11's range check built from a library range, inclusive at both ends.
CLI::Range RangeOf(const TValueRange& Range) { return CLI::Range(Range.Min, Range.Max); }

// "Text (default N)" with the default of the options record.
std::string WithDefault(const std::string& Text, int Default) {
  return Text + " (default " + std::to_string(Default) + ")";
}

// The flags that describe the font and its shaping, with the window's defaults.
void AddGenerationFlags(CLI::App& Command, TGenerationArgs& A) {
  TGenerationOptions& V = A.Values;
  // A fresh record supplies the defaults shown in the help texts, independent of V, which parsing
  // overwrites.
  const TGenerationOptions Defaults;
  // --face also accepts the path of an existing file; ApplyGenerationFlags lets FaceOrFile decide
  // which one it is.
  A.OptFace = Command.add_option("--face", V.Font.FaceName,
                                 "Face name (default " + Defaults.Font.FaceName +
                                     ", or the face that replaces it when it is not installed); the path of an "
                                     "existing file draws from that font file, as --font-file does");
  AddSourceFlags(Command, A.Source);
  A.OptSize = Command.add_option("--size", V.Font.Size, WithDefault("Size in points", Defaults.Font.Size))
                  ->check(RangeOf(FontSizeRange));
  A.OptBold = Command.add_flag("--bold", V.Font.Bold, "Bold");
  A.OptItalic = Command.add_flag("--italic", V.Font.Italic, "Italic");
  A.OptUnderline = Command.add_flag("--underline", V.Font.Underline, "Underline");
  A.OptStrikeOut = Command.add_flag("--strikeout", V.Font.StrikeOut, "Strike-out");
  A.OptOutline = Command.add_option("--outline", V.Outline, WithDefault("Outline width in pixels", Defaults.Outline))
                     ->check(RangeOf(OutlineRange));
  A.OptCut = Command.add_flag("--cut", V.ExtraNarrow, "Cut left-right background columns");
  A.OptMinWidth =
      Command.add_option("--min-width", V.MinWidth, WithDefault("Least width of a cut glyph", Defaults.MinWidth))
          ->check(RangeOf(MinWidthRange));
  A.OptSpaceWidth = Command
                        .add_option("--space-width", V.SpaceWidth,
                                    WithDefault("Least width of U+0020 and U+00A0", Defaults.SpaceWidth))
                        ->check(RangeOf(SpaceWidthRange));
  A.OptBackColor2 = Command.add_flag("--back-color2", V.BackColor2, "Background color2 for 0xA0");
  A.OptSameWidthNumbers = Command.add_flag("--same-width-numbers", V.SameWidthNumbers, "Numbers have same width");
  // Giving --right-margin also turns the margin on, because ApplyGenerationFlags sets
  // RightMarginOn; --top-cut and --bottom-cut work the same way.
  A.OptRightMargin = Command.add_option("--right-margin", V.RightMargin,
                                        "Least number of background columns at the right (turns the margin on; default off)")
                         ->check(RangeOf(RightMarginRange));
  A.OptWidth4 = Command.add_flag("--width4", V.Width4, "Widths are a multiple of 4");
  A.OptTopCut =
      Command.add_option("--top-cut", V.TopCut, "Pixel rows cut from the top (default off)")->check(RangeOf(TopCutRange));
  A.OptBottomCut = Command.add_option("--bottom-cut", V.BottomCut, "Pixel rows cut from the bottom (default off)")
                       ->check(RangeOf(BottomCutRange));
  A.OptShowMissing = Command.add_flag("--show-missing", V.DispInvalidUnicodeChars, "Display Invalid Unicode Chars");
  // When --type is not given, FontType comes from the defaults or from the --like font.
  A.OptType = Command
                  .add_option("--type", A.Type,
                              "Font type: 4color (compressed, variable width) or 2color (default 4color, or the type "
                              "the --like font records)")
                  ->check(CLI::IsMember({"4color", "2color"}));
}

// Writes the flags that were given over Options; the others keep Options' values.
void ApplyGenerationFlags(const TGenerationArgs& A, TGenerationOptions& O) {
  // Only options that are registered and were seen at least once during parsing count as given.
  auto Given = [](const CLI::Option* Opt) { return Opt && Opt->count() > 0; };
  const TGenerationOptions& V = A.Values;
  if (Given(A.OptFace)) FaceOrFile(V.Font.FaceName, O.Font);
  // Source flags are always applied; ApplySourceFlags decides what they change.
  ApplySourceFlags(A.Source, O.Font);
  if (Given(A.OptSize)) O.Font.Size = V.Font.Size;
  if (Given(A.OptBold)) O.Font.Bold = V.Font.Bold;
  if (Given(A.OptItalic)) O.Font.Italic = V.Font.Italic;
  if (Given(A.OptUnderline)) O.Font.Underline = V.Font.Underline;
  if (Given(A.OptStrikeOut)) O.Font.StrikeOut = V.Font.StrikeOut;
  if (Given(A.OptOutline)) O.Outline = V.Outline;
  if (Given(A.OptCut)) O.ExtraNarrow = V.ExtraNarrow;
  if (Given(A.OptMinWidth)) O.MinWidth = V.MinWidth;
  if (Given(A.OptSpaceWidth)) O.SpaceWidth = V.SpaceWidth;
  if (Given(A.OptBackColor2)) O.BackColor2 = V.BackColor2;
  if (Given(A.OptSameWidthNumbers)) O.SameWidthNumbers = V.SameWidthNumbers;
  // A value for the margin or a cut also switches it on, so the number takes effect even when the
  // --like font had it off.
  if (Given(A.OptRightMargin)) {
    O.RightMarginOn = true;
    O.RightMargin = V.RightMargin;
  }
  if (Given(A.OptWidth4)) O.Width4 = V.Width4;
  if (Given(A.OptTopCut)) {
    O.TopCutOn = true;
    O.TopCut = V.TopCut;
  }
  if (Given(A.OptBottomCut)) {
    O.BottomCutOn = true;
    O.BottomCut = V.BottomCut;
  }
  if (Given(A.OptShowMissing)) O.DispInvalidUnicodeChars = V.DispInvalidUnicodeChars;
  // The option accepts only these two names, so anything other than 2color means 4color.
  if (Given(A.OptType)) O.FontType = A.Type == "2color" ? TFontType::Color2 : TFontType::Color4;
}

// A bar on stderr, drawn only when stderr is a terminal and the preset is large.
class TProgressBar {
 public:
  // Whether to draw is settled once: only for a preset whose last character index reaches
  // ProgressBarMinCodes, and only when stderr is a terminal.
  explicit TProgressBar(int LastCharIndex) : FOn(LastCharIndex >= ProgressBarMinCodes && isatty(STDERR_FILENO)) {}
  // Also clears the bar when an exception unwinds the run.
  ~TProgressBar() { Finish(); }

  void Update(int Position, int Max) {
    if (!FOn || Max <= 0) return;
    // Widened to long long so that Position * 100 cannot overflow an int; 2048 of 4096 gives 50
    // percent and 20 filled cells of 40.
    const int Percent = static_cast<int>(static_cast<long long>(Position) * 100 / Max);
    // Redraws only when the whole percentage changes, so a run redraws at most once per percent.
    if (Percent == FPercent) return;
    FPercent = Percent;
    constexpr int Cells = 40;
    const int Filled = Percent * Cells / 100;
    std::cerr << "\r[" << std::string(static_cast<size_t>(Filled), '#')
              << std::string(static_cast<size_t>(Cells - Filled), ' ') << "] " << Percent << "%" << std::flush;
  }
  void Finish() {
    // The widest bar ("[", 40 cells, "] " and "100%") is 47 characters, so 48 spaces wipe it;
    // nothing is printed when no bar was drawn.
    if (FOn && FPercent >= 0) std::cerr << "\r" << std::string(48, ' ') << "\r" << std::flush;
    // -1 marks that no bar is on screen, and it also makes the next Update draw.
    FPercent = -1;
  }

 private:
  bool FOn;
  int FPercent = -1;
};

int RunGenerate(const TGenerateCommand& Cmd, TMemoryTask& Task) {
  // An existing folder gets the file name the window proposes: the options description.
  std::error_code FolderError;
  // The error_code overload keeps a failed status query from throwing; such a path is simply
  // treated as not a folder.
  const bool OutIsFolder = !IsStdio(Cmd.Out) && std::filesystem::is_directory(Cmd.Out, FolderError);
  const TFontFileForm* Mediatek = &MediatekForm();
  // A folder with no --to gets the Mediatek form; otherwise FontFormOf resolves --to or the
  // extension, and throws usage errors when it cannot.
  const TFontFileForm* Form =
      OutIsFolder && Cmd.To.empty() ? Mediatek : &FontFormOf("generate", Cmd.Out, Cmd.To, false);
  // A folder with --to naming another form is refused, since the name proposed for a folder always
  // ends in .mtf.
  if (OutIsFolder && Form != Mediatek)
    throw EUsageError("generate", Cmd.Out + ": a folder gets a Mediatek font named by its options; give a file for " +
                                      Form->Name());
  if (Cmd.OptionsBlock && Form != Mediatek)
    throw EUsageError("generate", ShownName(Cmd.Out, false) + ": only Mediatek fonts carry an options block, not " +
                                      Form->Name());

  TConversionTable Table;
  // The table and preset load before the --like file is read, so a table fault is reported first.
  const TPresetChoice Chosen = LoadChosenPreset(
      Table, Cmd.TableFile, Cmd.OptPreset && Cmd.OptPreset->count() > 0 ? &Cmd.Preset : nullptr, Task);
  const std::string& TableFile = Chosen.TableFile;
  const int32_t Section = Chosen.Section;

  TImportedOptions Imported;
  if (!Cmd.Like.empty()) Task = {Cmd.Like, "read it"};
  TGenerationOptions Options = Cmd.Like.empty() ? TGenerationOptions() : OptionsLike(Cmd.Like, Imported);
  // The flags typed on the command line override the starting options field by field.
  ApplyGenerationFlags(Cmd.Generation, Options);

  Task = {ShownName(Cmd.Out, false), "generate the font"};
  // The generator with its renders, and the font, are left to the end of the process.
  TFontGenerator& Generator = KeptToTheEnd(std::make_unique<TFontGenerator>());
  Generator.SetJobs(Cmd.Jobs);
  // The face named in the options is the face that really draws, by the name that an
  // import finds again in the face list.
  IRasteriser& Rasteriser = Generator.Rasteriser();
  // A font file's face is recorded by its family name.
  NameFileFaces(Options.Font);
  // Installed faces resolve to the name of the face the rasteriser actually draws; a font file's
  // face keeps the family name that NameFileFaces gave it.
  const std::string Face =
      Options.Font.FontFile.empty() ? Rasteriser.ResolveFace(Options.Font.FaceName) : Options.Font.FaceName;
  const bool FaceGiven = Cmd.Generation.OptFace && Cmd.Generation.OptFace->count() > 0;
  const auto Quoted = [](const std::string& Name) { return "'" + TerminalText(Name) + "'"; };
  // A font file's face needs no note.
  if (!Options.Font.FontFile.empty()) {
  } else if (!FaceGiven && Imported.Source == TOptionsSource::FileName && !Imported.HasFace)
    std::cerr << "glyphsmithwerk-cli: note: the name of \"" << TerminalText(Cmd.Like)
              << "\" names no installed face; using " << Quoted(Face) << "\n";
  else if (Face != Options.Font.FaceName && (FaceGiven || Imported.Source == TOptionsSource::Block)) {
    // An installed face found under another name was only renamed; a face that is not installed
    // was substituted.
    if (Rasteriser.IsInstalledFace(Options.Font.FaceName))
      std::cerr << "glyphsmithwerk-cli: note: face " << Quoted(Options.Font.FaceName) << " is recorded by its name "
                << Quoted(Face) << "\n";
    else
      std::cerr << "glyphsmithwerk-cli: note: face " << Quoted(Options.Font.FaceName) << " is not installed; using "
                << Quoted(Face) << "\n";
  }
  // From here on, the options record the face that draws, so the block and the file name written
  // below import back to it.
  Options.Font.FaceName = Face;

  TMtkFont& Font = KeptToTheEnd(std::make_unique<TMtkFont>());
  // LastCharIndex decides whether the bar shows at all.
  TProgressBar Bar(Table.LastCharIndex);
  auto Progress = [&Bar](int Position, int Max) { Bar.Update(Position, Max); };

  if (Options.FontType == TFontType::Color2 && Options.Outline > 0)
    std::cerr << "glyphsmithwerk-cli: note: the 2-colour type has no outline\n";
  // The 2-colour type measures first and draws the same renders again; the 4-colour
  // type draws each character once.
  Generator.SetKeepRenders(Options.FontType == TFontType::Color2);
  const TPickedRun Picked = GenerateAsPicked(Generator, Font, Options, Table, Progress);
  Bar.Finish();
  // The picked run may have switched to the 4-colour type, so later steps use the options of the
  // font actually produced.
  Options = Picked.Options;
  if (Picked.FellBackToColor4)
    std::cerr << "glyphsmithwerk-cli: note: glyph " << Picked.WidestCharIndex << " is " << Picked.MaxCharWidth
              << " pixels wide, more than the common width " << Picked.Color2Width
              << " of the 2-colour type; the font is the 4-colour type\n";

  // An empty font is refused before anything is written, and the error names the table and the
  // preset.
  if (Font.Count() == 0)
    throw EGswError(TableFile, "preset " + std::to_string(Section) + " gives no glyphs; \"" +
                                   ShownName(Cmd.Out, false) + "\" was not written");
  // Built before anything is written: a value that does not fit the block stops the save.
  const TByteArray Block = Cmd.OptionsBlock ? BuildOptionsBlock(Options) : TByteArray();
  std::string OutFile = Cmd.Out;
  if (OutIsFolder) {
    // The same description the window proposes, built from the final options and the generator's
    // font height.
    const std::string Name = BuildOptionsDescription(Options, Generator.FontHeight) + ".mtf";
    // A face name must not lead the file into another folder.
    if (Name.find('/') != std::string::npos)
      throw EGswError(Cmd.Out, "the proposed file name \"" + Name + "\" holds a \"/\"; give the output file with -o");
    // The joined path is what the write, the task and the closing message all name.
    OutFile = (std::filesystem::path(Cmd.Out) / Name).string();
  }
  Task = {ShownName(OutFile, false), "write it"};
  // CreatorTag is always written; Block is empty unless --options-block was given.
  WriteFont(*Form, Font, OutFile, {CreatorTag, Block});
  // Standard output holds the font then; the status goes with the notes.
  (IsStdio(OutFile) ? std::cerr : std::cout) << Generator.StatusText() << "\n";
  // Only a folder output reports its path, since the user did not type the file name.
  if (OutIsFolder) std::cout << "Written to \"" << TerminalText(OutFile) << "\"\n";
  return 0;
}

}  // namespace

void AddGenerateCommand(CLI::App& App, TRun& Run) {
  auto Cmd = std::make_shared<TGenerateCommand>();
  CLI::App* Command = App.add_subcommand("generate", "Generate a font from an installed face or a font file and write it");
  // Required, so RunGenerate always has an output; - selects standard output and then needs --to.
  Command
      ->add_option("-o,--output", Cmd->Out,
                   "Output file, its extension choosing the file form; - for standard output; or an existing "
                   "folder, where the file is named by the options description plus .mtf")
      ->required();
  AddFormOption(*Command, Cmd->To, false, "the output");
  Command->add_option("--table", Cmd->TableFile, "Conversion table (default: the one shipped with the program)");
  Cmd->OptPreset = Command->add_option("--preset", Cmd->Preset, "Preset section number (default: the first)");
  AddGenerationFlags(*Command, Cmd->Generation);
  Command->add_flag("--options-block", Cmd->OptionsBlock,
                    "Store the generation options in the file, after the creator tag (Mediatek fonts only)");
  Command
      ->add_option("--like", Cmd->Like,
                   "Start from the generation options of a font saved by Glyphsmithwerk (its options block, else "
                   "its name); the other flags given change them")
      ->check(CLI::ExistingFile);
  Command
      ->add_option("--jobs", Cmd->Jobs,
                   "Threads that render the glyphs (default: every hardware thread); the font is the same for any "
                   "number")
      ->check(CLI::Range(1, 1024));
  Command->callback([&Run, Cmd] {
    Run = [Cmd] {
      // Until the first stage sets its own task, failures name the output.
      TMemoryTask Task{ShownName(Cmd->Out, false)};
      return RunNamingMemoryFailures("generate", Task, [&] { return RunGenerate(*Cmd, Task); });
    };
  });
}

}  // namespace gsw::cli
