/*
 * Parses the JSON text, refuses a document that is just null, and fills a registry from the tree
 * through the fields listed with `VULDO_FIELDS`.
 */
#include "population/encounters/encounter_registry.h"

#include "base/error.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"

namespace vuldo::VuldoSourceEncounterRegistryDocumentV02 {

VuldoSourceEncounterRegistryV02 Read(std::string_view json_text) {
  const json::Value tree = json::Parse(json_text);
  RequireData(!tree.IsNull(), "ENCOUNTER_REGISTRY_DOCUMENT_EMPTY");
  return json::FromTree<VuldoSourceEncounterRegistryV02>(tree);
}

}  // namespace vuldo::VuldoSourceEncounterRegistryDocumentV02
