// The two halves of the table (readers.h).
#pragma once

#include <vector>

#include "readers.h"

namespace vuldo::fuzz {

void AddClassicRows(const FuzzPlaces& places, std::vector<FuzzReader>& rows);
void AddUserRows(const FuzzPlaces& places, std::vector<FuzzReader>& rows);

}  // namespace vuldo::fuzz
