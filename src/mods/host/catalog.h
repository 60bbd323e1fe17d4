// The mods folder and the selection file: what is discovered there and what the player chose.
//
// Only the top level of the folder is searched: files named "*.vulpak" and subfolders that hold "mod.json".
// File-system failures while listing or reading a folder package, and while saving the selection, reach the
// caller; a missing or unreadable selection file is simply the default selection.
#pragma once

#include <string_view>
#include <vector>

#include "mods/package.h"
#include "mods/user_config.h"

namespace vuldo::VuldoModCatalogV01 {

// Every package of the folder, valid or not, in path order ignoring case; nothing when there is no folder.
std::vector<VuldoLoadedModPackageV01> Discover(std::string_view mods_folder);

VuldoModsUserConfigV01 LoadOrCreateUserConfig(std::string_view path);
// Written next to the file and renamed over it in one step; nothing happens for a blank path.
void SaveUserConfig(std::string_view path, const VuldoModsUserConfigV01& config);

}  // namespace vuldo::VuldoModCatalogV01
