// A picture's pixels freed go back to the system, however many were freed before.
#include "platform/host_sdl/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ss::host {
namespace {

TEST(LargeBlocks, PixelsFreedAfterOthersWereFreedStillGoBackToTheSystem) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "glibc's allocator only (a sanitizer brings its own)";
#else
  ReturnLargeBlocksToTheSystem();
  constexpr size_t kPicture = size_t(1) << 20;  // a 512x512 raster
  // Left to itself, glibc takes a larger picture freed for a sign to keep the next
  // ones in its heap (volatile: the compiler would drop a block made and freed unused).
  void* volatile larger = std::malloc(4 * kPicture);
  std::free(larger);
  const size_t mappedBefore = mallinfo2().hblkhd;
  std::vector<void*> pictures;
  for (int i = 0; i < 32; ++i) pictures.push_back(std::malloc(kPicture));
  EXPECT_GE(mallinfo2().hblkhd - mappedBefore, 32 * kPicture) << "each picture mapped on its own";
  for (void* p : pictures) std::free(p);
  EXPECT_LE(mallinfo2().hblkhd, mappedBefore) << "and given back when freed";
  EXPECT_LT(mallinfo2().fordblks, 32 * kPicture) << "not kept free in the heap";
#endif
}

}  // namespace
}  // namespace ss::host
