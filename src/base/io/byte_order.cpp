/*
 * Raises the bounds errors for the templates in the header: a failed load is invalid data, a
 * failed store an argument error naming `offset`.
 */
#include "base/io/byte_order.h"

#include "base/error.h"

namespace vuldo::detail {

void ThrowPastEnd(std::size_t offset, std::size_t count, std::size_t size) {
  Throw(ErrorKind::InvalidData,
        fmt::format("BYTE_READER_PAST_END:{} bytes at {} of {}", count, offset, size));
}

void ThrowStorePastEnd(std::size_t offset, std::size_t count, std::size_t size) {
  Throw(ErrorKind::ArgumentOutOfRange,
        fmt::format("BYTE_WRITER_PAST_END:{} bytes at {} of {}", count, offset, size), "offset");
}

}  // namespace vuldo::detail
