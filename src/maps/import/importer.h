// The one producer of normalized map packages: a classic map, stored or composed, read from the player's
// folder or through a validated source session, verified, parsed and built into a package.
//
// Every entry point runs the same import over a small file-reading interface. The folder form opens and
// hashes the whole archive on every call, so the game imports through its session. Stateless: any number of
// imports may run at once, on any thread.
#pragma once

#include <memory>

#include "maps/import/prepared_import.h"
#include "maps/model/import_request.h"
#include "maps/model/package.h"
#include "source/archive/source_session.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// Reads through a file provider opened on the request's folder.
VuldoNormalizedMapPackage Import(const VuldoNormalizedMapImportRequestV02& request);
// Argument-null "sourceSession" without a session.
VuldoNormalizedMapPackage ImportFromSession(const VuldoNormalizedMapImportRequestV02& request,
                                            const IVuldoSourceSession* source_session);
// As `ImportFromSession`, with dry chasms built without the source's dry-chasm collision layer: the package
// whose digest older saves recorded.
VuldoNormalizedMapPackage ImportPreDryShaftPackageForFingerprint(
    const VuldoNormalizedMapImportRequestV02& request, const IVuldoSourceSession* source_session);
// Argument-null "prepared" without a prepared import.
VuldoNormalizedMapPackage ImportPreparedLayers(const VuldoNormalizedMapImportRequestV02& request,
                                               const VuldoPreparedMapImportV01* prepared);
// Argument-null "prepared", then "sourceSession".
VuldoNormalizedMapPackage ImportPreparedLayersFromSession(const VuldoNormalizedMapImportRequestV02& request,
                                                          const VuldoPreparedMapImportV01* prepared,
                                                          const IVuldoSourceSession* source_session);

// The request with the digests of GLOBAL.QDA, the MIF and every INF as the session reads them now. The
// importer pins no digest: callers that take the session's files as they stand fill the request with this.
// The session's errors for a missing file pass through.
VuldoNormalizedMapImportRequestV02 WithSessionDigests(VuldoNormalizedMapImportRequestV02 request,
                                                      const IVuldoSourceSession& source_session);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
