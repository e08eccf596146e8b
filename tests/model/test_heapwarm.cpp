// The heap warm-up maps the pages that a thread's next allocations use, so that they do not
// fault in one at a time.

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "heapwarm.h"

namespace gsw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool OwnAllocator = true;  // the sanitizer's allocator holds freed blocks back
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool OwnAllocator = true;
#else
constexpr bool OwnAllocator = false;
#endif
#else
constexpr bool OwnAllocator = false;
#endif

// How many of the whole pages inside Block (Bytes long) are mapped.
size_t MappedPages(uintptr_t Start, size_t Bytes) {
  const uintptr_t First = (Start + 4095) & ~uintptr_t{4095};
  const uintptr_t End = (Start + Bytes) & ~uintptr_t{4095};
  std::vector<unsigned char> In((End - First) / 4096);
  if (mincore(reinterpret_cast<void*>(First), End - First, In.data()) != 0) return 0;
  size_t Mapped = 0;
  for (const unsigned char Page : In) Mapped += Page & 1;
  return Mapped;
}

TEST(HeapWarm, TheNextAllocationsTakeMappedPages) {
  if (OwnAllocator) GTEST_SKIP() << "the sanitizer's allocator";
  // A kernel without the call leaves the pages to fault in as before.
  void* Probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(Probe, MAP_FAILED);
  const bool Populates = madvise(Probe, 4096, MADV_POPULATE_WRITE) == 0;
  munmap(Probe, 4096);
  if (!Populates) GTEST_SKIP() << "the kernel cannot map pages ahead";

  // On a new thread, with a heap of its own: the allocator writes a block's header, not
  // the pages inside it.
  constexpr size_t Bytes = 64 * 1024;
  size_t Cold = 0, Warm = 0, Pages = 0;
  std::thread([&] {
    void* First = std::malloc(Bytes);
    Cold = MappedPages(reinterpret_cast<uintptr_t>(First), Bytes);
    THeapWarmer Warmer;
    Warmer.Use(Bytes + 64);
    void* Second = std::malloc(Bytes);
    Warm = MappedPages(reinterpret_cast<uintptr_t>(Second), Bytes);
    Pages = Bytes / 4096 - 1;
    std::free(Second);
    std::free(First);
  }).join();
  if (Cold == Pages) GTEST_SKIP() << "the thread's heap was mapped already";
  EXPECT_GE(Warm, Pages - 1) << "cold " << Cold << " of " << Pages;
}

}  // namespace
}  // namespace gsw
