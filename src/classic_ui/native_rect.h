// The integer rectangles and points of the logical screen live in base, where the classic readers use them
// too; this name stays for the screens.
#pragma once

#include "base/geometry/native_rect.h"
