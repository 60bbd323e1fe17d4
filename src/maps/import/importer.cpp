/*
 * Runs a map import from source files to finished package. The public entry points differ only in
 * which of the session and the prepared layers they hand to ImportCore, and in the dry-chasm flag.
 * ImportCore checks the request, opens the files, verifies each file's digest before parsing it,
 * gathers the results in an ImportInputs and passes that to BuildPackage. Most steps read what
 * earlier ones stored there, so their order matters, and a failed check throws before a package
 * exists.
 */
#include "maps/import/importer.h"

#include <filesystem>
#include <limits>

#include "base/error.h"
#include "base/text/case.h"
#include "maps/import/package_builder.h"
#include "maps/import/prepared_checks.h"
#include "maps/import/request_checks.h"
#include "maps/import/source_files.h"
#include "source/archive/file_provider.h"
#include "source/maps/inf_parser.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {
namespace {

// Works on the text of the path: "." and ".." are folded away, but symbolic links are not
// resolved.
std::filesystem::path FullPath(std::string_view directory) {
  return std::filesystem::absolute(std::filesystem::path(std::string(directory))).lexically_normal();
}

// The session, when one is given, must stand for the request's folder, be validated, still match the disk and
// hold the expected archive; without one, the archive in the folder must match before the folder is opened.
std::unique_ptr<SourceFiles> OpenSourceFiles(const VuldoNormalizedMapImportRequestV02& request,
                                             const IVuldoSourceSession* source_session) {
  const std::filesystem::path directory = FullPath(request.VuldoDirectory);
  if (source_session == nullptr) {
    std::filesystem::path global_qda = FindGlobalQda(directory);
    RequireHash(global_qda, request.ExpectedGlobalQdaSha256, kGlobalQdaName);
    return FolderSourceFiles(VuldoFileProvider::Open(directory), std::move(global_qda));
  }
  // Normalizing keeps a trailing separator, so "/maps/" and "/maps" would differ if it were not
  // trimmed from both sides.
  const std::string root = TrimEndingDirectorySeparatorCompat(FullPath(source_session->RootPath()).string());
  const std::string wanted = TrimEndingDirectorySeparatorCompat(directory.string());
  // A backslash as the preferred separator marks Windows, where case in paths is ignored;
  // elsewhere the match is exact.
  const bool same =
      std::filesystem::path::preferred_separator == '\\' ? EqualsIgnoreCase(root, wanted) : root == wanted;
  RequireData(same, "RUNTIME_MAP_SOURCE_SESSION_ROOT_MISMATCH");
  RequireData(source_session->Validation().IsValid(), "RUNTIME_MAP_SOURCE_SESSION_NOT_VALIDATED");
  source_session->VerifyStillValid();
  RequireHashValue(source_session->GlobalQdaSha256(), request.ExpectedGlobalQdaSha256, kGlobalQdaName);
  return SessionSourceFiles(*source_session);
}

// At least one grid, each with as many words as cells.
void CheckLayerGrids(const std::vector<MifLayerGridMetadata>& grids) {
  RequireData(!grids.empty(), "Decoded MIF layer grid dimensions are invalid.");
  for (const MifLayerGridMetadata& grid : grids) {
    // Widened before multiplying so that the product itself cannot overflow. A grid of 65536 by
    // 65536 has 4294967296 cells, above the 32-bit limit of 2147483647, and is reported as an
    // overflow rather than as a wrong word count.
    const std::int64_t cells = std::int64_t{grid.Width} * grid.Height;
    Require(cells <= std::numeric_limits<std::int32_t>::max() &&
                cells >= std::numeric_limits<std::int32_t>::min(),
            ErrorKind::Overflow, "MAP_LAYER_GRID_SIZE_OVERFLOW");
    RequireData(cells == grid.WordCount, "Decoded MIF layer grid dimensions are invalid.");
  }
}

// Each INF of the request, read, verified and parsed in the request's order.
void ReadInfs(const VuldoNormalizedMapImportRequestV02& request, const SourceFiles& files, ImportInputs& in) {
  for (const VuldoNormalizedSourceExpectation& expectation : request.InfSources) {
    VuldoFileBlob blob = files.ReadSourceBlob(expectation.Filename);
    // The digest is checked before the parser sees the bytes.
    RequireHash(blob.View(), expectation.Sha256, expectation.Filename);
    in.InfoMetadata.push_back(InfParser::Parse(expectation.Filename, blob, files.InfKey()));
    // Moved last, because both the digest and the parser still read the blob.
    in.InfBlobs.emplace(NormalizeInfoName(expectation.Filename), std::move(blob));
  }
}

// Null carries meaning for both pointers: no prepared import means the grids are extracted from
// the MIF itself, and no session means the files come from the request's folder.
VuldoNormalizedMapPackage ImportCore(const VuldoNormalizedMapImportRequestV02& request,
                                     const VuldoPreparedMapImportV01* prepared,
                                     const IVuldoSourceSession* source_session,
                                     bool include_source_dry_chasm_layer) {
  ValidateRequest(request);
  const std::unique_ptr<SourceFiles> files = OpenSourceFiles(request, source_session);

  ImportInputs in;
  in.GlobalQdaPath = files->GlobalQdaPath();
  in.MifBlob = files->ReadSourceBlob(request.MifName);
  // A view into in.MifBlob, used again when interactions are extracted, so the blob must not be
  // moved or replaced before then.
  const std::span<const std::uint8_t> mif_bytes = in.MifBlob.View();
  RequireHash(mif_bytes, request.ExpectedMifSha256, request.MifName);
  RequireData(mif_bytes.size() >= 31, "MIF record is shorter than the minimum MHDR structure.");
  in.Mif = MifParser::Parse(in.MifBlob.RelativePath, mif_bytes);
  const bool logical = prepared != nullptr && prepared->LogicalMap.has_value();
  // With a logical map the MIF on disk is only raw material, so it is checked as a template first.
  // The map built from it replaces in.Mif and is then checked against the kind the request asked
  // for.
  ValidateMif(in.Mif, logical ? std::string_view("SOURCE_TEMPLATE") : std::string_view(request.SourceKind),
              request.AllowImplicitSingleLevelAsConcreteLocation);
  if (logical) {
    in.Mif = BuildPreparedLogicalMif(request, in.Mif, *prepared->LogicalMap);
    ValidateMif(in.Mif, request.SourceKind, request.AllowImplicitSingleLevelAsConcreteLocation);
  }

  // Declared outside the condition because the reference below may bind to it and is used until
  // the structures are built.
  std::vector<MifLayerGridMetadata> extracted;
  if (prepared == nullptr) extracted = MifLayerGridExtractor::Extract(mif_bytes);
  const std::vector<MifLayerGridMetadata>& grids = prepared != nullptr ? prepared->LayerGrids : extracted;
  CheckLayerGrids(grids);
  if (prepared != nullptr) ValidatePreparedLayers(request, in.Mif, *prepared);

  ReadInfs(request, *files, in);
  // Has to follow ReadInfs, which fills the metadata, and comes before the structure builder uses
  // it.
  RequireReferencedInfoCoverage(in.Mif, in.InfoMetadata);
  in.Structures = VuldoLevelStructureBuilder::Build(in.Mif, grids, in.InfoMetadata);

  // Overrides bring their own authority. Without them the interactions come from the MIF's
  // original bytes, even when a logical map has replaced the parsed MIF.
  if (prepared != nullptr && prepared->InteractionOverrides) {
    in.Interactions = *prepared->InteractionOverrides;
    in.InteractionAuthority = prepared->Authority;
  } else {
    in.Interactions = MifInteractionExtractor::Extract(mif_bytes);
    in.InteractionAuthority = ToUpper(request.MifName);
  }
  if (prepared != nullptr) {
    in.SupplementalSources = prepared->SupplementalSources;
    in.PreparedTransitions = prepared->TransitionOverrides;
  }
  return BuildPackage(request, in, include_source_dry_chasm_layer);
}

// ImportCore would take a null session as a request to read the folder, so the session entry
// points must reject null themselves.
void RequireSession(const IVuldoSourceSession* source_session) {
  if (source_session == nullptr) Throw(ErrorKind::ArgumentNull, "Value cannot be null.", "sourceSession");
}

// Likewise, a null here would quietly turn a prepared import into a plain one.
void RequirePrepared(const VuldoPreparedMapImportV01* prepared) {
  if (prepared == nullptr) Throw(ErrorKind::ArgumentNull, "Value cannot be null.", "prepared");
}

}  // namespace

VuldoNormalizedMapPackage Import(const VuldoNormalizedMapImportRequestV02& request) {
  return ImportCore(request, nullptr, nullptr, true);
}

VuldoNormalizedMapPackage ImportFromSession(const VuldoNormalizedMapImportRequestV02& request,
                                            const IVuldoSourceSession* source_session) {
  RequireSession(source_session);
  return ImportCore(request, nullptr, source_session, true);
}

VuldoNormalizedMapPackage ImportPreDryShaftPackageForFingerprint(
    const VuldoNormalizedMapImportRequestV02& request, const IVuldoSourceSession* source_session) {
  RequireSession(source_session);
  // The false flag is the only difference from ImportFromSession; ImportCore just hands it on to
  // BuildPackage.
  return ImportCore(request, nullptr, source_session, false);
}

VuldoNormalizedMapPackage ImportPreparedLayers(const VuldoNormalizedMapImportRequestV02& request,
                                               const VuldoPreparedMapImportV01* prepared) {
  RequirePrepared(prepared);
  return ImportCore(request, prepared, nullptr, true);
}

VuldoNormalizedMapPackage ImportPreparedLayersFromSession(const VuldoNormalizedMapImportRequestV02& request,
                                                          const VuldoPreparedMapImportV01* prepared,
                                                          const IVuldoSourceSession* source_session) {
  RequirePrepared(prepared);
  RequireSession(source_session);
  return ImportCore(request, prepared, source_session, true);
}

// Replaces the expected digests of the archive, the MIF and each INF with those of the session's
// current content. The request is taken by value, so the caller's copy keeps its own digests.
VuldoNormalizedMapImportRequestV02 WithSessionDigests(VuldoNormalizedMapImportRequestV02 request,
                                                      const IVuldoSourceSession& source_session) {
  request.ExpectedGlobalQdaSha256 = ToLower(source_session.GlobalQdaSha256());
  request.ExpectedMifSha256 = Sha256BytesLower(source_session.Open(request.MifName).Memory);
  // Iterates by reference so that the new digests land in the request being returned.
  for (VuldoNormalizedSourceExpectation& expectation : request.InfSources) {
    expectation.Sha256 = Sha256BytesLower(source_session.Open(expectation.Filename).Memory);
  }
  return request;
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
