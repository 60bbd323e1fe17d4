#include "shell/panels/death_panel.h"

#include <algorithm>
#include <cmath>

#include "audio/speech/speech_registry.h"
#include "base/text/strings.h"

namespace vuldo {

std::string DeathText(bool early, std::string_view name) {
  std::string text;
  if (early) {
    for (const std::string_view page : EarlyDungeonDeathTextPages) {
      if (!text.empty()) text += ' ';
      text += page;
    }
  } else {
    text = LaterDungeonDeathText;
  }
  return ReplaceAll(text, "{NAME}", name.empty() ? DeathFallbackName : name);
}

std::int32_t DeathFilmFrame(double elapsed, std::int32_t frame_delay_milliseconds, std::int32_t frame_count) {
  if (frame_count <= 0 || frame_delay_milliseconds <= 0) return 0;
  const double steps = std::floor(std::max(0.0, elapsed) / (frame_delay_milliseconds / 1000.0));
  return static_cast<std::int32_t>(std::fmod(steps, static_cast<double>(frame_count)));
}

std::size_t DeathSubtitlePage(double elapsed, const std::vector<double>& cue_durations, double media_duration,
                              std::size_t page_count) {
  if (page_count == 0) return 0;
  std::size_t page = 0;
  if (!cue_durations.empty()) {
    page = VuldoOriginalSpeechSectionDefinitionV01::CueIndexAt(cue_durations, elapsed);
  } else {
    const double per_page = std::max(media_duration / static_cast<double>(page_count), 0.001);
    const double index = std::floor(std::max(0.0, elapsed) / per_page);
    page = index >= static_cast<double>(page_count) ? page_count - 1 : static_cast<std::size_t>(index);
  }
  return std::min(page, page_count - 1);
}

float DeathFadeToBlack(double elapsed, double media_duration) {
  const double start = media_duration - DeathFadeSeconds;
  if (elapsed <= start) return 0.0f;
  return static_cast<float>(std::clamp((elapsed - start) / DeathFadeSeconds, 0.0, 1.0));
}

}  // namespace vuldo
