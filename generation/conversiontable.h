#pragma once
// Unicode conversion tables: an INI text whose numbered sections are presets.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gswerror.h"
#include "lists.h"
#include "readlimit.h"
#include "textutil.h"

namespace gsw {

// Tables are read whole, at every preset change too: 64 MiB holds 75 presets of all
// 65536 codes, far more than any character set needs.
inline constexpr TReadLimit ConversionTableLimit{uint64_t{64} << 20, "a conversion table"};

// The table state that the window and the CLI each own.
struct TConversionTable {
  std::vector<uint16_t> CharToUnicode = std::vector<uint16_t>(65536, 0);
  int32_t LastCharIndex = 0;
  TIntegerList PresetSections{32};
  // Parallel to PresetSections after a successful load; empty when the load failed
  // while the section numbers were read (PresetSections then holds those read so far).
  std::vector<std::string> PresetDescriptions;
  std::string TableFileName;
};

// A fault in the text of a table: what() is the message alone, as the window shows it;
// Line is the line of the table it stands on, counted from 1.
class ETableError : public EGswError {
 public:
  ETableError(const std::string& Reason, int Line) : EGswError(Reason), FLine(Line) {}
  int Line() const { return FLine; }

 private:
  int FLine;
};

// Replaces TableFileName, PresetSections and PresetDescriptions from the file; applies
// no preset (the caller applies the first one). Throws EGswError with the text to show,
// an ETableError for a fault in the text; what was read before the failure stays.
void LoadConversionTable(TConversionTable& Table, const std::string& FileName);

// Applies the preset with that section number, reading TableFileName again.
// Throws EGswError (ETableError for the bad line); the entries applied before it stay.
void LoadPreset(TConversionTable& Table, int32_t Section);

// The LastCharIndex that LoadPreset gives for each preset of Table, in the order of
// PresetSections, from one reading of TableFileName. At the first preset that LoadPreset
// refuses, Error holds "preset N: message", ErrorLine its line, and Highest the presets
// before it. Throws EGswError when the file cannot be read.
struct TPresetCodes {
  std::vector<int32_t> Highest;
  std::string Error;
  int ErrorLine = 0;
};
TPresetCodes PresetHighestCodes(const TConversionTable& Table);

// Key and value of a preset line, both trimmed and in upper case; the whole line as the
// key when it holds no "=". (Numbers: StrToInt of textutil.h.)
void SplitKeyValue(const std::string& Line, std::string& Key, std::string& Value);
uint32_t ParseNumber(const std::string& Text);
uint32_t HexToInt(const std::string& Text);

// One value of an INI text: section and key compared without regard to case, blanks
// around names and value removed; the first section of that name counts, and in it the
// first entry of that key. Default when there is none.
std::string ReadIniString(std::string_view Text, std::string_view Section, std::string_view Key,
                          const std::string& Default = std::string());

// Where a program looks for its conversion table at start, in this order: TableName
// beside the program; glyphsmithwerk.ini in ../share/glyphsmithwerk relative to the
// program's folder (an installed tree, wherever it was installed to); the same in the
// data folder the build was configured for. Without duplicates; the ones beside the
// program are left out when ExecutablePath is empty.
std::vector<std::string> StartupTableCandidates(const std::string& ExecutablePath,
                                                const std::string& TableName = "glyphsmithwerk.ini");

// The first of StartupTableCandidates that is a regular file; empty when there is none.
std::string DefaultTableFileName(const std::string& ExecutablePath);
// The same for the running program.
std::string DefaultTableFileName();

}  // namespace gsw
