// Giving freed memory back to the system.
//
// The allocator keeps what the program frees for later use, in one pool for each thread that allocated it.
// After a map is unloaded that is most of a map's size, held by the threads that built it, and it would stay
// held while the next maps are built elsewhere. `ReturnFreedMemory` returns the free pages of every pool to
// the system; it takes a while over a large heap, so the loop runs it on a worker after the frame that asked
// for it (`PlatformServices::ReturnFreedMemoryAfterFrame`). Where the allocator has no such call it does
// nothing.
#pragma once

namespace vuldo::engine {

void ReturnFreedMemory();

}  // namespace vuldo::engine
