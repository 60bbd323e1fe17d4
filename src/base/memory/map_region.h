// A region of address space of its own for the blocks that one map's build makes on the main thread.
//
// A map's scene is built among many thousands of passing blocks: a level's parsed records, meshes being
// joined, pictures being decoded. In the thread's own pool the nodes, components and materials that the map
// keeps lie between the holes that those blocks leave, and where the holes fall depends on every map built
// before. In a region of its own, the map's blocks lie only among its own build's holes, and the region goes
// whole once the map is gone.
//
//   MapRegion region;                   // one for each map being built
//   {
//     const MapRegion::Scope scope(region);
//     BuildABatchOfTheScene();          // every `operator new` of this thread lies in the region
//   }
//   region.Close();                     // the map is built: the region takes no more blocks
//
// While the region is open, a freed block waits for the next of its size. Once it is closed, no block is
// carved from it, and `ReturnFreePages` gives back each page that no block lies on any more. The region is
// free for the next map once its last block is freed and its pages are given back.
//
// What a cache keeps for the rest of the game, though a map's build asks for it, is made `Outside` the
// region.
//
// A block of the region is freed wherever it is dropped, on any thread, as any other. A block larger than
// `Largest`, or asked for once the region is full or when every region is taken, lies in the thread's pool.
// What a thread allocates with `malloc` is not seen. The blocks allocated while a `LastingRecords` is open
// lie in the lasting pool, as before.
//
// The program's `operator new` and `operator delete` are replaced for it (lasting_allocation.cpp). The
// sanitizers' builds keep their own functions, which never ask a region: there every block lies in the
// thread's pool.
#pragma once

#include <cstddef>

namespace vuldo {

class MapRegion {
 public:
  // The largest block that a region holds, one of 64 kB with its header; a larger one lies in the thread's
  // pool.
  static constexpr std::size_t Largest = (std::size_t{64} << 10) - 16;

  // Takes a free region, or none when every region is taken or the range cannot be mapped.
  MapRegion() noexcept;
  // Closes the region.
  ~MapRegion();
  MapRegion(const MapRegion&) = delete;
  MapRegion& operator=(const MapRegion&) = delete;
  // Hands the region over; the one moved from takes nothing more. A region assigned over closes first.
  MapRegion(MapRegion&& other) noexcept;
  MapRegion& operator=(MapRegion&& other) noexcept;

  // Ends the build's use of the region: it takes no more blocks, and the blocks freed in it are not
  // used again. A second call does nothing.
  void Close() noexcept;
  // Whether it took a region, and is not yet closed.
  bool Taken() const { return slot_ >= 0; }

  // While a scope is open on a thread, every block that the thread allocates with `operator new`, up to
  // `Largest`, lies in the region. A scope on a region not taken, or closed, changes nothing.
  class Scope {
   public:
    explicit Scope(const MapRegion& region) noexcept;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    int outer_;
  };

  // While one is open on a thread, its blocks lie in the thread's pool even inside a scope: for what a cache
  // that outlives the map keeps, which would keep the map's region from going.
  class Outside {
   public:
    Outside() noexcept;
    ~Outside();
    Outside(const Outside&) = delete;
    Outside& operator=(const Outside&) = delete;

   private:
    int outer_;
  };

  // Whether a scope of a taken region is open on the calling thread.
  static bool Open() noexcept;
  // A block of at least `bytes`, aligned for any fundamental type, from the region of the scope open on the
  // calling thread; null when none is open, the block is larger than `Largest`, or the region is full.
  static void* Allocate(std::size_t bytes) noexcept;
  // Whether `block` lies in a region; then `Free` takes it back.
  static bool Holds(const void* block) noexcept;
  static void Free(void* block) noexcept;

  // Gives back the pages of the closed regions that no block lies on, and makes each region whose last
  // block went free for the next map.
  static void ReturnFreePages() noexcept;

  // The blocks given out by every region and not yet freed.
  static std::size_t Held() noexcept;
  // The regions taken, open or closed, that are not yet free for the next map.
  static std::size_t InUse() noexcept;
  // The bytes of the regions' pages that blocks lie on or that are not yet given back.
  static std::size_t Kept() noexcept;

 private:
  int slot_ = -1;
};

}  // namespace vuldo
