#pragma once
// Small helpers that the CLI's verbs share: loading a font in any file form with the
// reader's message turned into an error, and the two kinds of failure output.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "mtkfont.h"

namespace gsw::cli {

// "FILE: Message", unless Message already names the file in quotes.
std::string WithFileName(const std::string& FileName, const std::string& Message);

// Reads FileName in the form its extension selects (FormForFile) into Font. Throws
// EGswError with a message that names the file: when no form has the extension, when the
// file cannot be opened, or when the reader rejects it (its message, which the reader
// hands to OnShowError, becomes the error).
void LoadFontFile(TMtkFont& Font, const std::string& FileName);

// Why the font read from FileName has no glyphs, for the message that nothing was
// written: "the font has no glyphs", or for a BMP of another depth that it is one.
std::string NoGlyphsText(const std::string& FileName);

// The same for a Mediatek font file whatever its extension, from bytes already read.
void LoadMtkBuffer(TMtkFont& Font, const std::string& FileName, const std::string& Bytes);

// Writes Font to FileName in the form its extension selects, with the creator tag and
// OptionsBlock (forms that cannot carry them ignore them). Throws EGswError naming the
// file for an unknown extension, a font without glyphs, the writer's refusal or a failed
// write; a file that did not exist before is not left behind then.
void SaveFontFile(const TMtkFont& Font, const std::string& FileName, const TByteArray& OptionsBlock = {});

// The known extensions, as ".mtf, .bin, ...".
std::string KnownExtensions();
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

}  // namespace gsw::cli
