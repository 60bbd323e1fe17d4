#include "base/memory/lasting_records.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/memory/block_classes.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vuldo {
namespace {

// The pool's range of address space. Only the pages that its blocks touch are resident; the game's lasting
// records take some hundreds of kB of it.
constexpr std::size_t kRangeBytes = std::size_t{256} << 20;

using block_classes::ClassFor;
using block_classes::Header;
using block_classes::SizeOf;

// The blocks' sizes run up to the whole range.
constexpr std::uint32_t kClasses = block_classes::ClassesUpTo(kRangeBytes);

// A freed block this large or larger gives the pages inside it back to the system.
constexpr std::size_t kReturnedFrom = std::size_t{64} << 10;

thread_local int open_on_thread = 0;

// The range's start once it is mapped; read without the lock by `Holds`, since a block handed to another
// thread was carved after the range was mapped.
std::atomic<char*> range{nullptr};

struct Pool {
  std::mutex Lock;
  bool Unmappable = false;
  std::size_t Carved = 0;
  std::size_t Held = 0;
  std::size_t PageBytes = 4096;
  std::array<Header*, kClasses> Free{};
};

// Made before any code runs and never destroyed, so that blocks may be freed as the program's last statics
// go.
constinit Pool the_pool;

// Maps the range on the first allocation; the lock is held.
bool Mapped(Pool& pool) {
  if (range.load(std::memory_order_relaxed) != nullptr) return true;
  if (pool.Unmappable) return false;
#if defined(__unix__) || defined(__APPLE__)
  void* const start =
      mmap(nullptr, kRangeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (start == MAP_FAILED) {
    pool.Unmappable = true;
    return false;
  }
  pool.PageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  range.store(static_cast<char*>(start), std::memory_order_release);
  return true;
#else
  pool.Unmappable = true;
  return false;
#endif
}

// Gives back the pages that lie wholly inside a freed block, past its header.
void ReturnPages(const Pool& pool, Header* header, std::size_t size) {
#if defined(__unix__) || defined(__APPLE__)
  const auto start = reinterpret_cast<std::uintptr_t>(header + 1);
  const auto end = reinterpret_cast<std::uintptr_t>(header) + size;
  const std::uintptr_t first = (start + pool.PageBytes - 1) / pool.PageBytes * pool.PageBytes;
  const std::uintptr_t last = end / pool.PageBytes * pool.PageBytes;
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
  (void)pool;
  (void)header;
  (void)size;
#endif
}

}  // namespace

LastingRecords::LastingRecords() noexcept { ++open_on_thread; }
LastingRecords::~LastingRecords() { --open_on_thread; }

bool LastingRecords::Open() noexcept { return open_on_thread > 0; }

void* LastingRecords::Allocate(std::size_t bytes) noexcept {
  if (bytes > kRangeBytes / 2) return nullptr;
  const std::uint32_t size_class = ClassFor(bytes + sizeof(Header));
  const std::size_t size = SizeOf(size_class);
  Pool& pool = the_pool;
  const std::lock_guard lock(pool.Lock);
  if (!Mapped(pool)) return nullptr;
  Header* header = pool.Free[size_class];
  if (header != nullptr) {
    pool.Free[size_class] = header->NextFree;
  } else {
    // A block never ends at the range's end: a block of nothing there would begin where `Holds` stops.
    if (pool.Carved + size >= kRangeBytes) return nullptr;
    header = reinterpret_cast<Header*>(range.load(std::memory_order_relaxed) + pool.Carved);
    pool.Carved += size;
  }
  header->SizeClass = size_class;
  header->NextFree = nullptr;
  ++pool.Held;
  return header + 1;
}

bool LastingRecords::Holds(const void* block) noexcept {
  const char* const start = range.load(std::memory_order_acquire);
  const auto* const at = static_cast<const char*>(block);
  return start != nullptr && at >= start && at < start + kRangeBytes;
}

void LastingRecords::Free(void* block) noexcept {
  Header* const header = static_cast<Header*>(block) - 1;
  const std::size_t size = SizeOf(header->SizeClass);
  Pool& pool = the_pool;
  if (size >= kReturnedFrom) ReturnPages(pool, header, size);
  const std::lock_guard lock(pool.Lock);
  header->NextFree = pool.Free[header->SizeClass];
  pool.Free[header->SizeClass] = header;
  --pool.Held;
}

std::size_t LastingRecords::Carved() noexcept {
  Pool& pool = the_pool;
  const std::lock_guard lock(pool.Lock);
  return pool.Carved;
}

std::size_t LastingRecords::Held() noexcept {
  Pool& pool = the_pool;
  const std::lock_guard lock(pool.Lock);
  return pool.Held;
}

}  // namespace vuldo
