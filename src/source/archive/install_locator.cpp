/*
 * Checks candidate folders for the files a usable copy needs and records what is missing.
 * `FindFirstUsable` runs `Validate` on each folder in turn; `Validate` gathers the existence flags
 * first, then derives the list of missing items and `IsUsable` from them, so the two cannot
 * disagree.
 */
#include "source/archive/install_locator.h"

#include <filesystem>
#include <system_error>

#include "base/files/files.h"
#include "base/text/strings.h"

namespace vuldo::VuldoInstallLocator {
const std::vector<std::string>& DefaultExecutableNames() {
  static const std::vector<std::string> names = {"KVD.EXE", "V.EXE"};
  return names;
}

VuldoInstallCandidateMetadata Validate(const std::string& vuldo_directory, const std::string& start_mif_name,
                                       const std::string& global_qda_name,
                                       const std::vector<std::string>* executable_names) {
  const std::vector<std::string>& executables =
      executable_names ? *executable_names : DefaultExecutableNames();
  // No folder given (none remembered) is a folder that is not there.
  const std::filesystem::path folder =
      IsBlank(vuldo_directory) ? std::filesystem::path() : FullPath(vuldo_directory);

  VuldoInstallCandidateMetadata candidate;
  candidate.Path = folder.string();
  std::error_code error;
  // The overload with an error code makes an unreachable folder count as absent instead of
  // throwing. The file flags then keep their false defaults, so such a folder lists all four
  // requirements as missing.
  candidate.DirectoryExists = std::filesystem::is_directory(folder, error);
  if (candidate.DirectoryExists) {
    candidate.StartMifExists = IsFile(folder / start_mif_name);
    candidate.GlobalQdaExists = IsFile(folder / global_qda_name);
    for (const std::string& name : executables) {
      if (IsFile(folder / name)) {
        candidate.ExecutableName = name;
        candidate.ExecutableExists = true;
        break;
      }
    }
  }

  if (!candidate.DirectoryExists) candidate.MissingRequirements.push_back("directory");
  if (!candidate.StartMifExists) candidate.MissingRequirements.push_back(start_mif_name);
  if (!candidate.GlobalQdaExists) candidate.MissingRequirements.push_back(global_qda_name);
  if (!candidate.ExecutableExists) {
    // One executable is enough, so the alternatives form a single requirement: with the default
    // names it reads "KVD.EXE|V.EXE".
    std::string joined;
    for (const std::string& name : executables) {
      if (!joined.empty()) joined += '|';
      joined += name;
    }
    candidate.MissingRequirements.push_back(joined);
  }
  candidate.IsUsable = candidate.MissingRequirements.empty();
  return candidate;
}

VuldoInstallSearchResultMetadata FindFirstUsable(const std::vector<std::string>& candidate_folders) {
  VuldoInstallSearchResultMetadata result;
  for (const std::string& folder : candidate_folders) {
    result.Candidates.push_back(Validate(folder, "START.MIF", "GLOBAL.QDA"));
    // A copy is stored, not a pointer into `Candidates`, whose elements may move as later folders
    // are added.
    if (!result.FirstUsable && result.Candidates.back().IsUsable)
      result.FirstUsable = result.Candidates.back();
  }
  return result;
}

}  // namespace vuldo::VuldoInstallLocator
