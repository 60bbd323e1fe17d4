#include "base/memory/map_region.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

#include "base/memory/block_classes.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vuldo {
namespace {

using block_classes::ClassFor;
using block_classes::Header;
using block_classes::SizeOf;

// The regions, each a slice of one range of address space. Only the pages that blocks touch are resident. A
// settlement's build keeps some tens of MB; three or four maps are built or let go at once.
constexpr std::size_t kSlotBytes = std::size_t{256} << 20;
constexpr int kSlots = 32;
constexpr std::size_t kRangeBytes = kSlotBytes * kSlots;

constexpr std::uint32_t kClasses = block_classes::ClassesUpTo(MapRegion::Largest + sizeof(Header));
static_assert(block_classes::SizeOf(kClasses - 1) == MapRegion::Largest + sizeof(Header));

// The smallest page that a region counts its blocks by; each region begins with a count for each page.
constexpr std::size_t kSmallestPage = 4096;
// A page given back, in a closed region: no block lies on it, nor will.
constexpr std::uint16_t kGivenBack = 0xFFFF;

struct Slot {
  enum class Use : std::uint8_t { Free, Open, Closed, Spent };
  Use State = Use::Free;
  // Bytes from the slot's start, its counts of blocks by page among them.
  std::size_t Carved = 0;
  std::size_t Held = 0;
  // A closed region has pages that no block lies on and that are not yet given back.
  bool PagesToGive = false;
  std::array<Header*, kClasses> FreeBlocks{};
};

struct Regions {
  std::mutex Lock;
  bool Unmappable = false;
  std::size_t PageBytes = kSmallestPage;
  // Bytes at each slot's start for its counts, rounded to whole pages.
  std::size_t CountBytes = 0;
  std::array<Slot, kSlots> Slots{};
};

// Made before any code runs and never destroyed, so that blocks may be freed as the program's last statics
// go.
constinit Regions the_regions;

// The range's start once it is mapped; read without the lock by `Holds`, since a block handed to another
// thread was carved after the range was mapped.
std::atomic<char*> range{nullptr};

// The slot of the scope open on this thread, or -1.
thread_local int open_slot = -1;

char* SlotStart(int slot) { return range.load(std::memory_order_relaxed) + kSlotBytes * slot; }

std::uint16_t* Counts(int slot) { return reinterpret_cast<std::uint16_t*>(SlotStart(slot)); }

// Maps the range on the first region taken; the lock is held.
bool Mapped(Regions& regions) {
  if (range.load(std::memory_order_relaxed) != nullptr) return true;
  if (regions.Unmappable) return false;
#if defined(__unix__) || defined(__APPLE__)
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* const start =
      mmap(nullptr, kRangeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (page < kSmallestPage || start == MAP_FAILED) {
    if (start != MAP_FAILED) munmap(start, kRangeBytes);
    regions.Unmappable = true;
    return false;
  }
  regions.PageBytes = page;
  const std::size_t count_bytes = kSlotBytes / page * sizeof(std::uint16_t);
  regions.CountBytes = (count_bytes + page - 1) / page * page;
  range.store(static_cast<char*>(start), std::memory_order_release);
  return true;
#else
  regions.Unmappable = true;
  return false;
#endif
}

// Adds `change` to the count of every page that the block at `offset` in its slot lies on; says whether one
// of them now has no block.
bool CountPages(const Regions& regions, int slot, std::size_t offset, std::size_t size, int change) {
  std::uint16_t* const counts = Counts(slot);
  bool emptied = false;
  for (std::size_t page = offset / regions.PageBytes; page <= (offset + size - 1) / regions.PageBytes;
       ++page) {
    counts[page] = static_cast<std::uint16_t>(counts[page] + change);
    emptied = emptied || counts[page] == 0;
  }
  return emptied;
}

void GiveBack(char* start, std::size_t bytes) {
#if defined(__unix__) || defined(__APPLE__)
  if (bytes > 0) madvise(start, bytes, MADV_DONTNEED);
#else
  (void)start;
  (void)bytes;
#endif
}

// Gives back each run of pages of a closed slot that no block lies on; the lock is held.
void GiveEmptyPages(const Regions& regions, int slot_index, Slot& slot) {
  std::uint16_t* const counts = Counts(slot_index);
  const std::size_t first = regions.CountBytes / regions.PageBytes;
  const std::size_t end = (slot.Carved + regions.PageBytes - 1) / regions.PageBytes;
  std::size_t run = end;
  for (std::size_t page = first; page <= end; ++page) {
    const bool empty = page < end && counts[page] == 0;
    if (empty && run == end) run = page;
    if (!empty && run != end) {
      GiveBack(SlotStart(slot_index) + run * regions.PageBytes, (page - run) * regions.PageBytes);
      for (std::size_t given = run; given < page; ++given) counts[given] = kGivenBack;
      run = end;
    }
  }
  slot.PagesToGive = false;
}

}  // namespace

MapRegion::MapRegion() noexcept {
  Regions& regions = the_regions;
  const std::lock_guard lock(regions.Lock);
  if (!Mapped(regions)) return;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (regions.Slots[slot].State != Slot::Use::Free) continue;
    regions.Slots[slot].State = Slot::Use::Open;
    regions.Slots[slot].Carved = regions.CountBytes;
    slot_ = slot;
    return;
  }
}

MapRegion::~MapRegion() { Close(); }

MapRegion::MapRegion(MapRegion&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

MapRegion& MapRegion::operator=(MapRegion&& other) noexcept {
  if (this != &other) {
    Close();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void MapRegion::Close() noexcept {
  if (slot_ < 0) return;
  Regions& regions = the_regions;
  const std::lock_guard lock(regions.Lock);
  Slot& slot = regions.Slots[slot_];
  slot.FreeBlocks = {};
  slot.State = slot.Held == 0 ? Slot::Use::Spent : Slot::Use::Closed;
  slot.PagesToGive = true;
  slot_ = -1;
}

MapRegion::Scope::Scope(const MapRegion& region) noexcept : outer_(open_slot) {
  if (region.slot_ >= 0) open_slot = region.slot_;
}

MapRegion::Scope::~Scope() { open_slot = outer_; }

MapRegion::Outside::Outside() noexcept : outer_(std::exchange(open_slot, -1)) {}

MapRegion::Outside::~Outside() { open_slot = outer_; }

bool MapRegion::Open() noexcept { return open_slot >= 0; }

void* MapRegion::Allocate(std::size_t bytes) noexcept {
  const int slot_index = open_slot;
  if (slot_index < 0 || bytes > Largest) return nullptr;
  const std::uint32_t size_class = ClassFor(bytes + sizeof(Header));
  const std::size_t size = SizeOf(size_class);
  Regions& regions = the_regions;
  const std::lock_guard lock(regions.Lock);
  Slot& slot = regions.Slots[slot_index];
  if (slot.State != Slot::Use::Open) return nullptr;
  Header* header = slot.FreeBlocks[size_class];
  if (header != nullptr) {
    slot.FreeBlocks[size_class] = header->NextFree;
  } else {
    // A block never ends at the range's end: a block of nothing there would begin where `Holds` stops.
    if (slot.Carved + size >= kSlotBytes) return nullptr;
    header = reinterpret_cast<Header*>(SlotStart(slot_index) + slot.Carved);
    slot.Carved += size;
  }
  header->SizeClass = size_class;
  header->Mark = static_cast<std::uint32_t>(slot_index);
  header->NextFree = nullptr;
  const auto offset = static_cast<std::size_t>(reinterpret_cast<char*>(header) - SlotStart(slot_index));
  CountPages(regions, slot_index, offset, size, 1);
  ++slot.Held;
  return header + 1;
}

bool MapRegion::Holds(const void* block) noexcept {
  const char* const start = range.load(std::memory_order_acquire);
  const auto* const at = static_cast<const char*>(block);
  return start != nullptr && at >= start && at < start + kRangeBytes;
}

void MapRegion::Free(void* block) noexcept {
  Header* const header = static_cast<Header*>(block) - 1;
  const auto slot_index = static_cast<int>(header->Mark);
  const std::size_t size = SizeOf(header->SizeClass);
  Regions& regions = the_regions;
  const std::lock_guard lock(regions.Lock);
  Slot& slot = regions.Slots[slot_index];
  const auto offset = static_cast<std::size_t>(reinterpret_cast<char*>(header) - SlotStart(slot_index));
  const bool emptied = CountPages(regions, slot_index, offset, size, -1);
  --slot.Held;
  if (slot.State == Slot::Use::Open) {
    header->NextFree = slot.FreeBlocks[header->SizeClass];
    slot.FreeBlocks[header->SizeClass] = header;
    return;
  }
  slot.PagesToGive = slot.PagesToGive || emptied;
  if (slot.Held == 0) slot.State = Slot::Use::Spent;
}

void MapRegion::ReturnFreePages() noexcept {
  Regions& regions = the_regions;
  const std::lock_guard lock(regions.Lock);
  if (range.load(std::memory_order_relaxed) == nullptr) return;
  for (int slot_index = 0; slot_index < kSlots; ++slot_index) {
    Slot& slot = regions.Slots[slot_index];
    if (slot.State == Slot::Use::Spent) {
      // Its counts among them, which start again from nought.
      GiveBack(SlotStart(slot_index), slot.Carved);
      slot = Slot{};
    } else if (slot.State == Slot::Use::Closed && slot.PagesToGive) {
      GiveEmptyPages(regions, slot_index, slot);
    }
  }
}

std::size_t MapRegion::Held() noexcept {
  Regions& regions = the_regions;
  const std::lock_guard lock(regions.Lock);
  std::size_t held = 0;
  for (const Slot& slot : regions.Slots) held += slot.Held;
  return held;
}

std::size_t MapRegion::InUse() noexcept {
  Regions& regions = the_regions;
  const std::lock_guard lock(regions.Lock);
  std::size_t in_use = 0;
  for (const Slot& slot : regions.Slots) in_use += slot.State != Slot::Use::Free ? 1 : 0;
  return in_use;
}

std::size_t MapRegion::Kept() noexcept {
  Regions& regions = the_regions;
  const std::lock_guard lock(regions.Lock);
  if (range.load(std::memory_order_relaxed) == nullptr) return 0;
  std::size_t kept = 0;
  for (int slot_index = 0; slot_index < kSlots; ++slot_index) {
    const Slot& slot = regions.Slots[slot_index];
    if (slot.State == Slot::Use::Free) continue;
    const std::uint16_t* const counts = Counts(slot_index);
    const std::size_t pages = (slot.Carved + regions.PageBytes - 1) / regions.PageBytes;
    for (std::size_t page = regions.CountBytes / regions.PageBytes; page < pages; ++page)
      kept += counts[page] != kGivenBack ? regions.PageBytes : 0;
  }
  return kept;
}

}  // namespace vuldo
