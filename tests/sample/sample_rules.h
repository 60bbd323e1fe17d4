// The rules registry of a sample world, built by the copy's own compiler from the files it writes.
#pragma once

#include <filesystem>
#include <string>

#include "compilers/rpg/global_rpg_compiler.h"
#include "rules/rpg/registry.h"
#include "sample/generator.h"
#include "sample/sample_folder.h"
#include "source/archive/source_session.h"
#include "support/temp_dir.h"

namespace vuldo::testing {

// The nine rule documents of a sample world, in the registry's order of file names.
inline VuldoGlobalRpgRegistryV01::DocumentTexts SampleRuleDocuments(std::uint32_t seed = 1) {
  namespace Rpg = VuldoInProcessGlobalRpgCompilerV01;
  TempDirectory temp;
  const std::filesystem::path folder = temp / "world";
  WriteSampleFolder(folder, GenerateSampleWorld(seed));
  const auto session = VuldoSourceSession::OpenValidated(folder);
  VuldoCompilerInputs inputs;
  inputs.Module = session->UnpackedExecutable();
  for (const Rpg::SourceSpec& source : Rpg::Sources)
    inputs.Files[std::string(source.Name)] = session->Provider().ReadAllBytes(source.Name).Bytes;
  const VuldoCompilerOutput output = Rpg::Build(inputs);
  VuldoGlobalRpgRegistryV01::DocumentTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const VuldoCompiledDocument* document = output.Find(
        std::string(Rpg::AssetPrefix) + std::string(VuldoGlobalRpgRegistryV01::RequiredArtifactFileNames[i]));
    texts[i] = std::string(document->Bytes.begin(), document->Bytes.end());
  }
  return texts;
}

inline VuldoGlobalRpgRegistryV01 SampleRules(std::uint32_t seed = 1) {
  return VuldoGlobalRpgRegistryV01::LoadFromTexts(SampleRuleDocuments(seed));
}

}  // namespace vuldo::testing
