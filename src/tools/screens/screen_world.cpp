/*
 * Builds constant game data for the screens and keeps it as long as the object lives. The
 * constructor loads the interface resources into the renderer and fills the paper doll, inventory,
 * journal, question and map from literals. The rules, the character and the film runtime are made
 * on first use. The character takes its race from the paper doll and its attribute names from the
 * rules, so asking for it can load the rules. Film frames are decoded in the background, and the
 * calling thread waits until the film is ready.
 */
#include "tools/screens/screen_world.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/error.h"
#include "classic_ui/hydrated_assets.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"

namespace vuldo {
namespace {

namespace layout = VuldoClassicInventoryLayoutV01;

std::shared_ptr<VuldoClassicUiResourcesV01> LoadResources() {
  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  // Loaded here, so the renderer's constructor receives resources that are already filled, and a
  // failed load throws before there is a renderer.
  resources->Load();
  return resources;
}

// Cell x grows to the west on the automap, so the west room has the higher x.
std::shared_ptr<const VuldoAutomapProjectionV02> FixedMap() {
  auto map = std::make_shared<VuldoAutomapProjectionV02>();
  map->MapId = "SCREENS";
  map->DisplayName = "The Lower Cells \u2014 under the keep";
  map->MapWidth = map->MapHeight = 32;
  map->Zoom = 3.0f;
  // The middle of the west room, which spans x 17 to 23 and y 10 to 18.
  map->PlayerCellX = 20;
  map->PlayerCellY = 14;
  map->PlayerFacing = 384;
  // Appends without looking for an earlier entry at the same x and y, so the order of the calls
  // below is the order in VisibleCells.
  const auto add = [&](std::int32_t x, std::int32_t y, VuldoAutomapCellVisualV02 visual,
                       std::string transition = {}) {
    VuldoAutomapProjectionCellV02 cell;
    cell.X = x;
    cell.Y = y;
    cell.Visual = visual;
    cell.RevealGrade = 21;
    cell.TransitionKind = std::move(transition);
    map->VisibleCells.push_back(std::move(cell));
  };
  // Both corners are inclusive: 17, 10 to 23, 18 gives 7 by 9 cells, 63 in all, with walls on the
  // outer ring.
  const auto room = [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    for (std::int32_t y = y0; y <= y1; ++y)
      for (std::int32_t x = x0; x <= x1; ++x) {
        const bool edge = x == x0 || x == x1 || y == y0 || y == y1;
        add(x, y, edge ? VuldoAutomapCellVisualV02::Wall : VuldoAutomapCellVisualV02::Walkable);
      }
  };
  room(17, 10, 23, 18);
  room(6, 8, 12, 16);
  for (std::int32_t x = 13; x < 17; ++x) {
    add(x, 13, VuldoAutomapCellVisualV02::Wall);
    add(x, 15, VuldoAutomapCellVisualV02::Wall);
  }
  // These three cells lie inside the rooms drawn above, so each gets a second entry after its wall
  // or floor entry.
  add(17, 14, VuldoAutomapCellVisualV02::DoorOpen);
  add(12, 14, VuldoAutomapCellVisualV02::DoorClosed);
  add(8, 10, VuldoAutomapCellVisualV02::Transition, "LEVEL_DOWN");
  // Note positions are the cell number times 128, so the chest at cell 21, 11 lies in the west
  // room and the stairs note at cell 9, 12 in the east room.
  map->Annotations = {{"AUTOMAP-NOTE:SCREENS:0:00000001", 21 * 128, 11 * 128, "The warden's chest"},
                      {"AUTOMAP-NOTE:SCREENS:0:00000002", 9 * 128, 12 * 128, "Stairs to the cistern"}};
  // Counts entries, not distinct cells: 63 + 63 for the rooms, 8 corridor walls and the 3 added
  // last make 137.
  map->RevealedCellCount = static_cast<std::int32_t>(map->VisibleCells.size());
  return map;
}

}  // namespace

VuldoScreenWorldV01::VuldoScreenWorldV01(VuldoContentContext& content)
    : content_(content), renderer_(std::make_unique<VuldoClassicGameStartRendererV01>(LoadResources())) {
  paper_doll_ = {false,
                 2,
                 3,
                 {{VuldoEquipmentSlotV01::Torso, "ITEM-1", "VULDO-ITEM-CHAIN-CUIRASS-V01", "0EQUIP", 29},
                  {VuldoEquipmentSlotV01::WeaponHand, "ITEM-2", "VULDO-ITEM-LONGSWORD-V01", "0EQUIP", 5}}};
  inventory_ = {{"Longsword", layout::SheetText, "E"},
                {"Chain cuirass", layout::SheetText, "E"},
                {"Healing draught", layout::SheetText, "3"},
                {"Torch", layout::SheetText, ""},
                {"Bronze key", layout::LootText, ""}};
  journal_ = {"The warden of the lower cells spoke of a way out beneath the old cistern.",
              "&Find the cistern key*Ask the jailer's widow in the east wing. *",
              "A traveller in the tavern sold me a map of the marshes for 12 gold."};
  question_ = {1,
               "A stranger begs thee to carry a sealed letter across the marshes. What dost thou do?",
               {{'a', 'v', "Take it and ride at once, whatever the danger."},
                {'b', 'l', "Ask what the letter holds before thou agree."},
                {'c', 'c', "Offer him shelter and a meal before all else."}}};
  map_ = FixedMap();
}

const VuldoGlobalRpgRegistryV01& VuldoScreenWorldV01::Rules() {
  // A load that throws leaves rules_ empty, so the next call tries again. Once set it is not
  // replaced, and references handed out stay valid while this object lives.
  if (!rules_) {
    rules_ = VuldoGlobalRpgRegistryV01::LoadFromAuthenticatedArtifacts([this](std::string_view file) {
      return VuldoDirectContentRequestV01::RequireAsset(
                 content_, std::string(VuldoGlobalRpgRegistryV01::ArtifactFolder) + std::string(file))
          .ArtifactPath;
    });
  }
  return *rules_;
}

const VuldoGlobalRpgStateV01& VuldoScreenWorldV01::Character() {
  if (character_) return *character_;
  // Filled as a local and stored at the end, so an exception from Rules() leaves no half-made
  // character behind.
  VuldoGlobalRpgStateV01 state;
  state.RaceId = paper_doll_.RaceId;
  state.ClassId = 0;
  const std::uint8_t values[] = {160, 128, 115, 180, 140, 150, 101, 96};
  const std::vector<std::string>& attributes = Rules().Attributes;
  // Values are paired with attributes in registry order and start over after the eighth, so a
  // ninth attribute would get 160 again.
  for (std::size_t i = 0; i < attributes.size(); ++i)
    state.AttributesEncoded.insert_or_assign(attributes[i], values[i % std::size(values)]);
  state.Derived.StrengthDamageAddend = 2;
  state.Derived.MaximumHealth = 42;
  // Health, magicka and fatigue are set below their maximums (35 of 42, 18 of 24, 15360 of 19200),
  // so full and current amounts can be told apart on a screen.
  state.Health = 35;
  state.Derived.MaximumMagicka = 24;
  state.Magicka = 18;
  state.Derived.MaximumFatigueStored = 19200;
  state.FatigueStored = 15360;
  state.Gold = 214;
  state.Experience = 1340;
  state.StoredLevel = 2;
  character_ = std::move(state);
  return *character_;
}

std::vector<std::string> VuldoScreenWorldV01::ClassNames() {
  std::vector<std::string> names;
  for (const VuldoClassDefinitionV01& definition : Rules().Classes) names.push_back(definition.OriginalName);
  std::sort(names.begin(), names.end());
  return names;
}

VuldoClassicPicture VuldoScreenWorldV01::FilmFrame(std::string_view family, std::int32_t frame,
                                                   bool reverse) {
  if (!films_) films_ = std::make_unique<VuldoDirectCinematicFamilyRuntimeV07>();
  // Consecutive frames of one film skip the loading. A family that was begun but did not become
  // ready is begun again.
  if (films_->ActiveFamilyId() != family || !films_->Ready()) {
    films_->BeginFamily(family);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!films_->Ready() && !films_->Failure()) {
      RequireOperation(std::chrono::steady_clock::now() < deadline, "SCREEN_TOOL_FILM_TIMEOUT:{}", family);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // The runtime is pumped on this thread between checks, since no main loop runs here to do
      // it.
      films_->PumpMainThread();
    }
    if (films_->Failure()) std::rethrow_exception(films_->Failure());
  }
  // The upload must come before Texture(), which is read for the frame just chosen.
  films_->UploadVisibleFrame(frame, reverse);
  return films_->Texture();
}

}  // namespace vuldo
