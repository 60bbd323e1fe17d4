// The death of the character: the texts spoken over the death film, and the timing of its picture, its
// subtitles and its fade to black.
//
// There are two deaths: one on the bootstrap map (the starting dungeon), spoken by the guide of the visions,
// and one everywhere else, spoken by the villain. Both texts carry "{NAME}" for the character's name. The
// film loops for as long as the speech lasts, the subtitles follow the speech's cues, and the picture fades
// to black over the speech's last 0.75 seconds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/color.h"

namespace vuldo {

// The early death's text as it is spoken, clip group by clip group; shown joined with single spaces.
inline constexpr std::array<std::string_view, 2> EarlyDungeonDeathTextPages{
    "{NAME}, your strength has failed you in the dark below Castrel. The cell they built to hold you has "
    "become your tomb.",
    "I can no longer reach you. Rest now; the land must wait for another."};
inline constexpr std::string_view LaterDungeonDeathText =
    "So ends the one they called {NAME}. You came so far, and all for nothing: your bones will lie where "
    "you fell, and no song will carry your name. What you sought is mine, as it always was.";

// The name that stands for "{NAME}" when the character has none.
inline constexpr std::string_view DeathFallbackName = "Champion";
inline constexpr std::string_view EarlyDeathSpeechSectionId = "1402";
inline constexpr std::string_view LaterDeathSpeechSectionId = "1403";
inline constexpr std::string_view EarlyDeathStatus = "EARLY CASTREL DUNGEONS DEATH — ILVRA VELLAMOR";
inline constexpr std::string_view LaterDeathStatus = "LATER DUNGEON DEATH — KESSOK MORVEK";
inline constexpr VuldoColor32 EarlyDeathSubtitleColor{105, 174, 207, 255};
inline constexpr VuldoColor32 LaterDeathSubtitleColor{207, 105, 105, 255};
// The picture fades to black over the speech's last seconds.
inline constexpr double DeathFadeSeconds = 0.75;

// The death text with every "{NAME}" replaced by `name`, "Champion" when it is empty.
std::string DeathText(bool early, std::string_view name);

// The frame of the looping film at `elapsed` seconds; 0 for a film without frames or without a delay.
std::int32_t DeathFilmFrame(double elapsed, std::int32_t frame_delay_milliseconds, std::int32_t frame_count);

// The subtitle page shown at `elapsed`: the cue playing then when there are cue durations, else the
// speech's duration shared equally among the pages; always within 0..pages-1 (0 without pages).
std::size_t DeathSubtitlePage(double elapsed, const std::vector<double>& cue_durations, double media_duration,
                              std::size_t page_count);

// 0 until the last 0.75 seconds of the speech, then rising to 1 at its end and staying there.
float DeathFadeToBlack(double elapsed, double media_duration);

}  // namespace vuldo
