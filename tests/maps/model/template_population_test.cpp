/*
 * Shows how a population binding from a template, which holds just a raw flat index, gets its
 * meaning once the INF file in use at run time is known. The resolver checks the binding's state,
 * finds the one flat entry with that index, and passes the entry's asset and entity index to the
 * population source registry. A failure at any of these steps raises an error, so no half-resolved
 * binding is returned.
 */
#include "maps/model/template_population.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/model/provenance_texts.h"
#include "source/maps/inf_metadata.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Resolver = VuldoTemplatePopulationResolverV01;
using ::testing::EndsWith;

// Only the flat index varies between the bindings. The state set here is the one the resolver
// accepts.
VuldoTemplatePopulationBindingV01 Binding(std::int32_t flat) {
  return {"M:L000:template-population:map1:03:04:flat:" + std::to_string(flat),
          "M:L000",
          3,
          4,
          "MAP1",
          "0x8002",
          flat,
          "DYNAMIC_INF_CONTEXT_BINDING",
          "SELECTED_LOCATION_OR_GENERATOR_INF_FLAT_TABLE",
          "TEMPLATE.MIF raw flat index; source template intentionally has no embedded INF context"};
}

// Flat 2 is a sound creature, 5 has no entity index, 6 gives the rat a wrong index, 7 appears
// twice, and 9 is left out on purpose.
InfMetadata Inf() {
  InfMetadata inf;
  inf.Filename = "Crypt1.inf";
  inf.FlatEntries = {
      {2, "RAT.DFA", 32}, {5, "TORCH.IMG", std::nullopt}, {6, "RAT.DFA", 40}, {7, "A.IMG"}, {7, "B.IMG"}};
  return inf;
}

TEST(TemplatePopulation, ResolvesAFlatThroughTheRuntimeInfAndTheRegistry) {
  const auto rat = Resolver::Resolve(Binding(2), Inf());
  // The result carries the file name in upper case, while the error messages below quote it as it
  // was given.
  EXPECT_EQ(rat.RuntimeInfFilename, "CRYPT1.INF");
  EXPECT_EQ(rat.SourceAssetId, "RAT.DFA");
  EXPECT_EQ(rat.OriginalEntityIndex, 32);
  EXPECT_EQ(rat.PopulationKind, VuldoPopulationAnchorKindV02::Monster);
  EXPECT_EQ(rat.ActorTemplateId, "VULDO-ACTOR-RAT-V01");
  // Each stage adds its part: the binding's own authority, then the INF entry, then the registry's
  // reason.
  EXPECT_EQ(rat.Authority, Binding(2).Authority + "; runtime context CRYPT1.INF exact flat-table entry; " +
                               std::string(MapProvenanceTexts::CreatureCrosswalk));

  const auto torch = Resolver::Resolve(Binding(5), Inf());
  EXPECT_EQ(torch.PopulationKind, VuldoPopulationAnchorKindV02::DecorativeFixture);
  EXPECT_EQ(torch.OriginalEntityIndex, std::nullopt);
}

TEST(TemplatePopulation, FailsWithoutExactlyOneEntryOrARegistryAnswer) {
  auto copied = Binding(2);
  // Flat 2 would otherwise resolve, so the state alone causes this failure.
  copied.BindingState = "RESOLVED";
  EXPECT_VULDO_ERROR(Resolver::Resolve(copied, Inf()), ErrorKind::InvalidOperation,
                     "Template population binding is not in the dynamic INF context state.");
  EXPECT_VULDO_ERROR(Resolver::Resolve(Binding(9), Inf()), ErrorKind::InvalidData,
                     "Runtime INF Crypt1.inf must own exactly one flat entry 9; observed 0.");
  EXPECT_VULDO_ERROR(Resolver::Resolve(Binding(7), Inf()), ErrorKind::InvalidData,
                     "Runtime INF Crypt1.inf must own exactly one flat entry 7; observed 2.");
  // The entry is found, but the registry expects 32 for RAT.DFA and gets 40. Its blocking answer
  // becomes an error here, with the registry's reason at the end of the message.
  EXPECT_VULDO_ERROR(
      Resolver::Resolve(Binding(6), Inf()), ErrorKind::InvalidData,
      EndsWith("Runtime INF Crypt1.inf flat 6 is unresolved: exact MIF entity/flat word joined to "
               "referenced INF flat-table entry; creature asset/entity-index mismatch"));
}

}  // namespace
}  // namespace vuldo
