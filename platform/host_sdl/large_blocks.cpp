// A fixed threshold for blocks mapped on their own (glibc).
#include "platform/host_sdl/large_blocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ss::host {

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));  // (setting it stops it growing by itself)
#endif
}

}  // namespace ss::host
