/*
 * Decodes records out of fixed tables in the unpacked module, and sprite headers out of files
 * opened through the session. The lookups check or normalise their key, have the session verify
 * itself, and then read. Templates, class records and components go through Cached, which runs the
 * decoder on a miss and stores the result in one of three maps sharing a single mutex. The
 * willpower lookup and the search by flat file read the module afresh on each call. A creature's
 * id is not stored in the module but built from its name, so finding one by id means rebuilding
 * ids until one matches.
 */
#include "population/actors/record_provider.h"

#include <cctype>
#include <vector>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "source/archive/source_session.h"
#include "source/executable/creature_table.h"

namespace vuldo {
namespace {

using Provider = VuldoDirectSourcePopulationRecordProviderV01;

constexpr std::string_view ActorPrefix = "VULDO-ACTOR-";
constexpr std::string_view HumanoidPrefix = "VULDO-HUMANOID-CLASS-";
constexpr std::string_view VersionSuffix = "-V01";

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The normalised id is also the cache key, so spellings that differ only in case or outer blanks
// share one entry.
std::string NormalizeRequiredStableId(std::string_view stable_id) {
  const std::string id = ToUpper(Trim(stable_id));
  RequireOperation(!id.empty(), "LAZY_ACTOR_TEMPLATE_ROUTE_MISSING:<EMPTY>");
  RequireOperation(id.find_first_of("/\\") == std::string::npos, "LAZY_ACTOR_TEMPLATE_ROUTE_MISSING:{}", id);
  return id;
}

// Stricter than the stable id check in that it also refuses "..": FindComponent hands this name on
// to the session to open.
std::string NormalizeSourceAssetId(std::string_view source_asset_id) {
  const std::string name = ToUpper(Trim(source_asset_id));
  RequireOperation(!name.empty(), "LAZY_POPULATION_SOURCE_ROUTE_MISSING:<EMPTY>");
  RequireOperation(name.find_first_of("/\\") == std::string::npos && !Contains(name, ".."),
                   "LAZY_POPULATION_SOURCE_ROUTE_MISSING:{}", name);
  return name;
}

// The class id of a humanoid template id: exactly three plain digits naming 0..17 in their own format.
std::optional<std::int32_t> HumanoidClassOf(std::string_view id) {
  // In "VULDO-HUMANOID-CLASS-V01" the prefix and suffix share a dash. The length below then wraps
  // round, substr returns the rest, "V01", and the digit test turns it away.
  if (!id.starts_with(HumanoidPrefix) || !id.ends_with(VersionSuffix)) return std::nullopt;
  const std::string_view middle =
      id.substr(HumanoidPrefix.size(), id.size() - HumanoidPrefix.size() - VersionSuffix.size());
  if (middle.size() != 3) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : middle) {
    if (c < '0' || c > '9') return std::nullopt;
    // Builds the number digit by digit: "012" runs through 0 and 1 to 12.
    value = value * 10 + (c - '0');
  }
  // Formatting the number again and comparing whole ids ensures that an accepted id is exactly the
  // one HumanoidStableId would write.
  if (value >= Provider::HumanoidClassCount || Provider::HumanoidStableId(value) != id) return std::nullopt;
  return value;
}

// Looks the key up, and on a miss makes the record and stores it. The lock is not held while make
// runs, so a slow read does not hold up other lookups. If make throws, nothing is stored and the
// next call tries again.
template <typename Map, typename Key, typename Make>
typename Map::mapped_type Cached(std::mutex& sync, Map& cache, const Key& key, Make make) {
  {
    const std::lock_guard lock(sync);
    const auto found = cache.find(key);
    if (found != cache.end()) return found->second;
  }
  auto record = make();
  const std::lock_guard lock(sync);
  // Two threads may have decoded the same key at once; try_emplace keeps the first record and both
  // callers return that one. The copy for the caller is made while the lock is still held.
  return cache.try_emplace(key, std::move(record)).first->second;
}

}  // namespace

VuldoDirectSourcePopulationRecordProviderV01::VuldoDirectSourcePopulationRecordProviderV01(
    std::shared_ptr<const IVuldoSourceSession> source_session, VuldoSharedBytes module)
    : session_(std::move(source_session)), module_(std::move(module)) {
  // Both pointers are tested before the length check, which goes through module_.
  RequireArgument(session_ != nullptr, "sourceSession");
  RequireArgument(module_ != nullptr, "module");
  // The table offsets are constants that hold only for a module of this length. Only the length is
  // compared here.
  RequireData(module_->size() == static_cast<std::size_t>(UnpackedKvdLength),
              "DIRECT_SOURCE_KVD_UNPACKED_IDENTITY_MISMATCH");
}

void VuldoDirectSourcePopulationRecordProviderV01::RequireModuleRange(std::span<const std::uint8_t> module,
                                                                      std::int64_t offset,
                                                                      std::int64_t length,
                                                                      std::string_view field_name) {
  // The sum is taken in 64 bits. In a module of 305520 bytes, offset 305518 with length 2 just
  // fits and 305519 does not.
  RequireData(offset >= 0 && length >= 0 && offset + length <= static_cast<std::int64_t>(module.size()),
              "DIRECT_SOURCE_KVD_FIELD_OUT_OF_RANGE:{}", field_name);
}

std::uint16_t VuldoDirectSourcePopulationRecordProviderV01::ReadUInt16(std::span<const std::uint8_t> bytes,
                                                                       std::int64_t offset) {
  RequireModuleRange(bytes, offset, 2, "UINT16");
  const auto at = static_cast<std::size_t>(offset);
  // The low byte comes first: bytes 0x2C 0x01 give 300.
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The table has no index of its own, so each call walks from the start past the earlier strings.
// Those may be blank; only the requested one is tested for that.
std::string VuldoDirectSourcePopulationRecordProviderV01::ReadCStringAtIndex(
    std::span<const std::uint8_t> module, std::int32_t start, std::int32_t index, std::int32_t count) {
  RequireData(index >= 0 && index < count, "DIRECT_SOURCE_CSTRING_INDEX_OUT_OF_RANGE");
  std::int64_t position = start;
  // The loop has no end condition: it leaves through the return at the wanted index or through a
  // failed check.
  for (std::int32_t i = 0;; ++i) {
    // Needed on every round, since a terminator in the module's last byte puts the next start just
    // past the end.
    RequireData(position >= 0 && position < static_cast<std::int64_t>(module.size()),
                "DIRECT_SOURCE_KVD_FIELD_OUT_OF_RANGE:CSTRING_START");
    std::size_t end = static_cast<std::size_t>(position);
    while (end < module.size() && module[end] != 0) ++end;
    RequireData(end < module.size(), "DIRECT_SOURCE_CSTRING_UNTERMINATED");
    if (i == index) {
      std::string text(module.begin() + position, module.begin() + static_cast<std::ptrdiff_t>(end));
      for (char& c : text) {
        // One "?" replaces each byte above 0x7F, so the text stays plain ASCII and keeps its
        // length.
        if (static_cast<unsigned char>(c) > 0x7F) c = '?';
      }
      RequireData(!IsBlank(text), "DIRECT_SOURCE_CSTRING_EMPTY");
      return text;
    }
    // Steps over the terminator to the first byte of the next string.
    position = static_cast<std::int64_t>(end) + 1;
  }
}

std::string VuldoDirectSourcePopulationRecordProviderV01::Slug(std::string_view text) {
  const std::string upper = ToUpper(text);
  std::string slug;
  bool after_separator = false;
  for (const char c : upper) {
    if (!IsAsciiLetterOrDigit(c)) {
      after_separator = true;
      continue;
    }
    // The underscore is written only once another kept character arrives, so separators at either
    // end leave no trace: "-Rat-" gives RAT.
    if (after_separator && !slug.empty()) slug += '_';
    after_separator = false;
    slug += c;
  }
  RequireData(!slug.empty(), "DIRECT_SOURCE_ACTOR_DISPLAY_NAME_UNQUALIFIED");
  return slug;
}

std::string VuldoDirectSourcePopulationRecordProviderV01::CreatureStableId(std::string_view display_name) {
  return fmt::format("{}{}{}", ActorPrefix, Slug(display_name), VersionSuffix);
}

std::string VuldoDirectSourcePopulationRecordProviderV01::HumanoidStableId(std::int32_t class_id) {
  // The padding to three digits is what HumanoidClassOf expects: class 7 is
  // "VULDO-HUMANOID-CLASS-007-V01".
  return fmt::format("{}{:03}{}", HumanoidPrefix, class_id, VersionSuffix);
}

// Cuts by length alone, so the id must already carry the actor prefix and the version suffix. The
// length check keeps the subtraction from wrapping round.
std::string VuldoDirectSourcePopulationRecordProviderV01::CreatureSlugFromStableId(
    std::string_view stable_id) {
  RequireArgument(stable_id.size() >= ActorPrefix.size() + VersionSuffix.size(), "stableId");
  return std::string(
      stable_id.substr(ActorPrefix.size(), stable_id.size() - ActorPrefix.size() - VersionSuffix.size()));
}

std::string VuldoDirectSourcePopulationRecordProviderV01::DisplayNameFromCreatureStableId(
    std::string_view stable_id) {
  const std::string slug = CreatureSlugFromStableId(stable_id);
  std::vector<std::string> words;
  // Dropping empty parts guarantees that each word has a first letter to raise.
  for (const std::string_view part : Split(slug, '_', SplitOptions::RemoveEmpty)) {
    std::string word = ToLower(part);
    word.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(word.front())));
    words.push_back(std::move(word));
  }
  return Join(words, " ");
}

// Keyed by class id, whereas the presentation resolver's SelectBody tests class codes.
std::string_view VuldoDirectSourcePopulationRecordProviderV01::HumanoidBodyPrefix(std::int32_t class_id) {
  if (class_id >= 0 && class_id <= 6) return "MAG";
  if (class_id == 12) return "MNK";
  if (class_id == 15) return "BAR";
  return "UNA";
}

// Expects an upper-case name, as NormalizeSourceAssetId returns it; the comparisons are exact.
std::optional<std::string_view> VuldoDirectSourcePopulationRecordProviderV01::ClassifyComponent(
    std::string_view name) {
  static constexpr std::string_view bodies[] = {"BAR", "CHN", "LTR", "MAG", "MNK", "PLT", "UNA"};
  static constexpr std::string_view actions[] = {"ATT", "BOW", "KIC", "SPL", "STF", "SWD"};
  static constexpr std::string_view weapons[] = {"AXE",   "BAXE",  "BMACE",  "BSWORD", "MACE", "PAXE",
                                                 "PMACE", "PSHLD", "PSWORD", "SHIELD", "SWORD"};
  // Two digits 01-05 or 11-15, a body or weapon token, and ".CFA".
  if (name.size() < 2 || !name.ends_with(".CFA")) return std::nullopt;
  const bool prefix = (name[0] == '0' || name[0] == '1') && name[1] >= '1' && name[1] <= '5';
  if (!prefix) return std::nullopt;
  // The subtraction cannot wrap: two leading digits and a four-character ending that starts with a
  // dot need at least six characters.
  const std::string_view stem = name.substr(2, name.size() - 2 - 4);
  const auto is_one_of = [](std::string_view text, std::span<const std::string_view> tokens) {
    for (const auto token : tokens) {
      if (text == token) return true;
    }
    return false;
  };
  // Body files are a three-letter body and a three-letter action, as in "PLTATT". Overlay stems of
  // six letters, such as "BSWORD", match no body and go on to the test below.
  if (stem.size() == 6 && is_one_of(stem.substr(0, 3), bodies)) {
    if (stem.substr(3) == "WLK") return HumanoidBodyWalk;
    if (is_one_of(stem.substr(3), actions)) return HumanoidBodyAction;
  }
  if (is_one_of(stem, weapons)) return HumanoidWeaponOverlay;
  return std::nullopt;
}

VuldoSourceActorTemplateRecordV01 VuldoDirectSourcePopulationRecordProviderV01::RequireActorTemplate(
    std::string_view stable_id) const {
  const std::string id = NormalizeRequiredStableId(stable_id);
  // Runs before the cache is consulted, so a stored record is not handed out once the session
  // fails its check.
  session_->VerifyStillValid();
  return Cached(sync_, templates_, id, [&] { return ParseActor(id); });
}

VuldoSourceActorTemplateRecordV01 VuldoDirectSourcePopulationRecordProviderV01::ParseActor(
    const std::string& id) const {
  // Tried first because it is decided from the id alone, without walking the name table.
  if (const auto class_id = HumanoidClassOf(id)) return ParseHumanoidActor(*class_id);
  for (std::int32_t i = 0; i < CreatureCount - 1; ++i) {
    std::string name = ReadCStringAtIndex(Module(), CreatureNameOffset, i, CreatureCount);
    // Compares ids, not names, so punctuation and spacing in the name do not matter. If two names
    // gave the same id, the lower index would win.
    if (CreatureStableId(name) == id) return ParseCreatureActor(i, std::move(name), id);
  }
  // The final creature's name is not read: its display name is rebuilt from its stable id.
  if (id == VuldoCreatureTable::VillainActorTemplateId) {
    return ParseCreatureActor(CreatureCount - 1, DisplayNameFromCreatureStableId(id), id);
  }
  Throw(ErrorKind::InvalidOperation, "LAZY_ACTOR_TEMPLATE_ROUTE_MISSING:" + id);
}

// The creature tables run in parallel, so one index addresses them all. Hit points take 4 bytes
// per creature (16-bit minimum, then maximum), damage 2 (one byte each) and scale 2. Index 3 reads
// hit points at 255666 + 12 = 255678 and damage at 255882 + 6 = 255888.
VuldoSourceActorTemplateRecordV01 VuldoDirectSourcePopulationRecordProviderV01::ParseCreatureActor(
    std::int32_t index, std::string display_name, const std::string& stable_id) const {
  const auto module = Module();
  const std::int64_t hp_at = CreatureHitPointOffset + 4 * index;
  const std::int64_t damage_at = CreatureDamageOffset + 2 * index;
  const std::int64_t scale_at = CreatureScaleOffset + 2 * index;
  RequireModuleRange(module, hp_at, 4, "CREATURE_HP");
  RequireModuleRange(module, damage_at, 2, "CREATURE_DAMAGE");
  RequireModuleRange(module, scale_at, 2, "CREATURE_SCALE");
  const VuldoSourceIntegerRangeV01 hit_points{ReadUInt16(module, hp_at), ReadUInt16(module, hp_at + 2)};
  const VuldoSourceIntegerRangeV01 damage{module[static_cast<std::size_t>(damage_at)],
                                          module[static_cast<std::size_t>(damage_at + 1)]};
  const std::uint16_t scale = ReadUInt16(module, scale_at);
  // Equal hit point limits are accepted, but the damage minimum must lie strictly below its
  // maximum.
  RequireData(hit_points.Maximum >= hit_points.Minimum, "DIRECT_SOURCE_CREATURE_HP_RANGE_INVALID:{}",
              stable_id);
  RequireData(damage.Minimum < damage.Maximum, "DIRECT_SOURCE_CREATURE_DAMAGE_RANGE_INVALID:{}", stable_id);

  const std::string slug = CreatureSlugFromStableId(stable_id);
  VuldoSourceActorTemplateRecordV01 record;
  record.StableId = stable_id;
  record.ActorKind = CreatureKind;
  record.DisplayName = std::move(display_name);
  record.AnimationFamilyId = fmt::format("VULDO-ACTOR-ANIMATION-{}-V01", slug);
  record.OriginalAnimationResourceIdentity =
      ReadCStringAtIndex(module, CreatureAnimationOffset, index, CreatureCount);
  // Comes from the built-in creature table, not the module, so that table has to keep the module's
  // order.
  record.SourceFlatAssetId = VuldoCreatureTable::Creatures[static_cast<std::size_t>(index)].FlatAsset;
  // The scale is in 256ths: 384 gives 1.5 and 256 gives 1.0. A stored zero also means 1.0.
  record.WorldScale = scale == 0 ? 1.0f : static_cast<float>(scale) / 256.0f;
  record.OriginalClassTypeId = index + 1;
  record.HitPoints = hit_points;
  record.Damage = damage;
  return record;
}

// Takes only the name and the class code from the module; the rest follows from the class id. Hit
// points and damage are not set here, and the record names a combat generation profile.
VuldoSourceActorTemplateRecordV01 VuldoDirectSourcePopulationRecordProviderV01::ParseHumanoidActor(
    std::int32_t class_id) const {
  const auto module = Module();
  const std::int64_t code_at = HumanoidClassCodeOffset + class_id;
  std::string name = ReadCStringAtIndex(module, HumanoidClassNameOffset, class_id, HumanoidClassCount);
  RequireModuleRange(module, code_at, 1, "HUMANOID_CLASS_CODE");
  const std::string_view body = HumanoidBodyPrefix(class_id);

  VuldoSourceActorTemplateRecordV01 record;
  record.StableId = HumanoidStableId(class_id);
  record.ActorKind = HumanoidKind;
  record.DisplayName = std::move(name);
  record.AnimationFamilyId = fmt::format("VULDO-ACTOR-ANIMATION-HUMANOID-CLASS-{:03}-V01", class_id);
  record.OriginalAnimationResourceIdentity = fmt::format("0@{}wlk.cfa", ToLower(body));
  record.SourceFlatAssetId = fmt::format("01{}WLK.CFA", body);
  record.WorldScale = 1.0f;
  record.OriginalClassId = class_id;
  record.OriginalClassCode = module[static_cast<std::size_t>(code_at)];
  // Humanoids are numbered on from the creature count: class 0 is 24 and class 17 is 41.
  record.OriginalEncounterEntityId = class_id + CreatureCount;
  record.PresentationResolverId = std::string(PresentationResolverId);
  record.PresentationComponentRegistryId = std::string(PresentationComponentRegistryId);
  record.CombatGenerationProfileId = std::string(CombatGenerationProfileId);
  return record;
}

std::uint8_t VuldoDirectSourcePopulationRecordProviderV01::RequireCreatureWillpowerRaw(
    std::int32_t original_class_type_id) const {
  RequireOperation(original_class_type_id >= 1 && original_class_type_id <= CreatureCount,
                   "LAZY_CREATURE_CLASS_TYPE_MISSING:{}", original_class_type_id);
  session_->VerifyStillValid();
  // Rows are 8 bytes wide and types start at 1, so type 5 reads 221835 + 8 * 4 + 2 = 221869.
  const std::int64_t at = CreatureAttributeOffset +
                          std::int64_t{CreatureAttributeWidth} * (original_class_type_id - 1) +
                          CreatureWillpowerColumn;
  RequireModuleRange(Module(), at, 1, "CREATURE_WILLPOWER");
  return Module()[static_cast<std::size_t>(at)];
}

std::optional<std::string> VuldoDirectSourcePopulationRecordProviderV01::FindActorTemplateIdForSource(
    std::string_view source_asset_id) const {
  const std::string name = NormalizeSourceAssetId(source_asset_id);
  session_->VerifyStillValid();
  // The last creature is left out because its id cannot be built from a name here. Only the
  // matching creature's name is read, and the id returned is one that RequireActorTemplate finds
  // by the same name table.
  for (std::int32_t i = 0; i < CreatureCount - 1; ++i) {
    if (VuldoCreatureTable::Creatures[static_cast<std::size_t>(i)].FlatAsset == name) {
      return CreatureStableId(ReadCStringAtIndex(Module(), CreatureNameOffset, i, CreatureCount));
    }
  }
  return std::nullopt;
}

VuldoSourceHumanoidClassRecordV01 VuldoDirectSourcePopulationRecordProviderV01::RequireHumanoidClass(
    std::int32_t class_id) const {
  RequireOperation(class_id >= 0 && class_id < HumanoidClassCount, "LAZY_HUMANOID_CLASS_ROUTE_MISSING:{}",
                   class_id);
  session_->VerifyStillValid();
  // The lambda captures by reference, which works because Cached runs it before returning. Class
  // 12 reads its code at 255068 and its hit die at 255457.
  return Cached(sync_, classes_, class_id, [&] {
    const auto module = Module();
    const std::int64_t code_at = HumanoidClassCodeOffset + class_id;
    const std::int64_t hit_die_at = HumanoidClassHitDieOffset + class_id;
    RequireModuleRange(module, code_at, 1, "HUMANOID_CLASS_CODE");
    RequireModuleRange(module, hit_die_at, 1, "HUMANOID_HIT_DIE");
    return VuldoSourceHumanoidClassRecordV01{HumanoidStableId(class_id),
                                             class_id,
                                             module[static_cast<std::size_t>(code_at)],
                                             module[static_cast<std::size_t>(hit_die_at)],
                                             std::string(CombatGenerationProfileId),
                                             std::string(HumanoidClassAuthorityStatus)};
  });
}

std::optional<VuldoSourceHumanoidComponentRecordV01>
VuldoDirectSourcePopulationRecordProviderV01::FindComponent(std::string_view source_asset_id) const {
  const std::string name = NormalizeSourceAssetId(source_asset_id);
  const auto group = ClassifyComponent(name);
  // A name of no group is not remembered; it is simply classified again next time.
  if (!group) return std::nullopt;
  session_->VerifyStillValid();
  return Cached(sync_, components_, name, [&] {
    const VuldoSourceSlice file = session_->Open(name);
    // The fields read below are two bytes each at offsets 6 and 8, so the last byte needed is
    // number 9.
    RequireData(file.Memory.size() >= 10, "DIRECT_SOURCE_CFA_HEADER_TRUNCATED:{}", name);
    // ClassifyComponent has already made sure of the ".CFA" ending, so four characters can be cut:
    // "01PLTWLK.CFA" yields the id "VULDO-POPULATION-CFA-01PLTWLK-V01".
    const std::string stem = name.substr(0, name.size() - 4);
    return VuldoSourceHumanoidComponentRecordV01{fmt::format("VULDO-POPULATION-CFA-{}-V01", stem), name,
                                                 std::string(*group), ReadUInt16(file.Memory, 6),
                                                 ReadUInt16(file.Memory, 8)};
  });
}

}  // namespace vuldo
