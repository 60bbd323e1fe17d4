/*
 * Wraps a sample file's bytes as a loose blob and passes that blob, with a default-constructed
 * key, to the INF parser.
 */
#include "sample/maps/read_back.h"

#include <memory>
#include <optional>

namespace vuldo {

VuldoFileBlob LooseFileBlob(const SampleFile& file) {
  return {file.Name,    "loose", std::make_shared<const VuldoBytes>(file.Bytes.begin(), file.Bytes.end()),
          std::nullopt, false,   std::nullopt};
}

InfMetadata ReadLooseInf(const SampleFile& file) {
  return InfParser::Parse(file.Name, LooseFileBlob(file), VuldoInfKey{});
}

}  // namespace vuldo
