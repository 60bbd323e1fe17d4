// vuldo-tools probe: looks at a player's copy of the classic data by its metadata alone.
//
//   probe replacements --data DIR --profile FILE
//
// reads a replacement profile, judges each replacement against the others and the copy's folder, and prints
// the load plan and the validation summary as JSON; a rejected entry makes the command fail after printing.

#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "base/json/fields.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "tools/probe/replacement_catalog.h"

namespace vuldo {

// What `probe replacements` prints: the profile as it was read and the verdicts on its entries.
struct VuldoReplacementProfileCheckMetadata {
  VuldoReplacementCatalogProfileLoadPlanMetadata Profile;
  VuldoReplacementCatalogValidationSummaryMetadata Validation;

  bool operator==(const VuldoReplacementProfileCheckMetadata&) const = default;
};
VULDO_FIELDS(VuldoReplacementProfileCheckMetadata, Profile, Validation)

namespace {

constexpr json::WriteOptions kProbeJson{.Names = json::KeyCase::Unchanged};

struct ProbeOptions {
  std::string Data;
  std::string Profile;
};

void CheckReplacements(const ProbeOptions& options) {
  VuldoReplacementProfileCheckMetadata check;
  check.Profile = VuldoReplacementCatalogProfileReader::Load(options.Profile);
  const VuldoReplacementCatalogValidationPlanMetadata plan =
      VuldoReplacementCatalogValidator::Validate(check.Profile.Candidates, options.Data);
  check.Validation = plan.ToSummary();
  std::fputs(json::Write(check, kProbeJson).c_str(), stdout);
  std::fflush(stdout);
  std::vector<std::string> rejected;
  for (const VuldoReplacementCatalogValidationEntryMetadata& entry : plan.Entries)
    if (entry.Status != "Accepted")
      rejected.push_back(entry.Kind + ":" + entry.OriginalFilename + " (" +
                         Join(entry.RejectionReasons, ", ") + ")");
  RequireData(rejected.empty(), "REPLACEMENT_REJECTED:{}", Join(rejected, "; "));
}

ToolRun SetUp(CLI::App& command) {
  auto options = std::make_shared<ProbeOptions>();
  command.require_subcommand(1);
  CLI::App* replacements =
      command.add_subcommand("replacements", "Check a replacement profile's pictures and sounds");
  replacements->add_option("--data", options->Data, "The folder of the copy")->required();
  replacements->add_option("--profile", options->Profile, "The replacement profile, a JSON file")->required();
  return [options] { CheckReplacements(*options); };
}

const ToolCommandRegistration registration{
    "probe", "Describe a copy of the classic data by its metadata alone", SetUp};

}  // namespace
}  // namespace vuldo
