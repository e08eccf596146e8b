#pragma once
#include <stdexcept>
#include <string>

namespace gsw {

// The one exception type of the core. It carries what failed in three parts, so that each
// front end can show it its own way:
// - Reason: the problem itself ("Not a Mediatek FON file.", "No such file or directory");
// - FileName: the file it is about, empty when it is about none;
// - Action: what was being done to the file ("Cannot open file"), empty when the reason
//   says it all.
// what() puts them together as "Action \"FileName\": Reason", "FileName: Reason" without
// an action, and "Action: Reason" or the bare reason without a file.
class EGswError : public std::runtime_error {
 public:
  explicit EGswError(const std::string& Reason) : EGswError(std::string(), std::string(), Reason) {}
  EGswError(const std::string& FileName, const std::string& Reason) : EGswError(std::string(), FileName, Reason) {}
  EGswError(const std::string& Action, const std::string& FileName, const std::string& Reason);

  const std::string& Action() const { return FAction; }
  const std::string& FileName() const { return FFileName; }
  const std::string& Reason() const { return FReason; }

  // The same failure, of FileName: for an error raised where only the content was known
  // (a decoder of bytes in memory). One that names a file already is returned unchanged.
  EGswError OfFile(const std::string& FileName) const;

  static std::string Compose(const std::string& Action, const std::string& FileName, const std::string& Reason);

 private:
  std::string FAction;
  std::string FFileName;
  std::string FReason;
};

// A failed file operation: the path, and the system's text for Errno as the reason.
EGswError FileError(const std::string& Action, const std::string& FileName, int Errno);
// A failed allocation while handling a file: "Action \"FileName\": there is not enough memory".
EGswError NoMemoryError(const std::string& Action, const std::string& FileName);

}  // namespace gsw
