#include "gswerror.h"

#include <cstring>

namespace gsw {

std::string FileErrorText(const std::string& Action, const std::string& FileName, int Errno) {
  return Action + " \"" + FileName + "\": " + std::strerror(Errno);
}

}  // namespace gsw
