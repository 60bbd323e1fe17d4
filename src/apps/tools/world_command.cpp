// vuldo-tools world: checks on a copy's whole world.
//
//   world query --index FILE [--search TEXT] [--province ID] [--class CLASS] [--family FAMILY]
//               [--disposition TEXT] [--exceptions any|with|without] [--page N] [--page-size N] [--options]
//
// The query prints one page of the atlas review index's matching entries as JSON; with --options it prints
// the distinct values of the four filter fields instead.

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/files/files.h"
#include "base/json/fields.h"
#include "base/json/serialize.h"
#include "tools/world_graph/atlas_review_runtime.h"

namespace vuldo {
namespace {

namespace Runtime = VuldoAtlasReviewRuntimeV01;

struct QueryOptions {
  std::string Index;
  VuldoAtlasReviewQueryV01 Query;
  std::int32_t Page = 0;
  std::int32_t PageSize = 14;
  bool Options = false;
};

struct FilterOptionLists {
  std::vector<std::string> ProvinceIds;
  std::vector<std::string> LocationClasses;
  std::vector<std::string> MapFamilies;
  std::vector<std::string> ValidationDispositions;
};
VULDO_FIELDS(FilterOptionLists, ProvinceIds, LocationClasses, MapFamilies, ValidationDispositions)

template <class T>
void Print(const T& value) {
  std::fputs(json::Write(value, json::Canonical).c_str(), stdout);
}

void RunQuery(const QueryOptions& o) {
  const Runtime::CheckedIndex index =
      Runtime::ParseAndValidate(ReadFileText(o.Index, std::uint64_t{1} << 30));
  if (o.Options) {
    Print(FilterOptionLists{Runtime::ProvinceOptions(index), Runtime::LocationClassOptions(index),
                            Runtime::MapFamilyOptions(index), Runtime::ValidationDispositionOptions(index)});
    return;
  }
  Print(Runtime::Query(index, o.Query, o.Page, o.PageSize));
}

ToolRun SetUp(CLI::App& command) {
  auto o = std::make_shared<QueryOptions>();
  command.require_subcommand(1);
  CLI::App* query = command.add_subcommand("query", "Filter and page through an atlas review index");
  query->add_option("--index", o->Index, "The atlas review index")->required();
  query->add_option("--search", o->Query.Search,
                    "Text searched in ids, family, source kind, template and path");
  query->add_option("--province", o->Query.ProvinceId, "Province id");
  query->add_option("--class", o->Query.LocationClass, "Location class");
  query->add_option("--family", o->Query.MapFamily, "Map family");
  query->add_option("--disposition", o->Query.ValidationDisposition, "Validation disposition");
  const std::map<std::string, VuldoAtlasReviewExceptionFilterV01> filters{
      {"any", VuldoAtlasReviewExceptionFilterV01::Any},
      {"with", VuldoAtlasReviewExceptionFilterV01::WithExceptions},
      {"without", VuldoAtlasReviewExceptionFilterV01::WithoutExceptions}};
  query->add_option("--exceptions", o->Query.ExceptionFilter, "any, with or without")
      ->transform(CLI::CheckedTransformer(filters, CLI::ignore_case));
  query->add_option("--page", o->Page, "Zero-based page, clamped to the pages there are");
  query->add_option("--page-size", o->PageSize, "Entries a page, 1 to 100")->check(CLI::Range(1, 100));
  query->add_flag("--options", o->Options, "Print the filter fields' distinct values instead of a page");
  return [o] { RunQuery(*o); };
}

const ToolCommandRegistration registration{"world", "Check a copy's whole world and browse its atlas index",
                                           SetUp};

}  // namespace
}  // namespace vuldo
