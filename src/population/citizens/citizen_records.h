// Street citizens: the generator they draw from and the records their rules pass around.
//
// Citizens are the anonymous townspeople and travellers of cities, towns, villages and the wilderness. Their
// rules (time bands and pools, movement and violence, guard response) are static functions over these
// records. The controller builds a `VuldoCitizenRngV01` from the world's runtime generator at every citizen
// step, hands it to every rule of that step and writes its state back, so the number and order of draws of
// each rule is part of its contract.
//
// Units: positions in world units, 128 to a cell, a cell's centre at offset 64; angles in 512 steps a turn,
// a walking citizen facing 0 (+Y), 128 (+X), 256 (-Y) or 384 (-X); walk frames 0..5, 6 standing, 255 a
// corpse. Flags: 0x2008 on every citizen, 0x1000 for a female, 0x0001 while idling; a death clears 0x0020.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/random/rpg_rng.h"

namespace vuldo {

// The classic step: state x 7143469 modulo 2^32, the draw being the high 16 bits. Citizen rules reduce a
// draw by taking it modulo n themselves; none of them uses the generator's scaling `NextBelow`.
using VuldoCitizenRngV01 = VuldoRpgRngV01;

enum class VuldoCitizenGenderV01 : std::uint8_t { Male = 0, Female = 1 };
VULDO_ENUM(VuldoCitizenGenderV01, Male, Female)

enum class VuldoCitizenGenerationModeV01 : std::uint8_t {
  Suppressed = 0,
  Settlement = 1,
  WildernessStaticBranch = 2
};
VULDO_ENUM(VuldoCitizenGenerationModeV01, Suppressed, Settlement, WildernessStaticBranch)

enum class VuldoCitizenTimeBandV01 : std::uint8_t {
  SuppressedNight = 0,
  DaytimeStreet = 1,
  VillageContinuous = 2,
  WildernessContinuous = 3,
  NotApplicable = 4,
};
VULDO_ENUM(VuldoCitizenTimeBandV01, SuppressedNight, DaytimeStreet, VillageContinuous, WildernessContinuous,
           NotApplicable)

enum class VuldoCitizenViolenceOutcomeV01 : std::uint8_t { None = 0, NonlethalHit = 1, LethalHit = 2 };
VULDO_ENUM(VuldoCitizenViolenceOutcomeV01, None, NonlethalHit, LethalHit)

enum class VuldoCitizenDispositionV01 : std::uint8_t { Alive = 0, Fleeing = 1, Corpse = 2 };
VULDO_ENUM(VuldoCitizenDispositionV01, Alive, Fleeing, Corpse)

// What a citizen is for the whole of its life; copies of a citizen share one.
struct VuldoCitizenIdentityV01 {
  std::string StableCitizenId;
  VuldoCitizenGenderV01 Gender = VuldoCitizenGenderV01::Male;
  std::uint8_t SourceAssetIndex = 0;  // 52 for a male, 57 for a female
  std::string PresentationSourceAssetId;
  std::uint16_t Flags = 0;
  std::uint16_t NameSeed = 0;  // 15 bits
  std::uint16_t InitialAngle = 0;
  std::int32_t PoolOrdinal = 0;  // 0..14

  bool operator==(const VuldoCitizenIdentityV01&) const = default;
};

// Everything pool generation needs of the map.
struct VuldoCitizenPoolRequestV01 {
  std::string MapId;
  std::int32_t LevelIndex = 0;
  VuldoCitizenGenerationModeV01 Mode = VuldoCitizenGenerationModeV01::Suppressed;
  std::int32_t PlayerX = 0;
  std::int32_t PlayerY = 0;
  std::int32_t MapWidthCells = 0;
  std::int32_t MapHeightCells = 0;
  std::optional<std::string> ClimateFamily;
  std::int32_t WeatherDisplayCode = 0;  // 0..255
  // Whether a citizen may stand in the cell (cell X, cell Y).
  std::function<bool(std::int32_t, std::int32_t)> CellAcceptsCitizen;
  // The floor height of the cell (cell X, cell Y).
  std::function<float(std::int32_t, std::int32_t)> SurfaceElevation;
  // Whether the player would see a citizen standing at the point (X, Y in units). A replacement pass keeps
  // a citizen in sight however far it has walked, and places none in sight. Empty: nobody is watching.
  std::function<bool(std::int32_t, std::int32_t)> InPlayerSight;
};

// One citizen as it walks. A copy shares the identity and nothing else.
struct VuldoCitizenStateV01 {
  std::shared_ptr<const VuldoCitizenIdentityV01> Identity;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::uint16_t Angle = 0;
  std::uint8_t Frame = 0;
  std::uint16_t Flags = 0;
  VuldoCitizenDispositionV01 Disposition = VuldoCitizenDispositionV01::Alive;
  bool HasInteracted = false;  // set by the controller once the player has talked to the citizen
  std::int32_t CorpseGold = 0;
};

// A generated pool, in pool-ordinal order, with one elevation a citizen.
struct VuldoCitizenMaterializationV01 {
  std::vector<VuldoCitizenStateV01> Citizens;
  std::vector<float> Elevations;
  std::uint32_t RngPrestate = 0;
  std::uint32_t RngPoststate = 0;
  std::uint64_t RngConsumptionCount = 0;  // draws taken by this operation
  std::int32_t RejectedPlacementCandidates = 0;
};

// New citizens for those that fell out of range, in the order they were made.
struct VuldoCitizenRematerializationV01 {
  std::vector<VuldoCitizenStateV01> Replacements;
  std::vector<float> Elevations;
  std::uint32_t RngPrestate = 0;
  std::uint32_t RngPoststate = 0;
  std::uint64_t RngConsumptionCount = 0;
  std::int32_t RejectedPlacementCandidates = 0;
};

// The player facts that decide whether a citizen walks or waits.
struct VuldoCitizenControlV01 {
  bool InteractionCursorActive = false;
  std::int32_t PlayerTargetMoveSpeed = 0;
  bool PrimaryActionPressed = false;
  bool PlayerWeaponDrawn = false;
  bool PlayerInvisible = false;

  bool operator==(const VuldoCitizenControlV01&) const = default;
};

struct VuldoCitizenMovementDecisionV01 {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::uint16_t Angle = 0;
  std::uint8_t Frame = 0;
  std::uint16_t Flags = 0;
  bool IsIdling = false;
  bool TurnedForObstacle = false;

  bool operator==(const VuldoCitizenMovementDecisionV01&) const = default;
};

struct VuldoCitizenTimeProjectionV01 {
  std::int64_t WorldMinutes = 0;
  std::int32_t MinuteOfDay = 0;
  VuldoCitizenTimeBandV01 TimeBand = VuldoCitizenTimeBandV01::NotApplicable;
  VuldoCitizenGenerationModeV01 GenerationMode = VuldoCitizenGenerationModeV01::Suppressed;
  std::int32_t ActiveCitizenCount = 0;

  bool operator==(const VuldoCitizenTimeProjectionV01&) const = default;
};

struct VuldoCitizenViolenceResultV01 {
  VuldoCitizenViolenceOutcomeV01 Outcome = VuldoCitizenViolenceOutcomeV01::None;
  VuldoCitizenDispositionV01 Disposition = VuldoCitizenDispositionV01::Alive;
  bool QueueGuardResponse = false;
  std::int32_t CorpseGold = 0;
  std::string PresentationState;

  bool operator==(const VuldoCitizenViolenceResultV01&) const = default;
};

}  // namespace vuldo
