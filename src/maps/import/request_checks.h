// The checks an import makes before and while it reads its sources: the request itself and its transition
// rules, the digest of every file read, the parsed MIF against the declared kind of source, and that every
// INF a level names was supplied.
//
// Each check returns nothing and throws on the first rule that fails. Pure; safe from any thread.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maps/model/import_request.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/mif_metadata.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// Argument errors for a request that is incomplete or inconsistent, in a fixed order, before any file is
// read; an invalid encounter environment profile is invalid data.
void ValidateRequest(const VuldoNormalizedMapImportRequestV02& request);
// Argument errors for an unknown policy or a special-wall rule without an exact cell, one cardinal approach
// and a half turn.
void ValidateTransitionRule(const VuldoNormalizedTransitionRule& rule);

// 64 characters, each a hex digit of either case; nothing is trimmed.
bool IsSha256(std::string_view value);
std::string Sha256FileLower(const std::filesystem::path& path);
std::string Sha256BytesLower(std::span<const std::uint8_t> bytes);
// File-not-found "Required source is missing." naming `source_id` when there is no file at `path`.
void RequireHash(const std::filesystem::path& path, std::string_view expected, std::string_view source_id);
void RequireHash(std::span<const std::uint8_t> bytes, std::string_view expected, std::string_view source_id);
// Invalid data "Source hash mismatch for ID: expected E, actual A." unless the digests are equal ignoring
// case.
void RequireHashValue(std::string_view actual, std::string_view expected, std::string_view source_id);

// Invalid data for a header tag other than "MHDR", a map size below 1, a level count that the source kind
// does not allow, and parse errors.
void ValidateMif(const MifMetadata& mif, std::string_view source_kind,
                 bool allow_implicit_single_level_as_concrete_location);
// Upper case, with ".INF" appended unless it ends so: start.inf and Start both give START.INF.
std::string NormalizeInfoName(std::string_view file_name);
// Invalid data "Required per-level INF sources are missing: " and the names, sorted ignoring case.
void RequireReferencedInfoCoverage(const MifMetadata& mif, const std::vector<InfMetadata>& info_metadata);
// One trailing separator removed from a path longer than its root.
std::string TrimEndingDirectorySeparatorCompat(std::string_view path);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
