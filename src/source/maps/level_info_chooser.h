// Which of a map's INF files serves a level: the INF of the first of the level's INFO references that names
// one, else the first INF of the list, else none.
//
// An INF is keyed by its file name with ".INF" appended unless it already ends so (START and start.inf name
// the same file); keys ignore case, and where two INF files share a key the first serves.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "source/maps/inf_metadata.h"
#include "source/maps/mif_metadata.h"

namespace vuldo {

class LevelInfoChooser {
 public:
  // `infos` must outlive the chooser.
  explicit LevelInfoChooser(const std::vector<InfMetadata>& infos);

  // The INF key of a file name.
  static std::string NormalizeInfoName(std::string_view name);

  // The INF of `level`, or of a level that the map does not have (null); null when there is none.
  const InfMetadata* ForLevel(const MifLevelMetadata* level) const;

 private:
  const InfMetadata* fallback_ = nullptr;
  std::map<std::string, const InfMetadata*> by_key_;
};

}  // namespace vuldo
