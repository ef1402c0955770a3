// Pictures' pixels (a raster, a copy at a drawn size, a photo) are large blocks made
// on the worker threads and freed on the game's thread. glibc's allocator raises the
// size it hands to the system on its own after such a block is freed, and from then
// on keeps them in its per-thread heaps, where freed pixels stay resident: a whole
// play grew by half again as much as the pictures in use. Held at a fixed size,
// every block that large goes back to the system when freed.
#pragma once

#include <cstddef>

namespace ss::host {

constexpr size_t kLargeBlockBytes = size_t(256) << 10;

// Blocks of kLargeBlockBytes and more are mapped on their own and given back when
// freed. Call once, early; elsewhere than glibc, nothing to do.
void ReturnLargeBlocksToTheSystem();

}  // namespace ss::host
