// Files embedded in the program: shaders, the asset recipe and other hand-written data.
//
// A module's files lie in folders named `data` below its source folder. The build turns each into an
// `EmbeddedFile` and writes the header "embedded/<module>.h", whose `Files()` lists them and whose
// `Require(path)` finds one by its path relative to src/<module>/, for example
// `vuldo::embedded::scene::Require("presentation/data/sky.frag")`.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/io/byte_text.h"

namespace vuldo {

struct EmbeddedFile {
  std::string_view Path;
  // The content; a zero byte follows it in memory.
  std::span<const std::uint8_t> Bytes;

  std::string_view Text() const { return AsText(Bytes); }
};

// The file of `files` at `path`; a file-not-found error "EMBEDDED_FILE_MISSING:<path>" when there is none.
const EmbeddedFile& RequireEmbedded(std::span<const EmbeddedFile* const> files, std::string_view path);

}  // namespace vuldo
