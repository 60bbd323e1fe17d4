/*
 * Exercises the checks that run on a map import request before and while its sources are read:
 * request fields, transition rules, source digests, MIF structure, INF coverage and path trimming.
 * Two builders supply a valid request and a valid special-wall rule, and the table-driven tests
 * break one aspect of a fresh copy per case. The expected message identifies which rule fired, so
 * a case must not also trip an earlier rule. Accepted near misses sit beside the failures to pin
 * where each limit lies.
 */
#include "maps/import/request_checks.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Importer = VuldoNormalizedMapImporterV02;
using ::testing::HasSubstr;

// Has the shape of a SHA-256 in hex, 64 digits, without being the hash of particular content. The
// request checks look at shape, so no real file is needed.
const std::string kDigest(64, 'a');

// Baseline that must pass unchanged, since the failing cases rely on their edit being the only
// fault. The second digest uses capital letters, so the passing baseline also shows that
// upper-case hex is accepted.
VuldoNormalizedMapImportRequestV02 Request() {
  VuldoNormalizedMapImportRequestV02 request;
  request.VuldoDirectory = "/data";
  request.MapId = "VULDO-MAP-T";
  request.DisplayName = "T";
  request.PackageVersion = "1";
  request.MifName = "T.MIF";
  request.ExpectedMifSha256 = kDigest;
  request.ExpectedGlobalQdaSha256 = std::string(64, 'B');
  return request;
}

// A consistent special wall: the wall is at (5, 5) and its approach at (6, 5), one cell along X,
// which agrees with direction E. A full turn is 512 units, so 256 is the 180 degrees the rule
// demands. Changing a coordinate or the direction alone breaks that agreement.
VuldoNormalizedTransitionRule Wall() {
  VuldoNormalizedTransitionRule rule;
  rule.SourceAssetId = "GATE.IMG";
  rule.Kind = "DUNGEON_EXIT";
  rule.ActivationPolicy = "FORWARD_COLLISION_SPECIAL_WALL";
  rule.LevelIndex = 0;
  rule.X = 5;
  rule.Y = 5;
  rule.SourceApproachX = 6;
  rule.SourceApproachY = 5;
  rule.SourceApproachDirection = "E";
  rule.HeadingDelta512 = 256;
  return rule;
}

TEST(RequestChecks, ARequestOfItsGivenFieldsPassesAndEachRuleFailsWithItsOwnText) {
  EXPECT_NO_THROW(Importer::ValidateRequest(Request()));
  const std::string required =
      "Vuldo directory, map ID, display name, package version and MIF name are required.";
  const std::string digests = "All declared source SHA-256 values are required.";
  const std::string kind = "A supported source kind and explicit map family are required.";
  const struct {
    // Receives a fresh copy of the baseline by reference, so edits do not build up from case to
    // case.
    std::function<void(VuldoNormalizedMapImportRequestV02&)> Change;
    std::string Message;
  } cases[] = {
      {[](auto& r) { r.MapId = " "; }, required},
      {[](auto& r) { r.MifName.clear(); }, required},
      {[](auto& r) { r.ExpectedMifSha256 = std::string(63, 'a'); }, digests},
      {[](auto& r) { r.ExpectedMifSha256 = std::string(63, 'a') + "g"; }, digests},
      {[](auto& r) { r.ExpectedGlobalQdaSha256 = " " + std::string(63, 'a'); }, digests},
      {[](auto& r) {
         // The INF digest is a single character. It yields the same text as a bad MIF or global
         // digest, so supporting sources are held to the same shape rule.
         r.InfSources = {{"T.INF", "x", "SUPPORTING_TABLE"}};
       },
       digests},
      {[](auto& r) {
         // Both names normalize to START.INF, so they collide although their spelling differs.
         // Both digests are well formed, which keeps the digest rule from answering instead.
         r.InfSources = {{"start", kDigest, ""}, {"START.INF", kDigest, ""}};
       },
       "INF source expectations must be unique by normalized filename."},
      {[](auto& r) { r.TransitionCertification = " "; },
       "Classification, transition and required-transition policies are required."},
      {[](auto& r) { r.SourceKind = "fixed_map"; }, kind},
      {[](auto& r) { r.MapFamily = ""; }, kind},
      {[](auto& r) {
         // The two flags are refused only in combination: the accepted request below also turns
         // subcell preservation off, but leaves the player-start requirement alone.
         r.RequirePlayerStart = true;
         r.PreservePlayerStartSubcell = false;
       },
       "Player-start source subcells must be preserved."},
      {[](auto& r) { r.PlayerStartFacingAuthority = "a"; },
       "Player-start facing authority and certification must be supplied together."},
      {[](auto& r) { r.PlayerStartFacingCertification = "c"; },
       "Player-start facing authority and certification must be supplied together."},
      {[](auto& r) { r.PlayerStartAnchorId = " "; },
       "Player-start anchor identity must be empty or map-owned."},
      {[](auto& r) { r.PlayerStartAnchorId = "VULDO-MAP-OTHER:start"; },
       "Player-start anchor identity must be empty or map-owned."},
  };
  for (const auto& c : cases) {
    VuldoNormalizedMapImportRequestV02 request = Request();
    c.Change(request);
    EXPECT_VULDO_ERROR(Importer::ValidateRequest(request), ErrorKind::Argument, c.Message);
  }

  // Gathers values close to the refused ones. START.INF and START2.INF stay distinct after
  // normalization, authority and certification come as a pair, and the anchor begins with the
  // request's own map ID and a colon. Nothing has to follow that colon.
  VuldoNormalizedMapImportRequestV02 fine = Request();
  fine.InfSources = {{"START.INF", kDigest, ""}, {"START2.INF", std::string(64, 'F'), ""}};
  fine.PreservePlayerStartSubcell = false;
  fine.PlayerStartFacingAuthority = "a";
  fine.PlayerStartFacingCertification = "c";
  fine.PlayerStartAnchorId = "VULDO-MAP-T:";
  EXPECT_NO_THROW(Importer::ValidateRequest(fine));
}

// The cases fall into three groups with their own texts: missing or inexact metadata, a primary
// approach that is not the neighbor its direction names, and faulty additional approaches. A new
// case should start from the valid wall so that just one group applies.
TEST(RequestChecks, TransitionRulesNeedKnownPoliciesAndSpecialWallsAnExactApproach) {
  EXPECT_NO_THROW(Importer::ValidateTransitionRule(Wall()));
  const std::string exact =
      "Source special-wall transitions require exact level, cell, approach and 180-degree heading metadata.";
  const std::string cardinal = "Source special-wall transition approach must be one exact cardinal neighbor.";
  const std::string unique = "Additional source special-wall approaches must be unique cardinal neighbors.";
  const struct {
    std::function<void(VuldoNormalizedTransitionRule&)> Change;
    std::string Message;
  } cases[] = {
      {[](auto& r) { r.ActivationPolicy = "CONTACT"; },
       "Every transition rule requires a supported activation policy."},
      {[](auto& r) { r.ReciprocityPolicy = "ONE_WAY"; },
       "Every transition rule requires a supported reciprocity policy."},
      {[](auto& r) {
         // The policy has to change as well, because the baseline wall may carry additional
         // approaches. Cell (5, 4) is a proper neighbor of (5, 5), so the policy is what makes the
         // list unacceptable.
         r.ActivationPolicy = "CONTACT_INTERACT";
         r.AdditionalSourceApproaches = std::vector<VuldoSourceApproachCellV01>{{5, 4}};
       },
       "Additional source approaches require a source special-wall transition."},
      {[](auto& r) { r.HeadingDelta512 = 255; }, exact},
      {[](auto& r) { r.LevelIndex.reset(); }, exact},
      {[](auto& r) { r.SourceApproachY.reset(); }, exact},
      {[](auto& r) { r.SourceApproachY = 6; }, cardinal},
      {[](auto& r) { r.SourceApproachDirection = "W"; }, cardinal},
      {[](auto& r) {
         // Cell (6, 5) is already the primary approach, so uniqueness covers the primary and the
         // additional cells together.
         r.AdditionalSourceApproaches = std::vector<VuldoSourceApproachCellV01>{{6, 5}};
       },
       unique},
      {[](auto& r) {
         // Here (5, 4) is acceptable by itself and fails for being listed twice.
         r.AdditionalSourceApproaches = std::vector<VuldoSourceApproachCellV01>{{5, 4}, {5, 4}};
       },
       unique},
      {[](auto& r) {
         // Cell (5, 3) lies two cells from (5, 5), so it is unique but not a neighbor. Both faults
         // share one message.
         r.AdditionalSourceApproaches = std::vector<VuldoSourceApproachCellV01>{{5, 3}};
       },
       unique},
  };
  for (const auto& c : cases) {
    VuldoNormalizedTransitionRule rule = Wall();
    c.Change(rule);
    EXPECT_VULDO_ERROR(Importer::ValidateTransitionRule(rule), ErrorKind::Argument, c.Message);
  }
  // A list that is present but empty counts as having no additional approaches and is accepted.
  VuldoNormalizedTransitionRule empty_list = Wall();
  empty_list.AdditionalSourceApproaches = std::vector<VuldoSourceApproachCellV01>{};
  EXPECT_NO_THROW(Importer::ValidateTransitionRule(empty_list));
  // A default-constructed rule passes, so its default policies must remain supported ones that
  // need no coordinates or heading.
  VuldoNormalizedTransitionRule contact;
  EXPECT_NO_THROW(Importer::ValidateTransitionRule(contact));

  // The first rule is valid and the second has a heading of 0, so the request check must go past
  // the first rule. The rule's own message comes through unchanged.
  VuldoNormalizedMapImportRequestV02 request = Request();
  request.TransitionRules = {Wall(), Wall()};
  request.TransitionRules[1].HeadingDelta512 = 0;
  EXPECT_VULDO_ERROR(Importer::ValidateRequest(request), ErrorKind::Argument, exact);
}

TEST(RequestChecks, DigestsCompareIgnoringCaseAndReportBothSidesInLowerCase) {
  // The three bytes of "abc" are the standard SHA-256 example, which gives a known digest to
  // compare with.
  const std::uint8_t bytes[] = {'a', 'b', 'c'};
  const std::string abc = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  EXPECT_NO_THROW(Importer::RequireHash(bytes, abc, "X"));
  EXPECT_EQ(Importer::Sha256BytesLower(bytes),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The expected digest goes in as capital C and appears in the message as lower-case c. Lowering
  // both sides keeps a mere difference of case from looking like the mismatch.
  EXPECT_VULDO_ERROR(Importer::RequireHash(bytes, std::string(64, 'C'), "START.INF"), ErrorKind::InvalidData,
                     "Source hash mismatch for START.INF: expected " + std::string(64, 'c') +
                         ", actual ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.");
  // Ignoring case does not extend to trimming: one leading space makes otherwise equal digests
  // differ.
  EXPECT_VULDO_ERROR(Importer::RequireHashValue(" " + abc, abc, "GLOBAL.QDA"), ErrorKind::InvalidData,
                     HasSubstr("Source hash mismatch for GLOBAL.QDA"));
  // Caught by hand because the error's parameter is checked too. FAIL returns from the test
  // instead of throwing, so the handler cannot swallow it when no error is raised.
  try {
    Importer::RequireHash(std::filesystem::path("/nonexistent-folder/GLOBAL.QDA"), abc, "GLOBAL.QDA");
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::FileNotFound);
    EXPECT_EQ(error.Message(), "Required source is missing.");
    EXPECT_EQ(error.Parameter(), "GLOBAL.QDA");
  }
}

TEST(RequestChecks, TheMifLevelCountMustSuitTheSourceKind) {
  MifMetadata mif;
  mif.Header.Tag = "MHDR";
  mif.Header.MapWidth = 4;
  mif.Header.MapHeight = 4;
  mif.Levels.resize(1);
  const std::string inconsistent = "MIF level count is inconsistent with its declared source kind.";
  // With a single level, the source template passes with the flag off, while the fixed map passes
  // only with it on.
  EXPECT_NO_THROW(Importer::ValidateMif(mif, "SOURCE_TEMPLATE", false));
  EXPECT_NO_THROW(Importer::ValidateMif(mif, "FIXED_MAP", true));
  EXPECT_VULDO_ERROR(Importer::ValidateMif(mif, "FIXED_MAP", false), ErrorKind::InvalidData, inconsistent);
  // Two levels are refused for a template even with the flag on, so the flag does not waive the
  // count rule in general.
  mif.Levels.resize(2);
  EXPECT_VULDO_ERROR(Importer::ValidateMif(mif, "SOURCE_TEMPLATE", true), ErrorKind::InvalidData,
                     inconsistent);
  mif.Levels.resize(3);
  mif.Header.LevelCountInHeader = 3;
  for (const char* kind : {"FIXED_MAP", "SOURCE_TEMPLATE", "PROCEDURAL_MAP_INSTANCE"}) {
    EXPECT_NO_THROW(Importer::ValidateMif(mif, kind, false));
  }
  // The faults from here on pile up in the same object. Each newer message wins over the older
  // ones, which fixes the order of the checks: header tag, then dimensions, then parse errors.
  mif.Errors = {"a", "b"};
  EXPECT_VULDO_ERROR(Importer::ValidateMif(mif, "FIXED_MAP", false), ErrorKind::InvalidData,
                     "MIF parse errors: a | b");
  mif.Header.MapHeight = 0;
  EXPECT_VULDO_ERROR(Importer::ValidateMif(mif, "FIXED_MAP", false), ErrorKind::InvalidData,
                     "MIF dimensions must be positive.");
  mif.Header.Tag = "MHDX";
  EXPECT_VULDO_ERROR(Importer::ValidateMif(mif, "FIXED_MAP", false), ErrorKind::InvalidData,
                     "MIF header tag is not MHDR.");
}

TEST(RequestChecks, InfNamesNormalizeAndEveryReferencedInfMustBeSupplied) {
  EXPECT_EQ(Importer::NormalizeInfoName("start.inf"), "START.INF");
  EXPECT_EQ(Importer::NormalizeInfoName("Start"), "START.INF");
  // Only a final .INF counts as the extension, so a name with .INF in the middle still gets one
  // appended.
  EXPECT_EQ(Importer::NormalizeInfoName("X.INF.BAK"), "X.INF.BAK.INF");

  MifMetadata mif;
  mif.Levels.resize(2);
  // The references b and B.INF are one file after normalization, so the message lists it once.
  // A.INF comes first although b is met earlier, so the missing names are sorted rather than kept
  // in order of discovery.
  mif.Levels[0].InfoReferences = {"start.inf", "b"};
  mif.Levels[1].InfoReferences = {"A.INF", "B.INF"};
  std::vector<InfMetadata> infs(1);
  infs[0].Filename = "START";
  EXPECT_VULDO_ERROR(Importer::RequireReferencedInfoCoverage(mif, infs), ErrorKind::InvalidData,
                     "Required per-level INF sources are missing: A.INF, B.INF");
  // Growing the vector keeps START at index 0, which still covers start.inf. The unreferenced
  // fourth entry shows that surplus INF sources do no harm.
  infs.resize(4);
  infs[1].Filename = "a.inf";
  infs[2].Filename = "B";
  infs[3].Filename = "UNUSED.INF";
  EXPECT_NO_THROW(Importer::RequireReferencedInfoCoverage(mif, infs));
}

// Just one separator goes, so "/data//" keeps its inner slash, and a lone "/" survives because
// trimming it would turn the root into an empty path.
TEST(RequestChecks, OneTrailingSeparatorIsTrimmedFromAPathLongerThanItsRoot) {
  EXPECT_EQ(Importer::TrimEndingDirectorySeparatorCompat(""), "");
  EXPECT_EQ(Importer::TrimEndingDirectorySeparatorCompat("/data/"), "/data");
  EXPECT_EQ(Importer::TrimEndingDirectorySeparatorCompat("/data//"), "/data/");
  EXPECT_EQ(Importer::TrimEndingDirectorySeparatorCompat("/data"), "/data");
  EXPECT_EQ(Importer::TrimEndingDirectorySeparatorCompat("/"), "/");
  EXPECT_EQ(Importer::TrimEndingDirectorySeparatorCompat("data/"), "data");
}

}  // namespace
}  // namespace vuldo
