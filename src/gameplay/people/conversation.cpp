/*
 * Runs one menu conversation at a time as a small state machine, where the stage says how a chosen
 * index is read and the text and choices are what a panel shows. A world context must be bound
 * first; opening a dialogue copies it into a request together with the speaker's identity, and
 * each later answer is resolved from that request. Generated answers draw from a copy of the
 * session's generator, which is committed only once there is an answer. Answers then mark the
 * speaker as spoken to, so later questions count as repeats. Where-is answers may also mark the
 * automap, on the loaded map or on a bound parent settlement.
 */
#include "gameplay/people/conversation.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/text/strings.h"
#include "gameplay/people/where_is.h"
#include "maps/model/map_ids.h"
#include "maps/model/package.h"
#include "population/citizens/citizen_records.h"
#include "population/dialogue/citizen_names.h"
#include "population/dialogue/conversation.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "world/calendar/world_clock.h"

namespace vuldo {
namespace {

namespace Talk = VuldoCitizenConversationAuthorityV01;

// Goes before the resolver's own message in the session status when an answer lacks a context
// value, as in "CITIZEN DIALOGUE CONTEXT UNRESOLVED — DIALOGUE_WEATHER_CONTEXT_REQUIRED".
constexpr std::string_view ContextUnresolved = "CITIZEN DIALOGUE CONTEXT UNRESOLVED — ";

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The lambda takes an unsigned char because std::toupper is undefined for negative values other
  // than EOF, which a plain char may hold for bytes above 127.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

}  // namespace

// Session, map and view are kept as references and must outlive this object. The map is a
// reference to the optional itself, so a map that is loaded, swapped or dropped later is seen here
// at once; that is why the methods test it again on each use.
Conversation::Conversation(Session& session, const std::optional<BoundMap>& map, const PlayerView& view,
                           Hooks hooks)
    : session_(session), map_(map), view_(view), hooks_(std::move(hooks)) {}

// World context.

void Conversation::BindCitizenDialogueWorldContext(const WorldFacts& facts) {
  // The checks run before anything is stored, and the new context is built in a local and moved
  // into place at the end. A failure on the way therefore leaves context_ and local_race_id_ as
  // they were.
  RequireArgument(!IsBlank(facts.PlayerFullName), "playerFullName", "Player name is required.");
  RequireArgument(!IsBlank(facts.PlayerRaceName), "playerRaceName", "Player race is required.");
  RequireArgument(!IsBlank(facts.CityName), "cityName", "City name is required.");
  RequireArgument(!IsBlank(facts.CityType), "cityType", "City type is required.");
  RequireArgument(!IsBlank(facts.ProvinceName), "provinceName", "Province name is required.");
  RequireInRange(facts.PlayerRaceId >= 0 && facts.PlayerRaceId <= 7, "localRaceId");
  RequireInRange(facts.LocalRaceId >= 0 && facts.LocalRaceId <= 7, "localRaceId");
  // Without an explicit province the local race id stands in. That id has already passed as 0 to
  // 7, so the range check below can only fail for an explicit index, which may go up to 8.
  const std::int32_t province = facts.ProvinceIndex.value_or(facts.LocalRaceId);
  RequireInRange(province >= 0 && province <= 8, "provinceIndex");
  RequireArgument(facts.WeatherByQuarter.size() == 36 &&
                      std::all_of(facts.WeatherByQuarter.begin(), facts.WeatherByQuarter.end(),
                                  [](std::uint8_t weather) { return weather <= 7; }),
                  "weatherByQuarter", "Canonical original weather context is required.");
  // The quarter is unsigned, so only its upper bound needs a test. With the 36 entries required
  // above, the last valid quarter is 35.
  RequireInRange(facts.CityQuarter < facts.WeatherByQuarter.size(), "cityQuarter");
  // The catalog and the bridge are made once and survive ClearCitizenDialogueWorldContext. Later
  // bindings reuse them, so changing the catalog hook after the first binding has no effect.
  if (catalog_ == nullptr) {
    std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog =
        hooks_.Catalog ? hooks_.Catalog() : nullptr;
    RequireOperation(catalog != nullptr, "CITIZEN_DIALOGUE_CATALOG_RESOURCE_REQUIRED");
    catalog_ = std::move(catalog);
    bridge_ = std::make_unique<VuldoCitizenDialogueBridgeV01>(catalog_, hooks_.WhereIsSections);
  }

  VuldoCitizenDialogueWorldContextV01 context;
  context.PlayerFullName = facts.PlayerFullName;
  context.PlayerGender =
      facts.PlayerIsFemale ? VuldoCitizenDialogueGenderV01::Female : VuldoCitizenDialogueGenderV01::Male;
  context.PlayerRaceName = facts.PlayerRaceName;
  // The citizen's gender here and the role below are placeholders; ContextFor overwrites both with
  // those of the person spoken to.
  context.CitizenGender = VuldoCitizenDialogueGenderV01::Neuter;
  context.CityName = facts.CityName;
  context.CityType = facts.CityType;
  context.ProvinceName = facts.ProvinceName;
  context.HomeCityName = facts.HomeCityName;
  context.RulerTitle = facts.RulerTitle;
  context.RulerName = facts.RulerName;
  context.SemanticRole = std::string(OrdinaryRole);
  context.CitySeed = facts.CitySeed;
  context.CityQuarter = facts.CityQuarter;
  context.WeatherByQuarter = facts.WeatherByQuarter;
  context.ProvinceIndex = province;
  // The shop, temple and tavern names stay empty when the facts carry no source map id or no name
  // hook is set.
  if (!facts.SourceMapId.empty() && hooks_.BuildingNames) {
    const VuldoCitizenBuildingNamesV01 names = hooks_.BuildingNames(facts.SourceMapId);
    std::vector<const VuldoSettlementBuildingNameBindingV01*> ordered;
    for (const auto& [id, binding] : names) ordered.push_back(&binding);
    // Sorting by source row makes the choice independent of the order of the names container. If
    // two "TAVERN" bindings have rows 7 and 3, the one from row 3 names the tavern. The pointers
    // refer into `names`, which must stay alive until the lookups are done.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->SourceRowIndex < b->SourceRowIndex; });
    // The naming points at the local context, so the city facts above must be filled in before the
    // first lookup, and the lookups must finish before the context is moved away.
    const CitizenWhereIs::BuildingNaming naming{
        .Catalog = catalog_.get(), .Context = &context, .LocalRaceId = facts.LocalRaceId};
    const auto first = [&](std::string_view family) -> std::string {
      for (const VuldoSettlementBuildingNameBindingV01* binding : ordered)
        if (binding->BuildingFamily == family) return CitizenWhereIs::OwnedBuildingName(*binding, naming);
      return {};
    };
    context.EquipmentShopName = first("EQUIP");
    context.TempleName = first("TEMPLE");
    context.TavernName = first("TAVERN");
  }
  // The race id and the context change together because names are generated from the id while
  // answers use the context.
  local_race_id_ = facts.LocalRaceId;
  context_ = std::move(context);
}

// The catalog and the bridge are kept, so a present bridge does not mean that a context is bound.
// Opening a dialogue has to test both.
void Conversation::ClearCitizenDialogueWorldContext() {
  ClearCitizenDirectionsParentContext();
  CloseCitizenDialogue();
  context_.reset();
  local_race_id_ = 0;
}

// The interior must already be the loaded map when this is called, so the map is bound first. The
// package is shared, but the state is a plain pointer that must stay valid until the parent is
// cleared or replaced.
void Conversation::BindCitizenDirectionsParentContext(
    std::string_view interior_map_id, std::shared_ptr<const VuldoNormalizedMapPackage> parent_package,
    std::optional<VuldoPoint2> exterior_origin, VuldoPersistentMapStateV01* parent_state) {
  RequireArgument(parent_package != nullptr, "parentPackage", "ARGUMENT_NULL");
  const bool loaded = map_ && map_->Package != nullptr && map_->Package->Identity.MapId == interior_map_id;
  const bool settlement = parent_package->Identity.MapFamily.starts_with("SETTLEMENT_");
  // A null state is accepted: directions can still be given and noted, but no explored cell is
  // recorded for the settlement.
  const bool state_matches = parent_state == nullptr || parent_state->MapId == parent_package->Identity.MapId;
  RequireOperation(loaded && settlement && state_matches, "CITIZEN_DIRECTIONS_PARENT_CONTEXT_MISMATCH");
  // Reached only when every check has passed, so a refused call leaves an earlier parent in place.
  parent_ = DirectionsParent{.InteriorMapId = std::string(interior_map_id),
                             .Package = std::move(parent_package),
                             .State = parent_state,
                             .ExteriorOrigin = exterior_origin};
}

void Conversation::ClearCitizenDirectionsParentContext() { parent_.reset(); }

// Compared on each call rather than once at binding, so a parent left bound after the player moves
// to another map is ignored without being cleared.
bool Conversation::UsesCitizenDirectionsParent() const {
  return parent_ && map_ && map_->Package != nullptr &&
         map_->Package->Identity.MapId == parent_->InteriorMapId;
}

std::string Conversation::CitizenDirectionsParentFamily() const {
  return UsesCitizenDirectionsParent() ? parent_->Package->Identity.MapFamily : std::string();
}

// The list is not owned and must outlive its use here. It is stored before the map is looked at,
// so binding it with no map loaded still lets later answers add marks; only the reveal is skipped.
void Conversation::BindAutomapAnnotations(std::vector<VuldoAutomapAnnotationV01>* notes) {
  RequireArgument(notes != nullptr, "annotations", "ARGUMENT_NULL");
  notes_ = notes;
  if (!map_ || map_->Package == nullptr || map_->Persistent == nullptr) return;
  CitizenWhereIs::RevealDirectionMarks(*map_->Package, *map_->Persistent, *notes);
}

// Opening.

std::optional<std::string> Conversation::WorldContextCityName() const {
  if (!context_) return std::nullopt;
  return context_->CityName;
}

// Finds who the interaction stands for. A street citizen is matched by stable id and takes gender,
// name seed and repeat flag from its own state; anyone else gets them from the placement's ids and
// the fixed_repeats_ set. The session's generator is not touched, so looking up a name does not
// shift later answers.
Conversation::Identity Conversation::ResolveCitizenIdentity(
    const VuldoPopulationInteractionRuntime& citizen) {
  RequireOperation(bridge_ != nullptr, "{}", AuthorityRequired);
  Identity identity;
  if (hooks_.StreetCitizens)
    for (VuldoCitizenRuntimeV01* street : hooks_.StreetCitizens())
      if (street->State != nullptr && street->StableCitizenId() == citizen.StableInstanceId) {
        identity.Street = street;
        break;
      }
  if (identity.Street != nullptr) {
    const VuldoCitizenIdentityV01& person = *identity.Street->State->Identity;
    identity.Gender = person.Gender == VuldoCitizenGenderV01::Female ? VuldoCitizenDialogueGenderV01::Female
                                                                     : VuldoCitizenDialogueGenderV01::Male;
    identity.Name = bridge_->GenerateCitizenName(local_race_id_, identity.Gender, person.NameSeed);
    identity.Repeat = identity.Street->State->HasInteracted;
    return identity;
  }
  // A fixed citizen has no identity record here, so gender comes from the source record id and the
  // name seed from the instance and record ids together. The same placement gives the same inputs
  // on every lookup.
  identity.Gender = VuldoCitizenNameRuntimeV01::FixedPresentationGender(citizen.SourceRecordId);
  identity.Name = bridge_->GenerateCitizenName(
      local_race_id_, identity.Gender,
      VuldoCitizenNameRuntimeV01::StableFixedPlacementSeed(citizen.StableInstanceId, citizen.SourceRecordId));
  identity.Repeat = fixed_repeats_.contains(citizen.StableInstanceId);
  return identity;
}

std::string Conversation::ResolveCitizenName(const VuldoPopulationInteractionRuntime& citizen) {
  return ResolveCitizenIdentity(citizen).Name;
}

// Refuses anything but a citizen with the bridge's runtime action, and needs both bridge and
// context. A refusal only sets the status, so a conversation that is already open stays as it is.
bool Conversation::OpenCitizenDialogue(VuldoPopulationInteractionRuntime& citizen) {
  if (citizen.Kind != VuldoPopulationInteractionKind::CitizenNpc ||
      citizen.RuntimeAction != VuldoCitizenDialogueBridgeV01::RuntimeAction || bridge_ == nullptr ||
      !context_) {
    session_.Status = std::string(AuthorityRequired);
    return false;
  }
  const Identity identity = ResolveCitizenIdentity(citizen);
  // The request owns a copy of the context. Binding new world facts does not alter a conversation
  // that is already open.
  request_ = VuldoCitizenDialogueRequestV01{.StableCitizenId = citizen.StableInstanceId,
                                            .RepeatInteraction = identity.Repeat,
                                            .Context = ContextFor(citizen, identity)};
  // Held as a handle rather than a pointer, since the citizen may be gone before the next answer;
  // MarkActiveCitizenInteracted checks it before use.
  street_citizen_ = identity.Street != nullptr ? engine::Handle<VuldoCitizenRuntimeV01>(*identity.Street)
                                               : engine::Handle<VuldoCitizenRuntimeV01>();
  ordinary_ = true;
  inn_rumor_ = false;
  name_ = identity.Name;
  session_.ActiveContainerId.clear();
  if (hooks_.CloseService) hooks_.CloseService();
  // Built once per opening, so targets are measured from where the player stood then, or from the
  // parent's exterior origin.
  where_is_ = BuildCitizenWhereIsMenuOptions();
  submenu_.clear();
  ShowCitizenAskAboutMenu();
  session_.Status = "ASK ABOUT — " + Upper(name_);
  return true;
}

// Copies the bound context and fills in the speaker. The context must be set, which both callers
// check first.
VuldoCitizenDialogueWorldContextV01 Conversation::ContextFor(const VuldoPopulationInteractionRuntime& citizen,
                                                             const Identity& identity) const {
  VuldoCitizenDialogueWorldContextV01 context = *context_;
  context.CitizenName = identity.Name;
  context.SemanticRole = citizen.SemanticRole;
  context.CitizenGender = identity.Gender;
  // A negative entity index means there is none, and the context then keeps its default.
  if (citizen.OriginalEntityIndex >= 0) context.OriginalEntityIndex = citizen.OriginalEntityIndex;
  if (identity.Street != nullptr)
    context.TransientCitizenPoolOrdinal = identity.Street->State->Identity->PoolOrdinal;
  const double seconds = hooks_.SecondsSinceStart ? hooks_.SecondsSinceStart() : 0.0;
  // Keeps the low 16 bits of the tick count, so the counter wraps at 65536: tick 70000 becomes
  // 4464. Without a clock hook it is 0.
  context.SourcePitTickCounter = static_cast<std::uint16_t>(
      static_cast<std::uint64_t>(std::floor(seconds * VuldoOriginalWorldClockRuntimeV01::PitTicksPerSecond)) &
      0xFFFF);
  return context;
}

// Opens straight into the rumor menu. Unlike OpenCitizenDialogue it does not close the service,
// builds no Where-is options and leaves ordinary_ false, so going back never leads to the
// ask-about menu.
bool Conversation::OpenActiveInnRumors() {
  const VuldoServiceInstanceStateV01* service = hooks_.ActiveService ? hooks_.ActiveService() : nullptr;
  if (service == nullptr || service->Family != VuldoServiceFamilyV01::Inn || bridge_ == nullptr ||
      !context_) {
    session_.Status = "INN RUMOR AUTHORITY REQUIRED";
    return false;
  }
  VuldoPopulationInteractionRuntime* keeper = nullptr;
  if (map_)
    for (VuldoPopulationInteractionRuntime* interaction : map_->Interactions())
      if (interaction->Kind == VuldoPopulationInteractionKind::ServiceNpc &&
          interaction->StableInstanceId == service->ServiceNpcStableId) {
        keeper = interaction;
        break;
      }
  if (keeper == nullptr) {
    session_.Status = "ACTIVE INNKEEPER REQUIRED";
    return false;
  }
  const Identity identity = ResolveCitizenIdentity(*keeper);
  VuldoCitizenDialogueWorldContextV01 context = ContextFor(*keeper, identity);
  // Comes after every refusal, so a failed attempt keeps the current conversation, and before the
  // new fields are set, because it clears the request, name and flags.
  CloseCitizenDialogue();
  request_ = VuldoCitizenDialogueRequestV01{.StableCitizenId = keeper->StableInstanceId,
                                            .RepeatInteraction = identity.Repeat,
                                            .Context = std::move(context)};
  street_citizen_ = identity.Street != nullptr ? engine::Handle<VuldoCitizenRuntimeV01>(*identity.Street)
                                               : engine::Handle<VuldoCitizenRuntimeV01>();
  inn_rumor_ = true;
  name_ = identity.Name;
  ShowCitizenRumorsMenu();
  session_.Status = "INN RUMORS READY";
  return true;
}

// Resets only the conversation. The world context, the directions parent, the notes and the memory
// of who was spoken to remain.
void Conversation::CloseCitizenDialogue() {
  text_.clear();
  name_.clear();
  stage_ = VuldoCitizenConversationStageV01::None;
  choices_.clear();
  request_.reset();
  street_citizen_ = {};
  ordinary_ = false;
  inn_rumor_ = false;
  where_is_.clear();
  submenu_.clear();
  topics_.clear();
}

// Menus.

void Conversation::ShowCitizenAskAboutMenu() {
  stage_ = VuldoCitizenConversationStageV01::AskAbout;
  text_ = "ASK ABOUT ?";
  choices_.assign(Talk::AskAboutChoices.begin(), Talk::AskAboutChoices.end());
}

void Conversation::ShowCitizenRumorsMenu() {
  stage_ = VuldoCitizenConversationStageV01::Rumors;
  text_ = "RUMORS...";
  choices_.assign(Talk::RumorChoices.begin(), Talk::RumorChoices.end());
}

// Shows the answer already in text_ with a single choice to leave it. With retain_text false a
// blank answer becomes "..."; with true the text is shown as it is, even if blank.
void Conversation::ShowCitizenResponse(std::string_view choice, bool retain_text) {
  stage_ = VuldoCitizenConversationStageV01::Response;
  choices_ = {std::string(choice)};
  if (!retain_text && IsBlank(text_)) text_ = "...";
}

// Does not set the stage, so the caller must already be in WhereIs. The order of options, then
// quest topics, then "Back" is what SelectWhereIs counts on. Clearing the submenu matters because
// an answer leaves its targets behind.
void Conversation::ShowCitizenWhereIsTopMenu() {
  submenu_.clear();
  text_ = "WHERE IS...";
  choices_.clear();
  for (const CitizenWhereIsMenuOptionV01& option : where_is_) choices_.push_back(option.Label);
  for (const VuldoQuestCitizenTopicV01& topic : topics_) choices_.push_back(topic.Label);
  choices_.emplace_back("Back");
}

// Choices.

bool Conversation::SelectCitizenDialogueChoice(std::int32_t index) {
  // The index is checked against the choices now shown, and the handlers below rely on it when
  // they index their own lists.
  if (!request_ || index < 0 || index >= static_cast<std::int32_t>(choices_.size())) return false;
  switch (stage_) {
    case VuldoCitizenConversationStageV01::AskAbout:
      switch (index) {
        // Passing no value asks for the general answer instead of a rumor. It is resolved before
        // the citizen is marked, so a first meeting is still answered as one.
        case 0: {
          const std::optional<std::string> answer = TryResolveActiveCitizenDialogue(std::nullopt);
          if (!answer) return false;
          text_ = *answer;
          MarkActiveCitizenInteracted();
          ShowCitizenResponse("Back", false);
          return true;
        }
        case 1: {
          stage_ = VuldoCitizenConversationStageV01::WhereIs;
          // Topics are fetched anew each time the menu is entered, and old ones are dropped even
          // when the provider is absent or returns nothing.
          topics_.clear();
          if (session_.Quests.QuestTopicProvider)
            if (auto topics = session_.Quests.QuestTopicProvider()) topics_ = std::move(*topics);
          ShowCitizenWhereIsTopMenu();
          return true;
        }
        case 2:
          ShowCitizenRumorsMenu();
          return true;
        default:
          CloseCitizenDialogue();
          return true;
      }
    case VuldoCitizenConversationStageV01::WhereIs:
      return SelectWhereIs(index);
    case VuldoCitizenConversationStageV01::Rumors: {
      // An inn conversation has no ask-about menu to return to, so leaving its rumor menu ends it.
      if (index == 2) {
        if (inn_rumor_)
          CloseCitizenDialogue();
        else
          ShowCitizenAskAboutMenu();
        return true;
      }
      const bool work = index == 1;
      // Quest handlers get the first chance. When one takes the rumor, no generic answer is drawn
      // and this method leaves stage and text alone.
      if (HandOffRumor(work)) return true;
      // The bool becomes a filled optional even when false, so general rumors still go to
      // ResolveRumor and not to the answer used for the first ask-about choice.
      const std::optional<std::string> answer = TryResolveActiveCitizenDialogue(work);
      if (!answer) return false;
      text_ = *answer;
      MarkActiveCitizenInteracted();
      if (work) session_.Status = "NO_SOURCE_BACKED_WORK_AVAILABLE";
      ShowCitizenResponse("Back", true);
      return true;
    }
    // A response has one choice, so the index does not matter. Leaving a Where-is answer returns
    // to the ask-about menu, not to the list of places.
    case VuldoCitizenConversationStageV01::Response:
      if (inn_rumor_)
        ShowCitizenRumorsMenu();
      else if (ordinary_)
        ShowCitizenAskAboutMenu();
      else
        CloseCitizenDialogue();
      return true;
    case VuldoCitizenConversationStageV01::None:
      return false;
  }
  return false;
}

// Goes up one level and returns true while the conversation stays open: from a submenu to the
// place list, then to ask-about, then closed. For an inn it goes from a response to the rumor
// menu, then closed.
bool Conversation::BackCitizenDialogue() {
  if (request_ && ordinary_) {
    // The stage is tested as well because submenu_ keeps its targets after an answer; from a
    // response the step goes to ask-about.
    if (stage_ == VuldoCitizenConversationStageV01::WhereIs && !submenu_.empty()) {
      ShowCitizenWhereIsTopMenu();
      return true;
    }
    if (stage_ != VuldoCitizenConversationStageV01::AskAbout &&
        stage_ != VuldoCitizenConversationStageV01::None) {
      ShowCitizenAskAboutMenu();
      return true;
    }
  }
  if (request_ && inn_rumor_ && stage_ == VuldoCitizenConversationStageV01::Response) {
    ShowCitizenRumorsMenu();
    return true;
  }
  CloseCitizenDialogue();
  return false;
}

bool Conversation::HandOffRumor(bool work) {
  // The keeper of the inn where an artifact lead waits gives its offer again for general rumours; his work
  // and his menu stay where they are.
  if (!work && inn_rumor_ && session_.Quests.QuestInformantRumorHandler &&
      session_.Quests.QuestInformantRumorHandler()) {
    MarkActiveCitizenInteracted();
    return true;
  }
  const auto& handler =
      work ? session_.Quests.QuestWorkRumorInteractionHandler : session_.Quests.QuestRumorInteractionHandler;
  if (!handler) return false;
  // The interaction is filled from the request before the handler runs. A handler that returns
  // false leaves the citizen unmarked, and the caller falls back to a generic rumor.
  VuldoQuestRoleProductInteractionV01 interaction;
  interaction.SemanticRole = work ? "TAVERN_WORK_RUMOR_SOURCE" : "ARTIFACT_RUMOR_SOURCE";
  interaction.CityName = request_->Context.CityName;
  interaction.StableInstanceId = request_->StableCitizenId;
  interaction.SpeakerName = name_;
  interaction.WorkRumorEntry = work;
  if (!handler(interaction)) return false;
  MarkActiveCitizenInteracted();
  session_.Status = work ? "TAVERN_WORK_QUEST_DIALOGUE_READY" : "ARTIFACT_RUMOR_DIALOGUE_READY";
  return true;
}

// Answers.

void Conversation::CommitGenerator(const VuldoCitizenRngV01& rng) {
  // The generator state is held by the session and by the map's persistent state. Both are written
  // together so that they agree on the next draw.
  session_.Commit(rng);
  if (map_ && map_->Persistent != nullptr) {
    map_->Persistent->RngState = rng.State;
    map_->Persistent->RngConsumptionCount = rng.ConsumptionCount;
  }
}

std::optional<std::string> Conversation::TryResolveActiveCitizenDialogue(std::optional<bool> work) {
  if (bridge_ == nullptr || !request_) return std::nullopt;
  // Works on a copy. If resolving throws, nothing is committed and the failed attempt uses up no
  // random numbers.
  VuldoCitizenRngV01 rng = session_.DrawCopy();
  try {
    const VuldoCitizenDialogueResolutionV01 answer =
        work ? bridge_->ResolveRumor(*work, *request_, rng) : bridge_->Resolve(*request_, rng);
    CommitGenerator(rng);
    return answer.Text;
  } catch (const Error& error) {
    const std::string& message = error.Message();
    // Only a missing handler value or missing weather context turns into a status and an empty
    // result, which leaves the menu as it was. Any other error is passed on to the caller.
    if (!message.starts_with("DIALOGUE_HANDLER_VALUE_REQUIRED:") &&
        message != "DIALOGUE_WEATHER_CONTEXT_REQUIRED")
      throw;
    session_.Status = std::string(ContextUnresolved) + message;
    return std::nullopt;
  }
}

// Lets the quest handler answer, using a copy of the generator. A blank answer discards that copy,
// returns to the ask-about menu and reports false.
bool Conversation::TryResolveActiveCitizenQuestTopic(const VuldoQuestCitizenTopicV01& topic) {
  if (!request_ || !session_.Quests.QuestTopicResponseHandler) return false;
  VuldoCitizenRngV01 rng = session_.DrawCopy();
  const std::string answer = session_.Quests.QuestTopicResponseHandler(topic.TopicId, *request_, rng);
  if (IsBlank(answer)) {
    ShowCitizenAskAboutMenu();
    return false;
  }
  CommitGenerator(rng);
  text_ = answer;
  MarkActiveCitizenInteracted();
  ShowCitizenResponse("Back", true);
  return true;
}

// Records the meeting where ResolveCitizenIdentity will look for it: on the street citizen's
// state, or by stable id for anyone else, including a street citizen whose handle no longer
// resolves. Does nothing without a request, as when the dialogue was closed meanwhile.
void Conversation::MarkActiveCitizenInteracted() {
  if (!request_) return;
  if (VuldoCitizenRuntimeV01* citizen = street_citizen_.Get();
      citizen != nullptr && citizen->State != nullptr)
    citizen->State->HasInteracted = true;
  else
    fixed_repeats_.insert(request_->StableCitizenId);
  // Makes the next question in this same conversation count as a repeat, since the request is not
  // rebuilt between answers.
  request_->RepeatInteraction = true;
}

// Where is.

std::vector<CitizenWhereIsMenuOptionV01> Conversation::BuildCitizenWhereIsMenuOptions() {
  // Describes the parent settlement while the player is inside one of its buildings, otherwise the
  // loaded map. Wilderness maps branch off before any building names are looked up.
  if (!map_ || map_->Package == nullptr) return {};
  const bool parent = UsesCitizenDirectionsParent();
  const VuldoNormalizedMapPackage& package = parent ? *parent_->Package : *map_->Package;
  const VuldoPoint2 origin =
      parent && parent_->ExteriorOrigin ? *parent_->ExteriorOrigin : view_.PlayerPoint();
  if (VuldoWildernessProductRuntimeV01::TryParseMapId(package.Identity.MapId))
    return CitizenWhereIs::BuildWildernessCitizenWhereIsMenuOptions(package, origin);
  const VuldoCitizenBuildingNamesV01 names =
      hooks_.BuildingNames ? hooks_.BuildingNames(package.Identity.MapId) : VuldoCitizenBuildingNamesV01{};
  const CitizenWhereIs::BuildingNaming naming{
      .Catalog = catalog_.get(), .Context = context_ ? &*context_ : nullptr, .LocalRaceId = local_race_id_};
  return CitizenWhereIs::BuildSettlementCitizenWhereIsMenuOptions(package, origin, names, naming);
}

std::vector<VuldoAutomapBuildingLabelV02> Conversation::BuildingLabels(
    const VuldoNormalizedMapPackage& package) const {
  const VuldoCitizenBuildingNamesV01 names =
      hooks_.BuildingNames ? hooks_.BuildingNames(package.Identity.MapId) : VuldoCitizenBuildingNamesV01{};
  // The context belongs to the bound settlement. It is used only when the package is the loaded
  // map, so another town's buildings are not named from this town's facts.
  const bool here =
      map_ && map_->Package && map_->Package->Identity.MapId == package.Identity.MapId && context_;
  const CitizenWhereIs::BuildingNaming naming{.Catalog = here ? catalog_.get() : nullptr,
                                              .Context = here ? &*context_ : nullptr,
                                              .LocalRaceId = local_race_id_};
  return CitizenWhereIs::SettlementBuildingLabels(package, names, naming);
}

// Does not go through BuildingLabels: inside a building the loaded map is the interior, so that
// method would withhold the context and the names would differ from those on the door.
std::optional<std::string> Conversation::ParentBuildingName() const {
  if (!UsesCitizenDirectionsParent()) return std::nullopt;
  // The settlement's world context is the interior's too, so its buildings take their own names.
  const VuldoCitizenBuildingNamesV01 names = hooks_.BuildingNames
                                                 ? hooks_.BuildingNames(parent_->Package->Identity.MapId)
                                                 : VuldoCitizenBuildingNamesV01{};
  const CitizenWhereIs::BuildingNaming naming{
      .Catalog = catalog_.get(), .Context = context_ ? &*context_ : nullptr, .LocalRaceId = local_race_id_};
  for (const VuldoAutomapBuildingLabelV02& label :
       CitizenWhereIs::SettlementBuildingLabels(*parent_->Package, names, naming))
    if (label.BuildingId == parent_->InteriorMapId) return label.Text;
  return std::nullopt;
}

std::optional<std::string> Conversation::BuildingNameOf(std::string_view building_id) const {
  if (!map_ || !map_->Package || IsBlank(building_id)) return std::nullopt;
  // A blank label is passed over and the search goes on, in case a later label has the same
  // building id.
  for (const VuldoAutomapBuildingLabelV02& label : BuildingLabels(*map_->Package))
    if (label.BuildingId == building_id && !IsBlank(label.Text)) return label.Text;
  return std::nullopt;
}

// Reads the index against the submenu when one is open, otherwise against the top list. In a
// submenu the entry after the last target is "Back".
bool Conversation::SelectWhereIs(std::int32_t index) {
  if (!submenu_.empty()) {
    if (index == static_cast<std::int32_t>(submenu_.size())) {
      ShowCitizenWhereIsTopMenu();
      return true;
    }
    return ResolveCitizenWhereIsTarget(submenu_[static_cast<std::size_t>(index)]);
  }
  const auto options = static_cast<std::int32_t>(where_is_.size());
  const auto topics = static_cast<std::int32_t>(topics_.size());
  // With 5 options and 2 topics, indices 0 to 4 are options, 5 and 6 are topics and 7 is "Back";
  // index 6 is topics_[1].
  if (index == options + topics) {
    ShowCitizenAskAboutMenu();
    return true;
  }
  if (index >= options)
    return TryResolveActiveCitizenQuestTopic(topics_[static_cast<std::size_t>(index - options)]);
  const CitizenWhereIsMenuOptionV01& option = where_is_[static_cast<std::size_t>(index)];
  // Several named places open a submenu instead of an answer. The heading is the label in capitals
  // plus "S...", so "Temple" gives "TEMPLES...".
  if (!option.NamedTargets.empty()) {
    submenu_ = option.NamedTargets;
    text_ = Upper(option.Label) + "S...";
    choices_.clear();
    for (const VuldoCitizenWhereIsTargetV01& target : submenu_) choices_.push_back(target.DisplayName);
    choices_.emplace_back("Back");
    return true;
  }
  // An option with neither named targets nor a direct one cannot be answered; the menu stays as it
  // is.
  if (!option.DirectTarget) return false;
  return ResolveCitizenWhereIsTarget(*option.DirectTarget);
}

bool Conversation::ResolveCitizenWhereIsTarget(const VuldoCitizenWhereIsTargetV01& target) {
  const std::optional<std::string> answer = TryResolveActiveCitizenWhereIs(target);
  if (!answer) return false;
  text_ = *answer;
  MarkActiveCitizenInteracted();
  ShowCitizenResponse("Back", true);
  return true;
}

std::optional<std::string> Conversation::TryResolveActiveCitizenWhereIs(
    const VuldoCitizenWhereIsTargetV01& target) {
  const bool parent = UsesCitizenDirectionsParent();
  // A target with its own response, an unresolved target, or a parent without an exterior origin
  // gets a fixed answer. No random number is drawn and the map is not marked, but the caller still
  // treats it as an answer and marks the citizen.
  if (!target.ResponseOverride.empty() || !target.Resolved() || (parent && !parent_->ExteriorOrigin)) {
    session_.Status = "CITIZEN_WHERE_IS_SOURCE_FALLBACK";
    return target.ResponseOverride.empty() ? std::string(CitizenWhereIs::AskOutside)
                                           : target.ResponseOverride;
  }
  if (bridge_ == nullptr || !request_) return std::nullopt;
  VuldoCitizenRngV01 rng = session_.DrawCopy();
  const VuldoCitizenDialogueResolutionV01 answer =
      bridge_->ResolveWhereIs(target.ApproximateDistanceCells, target.Direction, *request_, rng);
  CommitGenerator(rng);

  const bool near = Talk::WhereIsUsesMapInscription(target.ApproximateDistanceCells);
  // Inside a building the marks go onto the settlement outside.
  VuldoPersistentMapStateV01* persistent = nullptr;
  std::string map_id;
  if (parent) {
    persistent = parent_->State;
    map_id = parent_->Package->Identity.MapId;
  } else if (map_) {
    persistent = map_->Persistent;
    // The persistent state's map id wins when it has one; the bound map's id is used otherwise.
    map_id = persistent != nullptr && !persistent->MapId.empty() ? persistent->MapId : map_->MapId;
  }
  if (near) {
    const bool explored = persistent != nullptr && !target.TargetCellId.empty() &&
                          persistent->ExploredCellIds.insert(target.TargetCellId);
    bool noted = false;
    // A note needs a bound list, a known target cell and a map id. A negative cell column stands
    // for no cell.
    if (notes_ != nullptr && target.TargetCellX >= 0 && !IsBlank(map_id)) {
      // The id joins the mark prefix, the map id and the target id, so a place has at most one
      // such note per map and equal target ids on two maps stay apart.
      const std::string id =
          std::string(CitizenWhereIs::DirectionMarkPrefix) + map_id + ":" + target.StableTargetId;
      if (std::none_of(notes_->begin(), notes_->end(),
                       [&](const auto& note) { return note.StableId == id; })) {
        // The location is the middle of the cell in units of 128 per cell: column 3 gives 3 * 128
        // + 64 = 448.
        notes_->push_back(VuldoAutomapAnnotationV01{
            .StableId = id,
            .MapId = map_id,
            .Level = target.LevelIndex,
            .Location = {target.TargetCellX * 128 + 64, target.TargetCellY * 128 + 64},
            .Text = target.DisplayName});
        noted = true;
      }
      // Asked again, the place keeps its one mark, which the map shows as it shows a new one.
      ++named_place_answers_;
      last_named_place_mark_ = id;
    }
    // Raised once when the answer added a note, a newly explored cell or both. Repeating a known
    // answer leaves the sequence alone.
    if ((noted || explored) && persistent != nullptr) ++persistent->MutationSequence;
  }
  session_.Status = near ? "CITIZEN_WHERE_IS_MAP_INSCRIBED" : "CITIZEN_WHERE_IS_DIRECTION_GIVEN";
  return answer.Text;
}

}  // namespace vuldo
