// Where the player's copy of the classic data is, and how a copy given as a ZIP becomes a folder.
//
// The data of a run is, in this order: the one given on the command line; else the path remembered from the
// last activation, while it still looks like a copy; else the first usable of the folders named by
// `QYRN_VULDO_PATH` and `VULDO_PATH` and of the folders up to three levels under the store library roots
// `STEAM_PATH` and `STEAM_INSTALL_PATH`. With none, the set-up screen asks.
//
// A ZIP is unpacked once into the user folder, below "data", in a folder named after the archive's digest,
// so that the second start finds it there. Entries are held to size limits and a name that could escape the
// folder (absolute, a drive, a "..", a backslash) refuses the whole archive. The copy is the folder in it
// that holds the three required files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

// Reads one environment variable; none when it is unset.
using VuldoEnvironmentReaderV01 = std::function<std::optional<std::string>(std::string_view name)>;
// The process's own environment.
std::optional<std::string> ReadProcessEnvironment(std::string_view name);

enum class VuldoDataOriginV01 : std::uint8_t { None, CommandLine, Remembered, Detected };

struct VuldoDataChoiceV01 {
  VuldoDataOriginV01 Origin = VuldoDataOriginV01::None;
  // A folder or a ZIP as given; empty for none.
  std::string Path;
};

// The folders that detection looks at, in order: the two variables, then every folder up to three levels
// under each store root, in name order. Blank variables are skipped.
std::vector<std::string> DetectionCandidates(const VuldoEnvironmentReaderV01& environment);

// The data of this run, as above. A command-line path is taken as it stands, to be checked on activation.
VuldoDataChoiceV01 ChooseDataSource(std::string_view command_line, std::string_view remembered,
                                    const VuldoEnvironmentReaderV01& environment);

struct VuldoZipLimitsV01 {
  std::size_t MaxEntries = 20000;
  std::uint64_t MaxEntryBytes = std::uint64_t{512} << 20;
  std::uint64_t MaxTotalBytes = std::uint64_t{4} << 30;
};

bool LooksLikeZip(const std::filesystem::path& path);

// The folder of the copy that `path` names: a folder as it is, a ZIP unpacked (once) below the user folder.
// Invalid data "DATA_ZIP_ENTRY_NAME_UNSAFE:<name>", "DATA_ZIP_TOO_LARGE" or "DATA_ZIP_HAS_NO_COPY" for a ZIP
// that cannot serve; file errors pass on.
std::filesystem::path ResolveDataFolder(const std::filesystem::path& path,
                                        const std::filesystem::path& user_folder,
                                        const VuldoZipLimitsV01& limits = {});

}  // namespace vuldo
