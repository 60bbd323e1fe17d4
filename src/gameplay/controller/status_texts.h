// The status line of the game: every text the controller puts into `Status`, in one place.
//
// The in-game panels choose their messages and sounds by matching these texts, whole or by their start
// ("ATTACK ", "PLAYER IMPACT", "DOOR OPEN", "DEFEATED"), so a text changes here or nowhere. Texts with
// "{0}" and "{1}" are formats with positional arguments (`fmt::format`). The em dash "—" and the bullet "•"
// are UTF-8.
#pragma once

#include <string_view>

namespace vuldo::GameplayStatus {

// Start, reset and the weapon view.
inline constexpr std::string_view Initializing = "INITIALIZING PLAYABLE RUNTIME";
inline constexpr std::string_view RuntimeReady =
    "PLAYABLE RUNTIME READY — F7 RESUME AI — Q READY WEAPON — RMB ATTACK — E INTERACT";
inline constexpr std::string_view DeterministicReset = "DETERMINISTIC PLAYABLE RUNTIME RESET";
inline constexpr std::string_view RootIndependentReset = "ROOT-INDEPENDENT PLAYABLE RUNTIME RESET";
inline constexpr std::string_view UnarmedHandsReady = "UNARMED HANDS READY";
inline constexpr std::string_view WeaponReady = "WEAPON READY";
inline constexpr std::string_view WeaponSheathed = "WEAPON SHEATHED";
inline constexpr std::string_view WeaponBroken = "WEAPON BROKEN";

// The player's blows. A status that starts with one of these is an attack's outcome.
inline constexpr std::string_view AttackPrefix = "ATTACK ";
inline constexpr std::string_view PlayerImpactPrefix = "PLAYER IMPACT";
// A critical strike puts the rule's own line, `VuldoOriginalCriticalStrikeRuntimeV01::Message`.
// Damage, target.
inline constexpr std::string_view PlayerImpactOne = "PLAYER IMPACT — {0} DAMAGE — {1}";
// Hits, recipients, damage.
inline constexpr std::string_view PlayerImpactMany = "PLAYER IMPACT — {0} OF {1} TARGETS — {2} DAMAGE";
// An arrow's hit: damage, target. Unlike the melee lines it is written with plain hyphens.
inline constexpr std::string_view PlayerArrowImpact = "PLAYER IMPACT - {0} DAMAGE - {1}";
// A blow that reached a creature and missed it, or that hit one whose body the weapon cannot harm.
inline constexpr std::string_view PlayerMiss = "PLAYER MISS";
inline constexpr std::string_view PlayerBlowHarmless = "PLAYER BLOW HARMLESS";
inline constexpr std::string_view DefeatedPrefix = "DEFEATED";
inline constexpr std::string_view SheathingWeapon = "SHEATHING WEAPON";
inline constexpr std::string_view DrawingWeapon = "DRAWING WEAPON";
inline constexpr std::string_view TooExhausted = "TOO EXHAUSTED TO ATTACK";

// A defeat's reward. Experience awarded.
inline constexpr std::string_view ExperienceGainedPrefix = "EXPERIENCE GAINED — ";
inline constexpr std::string_view ExperienceGained = "EXPERIENCE GAINED — {0}";
// The new level.
inline constexpr std::string_view LevelAdvancedPrefix = "LEVEL ADVANCED";
inline constexpr std::string_view LevelAdvanced = "LEVEL ADVANCED — LEVEL {0}";

// Creatures' blows on the player. Damage, health, maximum health.
inline constexpr std::string_view EnemyImpactPrefix = "ENEMY IMPACT";
inline constexpr std::string_view EnemyImpact = "ENEMY IMPACT — {0} DAMAGE — HP {1}/{2}";
inline constexpr std::string_view PlayerDeadPrefix = "PLAYER DEAD";
inline constexpr std::string_view PlayerDead = "PLAYER DEAD — F8 RESET";
inline constexpr std::string_view ContractedDisease = "YOU HAVE CONTRACTED A DISEASE.";
// A blow that paralyses; a refused action says `Paralyzed`, without the full stop.
inline constexpr std::string_view ParalyzedByBlow = "YOU ARE PARALYZED.";

// Doors.
inline constexpr std::string_view DoorOpenPrefix = "DOOR OPEN";
inline constexpr std::string_view DoorOpen = "DOOR OPEN";
inline constexpr std::string_view DoorKeyAccepted = "KEY ACCEPTED — DOOR OPEN";
inline constexpr std::string_view DoorClosed = "DOOR CLOSED";
inline constexpr std::string_view DoorLocked = "LOCKED";
// After a lockpick's result code.
inline constexpr std::string_view LockpickDoorOpenSuffix = " — DOOR OPEN";
inline constexpr std::string_view DoorIsOpen = "It is open.";
inline constexpr std::string_view DoorIsUnlocked = "It is unlocked.";
inline constexpr std::string_view DoorIsLocked = "Locked.";

// The review save file.
inline constexpr std::string_view SaveBlocked = "SAVE BLOCKED — WAIT FOR ATTACK RECOVERY";
// Followed by the file's path.
inline constexpr std::string_view ReviewSaveWrittenPrefix = "REVIEW SAVE WRITTEN — ";
inline constexpr std::string_view NoReviewSave = "NO REVIEW SAVE";
inline constexpr std::string_view ReviewLoadRestored = "FRESH REVIEW LOAD RESTORED";
inline constexpr std::string_view LoadStateHydrated = "FRESH LOAD STATE HYDRATED";
inline constexpr std::string_view ReviewLoadoutDisabled = "REVIEW LOADOUT DISABLED";
inline constexpr std::string_view ReviewStaffUnequipped = "REVIEW STAFF UNEQUIPPED — UNARMED FALLBACK";
inline constexpr std::string_view ReviewStaffEquipped = "REVIEW STAFF EQUIPPED — Q TO READY";

// Rest.
inline constexpr std::string_view Resting = "Resting...";
inline constexpr std::string_view OneHourPassed = "1 hour passed...";
// Completed hours.
inline constexpr std::string_view HoursPassed = "{0} hours passed...";

// Services.
inline constexpr std::string_view ServiceAuthorityRequired = "SERVICE AUTHORITY REQUIRED";
inline constexpr std::string_view ServiceIdentityMismatch = "SERVICE SEMANTIC IDENTITY MISMATCH";
inline constexpr std::string_view CommerceClockWidthExceeded = "SOURCE COMMERCE CLOCK WIDTH EXCEEDED";
// Followed by the family's name ("Inn").
inline constexpr std::string_view ServiceReadyPrefix = "SERVICE READY — ";

// A street citizen killed: the corpse's gold and one of the guard's answers below.
inline constexpr std::string_view CitizenDefeatedPrefix = "CITIZEN DEFEATED";
inline constexpr std::string_view CitizenDefeated = "CITIZEN DEFEATED — {0} GOLD — {1}";
inline constexpr std::string_view GuardResponseQueued = "GUARD RESPONSE QUEUED";
inline constexpr std::string_view GuardQueueBlocked = "ACTIVE ACTOR GATE BLOCKED GUARD QUEUE";
inline constexpr std::string_view NoGuardAppeared = "NO GUARD APPEARED";
// The called guards have come onto the street: guards placed, guards requested.
inline constexpr std::string_view GuardsAdmitted = "CITIZEN GUARD RESPONSE — {0}/{1} HOSTILE GUARDS ADMITTED";
inline constexpr std::string_view GuardsAdmittedSuffix = "HOSTILE GUARDS ADMITTED";

// Theft.
inline constexpr std::string_view TheftAuthorityRequired = "THEFT AUTHORITY REQUIRED";
inline constexpr std::string_view PickpocketLocationRequired = "PICKPOCKET LOCATION AUTHORITY REQUIRED";
inline constexpr std::string_view NotStealable = "NOT STEALABLE";

// Hazards.
inline constexpr std::string_view LavaBurns = "LAVA BURNS YOU";
inline constexpr std::string_view YouHaveDied = "YOU HAVE DIED";

// Interactions.
inline constexpr std::string_view Paralyzed = "YOU ARE PARALYZED";
// Followed by the item's source record id.
inline constexpr std::string_view KeyPickedUpPrefix = "KEY PICKED UP:";
// Followed by the item id.
inline constexpr std::string_view PickedUpPrefix = "PICKED_UP:";
inline constexpr std::string_view QuestDialogueReady = "QUEST_DIALOGUE_READY";
// A quest dialogue answered: the prefix, then the quest rules' code, such as the code of work taken.
inline constexpr std::string_view QuestDialoguePrefix = "QUEST DIALOGUE — ";
inline constexpr std::string_view QuestAccepted = "QUEST_ACCEPTED";
inline constexpr std::string_view CitizenDialogueReady = "CITIZEN_DIALOGUE_READY";
// Followed by the service profile id.
inline constexpr std::string_view ServiceReadyCodePrefix = "SERVICE_READY:";
inline constexpr std::string_view QuestItemRuntimeRequired = "QUEST ITEM RUNTIME REQUIRED";
inline constexpr std::string_view QuestItemAcquired = "QUEST_ITEM_ACQUIRED";
inline constexpr std::string_view ContainerHasItems = "You find items within.";
inline constexpr std::string_view ContainerEmpty = "The container is empty.";
inline constexpr std::string_view NotACorpse = "ACTOR IS NOT A CORPSE";
inline constexpr std::string_view SearchRemains = "You search the remains.";

// Scripted routes.
inline constexpr std::string_view SourceAuthorityRequired = "SOURCE AUTHORITY REQUIRED";
inline constexpr std::string_view MagicIsRequired = "MAGIC IS REQUIRED";
inline constexpr std::string_view NothingHappens = "NOTHING HAPPENS";
// The damage applied.
inline constexpr std::string_view YouSufferDamage = "YOU SUFFER {0} DAMAGE";
inline constexpr std::string_view DialogueAuthorityRequired = "DIALOGUE AUTHORITY REQUIRED";
inline constexpr std::string_view CinematicQueued = "CINEMATIC EVENT QUEUED";
inline constexpr std::string_view CinematicAlreadyQueued = "CINEMATIC EVENT ALREADY QUEUED";
inline constexpr std::string_view SelectAnItem = "SELECT AN ITEM";
inline constexpr std::string_view SelectAnItemToSell = "SELECT AN ITEM TO SELL";
inline constexpr std::string_view ServiceItemAuthorityRequired = "SERVICE ITEM AUTHORITY REQUIRED";

// Quest targets.
inline constexpr std::string_view QuestTargetCaptured = "QUEST TARGET CAPTURED — RETURN TO THE QUEST GIVER";
inline constexpr std::string_view QuestTargetRescued = "QUEST TARGET RESCUED — RETURN TO THE QUEST GIVER";

}  // namespace vuldo::GameplayStatus
