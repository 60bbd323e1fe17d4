/*
 * Looks up a stock row of a venue by its id, with one linear search shared by the const and the
 * mutable form.
 */
#include "rules/commerce/commerce_state.h"

#include <algorithm>

namespace vuldo {

const VuldoCommerceStockEntryV01* VuldoServiceInstanceStateV01::FindStock(
    std::string_view stock_entry_id) const {
  auto found = std::find_if(Stock.begin(), Stock.end(),
                            [&](const auto& row) { return row.StockEntryId == stock_entry_id; });
  // Points into `Stock`, so it dangles once rows there are replaced or erased.
  return found == Stock.end() ? nullptr : &*found;
}

VuldoCommerceStockEntryV01* VuldoServiceInstanceStateV01::FindStock(std::string_view stock_entry_id) {
  return const_cast<VuldoCommerceStockEntryV01*>(std::as_const(*this).FindStock(stock_entry_id));
}

}  // namespace vuldo
