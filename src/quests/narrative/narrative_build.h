// The narrative documents of a release: the route index and its three blueprints, made from the copy and the
// description's narrative section.
//
// The descriptive blueprint binds every trigger anchor that selects a text record of its level's INF file;
// records that the descriptive text registry would refuse (empty ones, and control records that carry text)
// are left out, and a map without entries gets no route. The speech timing and the speech routes come from
// the section's `speech` rows and the VOC files of its folder. The quest blueprint is the section's
// `quest_core_blueprint` with the `sources` that the copy has, its stages' dungeons from the story bindings,
// its cinematics measured from their films, and one logical route for each stage, family, artifact quest,
// cinematic and clue section. Every expected hash is made by running the same pure decoder that the runtime
// runs. Without a narrative section only the descriptive routes are written.
//
// Pure: files come in through the readers, and the same inputs give the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "source/archive/inf_key.h"
#include "source/release_profile.h"

namespace vuldo {

struct VuldoNormalizedMapPackage;

inline constexpr std::string_view NarrativeSpeechSectionKey = "speech";
inline constexpr std::string_view NarrativeQuestCoreSectionKey = "quest_core_blueprint";
// The speech sections that the speech registry knows.
inline constexpr std::int32_t NarrativeSpeechSectionCount = 25;

struct VuldoNarrativeBuildInputsV01 {
  // The description's narrative section; none without one.
  std::optional<json::Value> Section;
  // A file of the copy by name, as the session opens it (an archive member or a loose file), or a file of a
  // sub-folder ("SPEECH/NAME.VOC") as the runtime reads it from the copy's folder; none when the copy lacks
  // it.
  std::function<std::optional<std::vector<std::uint8_t>>(std::string_view name)> ReadMember;
  // The copy's files in a sub-folder ("SPEECH", in any letter case), as "SPEECH/NAME.VOC" spelled as on disk,
  // sorted.
  std::function<std::vector<std::string>(std::string_view folder)> ListFolder;
  // The maps whose trigger texts are bound.
  std::vector<std::shared_ptr<const VuldoNormalizedMapPackage>> DescriptiveMaps;
  VuldoInfKey InfKey{};
  // The number of map packages the descriptive texts count as bound against.
  std::int32_t PackageCount = 0;
  // The story dungeons that the description binds, where the stages' main (slot 32) and support (slot 33)
  // dungeons lie.
  std::vector<ReleaseDescriptionStoryDungeon> StoryDungeons;
  // The names of the copy's settlements, which the main campaign's givers must live in.
  std::vector<std::string> SettlementNames;
  // The names of artifacts 128 to 143, from the copy's executable, in that order.
  std::vector<std::string> ArtifactNames;
  // TEMPLATE.DAT's numbered sections, which the quest core's check counts.
  std::int32_t TemplateSectionCount = 0;
};

struct VuldoNarrativeBuildV01 {
  std::string Index;
  std::string DescriptiveBlueprint;
  std::string QuestBlueprint;
  std::string SpeechTiming;
  // Digests and counts, for the profile.
  ReleaseProfileNarrative Profile;
};

namespace VuldoNarrativeBuilderV01 {

// Invalid data "NARRATIVE_SECTION_INVALID:<detail>" for a section of the wrong shape,
// "NARRATIVE_FILM_MISSING:<name>" for a cinematic whose film the copy lacks, and every decoder's error. A
// speech row whose clips the copy lacks, some or all, is routed with the clips it has: the speech registry
// refuses that section when it is wanted, and the game plays it silent. What the quest rules could not play
// is refused too, though the registry's checks pass it: "NARRATIVE_FAMILY_BRANCH_MISSING:<family>:<branch>"
// for an active family without "DECLINE", an active type 1 without "ITEM_PICKUP" or an active palace type 0
// with neither "NO_OFFER" nor "PREFACE", and "NARRATIVE_SPEECH_FILM_MISMATCH:<section>:<film>:<source>" for a
// spoken step of a sequence whose film is not the one its speech row names.
VuldoNarrativeBuildV01 Build(const VuldoNarrativeBuildInputsV01& inputs);

// The hash by which the index names a route: the canonical hash of the route's members other than
// `route_sha256` and `artifact_relative_path`, which are only the cache's identities.
std::string RouteSha256(const json::Value& route);

}  // namespace VuldoNarrativeBuilderV01
}  // namespace vuldo
