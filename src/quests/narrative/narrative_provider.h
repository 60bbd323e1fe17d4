// The narrative content provider: the one entry to narrative content for the rest of the game.
//
// It holds one narrative runtime bound to the active source session, builds it on first use and again
// whenever the session identity changes, and forwards every request to it. The shell's descriptive text
// registry reads each map's document through it, the quest loader the quest registry and the speech shards,
// and the voice queue decoded clips on the lazy audio gate's workers. The runtime's map authorities come from
// the direct source runtime's map provider.
//
// Its state is a slot of the current content context, so a context that activation installs starts without a
// runtime. Before a source session is active every operation fails with invalid operation
// "NARRATIVE_CONTENT_SOURCE_SESSION_NOT_ACTIVE".
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/workers/cancellation.h"
#include "base/workers/task.h"
#include "quests/narrative/narrative_runtime.h"
#include "rules/play/descriptive_texts.h"

namespace vuldo {

namespace VuldoNarrativeContentProviderV01 {

inline constexpr std::string_view NarrativeIndexRelativePath =
    "manifests/VULDO_ON_DEMAND_NARRATIVE_INDEX_V01.json";

// Whether the active copy has descriptive texts for the map; decodes nothing.
bool HasDescriptiveMap(std::string_view map_id);
// Whether the active copy has the quest registry: false when its description's narrative section had no
// quest core, and then there are no quests.
bool HasQuestCore();
// Whether the active copy has speech: false when its description's narrative section had none, which the
// launcher has already said.
bool HasSpeech();
// Full paths of the artifacts in the on-demand cache.
std::string RequireDescriptiveMap(std::string_view map_id);
std::string RequireSpeechSection(std::string_view section_id);
std::string RequireQuestCore();
std::string RequireQuestRecord(std::string_view logical_key);
std::shared_ptr<const VuldoNarrativeSpeechClipProductV01> RequireSpeechClip(std::string_view clip_name);
// On the lazy audio gate. A token cancelled before the clip starts, or while it decodes, ends the task with a
// cancellation error.
Task<std::shared_ptr<const VuldoNarrativeSpeechClipProductV01>> RequireSpeechClipAsync(
    std::string clip_name, CancellationToken token);

// The texts themselves, for the registries that load them, without reading the artifacts back: the quest
// registry document (nothing when the copy has none), and a speech section's shard.
std::optional<std::string> QuestRegistryDocument();
std::string SpeechSectionDocument(const std::string& section_id);
// The descriptive texts and riddles of the active copy, each map's entries decoded the first time it is asked
// for; a map without texts has none.
VuldoDescriptiveTextRegistryV01 DescriptiveTextRegistry();
// The runtime for the active session, built when there is none or the identity changed. A failed build keeps
// the runtime before it and passes the failure on.
std::shared_ptr<const VuldoInProcessNarrativeRuntimeV01> Runtime();

}  // namespace VuldoNarrativeContentProviderV01
}  // namespace vuldo
