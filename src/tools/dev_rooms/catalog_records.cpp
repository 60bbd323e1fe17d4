/*
 * Range checks for the generation settings.
 */
#include "tools/dev_rooms/catalog_records.h"

#include "base/error.h"

namespace vuldo::dev_room_catalog {

void DevRoomGenerationSettings::Validate() const {
  RequireOperation(BoundedPageSize >= 1 && BoundedPageSize <= ConservativeDefaultPageSize,
                   "Dev Room bounded page size must be between 1 and 256.");
  // The page size itself caps the columns, so lowering BoundedPageSize to 4 while keeping the
  // default 8 columns fails here.
  RequireOperation(Columns >= 1 && Columns <= BoundedPageSize,
                   "Dev Room column count is outside the bounded page range.");
}

}  // namespace vuldo::dev_room_catalog
