/*
 * Pins down the digests that identify a report. Each input is reduced to a projection, written as
 * compact JSON and hashed under a component name; the table of component digests is then hashed
 * for the total. The tests fix the exact JSON text and the set of names, then change one input at
 * a time to see which digests move. Fields left out of a projection must move neither their
 * component nor the total, and a change in the text, names or order of what is kept gives
 * different digests.
 */
#include "tools/probe/report_fingerprint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "source/maps/mif_layer_grid.h"

namespace vuldo {
namespace {

namespace Builder = VuldoReportFingerprintBuilder;

// A complete set of builder inputs with usable defaults. Tests copy it and alter one member, so
// any difference in a digest comes from that member.
struct Inputs {
  FileMetadata StartMif{"START.MIF", "loose", true, 10, "AB", std::nullopt, std::nullopt};
  // The grid is 64 by 64, hence 4096 words. The last value is the member that the fingerprint form
  // of the JSON leaves out.
  std::vector<MifLayerGridSummaryMetadata> LayerGrids{{0, "FLOR", 64, 64, 4096, "CD", 0}};
  std::vector<VuldoTextureFileMetadata> Textures;
  std::vector<VuldoPaletteFileMetadata> Palettes;
  std::vector<VuldoTextureResolutionSummaryMetadata> Resolutions;
  std::vector<VuldoMaterialBindingSummaryMetadata> Bindings;
  std::optional<VuldoExecutableMetadata> Executable;
  std::optional<QdaMetadata> Qda;

  Inputs() {
    VuldoTextureFileMetadata wall;
    wall.Filename = "WALLB.SET";
    wall.Extension = "SET";
    wall.File = {"WALLB.SET", "loose", true, 4096, "EF", std::nullopt, std::nullopt};
    wall.Compression = "None";
    wall.Parser = "SET probe";
    wall.Notes = {"a note"};
    // The copy differs from the first texture in Filename alone and keeps its File record. That
    // one difference is enough for the reordering check to notice a swap.
    VuldoTextureFileMetadata door = wall;
    door.Filename = "DOOR.SET";
    Textures = {wall, door};
  }

  VuldoReportFingerprintMetadata Build() const {
    // Fills the list parameters these tests do not vary. The lists have no elements, so their
    // element type plays no part in the results.
    const std::vector<int> none;
    return Builder::Build(StartMif, {}, {}, LayerGrids, none, none, none, none, none, none, none, none, none,
                          none, none, {}, Textures, Palettes, Resolutions, Bindings, Executable, Qda);
  }
};

TEST(ReportFingerprint, DigestsCompactJsonWithUnchangedNamesAndNulls) {
  EXPECT_EQ(Builder::StableHash(FileMetadata::Missing("A\"<")),
            Sha256Hex(R"({"RelativePath":"A\u0022\u003C","Source":"missing","Exists":false,"Length":0,)"
                      R"("Sha256":null,"ArchiveOffset":null,"Compressed":null})"));
  // The seventh value of the record does not appear in the text, so it cannot influence a
  // fingerprint.
  EXPECT_EQ(json::Write(MifLayerGridSummaryMetadata{0, "FLOR", 1, 1, 1, "CD", 0}, json::Fingerprint),
            R"({"LevelIndex":0,"LayerTag":"FLOR","Width":1,"Height":1,"WordCount":1,"DecodedSha256":"CD"})");
  // Only path, length and hash are kept for the start file. Whether it came from a loose file or
  // an archive does not count.
  EXPECT_EQ(Builder::DigestStartMif(Inputs().StartMif),
            Sha256Hex(R"({"RelativePath":"START.MIF","Length":10,"Sha256":"AB"})"));
}

TEST(ReportFingerprint, HoldsTheTwentyTwoComponents) {
  const Inputs inputs;
  const VuldoReportFingerprintMetadata fingerprint = inputs.Build();
  EXPECT_EQ(fingerprint.Scheme, "vuldo-report-summary-v6");
  ASSERT_EQ(fingerprint.ComponentSha256.size(), 22U);
  EXPECT_EQ(fingerprint.ComponentSha256.begin()->first, "AssetAvailabilitySummaries");
  // An absent optional input is hashed as the text null, and an empty list as [], so its component
  // keeps its place in the table.
  EXPECT_EQ(fingerprint.ComponentSha256.at("Executable"), Sha256Hex("null"));
  EXPECT_EQ(fingerprint.ComponentSha256.at("Qda"), Sha256Hex("null"));
  EXPECT_EQ(fingerprint.ComponentSha256.at("PaletteMetadata"), Sha256Hex("[]"));
  // The total covers the component table and can be recomputed from it alone. The table is a
  // sorted map, so the order in which components were added cannot matter.
  EXPECT_EQ(fingerprint.Sha256, Builder::StableHash(fingerprint.ComponentSha256));
  EXPECT_EQ(fingerprint.Sha256.size(), 64U);
  EXPECT_EQ(fingerprint.Sha256, ToUpper(fingerprint.Sha256));

  // First one component is missing, then Other takes its place and the count is 22 again. Both
  // must throw, so checking the size alone would not be enough; the names have to match.
  std::map<std::string, std::string> short_table = fingerprint.ComponentSha256;
  short_table.erase("Qda");
  EXPECT_THROW(Builder::Assemble(short_table), Error);
  short_table["Other"] = "00";
  EXPECT_THROW(Builder::Assemble(short_table), Error);
}

TEST(ReportFingerprint, ChangesOnlyWithWhatTheProjectionsKeep) {
  const Inputs base;
  const VuldoReportFingerprintMetadata reference = base.Build();
  // Lists the components whose digest differs from the reference, in name order, followed by total
  // if the overall digest moved. Using at makes an unknown component name throw instead of passing
  // unnoticed.
  const auto changed = [&reference](const Inputs& inputs) {
    std::vector<std::string> names;
    const VuldoReportFingerprintMetadata fingerprint = inputs.Build();
    for (const auto& [name, digest] : fingerprint.ComponentSha256) {
      if (reference.ComponentSha256.at(name) != digest) names.push_back(name);
    }
    if (fingerprint.Sha256 != reference.Sha256) names.emplace_back("total");
    return names;
  };
  using Names = std::vector<std::string>;

  // Notes, parser text and data boundary are descriptions, so editing them must leave every digest
  // alone.
  Inputs quiet = base;
  quiet.Textures[0].Notes.push_back("another");
  quiet.Textures[0].Parser = "other";
  quiet.Textures[0].DataBoundary = "other";
  quiet.Bindings = {};
  EXPECT_EQ(changed(quiet), Names{});

  Inputs exists = base;
  exists.Textures[0].File.Exists = false;
  EXPECT_EQ(changed(exists), (Names{"TextureMetadata", "total"}));
  Inputs compression = base;
  compression.Textures[0].Compression = "Type08";
  EXPECT_EQ(changed(compression), (Names{"TextureMetadata", "total"}));
  // The order of a list is part of its digest: the same two textures swapped count as a change.
  Inputs reordered = base;
  std::swap(reordered.Textures[0], reordered.Textures[1]);
  EXPECT_EQ(changed(reordered), (Names{"TextureMetadata", "total"}));

  Inputs binding = base;
  binding.Bindings.resize(1);
  binding.Bindings[0].Bindings.push_back({.Key = "k", .Note = "note"});
  // Copied from binding and not from base, so the two sets differ only in note and boundary.
  // Adding the binding moves its component, while rewording the note leaves the whole fingerprint
  // equal.
  Inputs binding_note = binding;
  binding_note.Bindings[0].Bindings[0].Note = "other note";
  binding_note.Bindings[0].DataBoundary = "other";
  EXPECT_EQ(changed(binding), (Names{"MaterialBindingSummaries", "total"}));
  EXPECT_EQ(binding.Build(), binding_note.Build());
  Inputs resolution = base;
  resolution.Resolutions.resize(1);
  resolution.Resolutions[0].Resolutions.push_back({.Filename = "WALLB.SET", .Notes = {"note"}});
  // The same pair of checks for resolutions, whose notes are a list instead of a single text.
  Inputs resolution_note = resolution;
  resolution_note.Resolutions[0].Resolutions[0].Notes = {"other note"};
  resolution_note.Resolutions[0].DataBoundary = "other";
  EXPECT_EQ(changed(resolution), (Names{"TextureResolutionSummaries", "total"}));
  EXPECT_EQ(resolution.Build(), resolution_note.Build());

  Inputs executable = base;
  // An executable record for a missing file still differs from having no record, so the component
  // changes from the digest of null.
  executable.Executable = VuldoExecutableMetadata{FileMetadata::Missing("KVD.EXE"), "boundary"};
  EXPECT_EQ(changed(executable), (Names{"Executable", "total"}));
  // File fields and unpacking results are flattened into one object. Results that were never
  // obtained are written as null, not as false, which would be a different digest.
  EXPECT_EQ(
      executable.Build().ComponentSha256.at("Executable"),
      Sha256Hex(R"({"RelativePath":"KVD.EXE","Exists":false,"Length":0,"Sha256":null,"HasMzSignature":null,)"
                R"("ImageSizeMatchesFileLength":null,"ReadyForCleanPkliteUnpack":null,"Succeeded":null,)"
                R"("CandidateOffsetsTried":null})"));
}

TEST(ReportFingerprint, ProjectsLayerReferencesAndInfFiles) {
  LayerReferenceMetadata reference;
  reference.LayerTag = "MAP1";
  // The projection keeps just the texture ids, in list order.
  reference.Textures.resize(2);
  reference.Textures[0].TextureId = 7;
  reference.Textures[1].TextureId = 9;
  const LayerReferenceFingerprintProjection plain = ProjectForFingerprint(reference);
  EXPECT_EQ(plain.TextureIds, (std::vector<std::int32_t>{7, 9}));
  EXPECT_FALSE(plain.FlatIndex);
  // Flat must be given a value before its member is written, because access through an empty
  // optional is undefined.
  reference.Flat = FlatReferenceMetadata{};
  reference.Flat->FlatIndex = 3;
  EXPECT_EQ(ProjectForFingerprint(reference).FlatIndex, 3);

  InfMetadata inf;
  inf.SoundFilenames = {{1, "A.VOC"}, {4, "B.VOC"}};
  // Two sounds numbered 1 and 4 count as two; the gap in the numbering adds nothing.
  EXPECT_EQ(ProjectForFingerprint(inf).Count, 2);
}

}  // namespace
}  // namespace vuldo
