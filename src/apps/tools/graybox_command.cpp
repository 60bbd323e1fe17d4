// vuldo-tools graybox: the prototype scene of the starting dungeon, without a window.
//
//   graybox build --data DIR [--settings FILE]
//
// builds the scene from the copy in DIR with the builder's settings (the embedded defaults, a settings file
// over them) and prints the generated tree with every marker as JSON.
//
//   graybox export-textures --data DIR --out DIR
//
// decodes the first dungeon's wall, floor, flat and creature pictures into PNG files under the output folder
// and writes the manifest that the builder's texture bridge reads (`PrismTextureExportManifestPath`).

#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "base/time/clock.h"
#include "engine/scene/scene.h"
#include "tools/graybox/graybox_settings.h"
#include "tools/graybox/scene_builder.h"
#include "tools/graybox/scene_report.h"
#include "tools/graybox/texture_export.h"

namespace vuldo {
namespace {

struct BuildOptions {
  std::string Data;
  std::string Settings;
};

struct ExportOptions {
  std::string Data;
  std::string Out;
};

void ExportTextures(const ExportOptions& options) {
  const VuldoGrayboxTextureExport::Result result =
      VuldoGrayboxTextureExport::Export(options.Data, options.Out);
  std::int32_t exported = 0;
  for (const PrismTextureExportRecordDocument& record : result.Manifest.Records)
    if (record.DecodeStatus == "exported") ++exported;
  std::printf("%s\n%d files exported, %d PNG files\n", result.ManifestPath.string().c_str(), exported,
              result.PngCount);
  std::fflush(stdout);
}

void Build(const BuildOptions& options) {
  const ManualMonotonicClock clock;
  std::string escaped;
  engine::Scene scene(engine::SceneSetup{
      .Clock = &clock, .Screen = {640, 480}, .Errors = [&escaped](const engine::HookError& error) {
        if (escaped.empty()) escaped = error.Where + ": " + error.Message;
      }});
  auto& builder = scene.CreateNode("Graybox Builder")
                      .AddComponent<VuldoGrayboxSceneBuilderBehaviour>(
                          VuldoGrayboxSettingsLoader::Load(options.Settings, options.Data),
                          VuldoFoundationPipeline::StampNow());
  builder.BuildVuldoGraybox();
  RequireOperation(escaped.empty(), "GRAYBOX_HOOK_FAILED:{}", escaped);
  const std::string text = VuldoGrayboxSceneReport::Write(builder.LastCounts(), builder.GeneratedRoot());
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

ToolRun SetUp(CLI::App& command) {
  auto build = std::make_shared<BuildOptions>();
  command.require_subcommand(1, 1);
  CLI::App* build_command = command.add_subcommand("build", "Build the scene and print it with its markers");
  build_command->add_option("--data", build->Data, "The copy of the classic data: a folder, not a ZIP")
      ->required();
  build_command->add_option("--settings", build->Settings, "The builder's settings, a JSON file");
  auto textures = std::make_shared<ExportOptions>();
  CLI::App* export_command = command.add_subcommand(
      "export-textures", "Write the first dungeon's pictures as PNG files with a manifest");
  export_command->add_option("--data", textures->Data, "The copy of the classic data: a folder, not a ZIP")
      ->required();
  export_command->add_option("--out", textures->Out, "The folder for the PNG files and the manifest")
      ->required();
  return [build, build_command, textures, export_command] {
    if (build_command->parsed()) Build(*build);
    if (export_command->parsed()) ExportTextures(*textures);
  };
}

const ToolCommandRegistration registration{
    "graybox", "Build the prototype scene of the starting dungeon without a window", SetUp};

}  // namespace
}  // namespace vuldo
