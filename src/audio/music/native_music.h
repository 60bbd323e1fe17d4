// The native music renderer: classic XMI music through a General MIDI SoundFont into a WAV file, and XMI
// music converted into a standard MIDI file. The in-process materializer is its only caller.
//
// Each entry point lets no exception out and answers with a number. Paths are UTF-8; the library keeps
// neither them nor the bytes. Every render makes a synthesizer of its own, offline and without an audio
// driver, so that two renders and an initialization may overlap on different threads.
#pragma once

#include <cstdint>

namespace vuldo {

// The render's output: 16-bit stereo. The first render after a new SoundFont needs `vuldo_tsf_init`.
inline constexpr std::int32_t NativeMusicSampleRate = 22050;
// Bumped whenever a render of the same piece may give other samples, so that cached renders are made anew.
inline constexpr std::int32_t NativeMusicRendererVersion = 1;

// Loads the SoundFont to check it and keeps its path for later renders: 1 when ready; 0 for no path,
// -1 for a file that is missing or not a SoundFont, -2 for a synthesizer that cannot be made.
std::int32_t vuldo_tsf_init(const char* sound_font_path) noexcept;

// Renders the first sequence once, a marked loop up to its end with no release tail, and writes the WAV
// through a temporary file beside `output_path`. 0 on success; 1 for bad arguments, 2 for a piece that does
// not read, 3 for no SoundFont initialized, 4 for a synthesizer failure, 5 when the process is exiting,
// 6 for a file that cannot be written.
std::int32_t vuldo_tsf_render_xmi_to_wav(const std::uint8_t* bytes, std::int32_t count,
                                         const char* output_path, std::int32_t sample_rate) noexcept;

// Writes the standard MIDI file of the first sequence. 0 on success; 1, 2 and 6 as for the render.
std::int32_t vuldo_tsf_convert_xmi_to_mid(const std::uint8_t* bytes, std::int32_t count,
                                          const char* output_path) noexcept;

}  // namespace vuldo
