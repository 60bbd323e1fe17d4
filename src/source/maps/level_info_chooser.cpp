/*
 * Indexes pointers into the caller's list by completed, upper-cased name; ForLevel must build its
 * lookup keys in the same way or nothing matches.
 */
#include "source/maps/level_info_chooser.h"

#include "base/text/case.h"

namespace vuldo {

LevelInfoChooser::LevelInfoChooser(const std::vector<InfMetadata>& infos) {
  if (!infos.empty()) fallback_ = &infos.front();
  for (const InfMetadata& inf : infos) by_key_.try_emplace(ToUpper(NormalizeInfoName(inf.Filename)), &inf);
}

std::string LevelInfoChooser::NormalizeInfoName(std::string_view name) {
  if (EndsWithIgnoreCase(name, ".INF")) return std::string(name);
  return std::string(name) + ".INF";
}

const InfMetadata* LevelInfoChooser::ForLevel(const MifLevelMetadata* level) const {
  if (level) {
    for (const std::string& reference : level->InfoReferences) {
      // A reference that names no listed INF is passed over without an error, and the next one is
      // tried before the fallback.
      const auto found = by_key_.find(ToUpper(NormalizeInfoName(reference)));
      if (found != by_key_.end()) return found->second;
    }
  }
  return fallback_;
}

}  // namespace vuldo
