/*
 * Checks the order in which a settlement catalog is validated and how a plan is looked up, without
 * reading any files. Catalog builds a synthetic catalog whose ids and counts are right, and each
 * case then breaks one rule and expects that rule's own message. Since the plans are empty, even
 * the intact catalog fails in the end, which shows that the earlier checks let it through.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/core.h>

#include "maps/settlements/location_compiler.h"
#include "maps/settlements/location_plan.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoSettlementLocationCompilerV01;

// A catalog of the right shape: 257 plans and 31 unused slots with distinct ids. Its plans are empty, so the
// whole catalog passes every check before the plans' own.
VuldoSettlementLocationCatalogV01 Catalog(int plans, int unused) {
  VuldoSettlementLocationCatalogV01 catalog;
  catalog.Schema = Compiler::CatalogSchema;
  catalog.Result = "PASS";
  catalog.CompilerId = Compiler::CompilerId;
  catalog.SettlementSlotDenominator = 288;
  // One running index numbers both lists, so no id repeats: plan 256 is P08-S00, and with 257
  // plans the unused slots run from P08-S01 to P08-S31.
  for (int i = 0; i < plans + unused; ++i) {
    const auto location = fmt::format("VULDO-LOCATION-P{:02}-S{:02}", i / 32, i % 32);
    const auto map = fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", i / 32, i % 32);
    if (i < plans) {
      auto& plan = catalog.Plans.emplace_back();
      plan.LocationId = location;
      plan.MapId = map;
    } else {
      auto& slot = catalog.UnusedSlots.emplace_back();
      slot.LocationId = location;
      slot.MapId = map;
    }
  }
  catalog.ActivePlanCount = plans;
  catalog.UnusedSlotCount = unused;
  return catalog;
}

TEST(SettlementLocationCatalog, ChecksIdentityCountsAndIdsBeforeThePlans) {
  struct Case {
    const char* name;
    VuldoSettlementLocationCatalogV01 catalog;
    std::string message;
  };
  std::vector<Case> cases;
  cases.push_back({"schema", Catalog(257, 31), "Settlement catalog identity is invalid."});
  cases.back().catalog.Schema = "VULDO_SETTLEMENT_LOCATION_CATALOG_V02";
  cases.push_back({"counts that add to 287", Catalog(257, 30), "Settlement catalog denominator is invalid."});
  cases.push_back({"count not the list", Catalog(257, 31), "Settlement catalog denominator is invalid."});
  // 256 + 32 still makes 288, so the sum passes and only the comparison with the lists, 257 and 31
  // long, can catch it. In the next case, 258 and 30 agree with sum and lists alike but not with
  // the fixed split.
  cases.back().catalog.ActivePlanCount = 256;
  cases.back().catalog.UnusedSlotCount = 32;
  cases.push_back(
      {"258 and 30", Catalog(258, 30), "Settlement catalog active/unused source denominator changed."});
  cases.push_back({"an unused slot repeats a location", Catalog(257, 31),
                   "Settlement catalog contains duplicate location IDs."});
  // Uniqueness spans both lists: an unused slot may not reuse the id of a plan.
  cases.back().catalog.UnusedSlots[3].LocationId = cases.back().catalog.Plans[0].LocationId;
  cases.push_back(
      {"an unused slot repeats a map", Catalog(257, 31), "Settlement catalog contains duplicate map IDs."});
  cases.back().catalog.UnusedSlots[30].MapId = cases.back().catalog.Plans[256].MapId;
  cases.push_back({"the first plan's own check", Catalog(257, 31),
                   "Settlement plan structure is invalid: VULDO-MAP-LOCATION-P00-S00."});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_VULDO_ERROR(c.catalog.Validate(), ErrorKind::InvalidData, c.message);
  }
}

TEST(SettlementLocationCatalog, RequireFindsPlansOnly) {
  auto catalog = Catalog(257, 31);
  // Plans are packed 32 to a province here, so P02-S05 is at 69. The lookup does not validate the
  // plans, which are empty.
  EXPECT_EQ(&catalog.Require("VULDO-LOCATION-P02-S05"), &catalog.Plans[2 * 32 + 5]);
  // Slot 257 onwards are the unused ones.
  EXPECT_VULDO_ERROR(catalog.Require(catalog.UnusedSlots[0].LocationId), ErrorKind::InvalidOperation,
                     "SETTLEMENT_PLAN_NOT_UNIQUE:VULDO-LOCATION-P08-S01");
  // Two matches give the same error as none, so Require returns a plan only when exactly one has
  // the id.
  catalog.Plans[1].LocationId = catalog.Plans[0].LocationId;
  EXPECT_VULDO_ERROR(catalog.Require("VULDO-LOCATION-P00-S00"), ErrorKind::InvalidOperation,
                     "SETTLEMENT_PLAN_NOT_UNIQUE:VULDO-LOCATION-P00-S00");
}

}  // namespace
}  // namespace vuldo
