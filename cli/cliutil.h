#pragma once
// Small helpers that the CLI's verbs share: choosing a file form, standard input and
// output, text safe for a terminal, and the two kinds of failure output.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fileforms.h"
#include "conversiontable.h"
#include "gswerror.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace gsw::cli {

// A wrong use of a verb, found after parsing: main prints "glyphsmithwerk-cli: VERB:
// Message" and the verb's usage line, and exits with 2.
class EUsageError : public std::runtime_error {
 public:
  EUsageError(const std::string& Verb, const std::string& Message) : std::runtime_error(Message), FVerb(Verb) {}
  const std::string& Verb() const { return FVerb; }

 private:
  std::string FVerb;
};

// "-" as a file operand: standard input where a file is read, standard output where
// one is written. Messages call them by these names.
bool IsStdio(const std::string& FileName);
std::string StreamName(bool Reading);
// FileName as messages name it: the stream's name for "-".
std::string ShownName(const std::string& FileName, bool Reading);

// The ids of the forms that can be read (Reading) or written to a file or a stream, as
// "mtf, bmp, txt", from the list of file forms.
std::vector<std::string> FormIds(bool Reading);
std::string FormIdList(bool Reading);
// Adds --from (Reading) or --to to Command: a form id that overrides the extension of
// the file operand, and names the form where there is none ("-").
CLI::Option* AddFormOption(CLI::App& Command, std::string& FormId, bool Reading, const std::string& Operand);

// The form of a font file operand: the form FormId names when given, else the one its
// extension selects. Throws EUsageError for Verb when there is none, or when that form
// cannot be read (Reading) or written there.
const TFontFileForm& FontFormOf(const std::string& Verb, const std::string& FileName, const std::string& FormId,
                                bool Reading);
// Reads Font from FileName, standard input for "-", within the form's read limit.
void ReadFont(const TFontFileForm& Form, TMtkFont& Font, const std::string& FileName);
// Writes Font to FileName (saved atomically), or standard output for "-".
TWriteReport WriteFont(const TFontFileForm& Form, const TMtkFont& Font, const std::string& FileName,
                       const TWriteExtras& Extras = {});

// Text from files (names, descriptions, face names, messages that quote them) made safe
// to print on a terminal: a backslash is doubled; tab, line feed and carriage return
// become \t, \n and \r; every other control character and every byte that is not part
// of valid UTF-8 becomes \xHH, the C1 controls U+0080 to U+009F become \u0080 to \u009f.
// Printable UTF-8 stays as it is.
std::string TerminalText(std::string_view Text);

// J as indented JSON text, an array of numbers, strings or nulls on one line. Invalid UTF-8 in strings becomes U+FFFD instead of an
// exception; DEL and the C1 controls are escaped as \u007f and \u0080 to \u009f, like
// the control characters below U+0020.
std::string JsonText(const nlohmann::ordered_json& J);

// Runs a verb's Body. An EGswError becomes its failure line, naming Task's file when the
// error names none (EUsageError passes through). When memory runs out, the std::bad_alloc that reaches here becomes
// "FILE: not enough memory to ..." on stderr and exit code 1, FILE and the task being
// what Task names at that moment (the verb keeps it up to date as it goes; a task
// without a file leaves "FILE: " out).
struct TMemoryTask {
  std::string FileName;
  std::string Doing = "read it";  // "not enough memory to " + Doing
};
int RunNamingMemoryFailures(const std::string& Verb, const TMemoryTask& Task, const std::function<int()>& Body);

// An error of the conversion table FileName, naming the file and, for a fault in its
// text, the line.
EGswError TableError(const std::string& FileName, const EGswError& Error);
// The shipped table, or an EGswError that says where it was looked for.
std::string DefaultTableOrError();

// --table and --preset as the verbs that take a preset read them: the shipped table
// unless one is given, its first preset unless Preset names one (Preset == nullptr).
// Errors name the table and, for a fault in its text, the line; the table having no
// presets, or not the one asked for, is an error too.
struct TPresetChoice {
  std::string TableFile;
  int32_t Section = 0;
};
TPresetChoice LoadChosenPreset(TConversionTable& Table, const std::string& TableFileOption, const int32_t* Preset,
                               TMemoryTask& Task);

// The one line of a failure: "FILE: reason", made safe with TerminalText. What was
// being done (the error's action) is left out: the reason and the file say it, and a
// refusal reads the same whichever form refuses. An error without a file gives the
// reason alone.
std::string FailureText(const EGswError& Error);
// Prints "glyphsmithwerk-cli: " and FailureText(Error) to stderr, after what stdout
// holds; returns 1.
int Failure(const EGswError& Error);

// Objects that live until the process ends. The CLI ends without freeing them: the system
// takes the whole memory back at once, where freeing a large font and the renders behind
// it a block at a time took milliseconds of a short run (see EndProcess).
void KeepToTheEnd(std::shared_ptr<void> Object);
template <class T>
T& KeptToTheEnd(std::unique_ptr<T> Object) {
  T& Kept = *Object;
  KeepToTheEnd(std::shared_ptr<void>(std::move(Object)));
  return Kept;
}

// Ends the process with Code once standard output and error are flushed, without running
// destructors; builds with the address sanitizer return Code instead, for main to return
// and the leak check to see everything freed. A run that succeeded but whose standard
// output could not be written ends with a message and code 1.
int EndProcess(int Code);

}  // namespace gsw::cli
