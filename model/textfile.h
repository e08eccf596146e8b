#pragma once
// Text files as lists of lines, the way Pixtext files are read and written.

#include <string>
#include <string_view>
#include <vector>

namespace gsw {

// Splits Text into lines; CR, LF and CR LF each end a line. A line ending at the very
// end does not start another (empty) line.
std::vector<std::string> SplitTextLines(std::string_view Text);
// Reads FileName as lines, without a leading UTF-8 byte order mark; throws EGswError
// naming the file when it cannot be read.
std::vector<std::string> LoadTextLines(const std::string& FileName);
// Every line followed by CR LF, the last one too.
std::string JoinTextLines(const std::vector<std::string>& Lines);
// Writes JoinTextLines(Lines) to FileName atomically; throws EGswError on failure and
// leaves an existing file untouched.
void SaveTextLines(const std::string& FileName, const std::vector<std::string>& Lines);

}  // namespace gsw
