// The classic humanoid class tables that the combat profile generator, its equipment and the presentation
// resolver share, indexed by class id 0..17 or by weapon id 0..17.
//
// Bit 0x80 of a full class code raises the gold chance and bit 0x20 selects the Mage body; the low five bits
// are the class id.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vuldo::VuldoHumanoidClassTablesV01 {

// A std::array given too few values fills the rest with zero or empty entries in silence, so a new
// row needs an entry in each table of this size. Classes and weapons both number 18, so a table's
// type does not show which id indexes it.
inline constexpr std::int32_t ClassCount = 18;
inline constexpr std::int32_t WeaponCount = 18;

// 0xE5 for class 5 carries the bits 0x80, 0x40 and 0x20 over a 5 in the low five bits.
// SelectArmorMaterial compares whole codes, such as 230 (0xE6, class 6), so changing a flag here
// can also move a class to another armour rule.
inline constexpr std::array<std::uint8_t, ClassCount> FullClassCodes{0x20, 0x21, 0x22, 0x23, 0x24, 0xE5,
                                                                     0xE6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB,
                                                                     0x4C, 0x4D, 0x0E, 0x0F, 0x10, 0x11};
// Values below 9 are rolled with one draw modulo the value, so a 6 gives 0..5 and never 6; larger
// ones are rolled with dice and can reach the value itself.
inline constexpr std::array<std::uint8_t, ClassCount> HitDieTable{6,  12, 10, 6,  8,  8,  10, 10, 8,
                                                                  12, 14, 8,  14, 16, 18, 30, 20, 18};
// Only 3 is tested: the class wears no armour.
inline constexpr std::array<std::uint8_t, ClassCount> ClassArmorThresholds{3, 1, 2, 1, 1, 2, 1, 2, 1,
                                                                           2, 2, 2, 3, 1, 0, 1, 0, 0};
// Classes 0 and 12 hold it. They skip the armour draws altogether, so their weapon is picked
// straight after gold.
inline constexpr std::int32_t NoArmorThreshold = 3;
// Class 13 always carries the long bow and never consults its list.
inline constexpr std::int32_t LongBowClass = 13;
// No list holds 17 and the draw for an empty list stops at 16, so class 13 is the sole way to this
// weapon. It takes two hands, which also rules out a shield.
inline constexpr std::int32_t LongBow = 17;

namespace detail {
// Named arrays at namespace scope live as long as the program, which the spans below need because
// a span refers to its elements without owning them.
inline constexpr std::uint8_t W0[] = {1, 0};
inline constexpr std::uint8_t W4[] = {1, 0, 11, 12};
inline constexpr std::uint8_t W5[] = {1, 0, 16, 2, 4};
inline constexpr std::uint8_t W6[] = {1, 2, 3, 4, 11, 14, 16};
inline constexpr std::uint8_t W7[] = {1, 2, 7, 16};
inline constexpr std::uint8_t W9[] = {1, 2, 3, 7, 16};
inline constexpr std::uint8_t W10[] = {1, 2, 3, 4, 14, 16};
inline constexpr std::uint8_t S7[] = {7};
inline constexpr std::uint8_t S78[] = {7, 8};
inline constexpr std::uint8_t S789[] = {7, 8, 9};
inline constexpr std::uint8_t S78910[] = {7, 8, 9, 10};
}  // namespace detail

// In the order in which an index draw picks from them.
inline constexpr std::array<std::span<const std::uint8_t>, ClassCount> AllowedWeaponIds{
    detail::W0, {},          {}, {}, detail::W4, detail::W5, detail::W6, detail::W7, {},
    detail::W9, detail::W10, {}, {}, {},         {},         {},         {},         {}};
// An empty list means no shield, whereas an empty weapon list means a draw from 2..16. A list with
// one entry still costs an index draw, so putting a fixed id in its place would shift the
// generator state that callers carry on.
inline constexpr std::array<std::span<const std::uint8_t>, ClassCount> AllowedShieldIds{detail::S7,
                                                                                        detail::S789,
                                                                                        detail::S78,
                                                                                        {},
                                                                                        detail::S78,
                                                                                        detail::S7,
                                                                                        detail::S789,
                                                                                        {},
                                                                                        detail::S789,
                                                                                        {},
                                                                                        detail::S7,
                                                                                        {},
                                                                                        {},
                                                                                        {},
                                                                                        detail::S789,
                                                                                        detail::S78910,
                                                                                        detail::S78910,
                                                                                        detail::S78910};

inline constexpr std::array<std::string_view, WeaponCount> WeaponDefinitionIds{
    "VULDO-ITEM-WEAPON-00-STAFF",      "VULDO-ITEM-WEAPON-01-DAGGER",     "VULDO-ITEM-WEAPON-02-SHORTSWORD",
    "VULDO-ITEM-WEAPON-03-BROADSWORD", "VULDO-ITEM-WEAPON-04-SABER",      "VULDO-ITEM-WEAPON-05-LONGSWORD",
    "VULDO-ITEM-WEAPON-06-CLAYMORE",   "VULDO-ITEM-WEAPON-07-TANTO",      "VULDO-ITEM-WEAPON-08-WAKIZASHI",
    "VULDO-ITEM-WEAPON-09-KATANA",     "VULDO-ITEM-WEAPON-10-DAI-KATANA", "VULDO-ITEM-WEAPON-11-MACE",
    "VULDO-ITEM-WEAPON-12-FLAIL",      "VULDO-ITEM-WEAPON-13-WAR-HAMMER", "VULDO-ITEM-WEAPON-14-WAR-AXE",
    "VULDO-ITEM-WEAPON-15-BATTLE-AXE", "VULDO-ITEM-WEAPON-16-SHORT-BOW",  "VULDO-ITEM-WEAPON-17-LONG-BOW"};
// Only 2 is tested, and it bars a shield. Of the ids 2..16 that an empty class list can yield,
// 2..5, 7..9 and 11 leave a hand free for one.
inline constexpr std::array<std::uint8_t, WeaponCount> WeaponHands{2, 1, 1, 1, 1, 1, 2, 1, 1,
                                                                   1, 2, 1, 2, 2, 2, 2, 2, 2};
// Paired by id with the exclusive upper bound below: weapon 10 has 3 and 21, so 3..20.
inline constexpr std::array<std::uint8_t, WeaponCount> WeaponDamageMinimum{1, 1, 1, 1, 3, 2, 2, 1, 1,
                                                                           3, 3, 1, 2, 3, 2, 2, 2, 2};
inline constexpr std::array<std::uint8_t, WeaponCount> WeaponDamageMaximumExclusive{
    8, 6, 8, 12, 12, 16, 18, 8, 10, 16, 21, 12, 14, 18, 12, 16, 8, 12};

// Always generated for an armoured class; pieces 3, 4 and 5 join from levels 5, 10 and 15.
inline constexpr std::array<std::uint8_t, 4> ArmorPieceIds{0, 1, 2, 6};
// The order must match the three indexes below, since an item stores both the index and the name
// found through it.
inline constexpr std::array<std::string_view, 3> ArmorMaterials{"PLATE", "CHAIN", "LEATHER"};
inline constexpr std::int32_t Plate = 0;
inline constexpr std::int32_t Chain = 1;
inline constexpr std::int32_t Leather = 2;
// A quality roll of 1..99 counts the thresholds at or below it: 1..10 gives 0, 11..59 gives 1 and
// 98 or 99 gives 7. The values must rise, as the search stops at the first one above the roll.
inline constexpr std::array<std::int32_t, 7> MagicQualityThresholds{11, 60, 76, 86, 92, 96, 98};
// One name more than there are thresholds, since a roll past all seven lands on index 7.
inline constexpr std::array<std::string_view, 8> MagicQualityNames{
    "IRON", "STEEL", "SILVER", "ELVEN", "DWARVEN", "MITHRIL", "ADAMANTIUM", "EBONY"};

// The raw attribute base of race r, sex s (female 1) and attribute a at r x 16 + s x 8 + a.
inline constexpr std::array<std::uint8_t, 128> RaceSexAttributeBases{
    77,  128, 128, 102, 102, 77,  102, 102, 77,  128, 128, 102, 102, 77,  102, 102,  // race 0
    102, 77,  77,  102, 128, 128, 102, 102, 77,  77,  77,  128, 128, 128, 102, 102,  // race 1
    128, 77,  77,  77,  102, 128, 102, 102, 102, 77,  102, 102, 102, 102, 102, 128,  // race 2
    128, 128, 77,  128, 128, 102, 102, 102, 102, 128, 77,  102, 102, 102, 102, 102,  // race 3
    77,  128, 128, 102, 102, 77,  102, 102, 77,  128, 102, 102, 102, 77,  128, 102,  // race 4
    102, 102, 102, 128, 128, 77,  102, 77,  102, 102, 102, 102, 102, 102, 102, 102,  // race 5
    102, 102, 77,  128, 102, 77,  102, 128, 102, 102, 77,  102, 128, 77,  102, 128,  // race 6
    102, 102, 102, 128, 128, 77,  102, 77,  102, 102, 102, 102, 102, 102, 102, 102,  // race 7
};

}  // namespace vuldo::VuldoHumanoidClassTablesV01
