// The named constants of the graybox test player and its enemies, shared by the harness that uses them and
// the markers that record them.
#pragma once

#include <string_view>

namespace vuldo::VuldoGrayboxHarnessConstants {

inline constexpr std::string_view DefaultHorizontalAxis = "Horizontal";
inline constexpr std::string_view DefaultVerticalAxis = "Vertical";
inline constexpr std::string_view DefaultMouseXAxis = "Mouse X";
inline constexpr std::string_view DefaultMouseYAxis = "Mouse Y";
// The input layer's names of the four keys.
inline constexpr std::string_view DefaultInteractionKey = "E";
inline constexpr std::string_view DefaultAttackModeCycleKey = "Tab";
inline constexpr std::string_view DefaultSpellCastKey = "Q";
inline constexpr std::string_view DefaultSpellCycleKey = "R";

inline constexpr float DefaultMoveSpeed = 4.5f;
inline constexpr float DefaultMouseSensitivity = 2.0f;
inline constexpr float DefaultGravity = -20.0f;
inline constexpr float DefaultInteractionRange = 2.25f;
inline constexpr float DefaultMaxHealth = 100.0f;
inline constexpr float DefaultCharacterControllerHeight = 1.8f;
inline constexpr float DefaultCharacterControllerRadius = 0.3f;
inline constexpr float DefaultCharacterControllerCenterY = 0.9f;
inline constexpr float DefaultCameraLocalY = 1.6f;
inline constexpr float DefaultCameraNearClipPlane = 0.03f;
inline constexpr float DefaultCameraFarClipPlane = 180.0f;
inline constexpr float DefaultCameraFieldOfView = 72.0f;
inline constexpr float DefaultPlayerAttackDamage = 15.0f;
inline constexpr std::string_view DefaultAttackMode = "Slash";
inline constexpr float DefaultMaxMana = 50.0f;
inline constexpr float DefaultCombatEntityMaxHealth = 30.0f;
inline constexpr float DefaultCombatEntityContactDamagePerSecond = 6.0f;
inline constexpr std::string_view DefaultRespawnReason = "SourceSideRespawn";
inline constexpr std::string_view DefaultCheckpointId = "checkpoint:player-start";
inline constexpr std::string_view DefaultCheckpointReason = "SourceSideCheckpoint";

inline constexpr float SlashAttackDamageMultiplier = 1.0f;
inline constexpr float ThrustAttackDamageMultiplier = 0.85f;
inline constexpr float ChopAttackDamageMultiplier = 1.2f;

// The two proof class profiles and their starting loadouts.
inline constexpr std::string_view WarriorPlayerClassProfileId = "ProofWarrior";
inline constexpr std::string_view VudovevuriPlayerClassProfileId = "ProofVudovevuri";
inline constexpr std::string_view WarriorStartingWeaponName = "Iron Longsword";
inline constexpr std::string_view VudovevuriStartingWeaponName = "Apprentice Staff";
inline constexpr int WarriorStartingSpellIndex = 0;
inline constexpr int VudovevuriStartingSpellIndex = 2;

// The physics step of the harness, in seconds.
inline constexpr float PhysicsStepSeconds = 0.02f;

}  // namespace vuldo::VuldoGrayboxHarnessConstants
