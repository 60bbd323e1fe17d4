/*
 * Passes small in-memory packages to Resolver::Resolve, with an optional enabled set and an
 * optional preferred order, and checks which mods stay active, which are rejected and what is
 * reported. Mod turns a ModSpec into a package, while Ids and Codes flatten the result so that its
 * order can be compared along with its content. A change in the order of the resolver's checks can
 * therefore fail a test even when the same mods survive. The tests share no state and read no mod
 * files.
 */
#include "mods/load_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace vuldo {
namespace {

namespace Resolver = VuldoModLoadOrderResolverV01;
using ::testing::ElementsAre;

// Tests fill this by position, so moving a field changes what they mean: in {"zzz", "1.0.0", {},
// {"aaa"}} the fourth item is Conflicts. The defaults let a test stop at the last field it needs.
struct ModSpec {
  std::string Id;
  std::string Version = "1.0.0";
  std::vector<VuldoModDependencyV01> Dependencies = {};
  std::vector<std::string> Conflicts = {};
  std::vector<std::string> LoadAfter = {};
  std::vector<std::string> LoadBefore = {};
};

VuldoLoadedModPackageV01 Mod(ModSpec spec) {
  VuldoLoadedModPackageV01 package;
  package.Manifest.Id = spec.Id;
  package.Manifest.Name = spec.Id;
  package.Manifest.Version = spec.Version;
  package.Manifest.Dependencies = spec.Dependencies;
  package.Manifest.Conflicts = spec.Conflicts;
  package.Manifest.LoadAfter = spec.LoadAfter;
  package.Manifest.LoadBefore = spec.LoadBefore;
  package.SourcePath = "mods/" + spec.Id;
  return package;
}

std::vector<std::string> Ids(const std::vector<VuldoLoadedModPackageV01>& packages) {
  std::vector<std::string> ids;
  for (const auto& package : packages) ids.push_back(package.Manifest.Id);
  return ids;
}

// Keeps the order of reporting, so callers check which mod was dropped first, as in
// "bbb:MISSING_DEPENDENCY".
std::vector<std::string> Codes(const VuldoModLoadOrderResolutionV01& resolution) {
  std::vector<std::string> codes;
  for (const auto& diagnostic : resolution.Diagnostics)
    codes.push_back(diagnostic.ModId + ":" + diagnostic.Code);
  return codes;
}

TEST(ModLoadOrder, EnablesEverythingWithoutASetAndNothingWithAnEmptyOne) {
  // Given out of order, so that the expected aaa, bbb can only come from sorting by id.
  const std::vector mods = {Mod({"bbb"}), Mod({"aaa"})};
  const auto all = Resolver::Resolve(mods, std::nullopt, std::nullopt);
  EXPECT_THAT(Ids(all.ActiveMods), ElementsAre("aaa", "bbb"));
  const auto none = Resolver::Resolve(mods, IgnoreCaseSet{}, std::nullopt);
  // A mod that is merely not enabled is neither rejected nor an error.
  EXPECT_TRUE(none.ActiveMods.empty());
  EXPECT_TRUE(none.RejectedMods.empty());
  EXPECT_FALSE(none.HasErrors());
}

TEST(ModLoadOrder, RejectsInvalidAndRepeatedPackagesKeepingTheFirst) {
  auto invalid = Mod({"broken"});
  invalid.Diagnostics.push_back({"MISSING_NAME", "ERROR", "broken", "Mod name is required."});
  auto folder = Mod({"same"});
  auto archive = Mod({"same"});
  archive.SourcePath = "mods/same.vulpak";
  archive.IsArchive = true;

  // The set's spelling differs from the ids in case and must still enable them. The archive comes
  // after the folder, so it is the one refused.
  const auto resolution =
      Resolver::Resolve({invalid, folder, archive}, IgnoreCaseSet{"BROKEN", "Same"}, std::nullopt);
  EXPECT_THAT(Ids(resolution.ActiveMods), ElementsAre("same"));
  EXPECT_FALSE(resolution.ActiveMods[0].IsArchive);
  EXPECT_EQ(resolution.RejectedMods.size(), 2u);
  // The package's own diagnostic is passed on unchanged, and the duplicate message names the path
  // of the later package.
  EXPECT_THAT(resolution.Diagnostics,
              ElementsAre(invalid.Diagnostics[0],
                          VuldoModDiagnosticV01{"DUPLICATE_MOD_ID", "ERROR", "same",
                                                "Duplicate mod id 'same' at 'mods/same.vulpak'."}));
  EXPECT_TRUE(resolution.HasErrors());
}

TEST(ModLoadOrder, DropsModsWhoseDependenciesAreMissingOrOutOfRange) {
  // bbb is present but not enabled, which counts as missing. The dependency gives no minimum, so
  // the message shows 0.0.0.
  const auto missing =
      Resolver::Resolve({Mod({"aaa", "1.0.0", {{"bbb"}}}), Mod({"bbb"})}, IgnoreCaseSet{"aaa"}, std::nullopt);
  EXPECT_THAT(missing.Diagnostics, ElementsAre(VuldoModDiagnosticV01{
                                       "MISSING_DEPENDENCY", "ERROR", "aaa",
                                       "Mod 'aaa' requires missing/disabled dependency 'bbb' (>= 0.0.0)."}));

  // The snapshot visits aaa before bbb, so aaa goes only in the second round.
  const auto chain = Resolver::Resolve(
      {Mod({"aaa", "1.0.0", {{"bbb"}}}), Mod({"bbb", "1.0.0", {{"ccc", "1.0"}}}), Mod({"ddd"})}, std::nullopt,
      std::nullopt);
  EXPECT_THAT(Codes(chain), ElementsAre("bbb:MISSING_DEPENDENCY", "aaa:MISSING_DEPENDENCY"));
  EXPECT_EQ(chain.Diagnostics[0].Message, "Mod 'bbb' requires missing/disabled dependency 'ccc' (>= 1.0).");
  // Rejected mods are listed in the order of their removal, not by id.
  EXPECT_THAT(Ids(chain.RejectedMods), ElementsAre("bbb", "aaa"));
  EXPECT_THAT(Ids(chain.ActiveMods), ElementsAre("ddd"));

  // An empty Message marks a pair that must load. A pre-release sorts below its release, so
  // 2.0.0-rc fails a minimum of 2.0.0. The maximum is inclusive, a blank maximum sets no bound,
  // and the minimum "x" does not keep 1.0.0 out.
  const struct {
    VuldoModDependencyV01 Dependency;
    std::string Version;
    std::string Message;
  } bounds[] = {
      {{"bbb", "2.0.0"}, "1.5.0", "Mod 'aaa' requires 'bbb' >= 2.0.0, found 1.5.0."},
      {{"bbb", "2.0.0"}, "2.0.0-rc", "Mod 'aaa' requires 'bbb' >= 2.0.0, found 2.0.0-rc."},
      {{"bbb", "1.0.0", "1.4.9"}, "1.5.0", "Mod 'aaa' requires 'bbb' <= 1.4.9, found 1.5.0."},
      {{"bbb", "1.0.0", "1.5.0"}, "1.5.0", ""},
      {{"bbb", "1.0.0", " "}, "9.0.0", ""},
      {{"bbb", "x"}, "1.0.0", ""},
  };
  for (const auto& c : bounds) {
    SCOPED_TRACE(c.Version);
    const auto resolution = Resolver::Resolve(
        {Mod({"aaa", "1.0.0", {c.Dependency}}), Mod({"bbb", c.Version})}, std::nullopt, std::nullopt);
    if (c.Message.empty()) {
      // The dependency loads first, although aaa precedes bbb by id.
      EXPECT_THAT(Ids(resolution.ActiveMods), ElementsAre("bbb", "aaa"));
    } else {
      EXPECT_THAT(resolution.Diagnostics, ElementsAre(VuldoModDiagnosticV01{"DEPENDENCY_VERSION_MISMATCH",
                                                                            "ERROR", "aaa", c.Message}));
    }
  }
}

TEST(ModLoadOrder, RejectsOnlyTheFirstOfTwoConflictingModsAndAlwaysASelfConflict) {
  const auto pair = Resolver::Resolve({Mod({"zzz", "1.0.0", {}, {"aaa"}}), Mod({"aaa", "1.0.0", {}, {"zzz"}}),
                                       Mod({"self", "1.0.0", {}, {"SELF"}})},
                                      std::nullopt, std::nullopt);
  // aaa is visited first and dropped, so zzz no longer has an active opponent and stays. The self
  // conflict matches although its case differs.
  EXPECT_THAT(Codes(pair), ElementsAre("aaa:CONFLICT_DETECTED", "self:CONFLICT_DETECTED"));
  EXPECT_EQ(pair.Diagnostics[0].Message, "Mod 'aaa' conflicts with active mod 'zzz'.");
  EXPECT_THAT(Ids(pair.ActiveMods), ElementsAre("zzz"));
}

TEST(ModLoadOrder, OrdersByConstraintsThenThePlayersOrderThenId) {
  const std::vector mods = {Mod({"ccc"}), Mod({"aaa"}), Mod({"bbb"}), Mod({"ddd"})};
  // Names match in any case, and the first mention counts: the later "ccc" does not move that mod
  // behind aaa. The unlisted bbb and ddd follow by id.
  const auto preferred = Resolver::Resolve(mods, std::nullopt, std::vector<std::string>{"CCC", "aaa", "ccc"});
  EXPECT_THAT(Ids(preferred.ActiveMods), ElementsAre("ccc", "aaa", "bbb", "ddd"));

  // The constraints form one chain: aaa before bbb, ddd after bbb, and ccc after its dependency
  // ddd. That leaves a single valid order, which overrides the preferred bbb, ccc, ddd.
  const std::vector constrained = {Mod({"aaa", "1.0.0", {}, {}, {}, {"bbb"}}), Mod({"bbb"}),
                                   Mod({"ccc", "1.0.0", {{"ddd"}}}), Mod({"ddd", "1.0.0", {}, {}, {"bbb"}})};
  const auto resolution =
      Resolver::Resolve(constrained, std::nullopt, std::vector<std::string>{"bbb", "ccc", "ddd"});
  EXPECT_THAT(Ids(resolution.ActiveMods), ElementsAre("aaa", "bbb", "ddd", "ccc"));

  // The order does not depend on the order of discovery.
  std::vector shuffled(constrained.rbegin(), constrained.rend());
  EXPECT_EQ(Ids(Resolver::Resolve(shuffled, std::nullopt, std::vector<std::string>{"bbb", "ccc", "ddd"})
                    .ActiveMods),
            Ids(resolution.ActiveMods));
}

TEST(ModLoadOrder, RejectsACycleAndEveryModThatMustFollowIt) {
  const auto resolution =
      Resolver::Resolve({Mod({"bbb", "1.0.0", {}, {}, {"aaa"}}), Mod({"aaa", "1.0.0", {}, {}, {"bbb"}}),
                         Mod({"ccc", "1.0.0", {{"aaa"}}}), Mod({"ddd"})},
                        std::nullopt, std::nullopt);
  // aaa and bbb each load after the other. ccc is outside the loop but depends on aaa, so it can
  // never be placed and gets the same code; ddd is unaffected.
  EXPECT_THAT(Codes(resolution),
              ElementsAre("aaa:DEPENDENCY_CYCLE", "bbb:DEPENDENCY_CYCLE", "ccc:DEPENDENCY_CYCLE"));
  EXPECT_EQ(resolution.Diagnostics[0].Message,
            "Mod 'aaa' participates in a dependency/load-order cycle and was rejected.");
  EXPECT_THAT(Ids(resolution.ActiveMods), ElementsAre("ddd"));
  EXPECT_THAT(Ids(resolution.RejectedMods), ElementsAre("aaa", "bbb", "ccc"));
}

}  // namespace
}  // namespace vuldo
