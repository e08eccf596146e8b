#include "gswerror.h"

#include <cstring>

namespace gsw {

std::string FileErrorText(const std::string& Action, const std::string& FileName, int Errno) {
  return Action + " \"" + FileName + "\": " + std::strerror(Errno);
}

std::string NoMemoryText(const std::string& Action, const std::string& FileName) {
  return Action + " \"" + FileName + "\": there is not enough memory";
}

}  // namespace gsw
