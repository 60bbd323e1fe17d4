/*
 * Turns a seed into a plan that fixes the number of levels and the stairs of each one, and holds
 * the checks that the compositor shares. GeneratePlan draws the level count, saves the generator
 * state for the rooms, then lets SelectConnector draw the stairs and passes the plan through
 * ValidatePlan. The order of the draws defines the dungeon, so adding, removing or swapping one
 * changes the results for existing seeds.
 */
#include "maps/dungeons/random_dungeon_generator.h"

#include <algorithm>
#include <optional>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/random/rpg_rng.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/model/canonical_json.h"

namespace vuldo::VuldoRandomDungeonMapCompositorV01 {
namespace {

constexpr std::string_view RequestInvalid =
    "Random-dungeon composition request identity or source hashes are invalid.";
constexpr std::string_view PlanInvalid = "Random-dungeon generator plan failed source-invariant validation.";

// Two draws a candidate, row then column, both taken even when the grid has one row; a candidate equal to the
// previous selector is drawn again.
VuldoRandomDungeonConnectorSelectionV01 SelectConnector(VuldoRpgRngV01& rng, std::int32_t height_blocks,
                                                        std::int32_t sequence_index, std::string_view kind,
                                                        std::optional<std::int32_t> previous_selector) {
  const std::uint32_t pre_state = rng.State;
  const std::uint64_t pre_draws = rng.ConsumptionCount;
  std::int32_t rejected = 0;
  std::int32_t selector = 0;
  // The loop ends only when a candidate differs from the previous selector; GeneratePlan refuses
  // beforehand the seeds for which that could not happen.
  while (true) {
    const std::uint16_t row_draw = rng.NextUInt16();
    const std::uint16_t column_draw = rng.NextUInt16();
    // Row and column become a selector of 0, 2, 8 or 10. With two rows, draws of 5 and 7 give 8 *
    // 1 + 2 * 1 = 10; with one row the same draws give 2. One row leaves only 0 and 2, so the
    // stairs then alternate between them.
    selector = 8 * (row_draw % height_blocks) + 2 * (column_draw % WidthBlocks);
    if (!previous_selector || selector != *previous_selector) break;
    ++rejected;
  }
  const ConnectorCell cell = ResolveConnectorCoordinate(selector);
  return {sequence_index,
          std::string(kind),
          selector,
          cell.X,
          cell.Y,
          rejected,
          pre_state,
          rng.State,
          static_cast<std::int32_t>(rng.ConsumptionCount - pre_draws)};
}

}  // namespace

// The plan depends on these arguments alone. The override is checked first, then the seed, so
// nothing is drawn for a request that will be refused.
VuldoRandomDungeonGeneratorPlanV01 GeneratePlan(std::uint32_t initial_rng_state, bool has_second_block_row,
                                                bool force_four_levels,
                                                std::string_view four_level_override_authority) {
  ValidateOverride(force_four_levels, four_level_override_authority);
  // Zero is refused as well, since it leaves no remainder; so is 32768, which is 2 * 16384.
  RequireData(initial_rng_state % EndlessConnectorSeedModulus != 0,
              "Random-dungeon seed {0} is a multiple of 16384: its stairs could never differ from level to "
              "level.",
              initial_rng_state);

  VuldoRpgRngV01 rng(initial_rng_state);
  // This draw is taken even when four levels are forced, so forcing them changes neither the saved
  // state nor the first stairs. An even draw gives one level and an odd draw two.
  const std::uint16_t level_count_draw = rng.NextUInt16();
  const std::int32_t generated_level_count = (level_count_draw & 1) + 1;
  const std::int32_t level_count = force_four_levels ? ForcedLevelCount : generated_level_count;
  // Saved before the stairs are drawn: the compositor seeds each level from this value plus the
  // level number, independently of how many stairs were rejected.
  const std::uint32_t saved_state = rng.State;
  const std::int32_t height_blocks = has_second_block_row ? 2 : 1;

  std::vector<VuldoRandomDungeonConnectorSelectionV01> selections;
  selections.push_back(SelectConnector(rng, height_blocks, 0, InitialSelection, std::nullopt));
  // At the top of each pass the last entry is the incoming connector of this level. The pass adds
  // the outgoing one and, unless this is the last level, a copy of it as the next level's incoming
  // one. Two levels thus give four entries: first, different, copy, different.
  for (std::int32_t level = 0; level < level_count; ++level) {
    const std::int32_t previous = selections.back().Selector;
    selections.push_back(SelectConnector(rng, height_blocks, static_cast<std::int32_t>(selections.size()),
                                         AdjacentDifferentSelection, previous));
    if (level + 1 == level_count) break;
    VuldoRandomDungeonConnectorSelectionV01 copy = selections.back();
    copy.SequenceIndex = static_cast<std::int32_t>(selections.size());
    copy.SelectionKind = std::string(DuplicatedSelection);
    // The copy cost no draws, so its counters are zero and its two states are equal. Keeping the
    // old count would add the same rejections twice to the total below.
    copy.RejectedRepeatCount = 0;
    copy.PreRngState = rng.State;
    copy.PostRngState = rng.State;
    copy.RngDrawCount = 0;
    selections.push_back(std::move(copy));
  }

  std::int32_t rejected_total = 0;
  for (const auto& selection : selections) rejected_total += selection.RejectedRepeatCount;

  VuldoRandomDungeonGeneratorTraceV01 trace{initial_rng_state,
                                            level_count_draw,
                                            generated_level_count,
                                            force_four_levels,
                                            std::string(four_level_override_authority),
                                            saved_state,
                                            rng.State,
                                            static_cast<std::int32_t>(rng.ConsumptionCount),
                                            rejected_total,
                                            std::move(selections)};
  VuldoRandomDungeonGeneratorPlanV01 plan{std::string(PlanSchema),
                                          "PASS",
                                          std::string(GeneratorId),
                                          WidthBlocks,
                                          height_blocks,
                                          WidthBlocks * TemplateExtent,
                                          height_blocks * TemplateExtent,
                                          level_count,
                                          std::move(trace),
                                          std::string(LevelCountAuthority)};
  ValidatePlan(plan);
  return plan;
}

// The 8 in a selector stands for the second block row and the 2 for the second block column; the
// stairs sit at (10,10) within the block, and 42 is 32 + 10. Any other selector throws.
ConnectorCell ResolveConnectorCoordinate(std::int32_t selector) {
  switch (selector) {
    case 0:
      return {10, 10};
    case 2:
      return {42, 10};
    case 8:
      return {10, 42};
    case 10:
      return {42, 42};
    default:
      break;
  }
  Throw(ErrorKind::InvalidData,
        fmt::format("Random-dungeon connector selector is not source-valid: {}.", selector));
}

// "rd1" and "rd1.inf" both become "RD1.INF", and a name already normalized stays as it is. An
// empty name would become ".INF".
std::string NormalizeInfoName(std::string_view name) {
  std::string upper = ToUpper(name);
  if (!EndsWithIgnoreCase(upper, ".INF")) upper += ".INF";
  return upper;
}

// Checks the form of the request before any file is read. File names may differ in case, but the
// arrival anchor must be exactly the map id followed by the suffix. Digests are only tested for
// their format here; the compositor compares them with the bytes.
void ValidateRequest(const VuldoRandomDungeonCompositionRequestV01& request) {
  const bool sound = request.Schema == RequestSchema && !IsBlank(request.MapId) &&
                     !IsBlank(request.LocationId) &&
                     request.ArrivalAnchorId == request.MapId + std::string(ArrivalAnchorSuffix) &&
                     EqualsIgnoreCase(request.BaseMifName, "BLANK.MIF") &&
                     EqualsIgnoreCase(request.TemplateMifName, "RANDOM1.MIF") && !request.InfoName.empty() &&
                     EqualsIgnoreCase(NormalizeInfoName(request.InfoName), "RD1.INF") &&
                     IsHexSha256(request.BaseMifSha256) && IsHexSha256(request.TemplateMifSha256) &&
                     IsHexSha256(request.InfoSha256);
  RequireData(sound, "{}", RequestInvalid);
  ValidateOverride(request.ForceFourLevels, request.FourLevelOverrideAuthority);
}

// Works in both directions: a forced plan must name the exact authority, and an ordinary one must
// carry the marker for none. GeneratePlan repeats the check because it can be called without a
// request.
void ValidateOverride(bool force_four_levels, std::string_view four_level_override_authority) {
  if (force_four_levels) {
    RequireData(four_level_override_authority == FourLevelOverrideAuthority,
                "Four-level random dungeon override lacks the exact source-coordinate authority identity.");
  } else {
    RequireData(four_level_override_authority == NotApplicableAuthority,
                "Ordinary random dungeon generation must not claim a four-level source-coordinate override.");
  }
}

// Proves what the compositor relies on when it indexes the connector list: two entries for each
// level, numbered in order. The row selectors 8 and 10 are accepted only when there is a second
// block row.
void ValidatePlan(const VuldoRandomDungeonGeneratorPlanV01& plan) {
  const auto valid_selector = [&](std::int32_t selector) {
    return selector == 0 || selector == 2 || (plan.HeightBlocks == 2 && (selector == 8 || selector == 10));
  };
  const auto& selections = plan.RngTrace.ConnectorSelections;
  bool sound = plan.Schema == PlanSchema && plan.Result == "PASS" && plan.GeneratorId == GeneratorId &&
               plan.WidthBlocks == WidthBlocks && (plan.HeightBlocks == 1 || plan.HeightBlocks == 2) &&
               plan.ActiveWidth == WidthBlocks * TemplateExtent &&
               plan.ActiveHeight == TemplateExtent * plan.HeightBlocks && plan.LevelCount >= 1 &&
               plan.LevelCount <= ForcedLevelCount &&
               selections.size() == static_cast<std::size_t>(2 * plan.LevelCount);
  // Testing sound in the loop conditions matters: once the size test has failed, no entry is read.
  for (std::size_t i = 0; sound && i < selections.size(); ++i)
    sound =
        selections[i].SequenceIndex == static_cast<std::int32_t>(i) && valid_selector(selections[i].Selector);
  for (std::int32_t level = 0; sound && level < plan.LevelCount; ++level) {
    const std::size_t incoming = 2 * static_cast<std::size_t>(level);
    // The two stairs of a level must differ, or one would overwrite the other. The test for the
    // last level comes before the read of entry incoming + 2, which would lie past the end there.
    sound = selections[incoming].Selector != selections[incoming + 1].Selector &&
            (level + 1 == plan.LevelCount ||
             selections[incoming + 2].Selector == selections[incoming + 1].Selector);
  }
  RequireData(sound, "{}", PlanInvalid);
}

// The overloads all forward to the importer's serializer, so requests, plans and manifests share
// one canonical form.
std::string SerializeCanonical(const VuldoRandomDungeonCompositionRequestV01& request) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(request);
}

std::string SerializeCanonical(const VuldoRandomDungeonGeneratorPlanV01& plan) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(plan);
}

std::string SerializeCanonical(const VuldoRandomDungeonCompositeManifestV01& manifest) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(manifest);
}

}  // namespace vuldo::VuldoRandomDungeonMapCompositorV01
