// Giving freed memory back to the system.
//
// The allocator keeps what the program frees for later use, in one pool for each thread that allocated it.
// After a map is unloaded that is most of a map's size, held by the threads that built it, and it would stay
// held while the next maps are built elsewhere. `ReturnFreedMemory` returns the free pages of every pool to
// the system; it takes a while over a large heap, so the loop runs it on a worker after the frame that asked
// for it (`PlatformServices::ReturnFreedMemoryAfterFrame`). Where the allocator has no such call it does
// nothing.
//
// Fewer pools hold less: with a pool for each worker, what one worker frees waits for that worker alone, and
// the pools together keep each worker's share of every map built. `LimitAllocatorPools` sets how many pools
// all the threads share; it holds only for pools not yet made, so a program calls it before its threads
// start.
//
// `ReleaseOnWorker` lets go of plain records on a worker instead of the frame that drops them: the indexes of
// a map that is unloaded, say, whose thousands of blocks take a while to free. They must hold nothing that
// the main thread alone may touch (nodes, components).
#pragma once

#include <memory>

namespace vuldo::engine {

void LimitAllocatorPools(int pools);
void ReturnFreedMemory();
void ReleaseOnWorker(std::shared_ptr<void> garbage);

}  // namespace vuldo::engine
