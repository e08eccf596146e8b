#include "conversiontable.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "gswerror.h"
#include "savefile.h"

namespace gsw {

namespace {

const char* const RangeCheckError = "Range check error";
const char* const IntegerOverflow = "Integer overflow";

[[noreturn]] void ThrowNotAnInteger(std::string_view Text) {
  throw EGswError("'" + std::string(Text) + "' is not a valid integer value");
}

// Calls Fn with each line of Text (lines end with CR, LF or CR LF) until Fn returns false.
template <class TFn>
void ForEachLine(std::string_view Text, TFn&& Fn) {
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Pos);
    if (End == std::string_view::npos) End = Text.size();
    if (!Fn(Text.substr(Pos, End - Pos))) return;
    if (End < Text.size() && Text[End] == '\r') ++End;
    if (End < Text.size() && Text[End] == '\n') ++End;
    Pos = End;
  }
}

bool IsBlankOrControl(char C) { return static_cast<unsigned char>(C) <= ' '; }

std::string_view Trim(std::string_view S) {
  while (!S.empty() && IsBlankOrControl(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlankOrControl(S.back())) S.remove_suffix(1);
  return S;
}

char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }
char AsciiLower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

std::string UpperTrimmed(std::string_view S) {
  std::string Result(Trim(S));
  for (char& C : Result) C = AsciiUpper(C);
  return Result;
}

std::string Lower(std::string_view S) {
  std::string Result(S);
  for (char& C : Result) C = AsciiLower(C);
  return Result;
}

bool EqualsNoCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (AsciiLower(A[I]) != AsciiLower(B[I])) return false;
  return true;
}

int HexDigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

std::optional<int32_t> TryStrToInt(std::string_view T) {
  size_t I = 0;
  while (I < T.size() && T[I] == ' ') ++I;
  bool Negative = false;
  if (I < T.size() && (T[I] == '-' || T[I] == '+')) {
    Negative = T[I] == '-';
    ++I;
  }
  bool Hex = false;
  if (I < T.size() && (T[I] == '$' || T[I] == 'x' || T[I] == 'X')) {
    Hex = true;
    ++I;
  } else if (I + 1 < T.size() && T[I] == '0' && (T[I + 1] == 'x' || T[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }
  if (I >= T.size()) return std::nullopt;
  if (Hex) {
    uint32_t Value = 0;
    for (; I < T.size(); ++I) {
      const int Digit = HexDigitValue(T[I]);
      if (Digit < 0 || Value > 0x0FFFFFFFu) return std::nullopt;
      Value = Value * 16 + static_cast<uint32_t>(Digit);
    }
    // Hexadecimal text spans all 32 bits, so 0xFFFFFFFF reads as -1.
    return static_cast<int32_t>(Negative ? 0u - Value : Value);
  }
  uint64_t Value = 0;
  for (; I < T.size(); ++I) {
    if (T[I] < '0' || T[I] > '9') return std::nullopt;
    Value = Value * 10 + static_cast<uint64_t>(T[I] - '0');
    if (Value > uint64_t{1} << 31) return std::nullopt;
  }
  if (Negative) return static_cast<int32_t>(-static_cast<int64_t>(Value));
  if (Value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
  return static_cast<int32_t>(Value);
}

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
  const std::optional<int32_t> Value = TryStrToInt(Text);
  if (!Value) ThrowNotAnInteger(Text);
  if (*Value < 0) throw EGswError(RangeCheckError);
  return static_cast<uint32_t>(*Value);
}

// The sections of an INI text, found once, so that looking many of them up stays linear.
class TIniIndex {
 public:
  explicit TIniIndex(std::string_view Text) : FText(Text) {
    std::string Current;
    bool InSection = false;
    ForEachLine(Text, [&](std::string_view Line) {
      const std::string_view T = Trim(Line);
      if (!T.empty() && T.front() == '[') {
        const size_t LineStart = static_cast<size_t>(Line.data() - Text.data());
        if (InSection) FSections[Current].second = LineStart;
        std::string_view Name = T.substr(1);
        Name = Name.substr(0, Name.find(']'));
        Current = Lower(Trim(Name));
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
    const auto It = FSections.find(Lower(Trim(Section)));
    if (It == FSections.end()) return std::nullopt;
    const std::string_view Body = FText.substr(It->second.first, It->second.second - It->second.first);
    const std::string_view WantedKey = Trim(Key);
    std::optional<std::string> Result;
    ForEachLine(Body, [&](std::string_view Line) {
      const size_t Eq = Line.find('=');
      if (Eq == std::string_view::npos || !EqualsNoCase(Trim(Line.substr(0, Eq)), WantedKey)) return true;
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

int32_t StrToInt(const std::string& Text) {
  const std::optional<int32_t> Value = TryStrToInt(Text);
  if (!Value) ThrowNotAnInteger(Text);
  return *Value;
}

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
  ForEachLine(Text, [&](std::string_view Line) {
    if (Line.empty() || Line.front() != '[') return true;
    // The number stands between the first and the last character of the line.
    const std::string_view Name = Line.size() >= 2 ? Line.substr(1, Line.size() - 2) : std::string_view();
    Table.PresetSections.Add(StrToInt(std::string(Name)));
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
  bool InPreset = false;
  std::string Key;
  std::string Value;
  ForEachLine(Text, [&](std::string_view Line) {
    if (!InPreset) {
      InPreset = EqualsNoCase(Line, Header);
      return true;
    }
    SplitKeyValue(std::string(Line), Key, Value);
    if (Key.empty()) return true;
    if (Key == "MAX") {
      const uint32_t Max = ParseNumberView(Value);
      if (Max > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) throw EGswError(RangeCheckError);
      Table.LastCharIndex = static_cast<int32_t>(Max);
    }
    if (Key.front() == '[') return false;
    if (Key.front() == 'M' || Key.front() == 'D') return true;
    const uint32_t Code = ParseNumberView(Key);
    if (Code > 65535) throw EGswError(RangeCheckError);
    const uint32_t Unicode = Value.empty() ? 0 : ParseNumberView(Value);
    if (Unicode > 65535) throw EGswError(RangeCheckError);
    Table.CharToUnicode[Code] = static_cast<uint16_t>(Unicode);
    return true;
  });
}

std::string DefaultTableFileName(const std::string& ExecutablePath) {
  namespace fs = std::filesystem;
  std::error_code Ec;
  if (!ExecutablePath.empty()) {
    const fs::path Beside = fs::path(ExecutablePath).parent_path() / "glyphsmithwerk.ini";
    if (fs::is_regular_file(Beside, Ec)) return Beside.string();
  }
  const fs::path Installed = fs::path(GSW_DATADIR) / "glyphsmithwerk.ini";
  if (fs::is_regular_file(Installed, Ec)) return Installed.string();
  return std::string();
}

std::string DefaultTableFileName() {
  std::error_code Ec;
  const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Ec);
  return DefaultTableFileName(Ec ? std::string() : Exe.string());
}

}  // namespace gsw
