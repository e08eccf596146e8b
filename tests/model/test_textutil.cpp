// The text helpers every reader of the core shares.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textutil.h"

using namespace gsw;

// Per these cases, Trim strips spaces and control bytes below 32 from both ends only, keeps DEL
// (127) and every byte above 127, leaves inner blanks alone, and turns an all-blank string into an
// empty one.
TEST(TextUtil, TrimRemovesBlanksAndControlsOnly) {
  EXPECT_EQ(Trim(" \t\x01 a b\r\n "), "a b");
  EXPECT_EQ(Trim("\x7f"), "\x7f");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xC3\xA9 "), "\xC3\xA9");  // bytes above 127 are text
}

// Folding touches only A-Z and a-z. CompareTextNoCase returns -1, 0 or 1, and a prefix sorts first
// ("ab" before "abc"). Byte 0xC3 counts as 195, so it sorts after 'z' and not as a negative char.
TEST(TextUtil, CaseIsAsciiOnly) {
  EXPECT_TRUE(SameTextNoCase("Kestrel SANS", "kestrel sans"));
  EXPECT_FALSE(SameTextNoCase("\xC3\x89", "\xC3\xA9"));  // É and é are not folded
  EXPECT_FALSE(SameTextNoCase("ab", "abc"));
  EXPECT_EQ(CompareTextNoCase("apple", "Banana"), -1);
  EXPECT_EQ(CompareTextNoCase("B", "a"), 1);
  EXPECT_EQ(CompareTextNoCase("ab", "AB"), 0);
  EXPECT_EQ(CompareTextNoCase("ab", "abc"), -1);
  EXPECT_EQ(CompareTextNoCase("\xC3", "z"), 1);  // compared as unsigned bytes
  EXPECT_EQ(AsciiUpperCase("mix3d \xC3\xA9"), "MIX3D \xC3\xA9");
  EXPECT_EQ(AsciiLowerCase("[SECTION]"), "[section]");
}

TEST(TextUtil, ParseDecimal) {
  struct TCase {
    const char* Text;
    std::optional<int32_t> Value;
  };
  // Only an optional sign followed by decimal digits that fit int32 parses. Both limits pass and
  // one past either limit fails. Blanks on either side, hex, an exponent, a lone or doubled sign
  // and empty text are all refused.
  const TCase Cases[] = {
      {"0", 0},         {"+17", 17},       {"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX},
      {"2147483648", {}}, {"-2147483649", {}}, {"99999999999", {}},     {"", {}},
      {"-", {}},        {" 1", {}},        {"1 ", {}},                {"0x10", {}},
      {"1e3", {}},      {"--1", {}},
  };
  for (const TCase& C : Cases) EXPECT_EQ(ParseDecimal(C.Text), C.Value) << C.Text;
  // IsAllDigits refuses a sign, although ParseDecimal accepts one.
  EXPECT_TRUE(IsAllDigits("0123456789"));
  EXPECT_FALSE(IsAllDigits("+1"));
}

TEST(TextUtil, ForEachLineGivesEachLineAndWhereTheNextBegins) {
  struct TCase {
    std::string Text;
    std::vector<std::string> Lines;
    std::vector<size_t> Next;
  };
  // A break is CR LF, LF or a lone CR, and the offset given with a line is where the next line
  // starts. In "a\r\nb\nc\rd", "a" is followed by CR LF at 1-2, so the next line starts at 3. A
  // trailing break adds no empty last line, but an empty line between breaks is kept. "\n\r" is
  // two breaks, because LF then CR is not a pair.
  const TCase Cases[] = {
      {"", {}, {}},
      {"a", {"a"}, {1}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, {3, 5, 7, 8}},
      {"a\n\r\nb\r\n", {"a", "", "b"}, {2, 4, 7}},
      {"\n\r", {"", ""}, {1, 2}},
  };
  for (const TCase& C : Cases) {
    std::vector<std::string> Lines;
    std::vector<size_t> Next;
    ForEachLine(C.Text, [&](std::string_view Line, size_t N) {
      Lines.emplace_back(Line);
      Next.push_back(N);
      return true;
    });
    EXPECT_EQ(Lines, C.Lines) << C.Text;
    EXPECT_EQ(Next, C.Next) << C.Text;
    // SplitTextLines must yield exactly the lines ForEachLine passes to its callback.
    EXPECT_EQ(SplitTextLines(C.Text), C.Lines) << C.Text;
  }
  // Fn stops the walk.
  int Seen = 0;
  // Returning false ends the walk: the second call returns 2 < 2, which is false, so "c" is never
  // visited.
  ForEachLine("a\nb\nc", [&](std::string_view, size_t) { return ++Seen < 2; });
  EXPECT_EQ(Seen, 2);
}
