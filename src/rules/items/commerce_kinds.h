// The kinds of a shop's stock rows and of the transactions that shops, inns, temples and guilds offer.
// Saves write both by name.
#pragma once

#include <cstdint>

#include "base/containers/enum_names.h"

namespace vuldo {

// Decides a stock row's price factor and whether it may be haggled over.
enum class VuldoCommerceStockKindV01 : std::int32_t {
  Unspecified = 0,
  Equipment = 1,
  MagesGuildPotion = 2,
  MagesGuildMagicItem = 3,
};
VULDO_ENUM(VuldoCommerceStockKindV01, Unspecified, Equipment, MagesGuildPotion, MagesGuildMagicItem)

enum class VuldoCommerceTransactionKindV01 : std::int32_t {
  Buy = 0,
  Sell = 1,
  BeginRepair = 2,
  RetrieveRepair = 3,
  InnRoom = 4,
  InnDrink = 5,
  TempleHeal = 6,
  TempleCure = 7,
  TempleBless = 8,
  GuildIdentify = 9,
  GuildBuySpell = 10,
  GuildCreateSpell = 11,
};
VULDO_ENUM(VuldoCommerceTransactionKindV01, Buy, Sell, BeginRepair, RetrieveRepair, InnRoom, InnDrink,
           TempleHeal, TempleCure, TempleBless, GuildIdentify, GuildBuySpell, GuildCreateSpell)

}  // namespace vuldo
