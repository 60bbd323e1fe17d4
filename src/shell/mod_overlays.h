// The rules registry as the active mods patch it: each of its documents passes through the mod host's data
// patches before it is read. Races, classes, spells and artifacts are patched record by record by their
// stable id, each record keeping the members the registry needs; the equipment rules as one document.
#pragma once

#include "mods/host/host.h"
#include "rules/rpg/registry.h"

namespace vuldo {

// Reads `mods` when called; the host must outlive the overlay.
RuleDocumentOverlay RuleOverlayOf(const VuldoModRuntimeHostV01& mods);

}  // namespace vuldo
