// One mod package as read from a folder or a ".vulpak" archive.
//
// The package reader (package_reader.h) makes these; nothing changes one afterwards. An unreadable package
// has a default manifest named after its file, an empty content hash and one diagnostic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text/case.h"
#include "base/text/strings.h"
#include "mods/manifest.h"

namespace vuldo {

using VuldoModBytesV01 = std::vector<std::uint8_t>;

struct VuldoLoadedModPackageV01 {
  VuldoModManifestV01 Manifest;
  std::string SourcePath;
  bool IsArchive = false;
  // 64 lower-case hex digits over every file of the package; empty for an unreadable package.
  std::string ContentSha256;
  // Every accepted patch record, in package order.
  std::vector<VuldoModDataPatchRecordV01> DataPatches;
  // By upper-case file name without extension.
  SortedIgnoreCaseMap<VuldoModBytesV01> TextureOverrides;
  SortedIgnoreCaseMap<VuldoModBytesV01> AudioOverrides;
  SortedIgnoreCaseMap<std::string> RuleOverrides;
  SortedIgnoreCaseMap<std::string> UiStringOverrides;
  std::optional<VuldoModBytesV01> ScriptAssemblyBytes;
  std::vector<VuldoModDiagnosticV01> Diagnostics;

  // The manifest's id without surrounding white space: the key of load order, tables and saves.
  std::string Id() const { return std::string(Trim(Manifest.Id)); }
  // No diagnostic of severity "ERROR".
  bool IsValid() const { return !AnyModErrors(Diagnostics); }
};

}  // namespace vuldo
