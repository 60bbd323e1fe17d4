// Asking the processor for memory before it is read, for walks over many objects that were made long before
// and have left the caches: a map shown at once, with tens of thousands of them.
//
//   for (std::size_t i = 0; i < count; ++i) {
//     if (i + 16 < count) FetchAhead(items[i + 16], sizeof(Item));
//     Visit(*items[i]);
//   }
#pragma once

#include <cstddef>

namespace vuldo {

// Asks for the cache lines of `bytes` bytes from `object` on, without waiting for them.
inline void FetchAhead(const void* object, std::size_t bytes) {
  const char* from = static_cast<const char*>(object);
  for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(from + at);
}

}  // namespace vuldo
