#pragma once
// Small helpers that the CLI's verbs share: choosing a file form, text safe for a
// terminal, and the two kinds of failure output.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "gswerror.h"

namespace gsw {
class TFontFileForm;
}

namespace gsw::cli {

// The form FileName's extension selects, when it can be read (Reading) or written;
// nullptr, after printing the usage error for Usage, when there is none. Exit sets the
// exit code then.
const TFontFileForm* FormOrUsageError(const std::string& FileName, bool Reading, const std::string& Usage, int& Exit);

// "\"FILE\": unknown font file extension (known: .mtf, ...)".
std::string UnknownFormText(const std::string& FileName);

// Text from files (names, descriptions, face names, messages that quote them) made safe
// to print on a terminal: a backslash is doubled; tab, line feed and carriage return
// become \t, \n and \r; every other control character and every byte that is not part
// of valid UTF-8 becomes \xHH, the C1 controls U+0080 to U+009F become \u0080 to \u009f.
// Printable UTF-8 stays as it is.
std::string TerminalText(std::string_view Text);

// J as indented JSON text. Invalid UTF-8 in strings becomes U+FFFD instead of an
// exception; DEL and the C1 controls are escaped as \u007f and \u0080 to \u009f, like
// the control characters below U+0020.
std::string JsonText(const nlohmann::ordered_json& J);

// Runs a verb's Body. When memory runs out, the std::bad_alloc that reaches here becomes
// "FILE: not enough memory to ..." on stderr and exit code 1, FILE and the task being
// what Task names at that moment (the verb keeps it up to date as it goes; a task
// without a file leaves "FILE: " out).
struct TMemoryTask {
  std::string FileName;
  std::string Doing = "read it";  // "not enough memory to " + Doing
};
int RunNamingMemoryFailures(const std::string& Verb, const TMemoryTask& Task, const std::function<int()>& Body);

// Prints "glyphsmithwerk-cli: Message" and the usage line to stderr; returns 2.
int UsageError(const std::string& Message, const std::string& Usage);
// Prints Message to stderr, made safe with TerminalText; returns 1.
int Failure(const std::string& Message);
// Prints the error's text (file and reason) the same way; returns 1.
int Failure(const EGswError& Error);

}  // namespace gsw::cli
