// A cheap look at a folder before anything is opened: does it hold START.MIF, GLOBAL.QDA and a classic
// executable?
//
// Reads no contents and validates nothing further; the source session does that. Missing files are results,
// not errors. Names are used as given, so on a file system that tells case apart they must match exactly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuldo {

struct VuldoInstallCandidateMetadata {
  // The folder as a full path.
  std::string Path;
  bool DirectoryExists = false;
  bool StartMifExists = false;
  bool GlobalQdaExists = false;
  bool ExecutableExists = false;
  // The first executable name, in list order, that exists.
  std::optional<std::string> ExecutableName;
  bool IsUsable = false;
  // "directory", the map's name, the archive's name, and the executable names joined with "|", each when
  // missing.
  std::vector<std::string> MissingRequirements;

  bool operator==(const VuldoInstallCandidateMetadata&) const = default;
};

struct VuldoInstallSearchResultMetadata {
  // One per folder searched, in the order searched.
  std::vector<VuldoInstallCandidateMetadata> Candidates;
  std::optional<VuldoInstallCandidateMetadata> FirstUsable;

  bool operator==(const VuldoInstallSearchResultMetadata&) const = default;
};

namespace VuldoInstallLocator {

// KVD.EXE, then V.EXE.
const std::vector<std::string>& DefaultExecutableNames();

VuldoInstallCandidateMetadata Validate(const std::string& vuldo_directory, const std::string& start_mif_name,
                                       const std::string& global_qda_name,
                                       const std::vector<std::string>* executable_names = nullptr);

// Validates every folder with START.MIF, GLOBAL.QDA and the default executables, also after a usable one.
// The game does not call it: auto-detection validates each folder with that folder's own letter case
// of the names and stops at the first copy (frontend/setup/data_locator.cpp).
VuldoInstallSearchResultMetadata FindFirstUsable(const std::vector<std::string>& candidate_folders);

}  // namespace VuldoInstallLocator
}  // namespace vuldo
