// Work that may wait (a photo's file) gives way to the frame: the thread doing it,
// and the helpers it starts, run at a lower priority than the game's own.
#pragma once

namespace ss {

// Lowers the calling thread's priority; where the system has no such thing, nothing.
void GiveWayToTheGame();

}  // namespace ss
