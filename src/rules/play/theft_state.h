// The bookkeeping of thefts: one receipt for each transaction id, and the locks that failed on the map being
// visited. It belongs to the world's engine state but is never saved, so a loaded game starts with no
// receipts and no failed locks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"
#include "base/containers/ordered_set.h"
#include "rules/commerce/commerce_state.h"

namespace vuldo {

enum class VuldoTheftOutcomeKindV01 : std::int32_t {
  NormalInteraction = 0,
  NotStealable = 1,
  NotLockpickable = 2,
  Unlocked = 3,
  KeyRequired = 4,
  LockpickSuccess = 5,
  LockpickFailedUnnoticed = 6,
  LockpickFailedNoticed = 7,
  TheftSuccess = 8,
  TheftFailedUnnoticed = 9,
  TheftFailedNoticed = 10,
  ShopTheftSuccess = 11,
  ShopTheftFailedUnnoticed = 12,
  ShopTheftFailedNoticed = 13,
  PickpocketSuccess = 14,
  PickpocketFailedUnnoticed = 15,
  PickpocketFailedNoticed = 16,
  OwnershipRestricted = 17,
  InventoryFull = 18,
  InvalidTarget = 19,
  StaleState = 20,
  AuthorityUnresolvedFailClosed = 21,
};
VULDO_ENUM(VuldoTheftOutcomeKindV01, NormalInteraction, NotStealable, NotLockpickable, Unlocked, KeyRequired,
           LockpickSuccess, LockpickFailedUnnoticed, LockpickFailedNoticed, TheftSuccess,
           TheftFailedUnnoticed, TheftFailedNoticed, ShopTheftSuccess, ShopTheftFailedUnnoticed,
           ShopTheftFailedNoticed, PickpocketSuccess, PickpocketFailedUnnoticed, PickpocketFailedNoticed,
           OwnershipRestricted, InventoryFull, InvalidTarget, StaleState, AuthorityUnresolvedFailClosed)

struct VuldoTheftTransactionReceiptV01 {
  std::string TransactionId;
  VuldoTheftOutcomeKindV01 Outcome = VuldoTheftOutcomeKindV01::NormalInteraction;
  std::string ResultCode;
  std::string TargetStableId;
  // The theft took effect.
  bool Committed = false;
  bool Noticed = false;
  std::int32_t ChancePercent = 0;
  std::int32_t TargetDifficulty = 0;
  // -1 when no attempt was rolled.
  std::int32_t AttemptRoll = -1;
  std::optional<std::int32_t> NoticeRoll;
  std::uint32_t GoldBefore = 0;
  std::uint32_t GoldAfter = 0;
  std::int64_t PlayerStateVersionBefore = 0;
  std::int64_t PlayerStateVersionAfter = 0;
  std::int64_t ServiceStateVersionBefore = 0;
  std::int64_t ServiceStateVersionAfter = 0;

  bool operator==(const VuldoTheftTransactionReceiptV01&) const = default;
};

struct VuldoTheftStateV01 {
  std::string CurrentMapId;
  // Locks that failed on the current map: they cannot be tried again on this visit.
  OrderedSet<std::string> AttemptedLockIds;
  OrderedMap<std::string, VuldoTheftTransactionReceiptV01> Receipts;

  // Entering another map forgets the failed locks.
  void BindMap(std::string_view map_id) {
    if (map_id == CurrentMapId) return;
    CurrentMapId = std::string(map_id);
    AttemptedLockIds.clear();
  }

  bool operator==(const VuldoTheftStateV01&) const = default;
};

struct VuldoShopTheftRequestV01 {
  std::string TransactionId;
  std::string ServiceStableId;
  VuldoServiceFamilyV01 ServiceFamily = VuldoServiceFamilyV01::EquipmentStore;
  std::string StockEntryId;
  // Below 1 takes 1.
  std::int32_t Quantity = 1;
  std::int32_t TargetDifficulty = 0;
  // The versions the player saw; another version is a stale request.
  std::int64_t ExpectedPlayerStateVersion = 0;
  std::int64_t ExpectedServiceStateVersion = 0;

  bool operator==(const VuldoShopTheftRequestV01&) const = default;
};

struct VuldoInnRoomSneakRequestV01 {
  std::string TransactionId;
  std::string ServiceStableId;
  std::int32_t RoomIndex = 0;
  // On success the room is drawn instead of the one asked for.
  bool ChooseRoomOnSuccess = false;
  std::uint16_t DurationDays = 1;
  // World minutes.
  std::uint32_t WorldTime = 0;
  std::int32_t TargetDifficulty = 0;
  std::int64_t ExpectedPlayerStateVersion = 0;
  std::int64_t ExpectedServiceStateVersion = 0;

  bool operator==(const VuldoInnRoomSneakRequestV01&) const = default;
};

}  // namespace vuldo
