/*
 * Maps heap pages ahead of use with madvise where MADV_POPULATE_WRITE exists, and tunes glibc's
 * allocator to keep freed memory.
 */
#include "heapwarm.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gsw {

void WarmHeap(size_t Bytes) {
#if defined(MADV_POPULATE_WRITE)
  void* Block = std::malloc(Bytes);
  if (!Block) return;
  // A failing sysconf (-1) still gives 4096.
  static const uintptr_t Page = static_cast<uintptr_t>(std::max(4096L, ::sysconf(_SC_PAGESIZE)));
  const auto Start = reinterpret_cast<uintptr_t>(Block);
  // Only whole pages inside the block are populated: page 4096, start 0x1010 and 0x18000 bytes
  // give 0x2000 to 0x19000.
  const uintptr_t First = (Start + Page - 1) & ~(Page - 1);
  const uintptr_t End = (Start + Bytes) & ~(Page - 1);
  // Writing the pages is what a first touch does; a kernel without it says EINVAL.
  if (End > First) ::madvise(reinterpret_cast<void*>(First), End - First, MADV_POPULATE_WRITE);
  std::free(Block);
#else
  (void)Bytes;
#endif
}

void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 1 << 20);
#endif
}

}  // namespace gsw
