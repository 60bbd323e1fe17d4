/*
 * Sorts a map into a loot zone by the shape of its file name, testing exact names and prefixes in
 * turn and ending at the generic zone, so an unfamiliar name is not an error.
 */
#include "source/maps/loot_table_identity.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoLootTableIdentityV02 {
namespace {

// True for empty text as well; the caller's length test of 8 rules that out.
bool IsDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](std::string_view p) { return text.starts_with(p); });
}

}  // namespace

std::string_view Require(std::string_view loot_table_id) {
  const auto found = std::find(AllTableIds.begin(), AllTableIds.end(), loot_table_id);
  RequireOperation(found != AllTableIds.end(), "SOURCE_LOOT_TABLE_IDENTITY_NOT_FOUND");
  // Returns the view from the constant table, not the argument, so the result stays valid after
  // the caller's string is gone.
  return *found;
}

std::string_view ResolveMapLootTableId(std::string_view mif_name, std::string_view map_family) {
  RequireOperation(!IsBlank(mif_name) && !IsBlank(map_family), "SOURCE_MAP_LOOT_CONTEXT_REQUIRED");

  const std::size_t separator = mif_name.find_last_of("/\\");
  const std::string name =
      ToUpper(separator == std::string_view::npos ? mif_name : mif_name.substr(separator + 1));
  // A view into `name`, which must stay alive through the tests below. Without a dot, rfind gives
  // npos and the stem is the whole name.
  const std::string_view stem = std::string_view(name).substr(0, name.rfind('.'));

  if ((stem.size() == 8 && IsDigits(stem)) || name == "START.MIF" || name == "RANDOM1.MIF" ||
      name == "BLANK.MIF") {
    return DungeonTableId;
  }
  if (StartsWithAny(stem, {"WCRYPT", "TOWER"})) return CryptTowerTableId;
  if (StartsWithAny(stem, {"PALACE", "TOWNPAL", "VILPAL"}) || stem == "CASPAL") return PalaceTableId;
  if (StartsWithAny(stem, {"NOBLE", "NBBD"})) return NobleTableId;
  return GenericTableId;
}

}  // namespace vuldo::VuldoLootTableIdentityV02
