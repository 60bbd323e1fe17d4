/*
 * Raises the single overflow error that the checked arithmetic templates share, out of line.
 */
#include "base/numbers/checked.h"

#include "base/error.h"

namespace vuldo::detail {

void ThrowArithmeticOverflow() { Throw(ErrorKind::Overflow, "ARITHMETIC_OVERFLOW"); }

}  // namespace vuldo::detail
