#pragma once
// Saving and reading whole files. A save replaces exactly the file the user named, or
// nothing; a read gives all of a file's bytes, or an error that names the file.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "readlimit.h"

namespace gsw {

// Writes Content to FileName so that the file holds either its old content or all of
// Content, never a mix:
// - A symbolic link is followed to the file it names, which is created when missing;
//   the link stays.
// - A file that a direct write could not change (write-protected, on a read-only file
//   system) and anything but a regular file are refused.
// - Normally the content goes to a temporary file beside the target, which is flushed
//   to disk and renamed over it, keeping the old file's mode, owner and group.
// - A file with more than one hard link, one whose owner or group the replacement
//   could not keep, or one in a folder that cannot take a temporary file is written in
//   place; room for the new content is reserved first.
// - Temporary files that a killed save left in the folder are removed.
// Throws EGswError naming FileName; whatever this save did not create stays as it was.
void SaveFileAtomically(const std::string& FileName, std::string_view Content);
// The same with the content that Write puts on a stream, collected in memory first.
// Write's own exceptions propagate; the target is then untouched.
void SaveFileAtomically(const std::string& FileName, const std::function<void(std::ostream&)>& Write);

// Reads the whole of a regular file (symbolic links are followed). Throws EGswError
// naming the file when it cannot be opened or read, is not a regular file (a folder,
// a device, a pipe), is larger than Limit.MaxBytes, changes size while it is read, or
// when there is not enough memory for it.
std::string ReadWholeFile(const std::string& FileName, const TReadLimit& Limit);

// Reads a stream from its current position to its end: at once when it can tell its
// size, in pieces when it cannot (a pipe). Throws EGswError without a file name (the
// caller knows what the stream is) when it holds more than Limit.MaxBytes, fails while
// it is read, or there is not enough memory for its content.
std::string ReadWholeStream(std::istream& Stream, const TReadLimit& Limit);

}  // namespace gsw
