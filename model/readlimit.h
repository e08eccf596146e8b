#pragma once
// How much a whole-file read may take: each file form defines its own limit beside it.

#include <cstdint>

namespace gsw {

struct TReadLimit {
  uint64_t MaxBytes;
  const char* Form;  // "a Mediatek font file": for the message about a larger file
};

}  // namespace gsw
