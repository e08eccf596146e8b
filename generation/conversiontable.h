#pragma once
// Unicode conversion tables: an INI text whose numbered sections are presets.

#include <cstdint>
#include <string>
#include <vector>

#include "lists.h"

namespace gsw {

// The table state that the window and the CLI each own.
struct TConversionTable {
  std::vector<uint16_t> CharToUnicode = std::vector<uint16_t>(65536, 0);
  int32_t LastCharIndex = 0;
  TIntegerList PresetSections{32};
  std::vector<std::string> PresetDescriptions;  // parallel to PresetSections
  std::string TableFileName;
};

// Replaces TableFileName, PresetSections and PresetDescriptions from the file; applies
// no preset (the caller applies the first one). Throws EGswError with the text to show;
// what was read before the failure stays.
void LoadConversionTable(TConversionTable& Table, const std::string& FileName);

// Applies the preset with that section number, reading TableFileName again.
// Throws EGswError; the entries applied before the bad line stay.
void LoadPreset(TConversionTable& Table, int32_t Section);

void SplitKeyValue(const std::string& Line, std::string& Key, std::string& Value);
uint32_t ParseNumber(const std::string& Text);
uint32_t HexToInt(const std::string& Text);

}  // namespace gsw
