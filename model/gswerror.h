#pragma once
#include <stdexcept>
#include <string>

namespace gsw {

// The one exception type of the core: its message is the text to show the user.
class EGswError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a failed file operation, naming the path and the system's reason.
std::string FileErrorText(const std::string& Action, const std::string& FileName, int Errno);
// The text for a failed allocation while handling a file:
// "Action \"FileName\": there is not enough memory".
std::string NoMemoryText(const std::string& Action, const std::string& FileName);

}  // namespace gsw
