/*
 * Glue that the CLI verbs share between parsing and the library. It turns a file operand and an
 * optional --from or --to id into a file form, and reads and writes fonts through files or the
 * standard streams. It escapes file-derived text for the terminal and for JSON, and turns
 * exceptions into one failure line on stderr with exit code 1. A verb's Body runs inside
 * RunNamingMemoryFailures while the verb keeps a TMemoryTask current, so an error or exhausted
 * memory is reported against the file it was handling at that moment. Objects handed to
 * KeepToTheEnd stay alive until EndProcess, which flushes the streams, checks standard output and,
 * unless the address sanitizer is built in, ends without running destructors.
 */
#include "cliutil.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <nlohmann/json.hpp>

#include "conversiontable.h"
#include "fileforms.h"
#include "gswconfig.h"

namespace gsw::cli {

bool IsStdio(const std::string& FileName) { return FileName == "-"; }

std::string StreamName(bool Reading) { return Reading ? "standard input" : "standard output"; }

std::string ShownName(const std::string& FileName, bool Reading) {
  return IsStdio(FileName) ? StreamName(Reading) : FileName;
}

namespace {

// Forms written to a folder take no file operand and no stream.
bool FormFits(const TFontFileForm& Form, bool Reading) {
  // Reading needs only CanRead; writing also rules out forms that write a folder, so such forms
  // are neither listed for --to nor accepted by FontFormOf.
  return Reading ? Form.CanRead() : Form.CanWrite() && !Form.WritesFolder();
}

// Joins the items with ", " between them; an empty list gives an empty string, and a single item
// is returned alone.
std::string Joined(const std::vector<std::string>& Items) {
  std::string Text;
  for (const std::string& Item : Items) Text += (Text.empty() ? "" : ", ") + Item;
  return Text;
}

}  // namespace

// Ids come in the order FontFileForms lists them, and this same list feeds the IsMember check of
// AddFormOption, so the help text and the validation always agree.
std::vector<std::string> FormIds(bool Reading) {
  std::vector<std::string> Ids;
  for (const TFontFileForm* Form : FontFileForms())
    if (FormFits(*Form, Reading)) Ids.push_back(Form->Id());
  return Ids;
}

std::string FormIdList(bool Reading) { return Joined(FormIds(Reading)); }

CLI::Option* AddFormOption(CLI::App& Command, std::string& FormId, bool Reading, const std::string& Operand) {
  // The help text lists each fitting form as "id (name, extensions)", leaving the extensions out
  // when a form has none; the option rejects any id outside FormIds(Reading) during parsing,
  // before the verb runs.
  std::string Forms;
  for (const TFontFileForm* Form : FontFileForms()) {
    if (!FormFits(*Form, Reading)) continue;
    std::string Exts = Joined(Form->Extensions());
    Forms += (Forms.empty() ? "" : ", ") + Form->Id() + " (" + Form->Name() + (Exts.empty() ? "" : ", " + Exts) + ")";
  }
  return Command
      .add_option(Reading ? "--from" : "--to", FormId,
                  "Form of " + Operand + ", overriding its extension; needed for - (standard " +
                      (Reading ? "input" : "output") + "): " + Forms)
      ->check(CLI::IsMember(FormIds(Reading)))
      ->type_name("FORM");
}

const TFontFileForm& FontFormOf(const std::string& Verb, const std::string& FileName, const std::string& FormId,
                                bool Reading) {
  // An explicit id wins over the extension, and FormById only ever receives ids that the option
  // check let through; when no form results, - gets its own message because it has no extension to
  // blame.
  const TFontFileForm* Form = FormId.empty() ? FormForFile(FileName) : FormById(FormId);
  const std::string Flag = Reading ? "--from" : "--to";
  if (!Form) {
    if (IsStdio(FileName))
      throw EUsageError(Verb, "- stands for " + StreamName(Reading) + "; name its form with " + Flag + " (" +
                                  FormIdList(Reading) + ")");
    throw EUsageError(Verb, FileName + ": unknown font file extension (known: " + KnownExtensions() +
                                "); name the form with " + Flag + " (" + FormIdList(Reading) + ")");
  }
  // An extension can select a form that cannot go this way, for instance one that writes a folder,
  // so the lookup result is checked again here.
  if (!FormFits(*Form, Reading))
    throw EUsageError(Verb, ShownName(FileName, Reading) + ": " + Form->Name() + " cannot be " +
                                (Reading ? "read" : "written") + " by this program");
  return *Form;
}

void ReadFont(const TFontFileForm& Form, TMtkFont& Font, const std::string& FileName) {
  // For -, the form parses std::cin under the name "standard input", so its errors name the stream
  // and not "-".
  if (IsStdio(FileName))
    Form.Read(Font, std::cin, StreamName(true));
  else
    Form.ReadFile(Font, FileName);
}

TWriteReport WriteFont(const TFontFileForm& Form, const TMtkFont& Font, const std::string& FileName,
                       const TWriteExtras& Extras) {
  // Files go through the form's own WriteFile and return its report unchanged.
  if (!IsStdio(FileName)) return Form.WriteFile(Font, FileName, Extras);
  const std::string Name = StreamName(false);
  Form.Write(Font, std::cout, Name, Extras);
  // A failed flush is the only sign that stream output did not arrive, so it becomes an error
  // here, named after the stream.
  if (!std::cout.flush()) throw EGswError(Name, "the output could not be written");
  // Reports one file written and nothing skipped.
  return {1, {}};
}

namespace {

// The length of the valid UTF-8 sequence at the start of Text, 0 when there is none.
size_t Utf8SequenceLength(std::string_view Text, char32_t& CodePoint) {
  // Text must hold at least one byte, because B(0) is read without a size check.
  const auto B = [&Text](size_t I) { return static_cast<unsigned char>(Text[I]); };
  const unsigned char First = B(0);
  size_t Length = 0;
  char32_t Min = 0;
  if (First < 0x80) {
    CodePoint = First;
    return 1;
  } else if (First >= 0xC2 && First <= 0xDF) {
    Length = 2, CodePoint = First & 0x1F, Min = 0x80;
  } else if (First >= 0xE0 && First <= 0xEF) {
    Length = 3, CodePoint = First & 0x0F, Min = 0x800;
  } else if (First >= 0xF0 && First <= 0xF4) {
    Length = 4, CodePoint = First & 0x07, Min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off at the end of the text is invalid, which makes TerminalText escape its lead
  // byte on its own.
  if (Text.size() < Length) return 0;
  // Each continuation byte must have the form 10xxxxxx and adds six bits; E2 82 AC gives 2<<12 |
  // 2<<6 | 0x2C = 0x20AC with length 3. E0 80 80 decodes to 0, which is below Min, and ED A0 80
  // decodes to the surrogate 0xD800; both are rejected below.
  for (size_t I = 1; I < Length; ++I) {
    if ((B(I) & 0xC0) != 0x80) return 0;
    CodePoint = (CodePoint << 6) | (B(I) & 0x3F);
  }
  // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
  if (CodePoint < Min || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF) || CodePoint > 0x10FFFF) return 0;
  return Length;
}

std::string Hex2(unsigned Value) {
  char Text[3];
  // Only the low byte is printed, always as two lowercase hex digits.
  std::snprintf(Text, sizeof Text, "%02x", Value & 0xFF);
  return Text;
}

}  // namespace

// Steps through Text one valid UTF-8 sequence at a time, or one byte where none starts, so a bad
// byte never swallows the valid text after it; the bytes FF 41 give \xff followed by A.
std::string TerminalText(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  while (!Text.empty()) {
    char32_t C = 0;
    const size_t Length = Utf8SequenceLength(Text, C);
    if (Length == 0) {
      // The bad byte is escaped alone and the scan resumes at the next byte, which may start a
      // valid sequence.
      Out += "\\x" + Hex2(static_cast<unsigned char>(Text[0]));
      Text.remove_prefix(1);
      continue;
    }
    if (C == '\\')
      Out += "\\\\";
    else if (C == '\t')
      Out += "\\t";
    else if (C == '\n')
      Out += "\\n";
    else if (C == '\r')
      Out += "\\r";
    else if (C < 0x20 || C == 0x7F)
      Out += "\\x" + Hex2(static_cast<unsigned>(C));
    else if (C >= 0x80 && C <= 0x9F)
      Out += "\\u00" + Hex2(static_cast<unsigned>(C));
    else
      Out.append(Text.substr(0, Length));
    Text.remove_prefix(Length);
  }
  return Out;
}

namespace {

// Like nlohmann's indented dump, but an array without objects or arrays in it stands on
// one line: a CJK font's widths would otherwise take one line each.
void DumpJson(const nlohmann::ordered_json& J, int Depth, std::string& Out) {
  // Invalid UTF-8 in keys and strings becomes U+FFFD instead of throwing, which keeps the dump
  // valid UTF-8 for the byte pass in JsonText.
  constexpr auto Replace = nlohmann::ordered_json::error_handler_t::replace;
  // Members sit two spaces deeper than their container's closing bracket; at Depth 0, members get
  // 2 spaces and the closing bracket gets none.
  const std::string Indent(static_cast<size_t>(2 * (Depth + 1)), ' ');
  const std::string Closing(static_cast<size_t>(2 * Depth), ' ');
  // Empty objects and arrays fall through to the scalar branch, whose dump gives {} and [].
  if (J.is_object() && !J.empty()) {
    Out += "{\n";
    bool First = true;
    for (const auto& [Key, Value] : J.items()) {
      // Keys go through a JSON string dump so they get the same quoting, escaping and replacement
      // as values.
      Out += (First ? "" : ",\n") + Indent + nlohmann::ordered_json(Key).dump(-1, ' ', false, Replace) + ": ";
      DumpJson(Value, Depth + 1, Out);
      First = false;
    }
    Out += "\n" + Closing + "}";
  } else if (J.is_array() && !J.empty()) {
    // An array of scalars such as [1, 2, 3] stays on one line with ", " between items; an array
    // holding any object or array puts each item on its own indented line.
    const bool Flat = std::none_of(J.begin(), J.end(), [](const auto& E) { return E.is_structured(); });
    Out += Flat ? "[" : "[\n";
    for (size_t I = 0; I < J.size(); ++I) {
      Out += I == 0 ? "" : Flat ? ", " : ",\n";
      if (!Flat) Out += Indent;
      DumpJson(J[I], Depth + 1, Out);
    }
    Out += Flat ? "]" : "\n" + Closing + "]";
  } else {
    // Scalars use the compact dump with no ASCII escaping, so non-ASCII characters stay as UTF-8.
    Out += J.dump(-1, ' ', false, Replace);
  }
}

}  // namespace

std::string JsonText(const nlohmann::ordered_json& J) {
  std::string Dumped;
  DumpJson(J, 0, Dumped);
  // The dump is valid UTF-8 whose structure is ASCII: these bytes stand only inside strings.
  std::string Out;
  Out.reserve(Dumped.size());
  for (size_t I = 0; I < Dumped.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Dumped[I]);
    const unsigned char Next = I + 1 < Dumped.size() ? static_cast<unsigned char>(Dumped[I + 1]) : 0;
    // The dump leaves DEL, a single ASCII byte, unescaped.
    if (Byte == 0x7F) {
      Out += "\\u007f";
    } else if (Byte == 0xC2 && Next >= 0x80 && Next <= 0x9F) {
      Out += "\\u00" + Hex2(Next);
      ++I;
    } else {
      Out += static_cast<char>(Byte);
    }
  }
  return Out;
}

int RunNamingMemoryFailures(const std::string& Verb, const TMemoryTask& Task, const std::function<int()>& Body) {
  try {
    // Task is taken by reference and Body captures the same object, so the handlers below see the
    // file and action the verb last set, not the values at entry.
    return Body();
  } catch (const EUsageError&) {
    // Usage errors go on unchanged to the caller, which reports them with the verb's usage line.
    throw;
  } catch (const EGswError& E) {
    // A failure that names no file is about the file the verb was working on.
    return Failure(E.OfFile(Task.FileName.empty() ? Verb : Task.FileName));
  } catch (const std::bad_alloc&) {
    // Output already printed is flushed first, so it comes before the failure line on stderr.
    std::cout.flush();
    // A task without a file is the verb's own.
    return Failure(EGswError(Task.FileName.empty() ? Verb : Task.FileName, "not enough memory to " + Task.Doing));
  }
}

EGswError TableError(const std::string& FileName, const EGswError& Error) {
  if (const auto* Fault = dynamic_cast<const ETableError*>(&Error))
    return EGswError(FileName, "line " + std::to_string(Fault->Line()) + ": " + Fault->Reason());
  return Error.OfFile(FileName);
}

std::string DefaultTableOrError() {
  const std::string FileName = DefaultTableFileName();
  // An empty name from DefaultTableFileName means no table was found in either place.
  if (FileName.empty())
    throw EGswError("glyphsmithwerk.ini", std::string("no conversion table: it is neither beside the program nor in ") +
                                              GSW_DATADIR + "; give one");
  return FileName;
}

TPresetChoice LoadChosenPreset(TConversionTable& Table, const std::string& TableFileOption, const int32_t* Preset,
                               TMemoryTask& Task) {
  TPresetChoice Choice;
  Choice.TableFile = TableFileOption.empty() ? DefaultTableOrError() : TableFileOption;
  const std::string& TableFile = Choice.TableFile;
  // Set before loading, so running out of memory while reading names the table.
  Task = {TableFile, "read it"};
  try {
    LoadConversionTable(Table, TableFile);
  } catch (const EGswError& E) {
    throw TableError(TableFile, E);
  }
  // Checked before PresetSections[0] is read, since an empty table has no first preset.
  if (Table.PresetSections.Count() == 0) throw EGswError(TableFile, "the table holds no presets");
  Choice.Section = Table.PresetSections[0];
  if (Preset) {
    bool Found = false;
    // A linear search over the section numbers; when Preset is null, the first preset stays
    // chosen.
    for (int I = 0; I < Table.PresetSections.Count(); ++I) Found = Found || Table.PresetSections[I] == *Preset;
    if (!Found) throw EGswError(TableFile, "the table has no preset " + std::to_string(*Preset));
    Choice.Section = *Preset;
  }
  try {
    LoadPreset(Table, Choice.Section);
  } catch (const ETableError& E) {
    throw TableError(TableFile, ETableError("preset " + std::to_string(Choice.Section) + ": " + E.what(), E.Line()));
  } catch (const EGswError& E) {
    throw E.OfFile(TableFile);
  }
  return Choice;
}

std::string FailureText(const EGswError& Error) {
  // Both the file name and the reason pass through TerminalText, since either may quote file
  // contents.
  return TerminalText(Error.FileName().empty() ? Error.Reason() : Error.FileName() + ": " + Error.Reason());
}

int Failure(const EGswError& Error) {
  // Flushing stdout first keeps the failure line after any earlier output when both streams share
  // a terminal.
  std::cout.flush();
  std::cerr << "glyphsmithwerk-cli: " << FailureText(Error) << "\n";
  return 1;
}

// The address sanitizer's leak check runs when main returns.
#if defined(__SANITIZE_ADDRESS__)
#define GSW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GSW_LEAK_CHECKED 1
#endif
#endif

namespace {

std::vector<std::shared_ptr<void>>& KeptObjects() {
  // A function-local static, so it exists before the first KeepToTheEnd call regardless of the
  // order of static initialisation.
  static std::vector<std::shared_ptr<void>> Objects;
  return Objects;
}

}  // namespace

// Ownership moves into the shared_ptr<void>, whose deleter still destroys the original type when
// the vector is freed.
void KeepToTheEnd(std::shared_ptr<void> Object) { KeptObjects().push_back(std::move(Object)); }

int EndProcess(int Code) {
  // A report cut short by a full disk is no success.
  const bool Written = std::cout.flush().good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
  // Only a success is turned into a failure; a run that already failed keeps its own code.
  if (!Written && Code == 0) {
    std::cerr << "glyphsmithwerk-cli: " << StreamName(false) << ": the output could not be written\n";
    Code = 1;
  }
  std::cerr.flush();
  // Flushes every C stream, because _Exit does not.
  std::fflush(nullptr);
#ifndef GSW_LEAK_CHECKED
  // _Exit skips destructors and atexit handlers, so kept objects are never freed one by one. Under
  // the sanitizer this line is absent, and main returns Code so that static destructors free the
  // kept objects before the leak check.
  std::_Exit(Code);
#endif
  return Code;
}

}  // namespace gsw::cli
