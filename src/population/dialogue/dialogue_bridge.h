// Every answer a citizen gives: the greeting ("Who are you?"), rumors and Where-is answers.
//
// An answer picks its template section by fixed rules, one template of it by one draw of the conversation's
// generator, fills a dialogue context from the world facts of the conversation and from catalog picks
// seeded by the citizen (occupation, description, joke, oath, snake name), and resolves the template. The
// catalog picks use generators of their own, and war/peace tokens put the state back, so an answer always
// moves the conversation generator by exactly one step and counts 1 draw plus one a war/peace token.
//
// The bridge is immutable after construction and may be shared; one conversation at a time per generator.
// Interactions that lead here carry the runtime action `RuntimeAction`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "population/dialogue/dialogue_catalog.h"
#include "population/dialogue/dialogue_records.h"
#include "population/dialogue/dialogue_resolver.h"

namespace vuldo {

class VuldoCitizenDialogueBridgeV01 {
 public:
  static constexpr std::string_view RuntimeAction = "CITIZEN_DIALOGUE_PRODUCT_BRIDGE_V01";

  // The templates of a Where-is section (260 far, 261 near).
  using WhereIsSectionProvider = std::function<std::vector<std::string>(std::int32_t section)>;

  // Without a provider the catalog's own sections serve Where-is answers.
  explicit VuldoCitizenDialogueBridgeV01(std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog,
                                         WhereIsSectionProvider where_is_sections = {});

  // The greeting, from the section of `SelectSection`.
  VuldoCitizenDialogueResolutionV01 Resolve(const VuldoCitizenDialogueRequestV01& request,
                                            VuldoCitizenRngV01& rng) const;
  // A rumor of the "Work" topic (section 160) or a general one (159).
  VuldoCitizenDialogueResolutionV01 ResolveRumor(bool work, const VuldoCitizenDialogueRequestV01& request,
                                                 VuldoCitizenRngV01& rng) const;
  // A near answer (below 16 cells, section 261) or a far one naming the direction as "%di" (section 260).
  // Out of range ("approximateDistanceCells") below 0; argument "A far Where-is response requires a
  // direction." ("direction"); "CITIZEN_DIRECTION_SECTION_REQUIRED:" + section when the provider has none.
  VuldoCitizenDialogueResolutionV01 ResolveWhereIs(std::int32_t approximate_distance_cells,
                                                   std::string_view direction,
                                                   const VuldoCitizenDialogueRequestV01& request,
                                                   VuldoCitizenRngV01& rng) const;
  VuldoCitizenDialogueResolutionV01 ResolveSection(std::int32_t section,
                                                   const VuldoCitizenDialogueRequestV01& request,
                                                   VuldoCitizenRngV01& rng) const;

  // 100 to 114 by the entity index of a fixed placement (16 to 31 but 27) or by the role (112 for a
  // musician, else 100); 15 more for a repeat greeting.
  static std::int32_t SelectSection(std::string_view semantic_role, std::optional<std::int32_t> entity_index,
                                    bool repeat_interaction);

  // The dialogue context of one template. Argument "CITIZEN_NAME_REQUIRED" ("CitizenName") for a blank
  // citizen name.
  VuldoCitizenDialogueContextV01 BuildContext(const VuldoCitizenDialogueWorldContextV01& world,
                                              VuldoCitizenRngV01& rng, std::string_view template_text,
                                              std::string_view stable_citizen_id) const;

  // A human name from the catalog's chunks and the low 16 bits of the seed.
  std::string GenerateCitizenName(std::int32_t race_id, VuldoCitizenDialogueGenderV01 gender,
                                  std::uint32_t name_seed) const;

  // One draw of a generator seeded with `seed`, modulo the maximum; out of range ("exclusiveMaximum")
  // below 1.
  static std::int32_t SourceIndex(std::uint32_t seed, std::int32_t exclusive_maximum);

  const VuldoCitizenDialogueCatalogV01& Catalog() const { return *catalog_; }

 private:
  VuldoCitizenDialogueResolutionV01 ResolveTemplates(const std::vector<std::string>& templates,
                                                     std::int32_t section,
                                                     const VuldoCitizenDialogueRequestV01& request,
                                                     VuldoCitizenRngV01& rng,
                                                     std::optional<std::string_view> direction) const;

  std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog_;
  WhereIsSectionProvider where_is_sections_;
  VuldoCitizenDialogueResolverV01 resolver_;
};

namespace VuldoOriginalHolidayRuntimeV01 {

// A holiday's notice for a settlement: the notice template resolved with the five settlement texts as "%cn",
// "%ct", "%lp", "%t" and "%tem", on a generator of state 1 and the player name "Holiday Notice". Argument
// "Holiday notice context is incomplete." when one of the five is blank.
std::string ResolveNotice(std::string_view notice_template, std::string_view city_name,
                          std::string_view city_type, std::string_view province_name,
                          std::string_view ruler_title, std::string_view temple_name);

}  // namespace VuldoOriginalHolidayRuntimeV01
}  // namespace vuldo
