#pragma once
// Fresh memory costs a page fault at its first touch, a page at a time; on a virtual
// machine that is ten times what the kernel takes to map the same pages in one call. A
// thread about to allocate thousands of glyphs has its heap's next pages mapped ahead.

#include <algorithm>
#include <cstddef>

namespace gsw {

// Maps the pages of Bytes of this thread's free heap memory, which the allocations that
// follow then use. Only a speed-up: does nothing where the system cannot.
void WarmHeap(size_t Bytes);

// Keeps a thread's heap mapped a step ahead of its allocations: Use(N) for each N bytes
// allocated (or about to be).
class THeapWarmer {
 public:
  void Use(size_t Bytes) {
    while (Bytes > FAhead) {
      WarmHeap(Step);
      FAhead += Step;
    }
    FAhead -= Bytes;
  }

 private:
  // Below the allocator's threshold for a mapping of its own (128 KiB in glibc), so the
  // step comes from, and returns to, the thread's heap.
  static constexpr size_t Step = 96 * 1024;
  size_t FAhead = 0;
};

// For a process that runs one task and ends: freed memory stays in the heap for the next
// allocations instead of going back to the system and faulting in again, and large
// blocks come from the heap too.
void KeepFreedMemory();

}  // namespace gsw
