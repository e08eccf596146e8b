/*
 * Builds the exception's text from its three parts and offers helpers that fill those parts for
 * file and memory failures.
 */
#include "gswerror.h"

#include <cstring>

namespace gsw {

EGswError::EGswError(const std::string& Action, const std::string& FileName, const std::string& Reason)
    : std::runtime_error(Compose(Action, FileName, Reason)), FAction(Action), FFileName(FileName), FReason(Reason) {}

// Example: "Cannot open file", "a.fon", "No such file or directory" gives Cannot open file
// "a.fon": No such file or directory. An empty part drops its separator.
std::string EGswError::Compose(const std::string& Action, const std::string& FileName, const std::string& Reason) {
  if (FileName.empty()) return Action.empty() ? Reason : Action + ": " + Reason;
  if (Action.empty()) return FileName + ": " + Reason;
  return Action + " \"" + FileName + "\": " + Reason;
}

EGswError EGswError::OfFile(const std::string& FileName) const {
  if (!FFileName.empty()) return *this;
  return EGswError(FAction, FileName, FReason);
}

EGswError FileError(const std::string& Action, const std::string& FileName, int Errno) {
  return EGswError(Action, FileName, std::strerror(Errno));
}

EGswError NoMemoryError(const std::string& Action, const std::string& FileName) {
  return EGswError(Action, FileName, "there is not enough memory");
}

}  // namespace gsw
