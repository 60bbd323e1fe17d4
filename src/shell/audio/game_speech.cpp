#include "shell/audio/game_speech.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/log/log.h"
#include "content/runtime/direct_source_runtime.h"
#include "quests/narrative/narrative_provider.h"

namespace vuldo {
namespace {

namespace narrative = VuldoNarrativeContentProviderV01;

constexpr std::uint64_t MaximumDocumentBytes = 64ull << 20;

// Failures already logged.
struct Latch {
  std::mutex Sync;
  std::set<std::string> Seen;

  void Log(const std::string& text) {
    const std::lock_guard lock(Sync);
    if (Seen.insert(text).second) LogError(text);
  }
};

}  // namespace

GameSpeech MakeGameSpeech(const ReleaseProfile& profile) {
  // The vision speaks before a game binds the quest narrative, so the voice queue keeps its own registry
  // over the same section shards and pins; the death and the quest films take theirs from the narrative.
  const VuldoNarrativePinsV01 pins = NarrativePins(profile);
  std::shared_ptr<VuldoOriginalSpeechRegistryV01> registry = VuldoOriginalSpeechRegistryV01::CreateOnDemand(
      [](const std::string& section_id) {
        return ReadFileText(narrative::RequireSpeechSection(section_id), MaximumDocumentBytes);
      },
      pins.SourceProgramSha256, pins.TemplateDatSha256);
  auto latch = std::make_shared<Latch>();

  GameSpeech speech;
  speech.Hooks.Section =
      [registry,
       latch](const std::string& section_id) -> std::optional<VuldoOriginalSpeechSectionDefinitionV01> {
    try {
      // The launcher has said that a copy without speech plays silent: its sections are not reported again.
      if (!narrative::HasSpeech()) return std::nullopt;
      return registry->TrySection(section_id);
    } catch (const Error& failure) {
      latch->Log("SPEECH_SECTION_UNAVAILABLE:" + section_id + ":" + failure.Message());
      return std::nullopt;
    }
  };
  speech.Hooks.RequestClip =
      [](const std::string& clip_name,
         const CancellationToken& token) -> std::optional<Task<VuldoNarrativeSpeechClipProductV01>> {
    if (!VuldoDirectSourceRuntimeV01::Active()) return std::nullopt;
    return narrative::RequireSpeechClipAsync(clip_name, token)
        .Then([](const Task<std::shared_ptr<const VuldoNarrativeSpeechClipProductV01>>& done) {
          return *done.Get();
        });
  };
  speech.Hooks.SourceIdentity = [] { return VuldoDirectSourceRuntimeV01::SourceSessionIdentity(); };

  return speech;
}

}  // namespace vuldo
