// Giving freed memory back to the system.
//
// The allocator keeps what the program frees for later use, in one pool for each thread that allocated it.
// After a map is unloaded that is most of a map's size, held by the threads that built it, and it would stay
// held while the next maps are built elsewhere. `ReturnFreedMemory` returns the free pages of every pool to
// the system; it takes a while over a large heap, so the loop runs it on a worker after the frame that asked
// for it (`PlatformServices::ReturnFreedMemoryAfterFrame`), and again as the work after an arrival goes on
// and once it has settled, so that what that work freed goes back too (loop.h). Where the allocator has no
// such call it does nothing.
//
// Each thread keeps its pool. A lower `M_ARENA_MAX`, fewer pools shared by all the threads, holds less (some
// 30 to 50 MB at the tour's peak with two), but then the main thread shares its pool with workers that are
// building the next wilderness window, and waits for them in every allocation: the longest frames of a walk
// across the wilderness take two to four times as long.
//
// `ConfigureAllocator`, called once as the loop starts, has every block of 4 MB or more mapped on its own and
// handed back to the system the moment it is freed: a window's record lists and their texts, a map's mesh
// buffers. Left to itself, the allocator raises that size to the largest block freed so far, up to 32 MB, so
// that the next map's large lists are carved from the pools, and the pools keep the holes that they leave.
//
// Each thread also keeps a cache of small blocks that it freed, which may lie in any thread's pool; a trim
// passes them by, and a thread gives them up only as it ends. So before each return the loop ends the threads
// of the process's pool and of the media gate (`RetireIdleThreads`), if neither has work, and the next work
// starts fresh ones. It waits until they have ended: a fresh thread started before then would find no pool
// free, and the allocator would make it one more.
//
// The main thread keeps its cache. Some of its blocks lie in a worker's pool: a worker made them and the main
// thread freed them. Each counts as held there, so a trim passes it by and the free pieces beside it cannot
// join, until the main thread allocates it again, if ever. `ReturnCachedBlocks` gives the cached blocks back
// to their pools and fills the cache from the calling thread's own pool instead; the loop calls it on the
// main thread before each return.
//
// A trim leaves a worker's pool the free room past its last block. A pool gives it back only as it shrinks,
// and then keeps a pad of 128 kB of it. Each of the pool's threads shrinks its own pool each time it runs out
// of tasks, and as it ends (worker_pool.h); while they end the pad is nought, so that room goes back whole.
// A thread busy at every return never ends, and only its shrinks when out of tasks keep that room small. A
// pad that stayed small would have the main thread's pool grow in small steps, and its frames wait.
//
// `ReleaseOnWorker` lets go of plain records on a worker instead of the frame that drops them: the indexes of
// a map that is unloaded, say, whose thousands of blocks take a while to free. They must hold nothing that
// the main thread alone may touch (nodes, components).
#pragma once

#include <memory>

namespace vuldo::engine {

void ConfigureAllocator();
void RetireIdleThreads();
void ReturnCachedBlocks();
void ReturnFreedMemory();
void ReleaseOnWorker(std::shared_ptr<void> garbage);

}  // namespace vuldo::engine
