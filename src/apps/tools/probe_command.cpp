// vuldo-tools probe: looks at a player's copy of the classic data by its metadata alone.
//
//   probe --data DIR [--mif NAME] [--exe NAME] [--profile FILE] [--fingerprint] [--plans]
//
// inspects one map of the copy (START.MIF unless named) with its textures, palettes and executable (KVD.EXE
// unless named) and prints the report as JSON. `--profile` takes the replacements of a profile that pass
// validation. `--fingerprint` prints only the digests of the report's components and their total; `--plans`
// adds the sound replacement and asset resolution summaries that the report leaves out.
//
//   probe replacements --data DIR --profile FILE
//
// reads a replacement profile, judges each replacement against the others and the copy's folder, and prints
// the load plan and the validation summary as JSON; a rejected entry makes the command fail after printing.

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "base/json/fields.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "tools/probe/foundation_pipeline.h"
#include "tools/probe/replacement_catalog.h"
#include "tools/probe/replacement_planners.h"

namespace vuldo {

// What `probe replacements` prints: the profile as it was read and the verdicts on its entries.
struct VuldoReplacementProfileCheckMetadata {
  VuldoReplacementCatalogProfileLoadPlanMetadata Profile;
  VuldoReplacementCatalogValidationSummaryMetadata Validation;

  bool operator==(const VuldoReplacementProfileCheckMetadata&) const = default;
};
VULDO_FIELDS(VuldoReplacementProfileCheckMetadata, Profile, Validation)

// What `probe --fingerprint` prints.
struct VuldoProbeFingerprintOutput {
  std::string Sha256;
  std::map<std::string, std::string> ComponentSha256;

  bool operator==(const VuldoProbeFingerprintOutput&) const = default;
};
VULDO_FIELDS(VuldoProbeFingerprintOutput, Sha256, ComponentSha256)

// What `probe --plans` prints: the report and the summaries of the plans it leaves out.
struct VuldoProbePlansOutput {
  ProbeReport Report;
  std::vector<VuldoAudioReplacementSummaryMetadata> AudioReplacementSummaries;
  std::vector<VuldoAssetResolutionSummaryMetadata> AssetResolutionSummaries;

  bool operator==(const VuldoProbePlansOutput&) const = default;
};
VULDO_FIELDS(VuldoProbePlansOutput, Report, AudioReplacementSummaries, AssetResolutionSummaries)

namespace {

constexpr json::WriteOptions kProbeJson{.Names = json::KeyCase::Unchanged};

struct ProbeOptions {
  std::string Data;
  std::string Profile;
};

struct ReportOptions {
  std::string Data;
  std::string Mif = "START.MIF";
  std::string Exe = "KVD.EXE";
  std::string Profile;
  bool Fingerprint = false;
  bool Plans = false;
};

// The written JSON already ends in a line feed.
void Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

void Report(const ReportOptions& options) {
  RequireArgument(!IsBlank(options.Data), "--data",
                  "The copy of the classic data is required: a folder, not a ZIP.");
  VuldoReplacementCatalog catalog;
  if (!options.Profile.empty()) {
    const VuldoReplacementCatalogProfileLoadPlanMetadata profile =
        VuldoReplacementCatalogProfileReader::Load(options.Profile);
    catalog = VuldoReplacementCatalogValidator::Validate(profile.Candidates, options.Data).Catalog;
  }
  const VuldoProbeRunStamp stamp = VuldoFoundationPipeline::StampNow();
  VuldoFoundationRuntimeResult result =
      VuldoFoundationPipeline::BuildRuntime(options.Data, catalog, options.Mif, options.Exe, stamp);
  if (options.Fingerprint) {
    const VuldoReportFingerprintMetadata& fingerprint = result.Report.ReportFingerprint;
    Print(json::Write(VuldoProbeFingerprintOutput{fingerprint.Sha256, fingerprint.ComponentSha256},
                      kProbeJson));
    return;
  }
  if (!options.Plans) {
    Print(json::Write(result.Report, kProbeJson));
    return;
  }
  VuldoProbePlansOutput output;
  for (const VuldoAudioReplacementPlanMetadata& plan : result.AudioReplacementPlans)
    output.AudioReplacementSummaries.push_back(plan.ToSummary());
  for (const VuldoAssetDependencySummaryMetadata& dependencies : result.Report.AssetDependencySummaries)
    output.AssetResolutionSummaries.push_back(
        VuldoAssetResolutionPlanner::Build(dependencies, catalog).ToSummary());
  output.Report = std::move(result.Report);
  Print(json::Write(output, kProbeJson));
}

void CheckReplacements(const ProbeOptions& options) {
  VuldoReplacementProfileCheckMetadata check;
  check.Profile = VuldoReplacementCatalogProfileReader::Load(options.Profile);
  const VuldoReplacementCatalogValidationPlanMetadata plan =
      VuldoReplacementCatalogValidator::Validate(check.Profile.Candidates, options.Data);
  check.Validation = plan.ToSummary();
  Print(json::Write(check, kProbeJson));
  std::vector<std::string> rejected;
  for (const VuldoReplacementCatalogValidationEntryMetadata& entry : plan.Entries)
    if (entry.Status != "Accepted")
      rejected.push_back(entry.Kind + ":" + entry.OriginalFilename + " (" +
                         Join(entry.RejectionReasons, ", ") + ")");
  RequireData(rejected.empty(), "REPLACEMENT_REJECTED:{}", Join(rejected, "; "));
}

ToolRun SetUp(CLI::App& command) {
  auto options = std::make_shared<ProbeOptions>();
  auto report = std::make_shared<ReportOptions>();
  command.require_subcommand(0, 1);
  command.add_option("--data", report->Data, "The copy of the classic data: a folder, not a ZIP");
  command.add_option("--mif", report->Mif, "The map to inspect")->capture_default_str();
  command.add_option("--exe", report->Exe, "The executable's file name in the folder")->capture_default_str();
  command.add_option("--profile", report->Profile, "A replacement profile, a JSON file");
  command.add_flag("--fingerprint", report->Fingerprint, "Print only the digests and their total");
  command.add_flag("--plans", report->Plans, "Add the sound replacement and asset resolution summaries");
  CLI::App* replacements =
      command.add_subcommand("replacements", "Check a replacement profile's pictures and sounds");
  replacements->add_option("--data", options->Data, "The copy of the classic data: a folder, not a ZIP")
      ->required();
  replacements->add_option("--profile", options->Profile, "The replacement profile, a JSON file")->required();
  return [options, report, replacements] {
    if (replacements->parsed())
      CheckReplacements(*options);
    else
      Report(*report);
  };
}

const ToolCommandRegistration registration{
    "probe", "Describe a copy of the classic data by its metadata alone", SetUp};

}  // namespace
}  // namespace vuldo
