#include "textfile.h"

namespace gsw {

std::vector<std::string> SplitTextFile(std::string_view Content) {
  // Editors that save UTF-8 may put a byte order mark first; it would hide the first
  // line's keyword.
  if (Content.substr(0, 3) == "\xEF\xBB\xBF") Content.remove_prefix(3);
  return SplitTextLines(Content);
}

std::string JoinTextLines(const std::vector<std::string>& Lines) {
  size_t Size = 0;
  for (const auto& Line : Lines) Size += Line.size() + 2;
  std::string Text;
  Text.reserve(Size);
  for (const auto& Line : Lines) {
    Text += Line;
    Text += "\r\n";
  }
  return Text;
}

}  // namespace gsw
