// The bash completion, sourced in a new bash and asked as bash asks it: COMP_WORDS and
// COMP_CWORD set, the completion function called, COMPREPLY read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clirun.h"

using gsw::testing::TCliResult;
using gsw::testing::TCliSandbox;

namespace {

// What the completion offers for the words typed so far; the last word is the one being
// completed. The program is the built one.
std::vector<std::string> Complete(const TCliSandbox& Box, std::vector<std::string> Words) {
  // The program's path goes in as COMP_WORDS[0], where bash puts the command name, so the typed
  // words start at index 1.
  Words.insert(Words.begin(), GSW_CLI);
  std::string Script = "source " + TCliSandbox::Quote(GSW_COMPLETION) + " && COMP_WORDS=(";
  for (const std::string& W : Words) Script += TCliSandbox::Quote(W) + " ";
  // COMP_CWORD is the index of the last word: {"convert", "--from", ""} becomes four words with
  // the program, so COMP_CWORD=3 points at the empty word being completed. printf then prints one
  // offer per line.
  Script += ") && COMP_CWORD=" + std::to_string(Words.size() - 1) +
            " && _glyphsmithwerk_cli && printf '%s\\n' \"${COMPREPLY[@]}\"";
  // --norc and --noprofile keep the user's own startup files from adding or changing completions.
  // A non-zero exit means sourcing or the function call failed.
  const TCliResult R = Box.RunProgram("bash", {"--norc", "--noprofile", "-c", Script});
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  std::vector<std::string> Offered;
  std::istringstream In(R.Out);
  // Empty lines are dropped because printf with an empty COMPREPLY still prints one bare newline,
  // and that should give an empty list.
  for (std::string Line; std::getline(In, Line);)
    if (!Line.empty()) Offered.push_back(Line);
  // Sorting makes the result independent of the order in which the function fills COMPREPLY. The
  // expected lists are sorted as strings, so "12" comes before "7".
  std::sort(Offered.begin(), Offered.end());
  return Offered;
}

using TWords = std::vector<std::string>;

}  // namespace

TEST(CliCompletion, CommandsOptionsChoicesAndFilesByForm) {
  TCliSandbox Box;
  // Files of several extensions show which ones each case offers. For example, a bare convert
  // argument offers the font files and "dir" but not e.ini or f.png, and "--from txt" narrows the
  // list to c.txt.
  for (const char* Name : {"a.mtf", "b.bin", "c.txt", "d.bmp", "e.ini", "f.png"}) std::ofstream(Box.Path(Name)) << "x";
  std::filesystem::create_directory(Box.Path("dir"));
  // t.ini defines presets 7 and 12, which "--preset" offers once "--table t.ini" is among the
  // typed words.
  std::ofstream(Box.Path("t.ini")) << "[7]\nMAX=5\n[12]\nMAX=6\n";

  // Each case pairs the typed words with the sorted offers. A face offer comes back with its
  // spaces backslash-escaped, as bash needs it for insertion.
  const struct {
    TWords Words;
    TWords Offered;
  } Cases[] = {
      {{"con"}, {"convert"}},
      {{"ex"}, {"export-glyphs"}},
      {{"--v"}, {"--version"}},
      {{"convert", "--f"}, {"--from"}},
      {{"convert", "--from", ""}, {"bdf", "bmp", "mtf", "txt"}},
      {{"convert", "--from", "txt", ""}, {"c.txt", "dir"}},
      {{"convert", ""}, {"a.mtf", "b.bin", "c.txt", "d.bmp", "dir"}},
      {{"convert", "--from", "txt", "c.txt", "--to", "bmp", ""}, {"d.bmp", "dir"}},
      {{"convert", "--to", "bmp", ""}, {"a.mtf", "b.bin", "c.txt", "d.bmp", "dir"}},
      {{"generate", "--to", "txt", "-o", ""}, {"c.txt", "dir"}},
      {{"generate", "--type", ""}, {"2color", "4color"}},
      {{"generate", "--to", "t"}, {"txt"}},
      {{"generate", "--table", ""}, {"dir", "e.ini", "t.ini"}},
      {{"generate", "--table", "t.ini", "--preset", ""}, {"12", "7"}},
      {{"generate", "--face", "DejaVu Sans M"}, {"DejaVu\\ Sans\\ Mono"}},
      {{"export-glyphs", "a.mtf", ""}, {"dir"}},
      {{"presets", ""}, {"dir", "e.ini", "t.ini"}},
  };
  for (const auto& C : Cases) {
    std::string Typed;
    for (const auto& W : C.Words) Typed += W + " ";
    // The typed words, joined, name the failing case in the test output.
    SCOPED_TRACE(Typed);
    EXPECT_EQ(Complete(Box, C.Words), C.Offered);
  }
}
