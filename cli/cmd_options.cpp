/*
 * Implements the "options" command, which reports the generation options a font file carries.
 * RunOptions reads the file or standard input up to OptionsFileLimit, takes the font type from the
 * MTK header, and then looks for an options block. Only when no block is found and the input is a
 * named file are the options parsed from the file name, checked against the installed faces. The
 * imported options are applied onto a default TGenerationOptions the way the window's controls
 * would take them, then printed as JSON or text. Values the import cannot set appear as null or
 * "unchanged".
 */
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cliutil.h"
#include "commands.h"
#include "creationrules.h"
#include "fontgenerator.h"
#include "gswerror.h"
#include "optionsimport.h"
#include "savefile.h"

namespace gsw::cli {

namespace {

struct TOptionsArgs {
  std::string FileName;
  bool Json = false;
};

using TJson = nlohmann::ordered_json;

// A spin value with its check box; Value is null when the import leaves the box alone.
TJson Switch(bool On, bool ValueSet, int Value) {
  // Switch(false, false, 3) gives {"on":false,"value":null}, and Switch(true, true, 3) gives
  // {"on":true,"value":3}.
  TJson J;
  J["on"] = On;
  J["value"] = ValueSet ? TJson(Value) : TJson(nullptr);
  return J;
}

std::string SwitchText(bool On, bool ValueSet, int Value, const std::string& Label = "") {
  // When On is true, the value is always shown with Label in front and ValueSet is ignored:
  // SwitchText(true, true, 5, "min width ") gives "on, min width 5". When off, a set value gives
  // "off (value 5)"; otherwise the result is plain "off".
  if (On) return "on, " + Label + std::to_string(Value);
  return ValueSet ? "off (value " + std::to_string(Value) + ")" : "off";
}

std::string YesNo(bool Value) { return Value ? "yes" : "no"; }

const char* TypeName(TFontType Type) {
  // Any type other than Color2 is described as the 4 color kind.
  return Type == TFontType::Color2 ? "2 color uncompressed, fix width" : "4 color compressed, variable width";
}

int RunOptions(const TOptionsArgs& Args) {
  TImportedOptions Imported;
  std::optional<TFontType> HeaderType;
  const std::string Shown = ShownName(Args.FileName, true);
  // The outer try turns an EOptionsImportError from any call in the block into an EGswError that
  // names the shown file.
  try {
    std::string Contents;
    try {
      Contents = IsStdio(Args.FileName) ? ReadWholeStream(std::cin, OptionsFileLimit)
                                        : ReadWholeFile(Args.FileName, OptionsFileLimit);
    } catch (const EGswError& E) {
      // Read errors are re-raised against the shown name, so standard input is reported under that
      // name rather than as "-".
      throw E.OfFile(Shown);
    }
    // The header type is read whichever source later supplies the options.
    HeaderType = MtkHeaderFontType(Contents);
    TOptionsRecord Rec{};
    std::string Face;
    // A block takes precedence over the name. When neither applies, Imported keeps its
    // default-constructed value.
    if (FindOptionsBlock(Contents, Rec, Face))
      Imported = ImportOptionsFromBlock(Rec, Face);
    else if (!IsStdio(Args.FileName))  // only the name path needs the installed faces; a stream has no name
      Imported = ImportOptionsFromName(std::filesystem::path(Args.FileName).filename().string(), InstalledFaces());
  } catch (const EOptionsImportError& E) {
    throw EGswError(Shown, std::string("the options in its name cannot be read: ") + E.what());
  }
  // The result combines the header type with the import; Type.Source records where the type came
  // from and drives the labels below.
  const TRecordedType Type = RecordedFontType(HeaderType, Imported);

  // What the import sets, as the window's controls would show it.
  TGenerationOptions Set;
  // Set starts from its defaults and only what the import carries overwrites it, so the other
  // fields show the defaults.
  ApplyImportedOptions(Imported, Set);
  const bool Block = Imported.Source == TOptionsSource::Block;
  // A block carries every spin value, so those values are shown even with their boxes off. A name
  // import counts as giving a value only when its box is on. For example, a name import with the
  // right margin off gives "off" and a JSON value of null.
  const bool CutValue = Block || Set.ExtraNarrow;
  const bool RightValue = Block || Set.RightMarginOn;
  const bool TopValue = Block || Set.TopCutOn;
  const bool BottomValue = Block || Set.BottomCutOn;
  const char* SourceName = Imported.Source == TOptionsSource::Block      ? "block"
                           : Imported.Source == TOptionsSource::FileName ? "name"
                                                                         : "none";

  if (Args.Json) {
    TJson J;
    J["file"] = Args.FileName;
    J["source"] = SourceName;
    // With no source, the JSON holds only file and source, plus type when the header records one.
    if (Imported.Source != TOptionsSource::None) {
      J["face"] = Imported.HasFace ? TJson(Set.Font.FaceName) : TJson(nullptr);
      J["size"] = Imported.HasSize ? TJson(Set.Font.Size) : TJson(nullptr);
      J["bold"] = Set.Font.Bold;
      J["italic"] = Set.Font.Italic;
      J["underline"] = Set.Font.Underline;
      J["strikeOut"] = Set.Font.StrikeOut;
      J["outline"] = Set.Outline;
      J["spaceWidth"] = Set.SpaceWidth;
      J["cut"] = Switch(Set.ExtraNarrow, CutValue, Set.MinWidth);
      J["sameWidthNumbers"] = Set.SameWidthNumbers;
      J["rightMargin"] = Switch(Set.RightMarginOn, RightValue, Set.RightMargin);
      J["topCut"] = Switch(Set.TopCutOn, TopValue, Set.TopCut);
      J["bottomCut"] = Switch(Set.BottomCutOn, BottomValue, Set.BottomCut);
      J["width4"] = Set.Width4;
      // These two settings come only from a block; a name import leaves them null.
      J["backColor2"] = Block ? TJson(Set.BackColor2) : TJson(nullptr);
      J["showMissing"] = Block ? TJson(Set.DispInvalidUnicodeChars) : TJson(nullptr);
    }
    // Only where the file's header or its name records it.
    if (Type.Source != TTypeSource::None) J["type"] = Type.Type == TFontType::Color2 ? "2color" : "4color";
    std::cout << JsonText(J) << "\n";
    return 0;
  }

  if (Imported.Source == TOptionsSource::None) {
    std::cout << "No generation options in \"" << TerminalText(Shown)
              << "\": it has no options block, and its name holds no options description.\n";
    // Only a type recorded in the header is printed on this path.
    if (Type.Source == TTypeSource::Header)
      std::cout << "Font type (the file's header):     " << TypeName(Type.Type) << "\n";
    return 0;
  }
  std::string Style;
  // Styles and StyleWords are parallel arrays. Bold and underline together give "bold, underline",
  // and no styles give "regular".
  const bool Styles[4] = {Set.Font.Bold, Set.Font.Italic, Set.Font.Underline, Set.Font.StrikeOut};
  const char* StyleWords[4] = {"bold", "italic", "underline", "strike-out"};
  for (int I = 0; I < 4; ++I)
    if (Styles[I]) Style += (Style.empty() ? "" : ", ") + std::string(StyleWords[I]);
  const char* Unchanged = "unchanged (the name holds no such option)";
  // The label says whether the type came from the header, from the name, or from neither.
  const std::string TypeText = Type.Source == TTypeSource::Header
                                   ? TypeName(Type.Type) + std::string(" (the file's header)")
                               : Type.Source == TTypeSource::FileName ? TypeName(Type.Type) + std::string(" (the name)")
                                                                      : std::string("not recorded");
  std::cout << "File:                              " << TerminalText(Shown) << "\n"
            << "Taken from:                        "
            << (Block ? "the options block in the file" : "the options description in the file's name") << "\n"
            << "Face:                              "
            << (Imported.HasFace ? TerminalText(Set.Font.FaceName)
                                 : std::string("unchanged (the name names no installed face)"))
            << "\n"
            << "Size:                              "
            << (Imported.HasSize ? std::to_string(Set.Font.Size) + " points" : std::string("unchanged")) << "\n"
            << "Style:                             " << (Style.empty() ? std::string("regular") : Style) << "\n"
            << "Outline:                           " << Set.Outline << "\n"
            << "Space width:                       " << Set.SpaceWidth << "\n"
            << "Cut left-right background columns: " << SwitchText(Set.ExtraNarrow, CutValue, Set.MinWidth, "min width ") << "\n"
            << "Numbers have same width:           " << YesNo(Set.SameWidthNumbers) << "\n"
            << "Right margin:                      " << SwitchText(Set.RightMarginOn, RightValue, Set.RightMargin)
            << "\n"
            << "Top cut:                           " << SwitchText(Set.TopCutOn, TopValue, Set.TopCut) << "\n"
            << "Bottom cut:                        " << SwitchText(Set.BottomCutOn, BottomValue, Set.BottomCut)
            << "\n"
            << "Widths are a multiple of 4:        " << YesNo(Set.Width4) << "\n"
            << "Background color2 for 0xA0:        " << (Block ? YesNo(Set.BackColor2) : Unchanged) << "\n"
            << "Display Invalid Unicode Chars:     " << (Block ? YesNo(Set.DispInvalidUnicodeChars) : Unchanged)
            << "\n"
            << "Font type:                         " << TypeText << "\n";
  return 0;
}

}  // namespace

// For standard input only the options block can be read, because the name path is skipped when
// there is no file name.
void AddOptionsCommand(CLI::App& App, TRun& Run) {
  auto Args = std::make_shared<TOptionsArgs>();
  CLI::App* Command = App.add_subcommand(
      "options", "Show the generation options a font file carries, in its options block or in its name");
  Command->add_option("FILE", Args->FileName, "Font file saved by Glyphsmithwerk; - for standard input (its options block only)")->required();
  Command->add_flag("--json", Args->Json, "print one JSON object instead of text");
  Command->callback([Args, &Run] {
    Run = [Args] {
      return RunNamingMemoryFailures("options", {ShownName(Args->FileName, true)}, [&] { return RunOptions(*Args); });
    };
  });
}

}  // namespace gsw::cli
