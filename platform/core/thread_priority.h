// Work that may wait gives way to the frame: on a two-core machine threads working
// ahead (pictures for the next scene, the cache's trim, a photo's file) would
// otherwise take the cores a frame is drawn on, and the frame waits.
#pragma once

namespace ss {

// Lowers the calling thread's scheduling priority (Linux: its nice value; threads it
// starts inherit it); does nothing where threads have no priority of their own.
void GiveWayToTheGame();

}  // namespace ss
