/*
 * Decides what the map says against a rest, runs the rest through the rest camp runtime, and words
 * what refused or broke it. BeginRest and ExecuteRest build the same request, but only BeginRest
 * attaches the encounter callback, through which a running sequence comes back to
 * DispatchSourceEncounterAcrossRestHour. AdvanceRest steps that sequence and applies the result
 * when a step brings one; ExecuteRest applies it at once. Both starts clear the shared
 * interruption notice, which a refusal or an encounter may then fill. The day and spell effects at
 * the end stand apart from this path.
 */
#include "gameplay/rest/rest.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/article.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "gameplay/body/inspection_names.h"
#include "newgame/universal_state.h"
#include "population/dialogue/conversation.h"
#include "rules/combat/ai_geometry.h"
#include "rules/commerce/commerce_runtime.h"
#include "rules/items/item_projection.h"
#include "rules/rpg/magic/timed_effects.h"
#include "scene/actors/actor_runtime.h"

namespace vuldo {
namespace {

// A creature's name as a crowd of them is named: "rats", "wolves", "liches", "people".
std::string PluralName(std::string_view name) {
  // The tests run from special to general. "lich" ends in "ch" and gives "liches"; "harpy" has a
  // consonant before its y and gives "harpies", while "monkey" falls through to "monkeys"; "wolf"
  // loses its f and gives "wolves". The size test keeps a lone "y" from reading before the start
  // of the name.
  if (EqualsIgnoreCase(name, "person")) return "people";
  const auto ends = [&](std::string_view suffix) { return EndsWithIgnoreCase(name, suffix); };
  if (ends("s") || ends("x") || ends("z") || ends("ch") || ends("sh")) return std::string(name) + "es";
  if (ends("y") && name.size() >= 2 &&
      std::string_view("AEIOUaeiou").find(name[name.size() - 2]) == std::string_view::npos)
    return std::string(name.substr(0, name.size() - 1)) + "ies";
  if (ends("lf")) return std::string(name.substr(0, name.size() - 1)) + "ves";
  return std::string(name) + "s";
}

// Which creatures and on which sides, as the messages name creatures and "Where is" names sides: "A rat
// approaches from the north.", "Rats approach from the north and the east.", "A rat and a goblin are nearby
// to the southwest and the north." Every kind and every side is named once, the nearest first; a creature
// with a name of its own goes by it, without an article. A side is the heading from the player's position to
// the creature's; one that stands where the player does is on no side.
struct NoticeVerbs {
  // One goes with a single creature and Many with several; Towards leads into the list of sides.
  std::string_view One;
  std::string_view Many;
  std::string_view Towards;
};
constexpr NoticeVerbs Approach{"approaches", "approach", "from"};
constexpr NoticeVerbs Nearby{"is nearby", "are nearby", "to"};

std::string CreatureNotice(const std::vector<RestArrival>& arrivals, VuldoPoint2 player,
                           const VuldoGlobalRpgRegistryV01* registry, NoticeVerbs verbs) {
  namespace Authority = VuldoCitizenConversationAuthorityV01;
  namespace Names = VuldoInspectionNamesV01;
  // The same classic estimate that HostilesNearPlayer measures with, so the order of names agrees
  // with the distance that forbids a rest.
  const auto distance = [&](const RestArrival& arrival) {
    return VuldoOriginalAiMath::ApproximateDistance(player, arrival.Position);
  };
  std::vector<const RestArrival*> nearest_first;
  for (const RestArrival& arrival : arrivals) nearest_first.push_back(&arrival);
  // Sorting pointers leaves the caller's list alone, and the stable sort keeps creatures at equal
  // distance in their given order. Since kinds and sides are gathered in this order, both lists
  // come out nearest first.
  std::stable_sort(nearest_first.begin(), nearest_first.end(),
                   [&](const RestArrival* a, const RestArrival* b) { return distance(*a) < distance(*b); });
  // Creatures are grouped by the name the player reads, not by template, so two templates with one
  // name count as one kind.
  struct Kind {
    std::string Name;
    bool Proper = false;
    std::int32_t Count = 0;
  };
  std::vector<Kind> kinds;
  std::vector<std::string> sides;
  for (const RestArrival* arrival : nearest_first) {
    const std::string name = Names::NameInSentence(
        Names::ActorInspectionSemantic(arrival->ActorTemplateId, arrival->ClassId, registry),
        arrival->ActorTemplateId);
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.Name == name; });
    if (kind == kinds.end())
      kinds.push_back({name, Names::HasProperName(arrival->ActorTemplateId), 1});
    else
      ++kind->Count;
    // The creature is already counted above, so it is still named although it adds no side.
    if (arrival->Position == player) continue;
    const std::int32_t sector = Authority::DirectionSectorOfHeading(
        Authority::ExactHeading512(player.X, player.Y, arrival->Position.X, arrival->Position.Y));
    const std::string side =
        fmt::format("the {}", Authority::WhereIsDirectionNames[static_cast<std::size_t>(sector)]);
    if (std::find(sides.begin(), sides.end(), side) == sides.end()) sides.push_back(side);
  }
  std::vector<std::string> what;
  // Two rats to the north at 100 and 300 and a goblin to the east at 200 give the kinds rat (2)
  // and goblin (1), and with Approach the sentence "Rats and a goblin approach from the north and
  // the east." A proper name is used as it is, whatever its count.
  for (const Kind& kind : kinds)
    what.push_back(kind.Proper      ? kind.Name
                   : kind.Count > 1 ? PluralName(kind.Name)
                                    : fmt::format("{} {}", IndefiniteArticle(kind.Name), kind.Name));
  // The verb follows the number of creatures, not of kinds: two rats are one kind but still
  // "approach".
  const std::string_view verb = arrivals.size() == 1 ? verbs.One : verbs.Many;
  // When all of them stand exactly where the player does, the sentence ends after the verb: "A rat
  // is nearby."
  if (sides.empty()) return fmt::format("{} {}.", UpperFirst(JoinInWords(what)), verb);
  return fmt::format("{} {} {} {}.", UpperFirst(JoinInWords(what)), verb, verbs.Towards, JoinInWords(sides));
}

}  // namespace

Rest::Rest(Session& session, const std::optional<BoundMap>& map, Hooks hooks)
    : session_(session), map_(map), hooks_(std::move(hooks)) {}

std::vector<RestArrival> Rest::HostilesNearPlayer() const {
  std::vector<RestArrival> near;
  if (!session_.HasState()) return near;
  const VuldoStartingDungeonStateV01& state = *session_.State;
  for (const VuldoActorRuntimeStatePtr& actor : state.Actors) {
    if (actor == nullptr || !actor->Alive()) continue;
    // The limit itself is outside: a creature at 799 forbids the rest, one at 800 does not. The
    // class is given as -1, which leaves the template id to name the creature by.
    if (VuldoOriginalAiMath::ApproximateDistance(actor->Position, state.Player.Position) < HostileDistance)
      near.push_back({actor->TemplateId, -1, actor->Position});
  }
  return near;
}

bool Rest::HasHostileNearPlayer() const { return !HostilesNearPlayer().empty(); }

// Outside a city context the answer is false before the clock or the commerce state is looked at.
bool Rest::InCityWithoutActiveInnRoom() const {
  const std::string family = map_ && map_->Package ? map_->Package->Identity.MapFamily : std::string();
  if (!VuldoInnRestAuthorityV01::IsCityRestContext(family)) return false;
  const std::int64_t minutes = session_.HasState() ? session_.State->RestCamp.WorldMinutes : 0;
  // The room check takes 32-bit minutes. Without this test a clock of 4294967296 would wrap to 0
  // and be compared with the room's time as if the game had just begun.
  if (session_.Engines == nullptr || minutes < 0 || minutes > std::numeric_limits<std::uint32_t>::max())
    return true;
  const std::string map_id = map_ ? map_->MapId : std::string();
  return VuldoInnRestAuthorityV01::InCityWithoutActiveRoom(&session_.Engines->Commerce, map_id, family,
                                                           static_cast<std::uint32_t>(minutes));
}

// A missing hook and a hook that returns null look the same to callers: no encounters.
RestEncounterSource* Rest::Encounters() const { return hooks_.Encounters ? hooks_.Encounters() : nullptr; }

// The city and hostile answers are taken once, at the time of the call; the request does not
// follow later movement.
VuldoRestCampRequestV02 Rest::Request(VuldoRestModeV02 mode, std::int32_t requested_hours,
                                      std::optional<std::int32_t> interruption_hour) const {
  VuldoRestCampRequestV02 request;
  request.Mode = mode;
  request.RequestedHours = requested_hours;
  request.InCityWithoutRoom = InCityWithoutActiveInnRoom();
  request.HostileNearby = HasHostileNearPlayer();
  request.AuthorityInterruptionHour = interruption_hour;
  return request;
}

VuldoRestCampSequenceV01 Rest::BeginRest(const VuldoGlobalRpgRegistryV01& registry,
                                         VuldoGlobalRpgStateV01& rpg, VuldoRestModeV02 mode,
                                         std::int32_t requested_hours,
                                         std::optional<std::int32_t> interruption_hour) {
  // A notice from an earlier rest must not be read as the reason for this one.
  interruption_notice_.clear();
  VuldoRestCampRequestV02 request = Request(mode, requested_hours, interruption_hour);
  const RestEncounterSource* encounters = Encounters();
  // The callback captures this object but not the encounter source, which is fetched anew for
  // every hour checked. Where the map cannot make encounters the callback stays unset.
  if (encounters != nullptr && encounters->CanDispatchSourceEncounter())
    request.SourceEncounterInterruption = [this](std::int64_t before, std::int64_t after) {
      return DispatchSourceEncounterAcrossRestHour(before, after);
    };
  // A refused rest comes back already complete, so its result can be read at once, without a call
  // to AdvanceRest.
  VuldoRestCampSequenceV01 sequence =
      VuldoRestCampRuntimeV02::Begin(registry, rpg, session_.RequireState(), request);
  // A refusal for foes names them: outside, the street's folk walk beside them and look alike from afar.
  if (sequence.IsComplete() && sequence.Result()->Outcome == VuldoRestOutcomeV02::RestDeniedHostileNearby)
    interruption_notice_ = CreatureNotice(HostilesNearPlayer(), session_.RequireState().Player.Position,
                                          session_.Registry, Nearby);
  session_.Status = sequence.IsComplete() ? sequence.Result()->Message : std::string(GameplayStatus::Resting);
  return sequence;
}

VuldoRestCampStepV01 Rest::AdvanceRest(VuldoRestCampSequenceV01* sequence) {
  RequireArgument(sequence != nullptr, "sequence");
  VuldoRestCampStepV01 step = sequence->AdvanceHour();
  // A step that carries a result ends the rest, and its message takes the place of the hour count.
  if (step.Result)
    ApplyCompletedRestProjection(*step.Result);
  else if (step.CompletedHours == 1)
    session_.Status = GameplayStatus::OneHourPassed;
  else
    session_.Status = fmt::format(fmt::runtime(GameplayStatus::HoursPassed), step.CompletedHours);
  return step;
}

VuldoRestCampResultV02 Rest::ExecuteRest(const VuldoGlobalRpgRegistryV01& registry,
                                         VuldoGlobalRpgStateV01& rpg, VuldoRestModeV02 mode,
                                         std::int32_t requested_hours,
                                         std::optional<std::int32_t> interruption_hour) {
  // The notice stays empty here even when foes refuse the rest; only BeginRest words a refusal.
  interruption_notice_.clear();
  const VuldoRestCampRequestV02 request = Request(mode, requested_hours, interruption_hour);
  VuldoRestCampResultV02 result =
      VuldoRestCampRuntimeV02::Execute(registry, rpg, session_.RequireState(), request);
  ApplyCompletedRestProjection(result);
  return result;
}

bool Rest::DispatchSourceEncounterAcrossRestHour(std::int64_t before, std::int64_t after) {
  // The loop starts at before + 1, which would overflow from the largest value.
  Require(before != std::numeric_limits<std::int64_t>::max(), ErrorKind::Overflow, "REST_MINUTE_OVERFLOW");
  RestEncounterSource* encounters = Encounters();
  if (encounters == nullptr) return false;
  // The first check that brings creatures writes the notice and ends the search, so later minutes
  // are not rolled. Sides are measured from where the player stands at that moment.
  const auto came = [&](const std::vector<RestArrival>& arrivals) {
    if (arrivals.empty()) return false;
    const VuldoPoint2 player = session_.HasState() ? session_.State->Player.Position : VuldoPoint2{};
    interruption_notice_ = CreatureNotice(arrivals, player, session_.Registry, Approach);
    return true;
  };
  // With before 119 and after 121, minute 120 rolls the hourly check and then its own, and minute
  // 121 only its own: three checks when nothing comes.
  for (std::int64_t minute = before + 1; minute <= after; ++minute) {
    if (minute % 60 == 0 &&
        came(encounters->DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01::Hour, minute, true)))
      return true;
    if (came(encounters->DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01::Minute, minute, true)))
      return true;
  }
  return false;
}

void Rest::ApplyCompletedRestProjection(const VuldoRestCampResultV02& result) {
  // Corpses are hidden by switching their nodes off; the actors stay in the population. The
  // message below is shown even when the rest was not executed, which is how a refusal reaches the
  // player.
  if (result.Executed && map_) {
    for (VuldoPopulationActorRuntime* actor : map_->LiveActors())
      for (const std::string& removed : result.RemovedCorpseActorIds)
        if (actor->StableInstanceId() == removed) actor->GetNode().SetActive(false);
  }
  session_.Status = result.Message;
}

// Without a registry, a character or an item catalog nothing is mended, and no failure is raised.
void Rest::AdvanceClassDayEffects(std::int64_t starting_minutes, std::int64_t ending_minutes) {
  if (session_.Registry == nullptr || session_.Rpg == nullptr || session_.ItemCatalog == nullptr) return;
  const std::int32_t changes = VuldoClassDayChangeRuntimeV01::ApplyKnightRepair(
      *session_.Registry, *session_.Rpg, *session_.ItemCatalog, session_.RequireState().ItemRuntime,
      starting_minutes, ending_minutes);
  // The projection is refreshed only when the repair reports a change, since this runs whenever
  // world time passes.
  if (changes > 0 && hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
}

void Rest::AdvanceActorSpellEffects(std::int32_t elapsed_minutes) {
  RequireInRange(elapsed_minutes >= 0, "elapsedMinutes");
  // Zero minutes is valid and leaves even the hook uncalled; a negative count has already failed
  // above.
  if (elapsed_minutes == 0 || session_.Engines == nullptr) return;
  // Only the creatures' records are stepped here, not session_.Rpg. The hook runs once, after all
  // of them have moved.
  for (auto& [id, actor] : session_.Engines->ActorRpgStates)
    VuldoMagicRuntimeV01::AdvanceEffects(actor, elapsed_minutes);
  if (hooks_.SynchronizeMagicRecipients) hooks_.SynchronizeMagicRecipients();
}

}  // namespace vuldo
