// The executable's 24 creatures in table order: creature i of its parallel tables is entry i. The last one is
// the villain, whose only picture is one flat.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vuldo::VuldoCreatureTable {

struct Creature {
  std::int32_t Id = 0;
  std::string_view Slug;
  std::string_view DisplayName;
  // The classic animation file.
  std::string_view FlatAsset;
};

inline constexpr std::array<Creature, 24> Creatures = {{
    {1, "RAT", "Rat", "RAT.DFA"},
    {2, "GOBLIN", "Goblin", "GOBLIN.DFA"},
    {3, "LIZARD_MAN", "Lizard Man", "LIZRDMAN.DFA"},
    {4, "WOLF", "Wolf", "WOLF.DFA"},
    {5, "SNOW_WOLF", "Snow Wolf", "SNOWWOLF.DFA"},
    {6, "ORC", "Orc", "ORC.DFA"},
    {7, "SKELETON", "Skeleton", "SKELETON.DFA"},
    {8, "MINOTAUR", "Minotaur", "OGRE.DFA"},
    {9, "SPIDER", "Spider", "SPIDER.DFA"},
    {10, "GHOUL", "Ghoul", "GHOUL.DFA"},
    {11, "HELL_HOUND", "Hell Hound", "HELLHOUN.DFA"},
    {12, "GHOST", "Ghost", "GHOST.DFA"},
    {13, "ZOMBIE", "Zombie", "ZOMBIE.DFA"},
    {14, "TROLL", "Troll", "TROLL.DFA"},
    {15, "WRAITH", "Wraith", "WRAITH.DFA"},
    {16, "HOMONCULUS", "Homonculus", "BEHOLDER.DFA"},
    {17, "ICE_GOLEM", "Ice Golem", "ICEGOLEM.DFA"},
    {18, "STONE_GOLEM", "Stone Golem", "STONEGOL.DFA"},
    {19, "IRON_GOLEM", "Iron Golem", "IRONGOLE.DFA"},
    {20, "FIRE_DAEMON", "Fire Daemon", "FIREDAEM.DFA"},
    {21, "MEDUSA", "Medusa", "MEDUSA.DFA"},
    {22, "VAMPIRE", "Vampire", "VAMPIRE.DFA"},
    {23, "LICH", "Lich", "LICH.DFA"},
    {24, "KESSOK_MORVEK", "Kessok Morvek", "KMORVEK"},
}};

// The villain is the last entry.
inline constexpr const Creature& Villain = Creatures.back();

// The stable id of a creature's actor template.
inline std::string ActorTemplateId(const Creature& creature) {
  return "VULDO-ACTOR-" + std::string(creature.Slug) + "-V01";
}

// The villain's, where a constant is needed.
inline constexpr std::string_view VillainActorTemplateId = "VULDO-ACTOR-KESSOK_MORVEK-V01";
static_assert(VillainActorTemplateId.starts_with("VULDO-ACTOR-") &&
                  VillainActorTemplateId.ends_with("-V01") &&
                  VillainActorTemplateId.substr(12, VillainActorTemplateId.size() - 16) == Villain.Slug,
              "the villain's template id follows its slug");

// A map's entity index of creature `id`: the creatures follow the 31 fixed entities.
inline constexpr std::int32_t EntityIndexOf(const Creature& creature) { return 31 + creature.Id; }

}  // namespace vuldo::VuldoCreatureTable
