// Threads that work ahead (pictures for the next scene, the cache's trim) run
// below the game's thread and the graphics driver's: on a two-core machine they
// would otherwise take the cores a frame is drawn on, and the frame waits.
#pragma once

namespace ss::host {

// Lowers the calling thread's scheduling priority (Linux: its nice value); does
// nothing where threads have no priority of their own.
void RunBelowTheFrame();

}  // namespace ss::host
