#include "conversiontable.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "gswconfig.h"
#include "gswerror.h"
#include "savefile.h"
#include "textutil.h"

namespace gsw {

namespace {

const char* const RangeCheckError = "Range check error";
const char* const IntegerOverflow = "Integer overflow";

std::string UpperTrimmed(std::string_view S) { return AsciiUpperCase(Trim(S)); }

uint32_t HexToIntView(std::string_view Text) {
  static constexpr std::string_view Digits = "0123456789ABCDEF";
  uint32_t Value = 0;
  for (char C : Text) {
    const size_t P = Digits.find(AsciiUpper(C));
    if (P == std::string_view::npos) throw EGswError(IntegerOverflow);
    Value = Value * 16 + static_cast<uint32_t>(P);  // wraps: only the last eight digits count
  }
  return Value;
}

uint32_t ParseNumberView(std::string_view Text) {
  if (Text.empty()) throw EGswError(RangeCheckError);
  if (Text[0] == '$' || (Text.size() >= 2 && Text[0] == '0' && Text[1] == 'X')) {
    Text.remove_prefix(Text[0] == '$' ? 1 : 2);
    if (Text.empty()) throw EGswError(RangeCheckError);
    if (Text.back() == 'H') Text.remove_suffix(1);
    return HexToIntView(Text);
  }
  const int32_t Value = StrToInt(Text);
  if (Value < 0) throw EGswError(RangeCheckError);
  return static_cast<uint32_t>(Value);
}

// The number of the line of Text that starts at Offset, counted from 1 as ForEachLine
// finds lines.
int LineNumberAt(std::string_view Text, size_t Offset) {
  int Number = 1;
  ForEachLine(Text, [&](std::string_view, size_t Next) {
    if (Next > Offset) return false;
    ++Number;
    return true;
  });
  return Number;
}

// Calls Fn(Line, offset of the line after it) for every line that starts with "[", until
// Fn returns false.
template <class TFn>
void ForEachHeaderLine(std::string_view Text, TFn&& Fn) {
  ForEachLine(Text, [&](std::string_view Line, size_t Next) {
    if (Line.empty() || Line.front() != '[') return true;
    return Fn(Line, Next);
  });
}

// Where the lines of the first section whose header line is Header (compared without
// case) begin; npos when there is none.
size_t PresetBodyStart(std::string_view Text, std::string_view Header) {
  size_t Found = std::string_view::npos;
  ForEachHeaderLine(Text, [&](std::string_view Line, size_t Next) {
    if (!SameTextNoCase(Line, Header)) return true;
    Found = Next;
    return false;
  });
  return Found;
}

// A line "code=character" of decimal numbers up to 65535 without blanks, the form of
// nearly every line of a table, read without the copies of the general reading.
bool PlainEntry(std::string_view Line, uint32_t& Code, uint32_t& Unicode) {
  const size_t Eq = Line.find('=');
  if (Eq == std::string_view::npos || Eq == 0 || Eq > 5 || Line.size() - Eq - 1 > 5) return false;
  const auto Digits = [](std::string_view T, uint32_t& Value) {
    Value = 0;
    for (const char C : T) {
      if (C < '0' || C > '9') return false;
      Value = Value * 10 + static_cast<uint32_t>(C - '0');
    }
    return Value <= 65535;
  };
  return Digits(Line.substr(0, Eq), Code) && Digits(Line.substr(Eq + 1), Unicode);
}

// Reads the entries of one preset, from BodyStart, the line after its header, to the next
// line whose key starts with "[", handing each code and its character to OnEntry. Returns
// the highest code ("MAX") in Highest as soon as it is read. Throws ETableError at the
// first bad line.
template <class TOnEntry>
void ReadPresetBody(std::string_view Text, size_t BodyStart, int32_t& Highest, TOnEntry&& OnEntry) {
  std::string Key;
  std::string Value;
  ForEachLine(Text.substr(BodyStart), [&](std::string_view Line, size_t) {
    uint32_t PlainCode = 0;
    uint32_t PlainUnicode = 0;
    if (PlainEntry(Line, PlainCode, PlainUnicode)) {
      OnEntry(PlainCode, PlainUnicode);
      return true;
    }
    try {
      SplitKeyValue(std::string(Line), Key, Value);
      if (Key.empty()) return true;
      if (Key == "MAX") {
        const uint32_t Max = ParseNumberView(Value);
        if (Max > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) throw EGswError(RangeCheckError);
        Highest = static_cast<int32_t>(Max);
      }
      if (Key.front() == '[') return false;
      if (Key.front() == 'M' || Key.front() == 'D') return true;
      const uint32_t Code = ParseNumberView(Key);
      if (Code > 65535) throw EGswError(RangeCheckError);
      const uint32_t Unicode = Value.empty() ? 0 : ParseNumberView(Value);
      if (Unicode > 65535) throw EGswError(RangeCheckError);
      OnEntry(Code, Unicode);
    } catch (const EGswError& E) {
      throw ETableError(E.what(), LineNumberAt(Text, static_cast<size_t>(Line.data() - Text.data())));
    }
    return true;
  });
}

// The sections of an INI text, found once, so that looking many of them up stays linear.
class TIniIndex {
 public:
  explicit TIniIndex(std::string_view Text) : FText(Text) {
    std::string Current;
    bool InSection = false;
    ForEachLine(Text, [&](std::string_view Line, size_t) {
      const std::string_view T = Trim(Line);
      if (!T.empty() && T.front() == '[') {
        const size_t LineStart = static_cast<size_t>(Line.data() - Text.data());
        if (InSection) FSections[Current].second = LineStart;
        std::string_view Name = T.substr(1);
        Name = Name.substr(0, Name.find(']'));
        Current = AsciiLowerCase(Trim(Name));
        // Only the first section of a name counts; later ones get a slot that is never read.
        InSection = FSections.count(Current) == 0;
        if (InSection) {
          const size_t BodyStart = LineStart + Line.size();
          FSections.emplace(Current, std::make_pair(BodyStart, Text.size()));
        }
      }
      return true;
    });
  }

  std::optional<std::string> Read(std::string_view Section, std::string_view Key) const {
    const auto It = FSections.find(AsciiLowerCase(Trim(Section)));
    if (It == FSections.end()) return std::nullopt;
    const std::string_view Body = FText.substr(It->second.first, It->second.second - It->second.first);
    const std::string_view WantedKey = Trim(Key);
    std::optional<std::string> Result;
    ForEachLine(Body, [&](std::string_view Line, size_t) {
      const size_t Eq = Line.find('=');
      if (Eq == std::string_view::npos || !SameTextNoCase(Trim(Line.substr(0, Eq)), WantedKey)) return true;
      Result = std::string(Trim(Line.substr(Eq + 1)));
      return false;
    });
    return Result;
  }

 private:
  std::string_view FText;
  std::unordered_map<std::string, std::pair<size_t, size_t>> FSections;  // body [start, end)
};

}  // namespace

uint32_t HexToInt(const std::string& Text) { return HexToIntView(Text); }

uint32_t ParseNumber(const std::string& Text) { return ParseNumberView(Text); }

void SplitKeyValue(const std::string& Line, std::string& Key, std::string& Value) {
  const size_t Eq = Line.find('=');
  if (Eq == std::string::npos) {
    Key = Line;
    Value.clear();
    return;
  }
  const std::string_view L(Line);
  Key = UpperTrimmed(L.substr(0, Eq));
  Value = UpperTrimmed(L.substr(Eq + 1));
}

std::string ReadIniString(std::string_view Text, std::string_view Section, std::string_view Key,
                          const std::string& Default) {
  return TIniIndex(Text).Read(Section, Key).value_or(Default);
}

void LoadConversionTable(TConversionTable& Table, const std::string& FileName) {
  Table.TableFileName = FileName;
  Table.PresetSections.Clear();
  Table.PresetDescriptions.clear();

  const std::string Text = ReadWholeFile(FileName, ConversionTableLimit);
  int LineNumber = 0;
  ForEachLine(Text, [&](std::string_view Line, size_t) {
    ++LineNumber;
    if (Line.empty() || Line.front() != '[') return true;
    // The number stands between the first and the last character of the line.
    const std::string_view Name = Line.size() >= 2 ? Line.substr(1, Line.size() - 2) : std::string_view();
    try {
      Table.PresetSections.Add(StrToInt(std::string(Name)));
    } catch (const EGswError& E) {
      throw ETableError(E.what(), LineNumber);
    }
    return true;
  });

  // Descriptions come from the same text as read above; duplicates of a number share
  // the description of that number's first section.
  const TIniIndex Ini(Text);
  std::unordered_map<int32_t, std::string> Seen;
  std::vector<std::string> Descriptions;
  Descriptions.reserve(static_cast<size_t>(Table.PresetSections.Count()));
  for (int I = 0; I < Table.PresetSections.Count(); ++I) {
    const int32_t Section = Table.PresetSections[I];
    auto It = Seen.find(Section);
    if (It == Seen.end()) {
      const std::string Value = Ini.Read(std::to_string(Section), "Description").value_or(std::string());
      It = Seen.emplace(Section, std::string(Trim(Value))).first;
    }
    Descriptions.push_back(It->second);
  }
  Table.PresetDescriptions = std::move(Descriptions);
}

void LoadPreset(TConversionTable& Table, int32_t Section) {
  Table.LastCharIndex = 0;
  // Codes up to 65535 index the table directly.
  Table.CharToUnicode.resize(65536);
  const std::string Header = "[" + std::to_string(Section) + "]";
  for (size_t C = 0; C < Table.CharToUnicode.size(); ++C) Table.CharToUnicode[C] = static_cast<uint16_t>(C);

  const std::string Text = ReadWholeFile(Table.TableFileName, ConversionTableLimit);
  const size_t Body = PresetBodyStart(Text, Header);
  if (Body == std::string_view::npos) return;
  ReadPresetBody(Text, Body, Table.LastCharIndex, [&Table](uint32_t Code, uint32_t Unicode) {
    Table.CharToUnicode[Code] = static_cast<uint16_t>(Unicode);
  });
}

TPresetCodes PresetHighestCodes(const TConversionTable& Table) {
  TPresetCodes Result;
  const std::string Text = ReadWholeFile(Table.TableFileName, ConversionTableLimit);
  // Every header line once, so that finding a preset costs no scan from the top.
  std::unordered_map<std::string, size_t> Bodies;
  ForEachHeaderLine(Text, [&](std::string_view Line, size_t BodyStart) {
    Bodies.emplace(AsciiLowerCase(Line), BodyStart);
    return true;
  });
  // A number given more than once reads its first section each time: read it once.
  std::unordered_map<int32_t, int32_t> Known;
  const std::string_view All(Text);
  for (int I = 0; I < Table.PresetSections.Count(); ++I) {
    const int32_t Section = Table.PresetSections[I];
    auto It = Known.find(Section);
    if (It == Known.end()) {
      int32_t Highest = 0;
      const auto Body = Bodies.find("[" + std::to_string(Section) + "]");
      try {
        if (Body != Bodies.end()) ReadPresetBody(All, Body->second, Highest, [](uint32_t, uint32_t) {});
      } catch (const ETableError& E) {
        Result.Error = "preset " + std::to_string(Section) + ": " + E.what();
        Result.ErrorLine = E.Line();
        return Result;
      }
      It = Known.emplace(Section, Highest).first;
    }
    Result.Highest.push_back(It->second);
  }
  return Result;
}

std::vector<std::string> StartupTableCandidates(const std::string& ExecutablePath, const std::string& TableName) {
  namespace fs = std::filesystem;
  std::vector<fs::path> Paths;
  if (!ExecutablePath.empty()) {
    const fs::path Folder = fs::path(ExecutablePath).parent_path();
    Paths.push_back(Folder / TableName);
    Paths.push_back((Folder / ".." / "share" / "glyphsmithwerk" / "glyphsmithwerk.ini").lexically_normal());
  }
  Paths.push_back(fs::path(GSW_DATADIR) / "glyphsmithwerk.ini");
  std::vector<std::string> Result;
  for (const fs::path& P : Paths)
    if (std::find(Result.begin(), Result.end(), P.string()) == Result.end()) Result.push_back(P.string());
  return Result;
}

std::string DefaultTableFileName(const std::string& ExecutablePath) {
  std::error_code Ec;
  for (const std::string& File : StartupTableCandidates(ExecutablePath))
    if (std::filesystem::is_regular_file(File, Ec)) return File;
  return std::string();
}

std::string DefaultTableFileName() {
  std::error_code Ec;
  const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Ec);
  return DefaultTableFileName(Ec ? std::string() : Exe.string());
}

}  // namespace gsw
