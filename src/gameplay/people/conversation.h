// Talking to people: the classic menu conversation with a street citizen or a fixed citizen of the map.
//
// The shell binds the facts of the settlement the player is in (`BindCitizenDialogueWorldContext`); with
// them a citizen that is used opens a conversation of four choices, "Who are you?", "Where is...",
// "Rumors..." and "Exit". The dialogue panel draws the text and choices and feeds back
// `SelectCitizenDialogueChoice` and `BackCitizenDialogue`. In an inn the innkeeper's service offers the
// rumor menu directly (`OpenActiveInnRumors`). Answers come from the classic templates and draw from the
// map's one generator; a near place that a citizen names is marked on the automap. Inside a settlement's
// building, directions describe the settlement outside once the shell binds it as the parent context.
// Quest topics, artifact rumors and tavern work go to the quest flow first. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/ordered_set.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/interactions.h"
#include "gameplay/people/where_is_records.h"
#include "maps/settlements/citizen_building_names.h"
#include "population/dialogue/dialogue_bridge.h"
#include "population/dialogue/dialogue_catalog.h"
#include "population/dialogue/dialogue_records.h"
#include "quests/quest_topics.h"
#include "rules/commerce/commerce_state.h"
#include "world/automap/automap_records.h"

namespace vuldo {

class VuldoCitizenRuntimeV01;

class Conversation : public CitizenTalk {
 public:
  static constexpr std::string_view OrdinaryRole = "ORDINARY_TRANSIENT_CITIZEN";
  static constexpr std::string_view AuthorityRequired = "CITIZEN DIALOGUE AUTHORITY REQUIRED";

  struct Hooks {
    // The dialogue catalog of the content; none fails the binding of a world context.
    std::function<std::shared_ptr<const VuldoCitizenDialogueCatalogV01>()> Catalog;
    // The phrases of a Where-is section; empty takes the catalog's own.
    VuldoCitizenDialogueBridgeV01::WhereIsSectionProvider WhereIsSections;
    // The street citizens of the bound map.
    std::function<std::vector<VuldoCitizenRuntimeV01*>()> StreetCitizens;
    // The building name bindings of a settlement's map id; empty where nothing is known.
    std::function<VuldoCitizenBuildingNamesV01(std::string_view map_id)> BuildingNames;
    // Seconds since the game started, for the classic timer of an answer.
    std::function<double()> SecondsSinceStart;
    // Closes whatever service is open.
    std::function<void()> CloseService;
    // The service open now, or null.
    std::function<const VuldoServiceInstanceStateV01*()> ActiveService;
  };

  // The facts of the settlement the player is in.
  struct WorldFacts {
    std::string PlayerFullName;
    bool PlayerIsFemale = false;
    std::int32_t PlayerRaceId = 0;
    std::string PlayerRaceName;
    std::int32_t LocalRaceId = 0;
    std::string CityName;
    std::string CityType;
    std::string ProvinceName;
    std::uint32_t CitySeed = 0;
    std::uint8_t CityQuarter = 0;
    std::vector<std::uint8_t> WeatherByQuarter;
    // Empty: no building names.
    std::string SourceMapId;
    std::string HomeCityName;
    std::string RulerTitle;
    std::string RulerName;
    std::optional<std::int32_t> ProvinceIndex;
  };

  Conversation(Session& session, const std::optional<BoundMap>& map, const PlayerView& view, Hooks hooks);

  // Where the dialogue catalog and the Where-is phrases come from; the shell sets both from the content. The
  // catalog is read once, at the first binding of a world context.
  void SetContentSources(std::function<std::shared_ptr<const VuldoCitizenDialogueCatalogV01>()> catalog,
                         VuldoCitizenDialogueBridgeV01::WhereIsSectionProvider sections) {
    hooks_.Catalog = std::move(catalog);
    hooks_.WhereIsSections = std::move(sections);
  }
  // The argument failures of bad facts, then "CITIZEN_DIALOGUE_CATALOG_RESOURCE_REQUIRED"; the old context
  // stays on a failure.
  void BindCitizenDialogueWorldContext(const WorldFacts& facts);
  // Forgets the context and closes any conversation.
  void ClearCitizenDialogueWorldContext();
  const std::optional<VuldoCitizenDialogueWorldContextV01>& WorldContext() const { return context_; }
  // The names that citizens give the buildings of a settlement's map, at their doors; its families' words
  // where the map is not the one whose world context is set.
  std::vector<VuldoAutomapBuildingLabelV02> BuildingLabels(const VuldoNormalizedMapPackage& package) const;
  // Inside a building of a settlement, a palace too, its name as its door is labelled on the settlement's
  // map; none elsewhere, or where the door has no label.
  std::optional<std::string> ParentBuildingName() const;
  // On the bound settlement's map, the name that a citizen gives the building whose interior map id is
  // `building_id`, as its door is labelled; none elsewhere or for a building without a door on it.
  std::optional<std::string> BuildingNameOf(std::string_view building_id) const;
  // The player's automap notes, which direction marks join; also reveals this map's marks again.
  void BindAutomapAnnotations(std::vector<VuldoAutomapAnnotationV01>* notes);
  // The mark of the last near place that a citizen named, new or made by an earlier answer, and how many
  // near places were named with a mark so far (0 and no id before the first).
  std::uint64_t NamedPlaceAnswers() const { return named_place_answers_; }
  const std::string& LastNamedPlaceMark() const { return last_named_place_mark_; }

  // Directions from inside a settlement's building: the menu describes the parent settlement, measured
  // from `exterior_origin` (the street outside the door, source units) when given, else from the player, and
  // near answers mark the parent's map. Argument null without a package;
  // "CITIZEN_DIRECTIONS_PARENT_CONTEXT_MISMATCH" unless the interior is the loaded map, the parent is a
  // settlement and a given state is the parent's. The state is owned by the world state.
  void BindCitizenDirectionsParentContext(std::string_view interior_map_id,
                                          std::shared_ptr<const VuldoNormalizedMapPackage> parent_package,
                                          std::optional<VuldoPoint2> exterior_origin,
                                          VuldoPersistentMapStateV01* parent_state);
  void ClearCitizenDirectionsParentContext();
  // A parent is bound and its interior is the loaded map.
  bool UsesCitizenDirectionsParent() const;
  // The parent settlement's map family while it is used; empty otherwise.
  std::string CitizenDirectionsParentFamily() const;

  // The citizen talk of interactions.
  std::optional<std::string> WorldContextCityName() const override;
  std::string ResolveCitizenName(const VuldoPopulationInteractionRuntime& citizen) override;
  bool OpenCitizenDialogue(VuldoPopulationInteractionRuntime& citizen) override;
  // The rumor menu of the open inn's keeper, with the service left open: "INN RUMORS READY", or false with
  // "INN RUMOR AUTHORITY REQUIRED" (no inn open, no dialogue context) or "ACTIVE INNKEEPER REQUIRED".
  bool OpenActiveInnRumors();

  // The panel's input: whether the choice was taken, and whether the conversation is still open.
  bool SelectCitizenDialogueChoice(std::int32_t index);
  bool BackCitizenDialogue();
  void CloseCitizenDialogue();
  // The binding of a map forgets who was spoken to.
  void ForgetFixedCitizens() { fixed_repeats_ = {}; }

  bool IsOpen() const { return request_.has_value(); }
  // The open conversation came from an inn's rumor service.
  bool IsInnRumor() const { return inn_rumor_; }
  const std::string& ActiveCitizenDialogue() const { return text_; }
  const std::string& ActiveCitizenDialogueName() const { return name_; }
  VuldoCitizenConversationStageV01 ActiveCitizenConversationStage() const { return stage_; }
  const std::vector<std::string>& ActiveCitizenDialogueChoices() const { return choices_; }
  const std::vector<CitizenWhereIsMenuOptionV01>& WhereIsMenuOptions() const { return where_is_; }

 private:
  struct Identity {
    VuldoCitizenRuntimeV01* Street = nullptr;
    VuldoCitizenDialogueGenderV01 Gender = VuldoCitizenDialogueGenderV01::Male;
    std::string Name;
    bool Repeat = false;
  };
  Identity ResolveCitizenIdentity(const VuldoPopulationInteractionRuntime& citizen);
  // The world context with the person spoken to.
  VuldoCitizenDialogueWorldContextV01 ContextFor(const VuldoPopulationInteractionRuntime& citizen,
                                                 const Identity& identity) const;
  std::vector<CitizenWhereIsMenuOptionV01> BuildCitizenWhereIsMenuOptions();
  void ShowCitizenAskAboutMenu();
  void ShowCitizenRumorsMenu();
  void ShowCitizenWhereIsTopMenu();
  void ShowCitizenResponse(std::string_view choice, bool retain_text);
  std::optional<std::string> TryResolveActiveCitizenDialogue(std::optional<bool> work);
  bool TryResolveActiveCitizenQuestTopic(const VuldoQuestCitizenTopicV01& topic);
  bool ResolveCitizenWhereIsTarget(const VuldoCitizenWhereIsTargetV01& target);
  std::optional<std::string> TryResolveActiveCitizenWhereIs(const VuldoCitizenWhereIsTargetV01& target);
  bool SelectWhereIs(std::int32_t index);
  bool HandOffRumor(bool work);
  void MarkActiveCitizenInteracted();
  void CommitGenerator(const VuldoCitizenRngV01& rng);

  Session& session_;
  const std::optional<BoundMap>& map_;
  const PlayerView& view_;
  Hooks hooks_;

  std::shared_ptr<const VuldoCitizenDialogueCatalogV01> catalog_;
  std::unique_ptr<VuldoCitizenDialogueBridgeV01> bridge_;
  std::optional<VuldoCitizenDialogueWorldContextV01> context_;
  std::int32_t local_race_id_ = 0;
  std::vector<VuldoAutomapAnnotationV01>* notes_ = nullptr;
  std::uint64_t named_place_answers_ = 0;
  std::string last_named_place_mark_;

  std::optional<VuldoCitizenDialogueRequestV01> request_;
  engine::Handle<VuldoCitizenRuntimeV01> street_citizen_;
  bool ordinary_ = false;
  bool inn_rumor_ = false;
  std::string text_;
  std::string name_;
  VuldoCitizenConversationStageV01 stage_ = VuldoCitizenConversationStageV01::None;
  std::vector<std::string> choices_;
  std::vector<VuldoQuestCitizenTopicV01> topics_;
  std::vector<CitizenWhereIsMenuOptionV01> where_is_;
  std::vector<VuldoCitizenWhereIsTargetV01> submenu_;
  OrderedSet<std::string> fixed_repeats_;

  struct DirectionsParent {
    std::string InteriorMapId;
    std::shared_ptr<const VuldoNormalizedMapPackage> Package;
    VuldoPersistentMapStateV01* State = nullptr;
    std::optional<VuldoPoint2> ExteriorOrigin;
  };
  std::optional<DirectionsParent> parent_;
};

}  // namespace vuldo
