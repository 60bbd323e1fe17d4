// Reading one mod package, a folder or a ".vulpak" ZIP archive, into a `VuldoLoadedModPackageV01`.
//
// Packages are hostile input. The archive file is at most 64 MiB, a package holds at most 4096 files and
// 256 MiB of content, inflation is counted block by block and never sized by what an entry declares, and
// nothing is extracted to disk. A path that could leave the package, a link or a special file inside a
// folder package, and two entries of one name are refused. Names are made showable before they reach a
// message. A bad package comes back with its diagnostics; the only failures that escape are file-system
// errors while a folder package is listed or read.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/ordinal.h"
#include "mods/package.h"

namespace vuldo {

// Normalised relative path to bytes, in ordinal order of the paths.
using VuldoModFileMapV01 = std::map<std::string, VuldoModBytesV01, OrdinalLess>;

namespace VuldoVulpakPackageReaderV01 {

// An existing folder is a folder package, an existing file an archive whatever its name.
VuldoLoadedModPackageV01 LoadFromPath(std::string_view path);

// Builds a package from files already gathered: manifest, validation, content hash and the content by
// where it lies.
VuldoLoadedModPackageV01 ParseNormalizedEntries(const VuldoModFileMapV01& files, std::string_view source_path,
                                                bool is_archive);

// Appends one diagnostic for each broken rule of the manifest, in the order of the checks; never raises.
void ValidateManifest(const VuldoModManifestV01& manifest, std::string_view mod_id,
                      std::vector<VuldoModDiagnosticV01>& diagnostics);

// "^[a-z0-9][a-z0-9._-]{2,63}$", matched by hand.
bool IsWellFormedModId(std::string_view id);

// Backslashes become slashes and leading slashes go.
std::string NormalizeEntryPath(std::string_view path);
// Not blank, not rooted, no colon or NUL, and no ".." segment.
bool IsSafeRelativePath(std::string_view normalized);

// SHA-256, as lower-case hex, of one line "path:length:sha256\n" per file in ordinal path order.
std::string ComputeDeterministicHash(const VuldoModFileMapV01& files);

}  // namespace VuldoVulpakPackageReaderV01
}  // namespace vuldo
