/*
 * Turns a template flat that carries only an index into a concrete binding, by finding that index
 * in the flat table of the INF given at run time and classifying the entry through the registry.
 * The checks run in a fixed order (binding state, single match, settled classification), so the
 * result is built only from an entry that passed all three.
 */
#include "maps/model/template_population.h"

#include "base/error.h"
#include "base/text/case.h"
#include "maps/model/population_source_registry.h"
#include "source/maps/inf_metadata.h"

namespace vuldo::VuldoTemplatePopulationResolverV01 {

VuldoResolvedTemplatePopulationBindingV01 Resolve(const VuldoTemplatePopulationBindingV01& binding,
                                                  const InfMetadata& runtime_inf) {
  RequireOperation(binding.BindingState == DynamicInfContextBinding,
                   "Template population binding is not in the dynamic INF context state.");
  const FlatEntryMetadata* entry = nullptr;
  int found = 0;
  // The scan goes on after a match, so an index listed twice gives `found` 2 and fails just as a
  // missing one does with 0. Once that check passes, `entry` is set.
  for (const auto& flat : runtime_inf.FlatEntries) {
    if (flat.Index != binding.SourceFlatIndex) continue;
    entry = &flat;
    ++found;
  }
  RequireData(found == 1, "Runtime INF {} must own exactly one flat entry {}; observed {}.",
              runtime_inf.Filename, binding.SourceFlatIndex, found);
  const auto source = VuldoPopulationSourceRegistryV02::Resolve(entry->Filename, entry->ItemId);
  RequireData(source.Kind != VuldoPopulationAnchorKindV02::UnresolvedBlocking,
              "Runtime INF {} flat {} is unresolved: {}", runtime_inf.Filename, binding.SourceFlatIndex,
              source.Authority);
  const std::string inf = ToUpper(runtime_inf.Filename);
  // The registry was given the file name as the INF spells it; only the result carries upper case.
  return {binding.BindingId,
          binding.LevelId,
          binding.X,
          binding.Y,
          binding.SourceFlatIndex,
          inf,
          ToUpper(entry->Filename),
          entry->ItemId,
          source.Kind,
          source.SemanticRole,
          source.ActorTemplateId,
          source.EntityTemplateId,
          source.ImportDisposition,
          binding.Authority + "; runtime context " + inf + " exact flat-table entry; " + source.Authority};
}

}  // namespace vuldo::VuldoTemplatePopulationResolverV01
