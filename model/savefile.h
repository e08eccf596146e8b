#pragma once
// Atomic replacement of a file: the content goes to a temporary file beside the target,
// which is renamed over the target only when everything was written.

#include <functional>
#include <iosfwd>
#include <string>

namespace gsw {

// Calls Write with a stream on a temporary file in FileName's folder, then renames it to
// FileName. When Write throws or any write fails, the temporary file is removed, the
// target stays as it was, and EGswError (or Write's own exception) propagates.
void SaveFileAtomically(const std::string& FileName, const std::function<void(std::ostream&)>& Write);

// Reads a whole file. Throws EGswError naming the file when it cannot be opened or read.
std::string ReadWholeFile(const std::string& FileName);

}  // namespace gsw
