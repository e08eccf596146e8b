#include "cliutil.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <nlohmann/json.hpp>

#include "fileforms.h"

namespace gsw::cli {

const TFontFileForm* FormOrUsageError(const std::string& FileName, bool Reading, const std::string& Usage, int& Exit) {
  const TFontFileForm* Form = FormForFile(FileName);
  if (Form && (Reading ? Form->CanRead() : Form->CanWrite())) return Form;
  Exit = UsageError(Form ? EGswError(FileName, Form->Name() + (Reading ? " cannot be read" : " cannot be written")).what()
                         : UnknownFormText(FileName),
                    Usage);
  return nullptr;
}

std::string UnknownFormText(const std::string& FileName) {
  return "\"" + FileName + "\": unknown font file extension (known: " + KnownExtensions() + ")";
}

namespace {

// The length of the valid UTF-8 sequence at the start of Text, 0 when there is none.
size_t Utf8SequenceLength(std::string_view Text, char32_t& CodePoint) {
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
  if (Text.size() < Length) return 0;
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
  std::snprintf(Text, sizeof Text, "%02x", Value & 0xFF);
  return Text;
}

}  // namespace

std::string TerminalText(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  while (!Text.empty()) {
    char32_t C = 0;
    const size_t Length = Utf8SequenceLength(Text, C);
    if (Length == 0) {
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

std::string JsonText(const nlohmann::ordered_json& J) {
  const std::string Dumped = J.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // The dump is valid UTF-8 whose structure is ASCII: these bytes stand only inside strings.
  std::string Out;
  Out.reserve(Dumped.size());
  for (size_t I = 0; I < Dumped.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Dumped[I]);
    const unsigned char Next = I + 1 < Dumped.size() ? static_cast<unsigned char>(Dumped[I + 1]) : 0;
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
    return Body();
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "glyphsmithwerk-cli: " << Verb << ": "
              << TerminalText(EGswError(Task.FileName, "not enough memory to " + Task.Doing).what()) << "\n";
    return 1;
  }
}

int UsageError(const std::string& Message, const std::string& Usage) {
  std::cerr << "glyphsmithwerk-cli: " << TerminalText(Message) << "\n" << "usage: " << Usage << "\n";
  return 2;
}

int Failure(const std::string& Message) {
  std::cerr << TerminalText(Message) << "\n";
  return 1;
}

int Failure(const EGswError& Error) { return Failure(std::string(Error.what())); }

}  // namespace gsw::cli
