/*
 * Covers a catalog that finds texture bindings by reference id or by texture identity, and its
 * refusal of entries that contradict each other. Tests assign Bindings directly, and the index
 * over them is built by the first lookup or by RebuildIndex, which is where conflicts come to
 * light. TryResolve returns the entry or null, while ResolveRequired returns its material or
 * raises an error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/presentation/binding_catalog.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Entry = StartingDungeonClassicOriginalBindingEntry;

// Makes a complete entry with a material of its own, so two entries differ in material unless a
// test shares one. The file name is the identity up to '#': "WALLA.SET#frame:0" gives "WALLA.SET",
// and an identity without '#' is taken whole.
Entry Binding(std::string id, std::string identity, std::vector<std::string> references) {
  Entry entry;
  entry.BindingId = std::move(id);
  entry.OriginalTextureIdentifier = std::move(identity);
  entry.OriginalFilename =
      entry.OriginalTextureIdentifier.substr(0, entry.OriginalTextureIdentifier.find('#'));
  entry.SourceManifestId = "texture-v2-0000000000000001";
  entry.SourceSha256 = std::string(64, 'a');
  entry.PaletteIdentity = "PAL.COL";
  entry.ExpectedWidth = 64;
  entry.ExpectedHeight = 64;
  entry.AlphaTreatment = "OPAQUE";
  entry.WrapMode = "Repeat";
  entry.StableReferenceIds = std::move(references);
  entry.Material = std::make_shared<engine::Material>(
      std::make_shared<engine::Shader>(engine::ShaderDescription{"S", "v", "f"}));
  return entry;
}

TEST(StartingDungeonBindingCatalog, ResolvesReferencesCaseSensitivelyAndIdentitiesIgnoringCase) {
  StartingDungeonClassicOriginalBindingCatalog catalog;
  // R1 is listed twice within one entry, which is allowed; a repeated reference is an error only
  // between two entries.
  catalog.Bindings = {Binding("B1", "WALLA.SET#frame:0", {"R1", "R1"}),
                      Binding("B2", "FLOORB.SET#frame:1", {"R2"})};
  ASSERT_NE(catalog.TryResolve("R1"), nullptr);
  EXPECT_EQ(catalog.TryResolve("R1")->BindingId, "B1");
  // The binding id works as a reference although the entry's own list does not contain it.
  EXPECT_EQ(catalog.TryResolve("B2")->BindingId, "B2");
  EXPECT_EQ(catalog.TryResolve("r1"), nullptr);
  ASSERT_NE(catalog.TryResolveTextureIdentity("walla.set#FRAME:0"), nullptr);
  EXPECT_EQ(catalog.TryResolveTextureIdentity("walla.set#FRAME:0")->BindingId, "B1");
  // Compares pointers, so the entry's own material has to come back and not a copy.
  EXPECT_EQ(catalog.ResolveRequired("R2"), catalog.Bindings[1].Material);
}

TEST(StartingDungeonBindingCatalog, RefusesAReferenceOfTwoEntriesAtTheFirstLookupAndAgainAfter) {
  // In the second case B2 lists "B1", which is already taken as the other entry's binding id, so
  // ids and references share one set of keys.
  const struct {
    const char* Name;
    std::vector<Entry> Bindings;
    std::string Key;
  } cases[] = {
      {"shared id", {Binding("B1", "A.IMG#frame:0", {"R"}), Binding("B2", "B.IMG#frame:0", {"R"})}, "R"},
      {"binding id as reference",
       {Binding("B1", "A.IMG#frame:0", {}), Binding("B2", "B.IMG#frame:0", {"B1"})},
       "B1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    StartingDungeonClassicOriginalBindingCatalog catalog;
    catalog.Bindings = c.Bindings;
    // The key "other" belongs to no entry, yet the lookup fails because the index cannot be built.
    // Trying again shows that a failed build is not mistaken for a finished one.
    for (int attempt = 0; attempt < 2; ++attempt)
      EXPECT_VULDO_ERROR(catalog.TryResolve("other"), ErrorKind::InvalidOperation,
                         "Duplicate CLASSIC_ORIGINAL binding reference '" + c.Key + "'.");
  }
}

TEST(StartingDungeonBindingCatalog, AnIdentityTreatedTwoWaysResolvesOnlyByReference) {
  StartingDungeonClassicOriginalBindingCatalog catalog;
  Entry clamp = Binding("B2", "GATE.IMG#frame:0", {"R2"});
  clamp.WrapMode = "Clamp";
  catalog.Bindings = {Binding("B1", "GATE.IMG#frame:0", {"R1"}), clamp};
  // Shares one material between both entries, so that the wrap mode is what sets their treatment
  // of the texture apart.
  catalog.Bindings[1].Material = catalog.Bindings[0].Material;
  // Neither treatment is picked over the other: the identity gives null and raises no error, and
  // the references still lead to their own entries.
  EXPECT_EQ(catalog.TryResolveTextureIdentity("GATE.IMG#frame:0"), nullptr);
  EXPECT_EQ(catalog.TryResolve("R1")->BindingId, "B1");
  EXPECT_EQ(catalog.TryResolve("R2")->BindingId, "B2");
}

TEST(StartingDungeonBindingCatalog, RefusesOneIdentityOfTwoSourcesAndABindingWithoutMaterial) {
  StartingDungeonClassicOriginalBindingCatalog catalog;
  Entry other_frame = Binding("B2", "GATE.IMG#frame:0", {"R2"});
  // A different frame under one identity is a conflict about the source itself, not its treatment,
  // so the index is refused instead of leaving the identity unresolved.
  other_frame.FrameIndex = 1;
  catalog.Bindings = {Binding("B1", "GATE.IMG#frame:0", {"R1"}), other_frame};
  EXPECT_VULDO_ERROR(catalog.RebuildIndex(), ErrorKind::InvalidOperation,
                     "Ambiguous CLASSIC_ORIGINAL source texture authority 'GATE.IMG#frame:0'.");

  catalog.Bindings = {Binding("B1", "GATE.IMG#frame:0", {"R1"})};
  catalog.Bindings[0].Material.reset();
  // A missing material does not stop the index from being built, and TryResolve still finds the
  // entry. The error comes when ResolveRequired has to return the material.
  catalog.RebuildIndex();
  EXPECT_NE(catalog.TryResolve("R1"), nullptr);
  EXPECT_VULDO_ERROR(catalog.ResolveRequired("R1"), ErrorKind::InvalidOperation,
                     "CLASSIC_ORIGINAL binding is missing for 'R1'.");
  // An unknown reference gives the same message as a known one without material, so the text alone
  // does not tell the two apart.
  EXPECT_VULDO_ERROR(catalog.ResolveRequired("R9"), ErrorKind::InvalidOperation,
                     "CLASSIC_ORIGINAL binding is missing for 'R9'.");
}

}  // namespace
}  // namespace vuldo
