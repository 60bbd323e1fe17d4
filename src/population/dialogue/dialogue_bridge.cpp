/*
 * Turns a dialogue request into resolved text. The public entry points differ only in how they
 * choose a section; they all end in ResolveTemplates, which draws one template, has BuildContext
 * gather the token values for it and hands both to the resolver. The caller's generator is the one
 * piece of mutable state, and the order of its use matters: the template draw comes first, and an
 * oath pick then reads the state which that draw left behind. Holiday notices take a separate,
 * shorter path with a generator of their own.
 */
#include "population/dialogue/dialogue_bridge.h"

#include <array>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "population/citizens/citizen_authority.h"
#include "population/dialogue/citizen_names.h"
#include "population/dialogue/conversation.h"

namespace vuldo {
namespace {

// Greeting sections of fixed placements by entity index 16..31; 0 marks the one index (27) without.
constexpr std::array<std::int32_t, 16> EntityGreetingSections = {106, 104, 101, 113, 102, 103, 108, 114,
                                                                 112, 112, 111, 0,   109, 105, 107, 110};
// Moves the first greetings, 100 to 114, onto 115 to 129, so both halves stay inside the sections
// that catalog validation demands.
constexpr std::int32_t RepeatGreetingOffset = 15;

std::string FirstWord(std::string_view text) {
  const auto words = Split(text, ' ', SplitOptions::RemoveEmpty);
  return words.empty() ? std::string() : std::string(words.front());
}

// A blank value leaves its token unset in the context instead of storing an empty text for it.
void SetWhenFilled(VuldoCitizenDialogueContextV01& context, std::string_view spelling,
                   const std::string& value) {
  if (!IsBlank(value)) context.Set(spelling, value);
}

}  // namespace

VuldoCitizenDialogueBridgeV01::VuldoCitizenDialogueBridgeV01(
    std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog, WhereIsSectionProvider where_is_sections)
    : catalog_(std::move(catalog)), where_is_sections_(std::move(where_is_sections)) {
  // The checks read the member because the parameter has already been moved from.
  Require(catalog_ != nullptr, ErrorKind::ArgumentNull, "catalog");
  if (!where_is_sections_) {
    // The closure holds its own shared pointer, not `this`, so it stays valid when the bridge is
    // copied or moved. Validation does not demand sections 260 and 261, so a catalog without them
    // loads and fails only at the first Where-is answer that needs one.
    where_is_sections_ = [catalog = catalog_](std::int32_t section) {
      return catalog->RequireSection(section);
    };
  }
}

std::int32_t VuldoCitizenDialogueBridgeV01::SelectSection(std::string_view semantic_role,
                                                          std::optional<std::int32_t> entity_index,
                                                          bool repeat_interaction) {
  // Zero means "not decided yet": an index outside 16..31 and the table's empty slot 27 both fall
  // through to the role test. Index 18 reads slot 2 and gives 101, or 116 on a repeat; index 27
  // with the role "Musician" gives 112.
  std::int32_t base = 0;
  if (entity_index && *entity_index >= 16 && *entity_index <= 31) {
    base = EntityGreetingSections[static_cast<std::size_t>(*entity_index - 16)];
  }
  if (base == 0) base = Contains(ToUpper(semantic_role), "MUSIC") ? 112 : 100;
  return base + (repeat_interaction ? RepeatGreetingOffset : 0);
}

std::int32_t VuldoCitizenDialogueBridgeV01::SourceIndex(std::uint32_t seed, std::int32_t exclusive_maximum) {
  RequireInRange(exclusive_maximum >= 1, "exclusiveMaximum");
  // A fresh generator for each call makes the pick a pure function of seed and maximum, and leaves
  // the conversation's generator untouched.
  VuldoCitizenRngV01 rng(seed, 0);
  return rng.NextUInt16() % exclusive_maximum;
}

std::string VuldoCitizenDialogueBridgeV01::GenerateCitizenName(std::int32_t race_id,
                                                               VuldoCitizenDialogueGenderV01 gender,
                                                               std::uint32_t name_seed) const {
  // Only the low 16 bits count, so seeds 0x12345 and 0x2345 give the same name.
  return VuldoCitizenNameRuntimeV01::GenerateHumanName(race_id, gender, name_seed & 0xFFFFu,
                                                       catalog_->NameChunks);
}

VuldoCitizenDialogueContextV01 VuldoCitizenDialogueBridgeV01::BuildContext(
    const VuldoCitizenDialogueWorldContextV01& world, VuldoCitizenRngV01& rng, std::string_view template_text,
    std::string_view stable_citizen_id) const {
  RequireArgument(!IsBlank(world.CitizenName), "CitizenName", "CITIZEN_NAME_REQUIRED");
  const VuldoCitizenDialogueCatalogV01& catalog = *catalog_;

  // The pool ordinal wins when both identities are present. With neither there is no seed, and the
  // texts supplied by the world context are used as they are. The fixed-placement branch fails on
  // a blank citizen id.
  std::optional<std::uint16_t> citizen_seed;
  if (world.TransientCitizenPoolOrdinal) {
    citizen_seed = VuldoCitizenAuthorityV01::SourceTargetRecordOffset(*world.TransientCitizenPoolOrdinal);
  } else if (world.OriginalEntityIndex) {
    citizen_seed = VuldoCitizenNameRuntimeV01::StableFixedPlacementSeed(
        stable_citizen_id, world.SemanticRole + ":" + world.CityName);
  }

  std::string occupation = world.Occupation;
  std::string description = world.OccupationDescription;
  std::string joke = world.Joke;
  std::string oath = world.Oath;
  std::string snake = world.SnakeName;
  if (citizen_seed) {
    const std::uint32_t seed = *citizen_seed;
    // Picks are made just for tokens found in the chosen template itself. A token that occurs only
    // inside a picked description, joke or oath does not trigger one and sees the world's own
    // value, if any.
    const auto uses = [&](std::string_view token) { return Contains(template_text, token); };
    const auto count = [](const auto& list) { return static_cast<std::int32_t>(list.size()); };
    if (uses("%oc") && !catalog.Occupations.empty()) {
      occupation = catalog.Occupations[SourceIndex(seed & 0x7FFFu, count(catalog.Occupations))];
    }
    if (uses("%doc") && !catalog.OccupationDescriptions.empty()) {
      // The citizen's seed fixes the row, and the tick counter picks one of its descriptions. For
      // seeds below 0x8000 the mask used for the occupation changes nothing, so with lists of
      // equal length both draws give the same index and the description belongs to the occupation.
      const auto& descriptions =
          catalog.OccupationDescriptions[SourceIndex(seed, count(catalog.OccupationDescriptions))];
      description = descriptions[SourceIndex(world.SourcePitTickCounter, count(descriptions))];
    }
    if (uses("%jok") && !catalog.Jokes.empty()) {
      // Seeded by the tick counter alone: two citizens asked at the same count tell the same joke.
      joke = catalog.Jokes[SourceIndex(world.SourcePitTickCounter, count(catalog.Jokes))];
    }
    if (uses("%oth") && !catalog.OathsByProvince.empty()) {
      // The state is passed as a plain seed, so choosing an oath does not advance the
      // conversation's generator.
      oath = catalog.ResolveOathForProvince(world.ProvinceIndex, rng.State);
    }
    if (uses("%sn") && IsBlank(world.SnakeName) && world.OriginalEntityIndex) {
      // Seed 0 stays 0 under the classic step: always the first chunk of each list.
      snake = VuldoCitizenNameRuntimeV01::GenerateSnakeName(0, catalog.NameChunks);
    }
  }

  VuldoCitizenDialogueContextV01 context(world.PlayerFullName, world.PlayerGender, rng);
  context.InitialDialogueGender = world.CitizenGender;
  context.CurrentCitySeed = world.CitySeed;
  context.CurrentCityQuarter = world.CityQuarter;
  context.WeatherByQuarter = world.WeatherByQuarter;
  context.Set("%n", world.CitizenName)
      .Set("%cn", world.CityName)
      .Set("%ct", world.CityType)
      .Set("%ra", world.PlayerRaceName)
      .Set("%lp", world.ProvinceName)
      .Set("%fn", FirstWord(world.CitizenName))
      .Set("%pcf", FirstWord(world.PlayerFullName));
  SetWhenFilled(context, "%hc", world.HomeCityName);
  SetWhenFilled(context, "%en", world.EquipmentShopName);
  SetWhenFilled(context, "%t", world.RulerTitle);
  SetWhenFilled(context, "%rf", world.RulerName);
  SetWhenFilled(context, "%tem", world.TempleName);
  SetWhenFilled(context, "%nt", world.TavernName);
  SetWhenFilled(context, "%oc", occupation);

  // Nested texts see the plain values above, not one another.
  for (std::string* text : {&description, &joke, &oath}) {
    if (Contains(*text, "%")) *text = resolver_.Resolve(*text, context).Text;
  }
  // Stored only after the loop has ended; setting each text inside it would let a joke or an oath
  // pick up the description resolved before it.
  SetWhenFilled(context, "%doc", description);
  SetWhenFilled(context, "%jok", joke);
  SetWhenFilled(context, "%oth", oath);
  SetWhenFilled(context, "%sn", snake);
  return context;
}

VuldoCitizenDialogueResolutionV01 VuldoCitizenDialogueBridgeV01::ResolveTemplates(
    const std::vector<std::string>& templates, std::int32_t section,
    const VuldoCitizenDialogueRequestV01& request, VuldoCitizenRngV01& rng,
    std::optional<std::string_view> direction) const {
  // Both snapshots must precede the draw, since the result reports the state before the answer and
  // the draws made by this answer alone: a count going from 7 to 8 is reported as 1.
  const std::uint32_t prestate = rng.State;
  const std::uint64_t count_before = rng.ConsumptionCount;
  // The list must not be empty, or the modulo divides by zero; RequireSection and the check in
  // ResolveWhereIs see to that. A draw of 12 over 5 templates picks ordinal 2.
  const auto ordinal = static_cast<std::int32_t>(rng.NextUInt16() % templates.size());
  const std::string& text = templates[static_cast<std::size_t>(ordinal)];
  VuldoCitizenDialogueContextV01 context = BuildContext(request.Context, rng, text, request.StableCitizenId);
  // Near answers pass through here too, so "%di" is set even when their direction is blank.
  if (direction) context.Set("%di", std::string(*direction));
  VuldoCitizenDialogueResolvedTextV01 resolved = resolver_.Resolve(text, context);
  // The values are matched by position, so their order has to follow the fields of the resolution
  // record.
  return {std::move(resolved.Text),
          resolved.FinalGender,
          std::move(resolved.Steps),
          section,
          ordinal,
          request.RepeatInteraction,
          prestate,
          rng.State,
          rng.ConsumptionCount - count_before};
}

VuldoCitizenDialogueResolutionV01 VuldoCitizenDialogueBridgeV01::ResolveSection(
    std::int32_t section, const VuldoCitizenDialogueRequestV01& request, VuldoCitizenRngV01& rng) const {
  return ResolveTemplates(catalog_->RequireSection(section), section, request, rng, std::nullopt);
}

VuldoCitizenDialogueResolutionV01 VuldoCitizenDialogueBridgeV01::Resolve(
    const VuldoCitizenDialogueRequestV01& request, VuldoCitizenRngV01& rng) const {
  const auto& world = request.Context;
  return ResolveSection(
      SelectSection(world.SemanticRole, world.OriginalEntityIndex, request.RepeatInteraction), request, rng);
}

VuldoCitizenDialogueResolutionV01 VuldoCitizenDialogueBridgeV01::ResolveRumor(
    bool work, const VuldoCitizenDialogueRequestV01& request, VuldoCitizenRngV01& rng) const {
  namespace Conversation = VuldoCitizenConversationAuthorityV01;
  return ResolveSection(work ? Conversation::WorkRumorSection : Conversation::GeneralRumorSection, request,
                        rng);
}

VuldoCitizenDialogueResolutionV01 VuldoCitizenDialogueBridgeV01::ResolveWhereIs(
    std::int32_t approximate_distance_cells, std::string_view direction,
    const VuldoCitizenDialogueRequestV01& request, VuldoCitizenRngV01& rng) const {
  namespace Conversation = VuldoCitizenConversationAuthorityV01;
  RequireInRange(approximate_distance_cells >= 0, "approximateDistanceCells");
  const bool near = Conversation::WhereIsUsesMapInscription(approximate_distance_cells);
  // A distance of 15 passes with a blank direction, while 16 already counts as far and needs one.
  RequireArgument(near || !IsBlank(direction), "direction", "A far Where-is response requires a direction.");
  const std::int32_t section = near ? Conversation::WhereIsNearSection : Conversation::WhereIsFarSection;
  // The provider returns its list by value; this local keeps the templates alive while
  // ResolveTemplates refers to one of them.
  const std::vector<std::string> templates = where_is_sections_(section);
  RequireOperation(!templates.empty(), "CITIZEN_DIRECTION_SECTION_REQUIRED:{}", section);
  return ResolveTemplates(templates, section, request, rng, direction);
}

namespace VuldoOriginalHolidayRuntimeV01 {

std::string ResolveNotice(std::string_view notice_template, std::string_view city_name,
                          std::string_view city_type, std::string_view province_name,
                          std::string_view ruler_title, std::string_view temple_name) {
  for (const std::string_view text : {city_name, city_type, province_name, ruler_title, temple_name}) {
    RequireArgument(!IsBlank(text), "context", "Holiday notice context is incomplete.");
  }
  // The fixed seed makes a notice depend on its arguments alone, so the same settlement and
  // template give the same text each time.
  VuldoCitizenRngV01 rng(1, 0);
  VuldoCitizenDialogueContextV01 context("Holiday Notice", VuldoCitizenDialogueGenderV01::Neuter, rng);
  context.Set("%cn", std::string(city_name))
      .Set("%ct", std::string(city_type))
      .Set("%lp", std::string(province_name))
      .Set("%t", std::string(ruler_title))
      .Set("%tem", std::string(temple_name));
  return VuldoCitizenDialogueResolverV01().Resolve(notice_template, context).Text;
}

}  // namespace VuldoOriginalHolidayRuntimeV01
}  // namespace vuldo
