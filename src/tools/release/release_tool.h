// The release tool: builds a copy's release pack into a folder of the developer's choosing, the same pack
// that the game builds for itself, and proves it by asking for everything it routes.
//
// The tool never writes into the copy. Verification reads the pack back from disk and activates it in a new
// content context over an empty temporary cache; it makes the starting dungeon the active map product (the
// population documents need it), requests every routed key on workers and every group, decodes the three
// signed films, and lists every failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "release/draft.h"

namespace vuldo {

class WorkerPool;

namespace VuldoReleaseToolV01 {

struct BuildRequest {
  std::filesystem::path Data;
  std::optional<std::filesystem::path> Description;
  // Must not exist, or be empty, and must lie outside the copy.
  std::filesystem::path Out;
  VuldoReleaseOptions Options;
};

// Builds the pack and publishes it as `Out` in one rename, and returns the line about what the copy plays
// without (empty when nothing). Invalid operation "RELEASE_OUT_NOT_EMPTY:<out>" and
// "RELEASE_OUT_INSIDE_COPY:<out>", before anything is built; the builder's errors.
std::string Build(const BuildRequest& request, WorkerPool& workers, const VuldoReleaseProgress& progress);

struct VerifyReport {
  std::int64_t Keys = 0;
  std::int64_t Groups = 0;
  std::int32_t Films = 0;
  // Decoded sounds and music, and the MIDI files of the music.
  std::int32_t AudioProducts = 0;
  // Narrative routes decoded, and speech clips.
  std::int32_t NarrativeProducts = 0;
  // "<key or group or film>: <message>", in the order of the keys, then the groups, the films, the audio and
  // the narrative.
  std::vector<std::string> Failures;
};

// Activates the pack in `pack` for the copy and requests everything; the activation's own failure is thrown.
VerifyReport Verify(const std::filesystem::path& data,
                    const std::optional<std::filesystem::path>& description,
                    const std::filesystem::path& pack, WorkerPool& workers);

}  // namespace VuldoReleaseToolV01
}  // namespace vuldo
