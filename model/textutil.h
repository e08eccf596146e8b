#pragma once
// Small text helpers of the whole core: blanks, ASCII case, integers, lines. Everything
// reads bytes and knows no locale, so that the same file reads the same everywhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gsw {

// Blanks and control characters (every byte up to ' ') removed at both ends.
std::string_view Trim(std::string_view Text);

constexpr char AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }
constexpr char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }
std::string AsciiUpperCase(std::string_view Text);
std::string AsciiLowerCase(std::string_view Text);
// Compared with ASCII letters of either case taken as the same; other bytes as they are.
bool SameTextNoCase(std::string_view A, std::string_view B);
// Below, equal to or above 0 as A sorts before, with or after B that way.
int CompareTextNoCase(std::string_view A, std::string_view B);

// True when Text is not empty and holds only the digits 0 to 9.
bool IsAllDigits(std::string_view Text);
// An optional "+" or "-", then decimal digits, nothing else; nothing when the value does
// not fit a signed 32-bit integer.
std::optional<int32_t> ParseDecimal(std::string_view Text);
// The standard integer syntax: optional leading spaces, optional "+" or "-", then
// decimal digits or hexadecimal digits after "$", "X", "x", "0X" or "0x"; nothing may
// follow. Decimal values must fit a signed 32-bit integer; hexadecimal ones may use all
// 32 bits (0xFFFFFFFF is -1). Nothing when Text is not such a number.
std::optional<int32_t> TryStrToInt(std::string_view Text);
// The same; throws EGswError "'%s' is not a valid integer value".
int32_t StrToInt(std::string_view Text);

// Calls Fn(Line, Next) for each line of Text until Fn returns false; Next is the offset
// in Text of the line after it. CR, LF and CR LF each end a line; a line ending at the
// very end of Text does not start another (empty) line.
template <class TFn>
void ForEachLine(std::string_view Text, TFn&& Fn) {
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Pos);
    if (End == std::string_view::npos) End = Text.size();
    size_t Next = End;
    if (Next < Text.size()) {
      ++Next;  // the CR or LF
      if (Text[End] == '\r' && Next < Text.size() && Text[Next] == '\n') ++Next;
    }
    if (!Fn(Text.substr(Pos, End - Pos), Next)) return;
    Pos = Next;
  }
}

// The lines of Text as ForEachLine finds them.
std::vector<std::string> SplitTextLines(std::string_view Text);

}  // namespace gsw
