/*
 * Locale-free text helpers: trimming, ASCII case folding and comparison, integer parsing and line
 * splitting. ParseDecimal and the decimal branch of TryStrToInt both go through DigitsValue and
 * then Signed, so they share one range rule. TryStrToInt also skips leading spaces and reads
 * hexadecimal prefixes. StrToInt turns its empty result into an exception, and SplitTextLines
 * gathers the lines ForEachLine finds.
 */
#include "textutil.h"

#include <algorithm>
#include <limits>

#include "gswerror.h"

namespace gsw {

namespace {

// Gives -1 for any byte that is not a hex digit; the caller rejects the text on that.
int HexDigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// Decimal digits only, at most 2^31: what a signed 32-bit integer holds with its sign.
std::optional<uint32_t> DigitsValue(std::string_view Digits) {
  // A bare sign reaches here as empty text, so "-" and "+" alone are rejected.
  if (Digits.empty()) return std::nullopt;
  uint64_t Value = 0;
  for (char C : Digits) {
    if (C < '0' || C > '9') return std::nullopt;
    Value = Value * 10 + static_cast<uint64_t>(C - '0');
    // The limit is checked after every digit, so Value never exceeds 2^31 before the next multiply
    // and cannot overflow 64 bits; "2147483648" passes here and is settled by Signed.
    if (Value > uint64_t{1} << 31) return std::nullopt;
  }
  return static_cast<uint32_t>(Value);
}

std::optional<int32_t> Signed(bool Negative, uint32_t Magnitude) {
  // The negation is done in 64 bits because 2^31 has no positive int32 form; "-2147483648" gives
  // -2147483648.
  if (Negative) return static_cast<int32_t>(-static_cast<int64_t>(Magnitude));
  // Without a sign only up to 2147483647 fits, so "2147483648" yields nothing.
  if (Magnitude > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
  return static_cast<int32_t>(Magnitude);
}

}  // namespace

std::string_view Trim(std::string_view Text) {
  // Read as unsigned so that bytes 0x80 to 0xFF, such as those of UTF-8, are not taken as blanks.
  const auto Blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  while (!Text.empty() && Blank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && Blank(Text.back())) Text.remove_suffix(1);
  return Text;
}

std::string AsciiUpperCase(std::string_view Text) {
  std::string Result(Text);
  for (char& C : Result) C = AsciiUpper(C);
  return Result;
}

std::string AsciiLowerCase(std::string_view Text) {
  std::string Result(Text);
  for (char& C : Result) C = AsciiLower(C);
  return Result;
}

bool SameTextNoCase(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return AsciiLower(X) == AsciiLower(Y);
         });
}

int CompareTextNoCase(std::string_view A, std::string_view B) {
  const size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    // Unsigned, so bytes above 0x7F sort after every ASCII byte.
    const auto X = static_cast<unsigned char>(AsciiLower(A[I]));
    const auto Y = static_cast<unsigned char>(AsciiLower(B[I]));
    if (X != Y) return X < Y ? -1 : 1;
  }
  // With equal common bytes the shorter text sorts first: "ab" comes before "abc".
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool IsAllDigits(std::string_view Text) {
  return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; });
}

std::optional<int32_t> ParseDecimal(std::string_view Text) {
  bool Negative = false;
  // No leading spaces are skipped here, unlike in TryStrToInt.
  if (!Text.empty() && (Text.front() == '+' || Text.front() == '-')) {
    Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  const std::optional<uint32_t> Magnitude = DigitsValue(Text);
  if (!Magnitude) return std::nullopt;
  return Signed(Negative, *Magnitude);
}

std::optional<int32_t> TryStrToInt(std::string_view T) {
  while (!T.empty() && T.front() == ' ') T.remove_prefix(1);
  bool Negative = false;
  if (!T.empty() && (T.front() == '-' || T.front() == '+')) {
    Negative = T.front() == '-';
    T.remove_prefix(1);
  }
  bool Hex = false;
  if (!T.empty() && (T.front() == '$' || T.front() == 'x' || T.front() == 'X')) {
    Hex = true;
    T.remove_prefix(1);
  } else if (T.size() >= 2 && T[0] == '0' && (T[1] == 'x' || T[1] == 'X')) {
    Hex = true;
    T.remove_prefix(2);
  }
  if (T.empty()) return std::nullopt;
  if (!Hex) {
    const std::optional<uint32_t> Magnitude = DigitsValue(T);
    if (!Magnitude) return std::nullopt;
    return Signed(Negative, *Magnitude);
  }
  uint32_t Value = 0;
  for (char C : T) {
    const int Digit = HexDigitValue(C);
    // Checking before the shift rejects a ninth significant digit that would overflow 32 bits.
    // Leading zeros still pass because Value stays 0, so "$000000001" is 1.
    if (Digit < 0 || Value > 0x0FFFFFFFu) return std::nullopt;
    Value = Value * 16 + static_cast<uint32_t>(Digit);
  }
  // Hexadecimal text spans all 32 bits, so 0xFFFFFFFF reads as -1.
  return static_cast<int32_t>(Negative ? 0u - Value : Value);
}

int32_t StrToInt(std::string_view Text) {
  const std::optional<int32_t> Value = TryStrToInt(Text);
  // The text is quoted as given, leading spaces included.
  if (!Value) throw EGswError("'" + std::string(Text) + "' is not a valid integer value");
  return *Value;
}

std::vector<std::string> SplitTextLines(std::string_view Text) {
  std::vector<std::string> Lines;
  // The offset is unused; returning true visits every line.
  ForEachLine(Text, [&](std::string_view Line, size_t) {
    Lines.emplace_back(Line);
    return true;
  });
  return Lines;
}

}  // namespace gsw
