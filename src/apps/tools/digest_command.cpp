// vuldo-tools digest: the SHA-256 of files, as a release description lists them.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/log/progress_line.h"
#include "base/workers/worker_pool.h"

namespace vuldo {
namespace {

// The files named, a folder standing for every file below it in sorted order.
std::vector<std::filesystem::path> ExpandPaths(const std::vector<std::string>& paths) {
  // Keeps the order of the command line and does not remove duplicates: a folder holding a and b,
  // followed by a again, gives a, b, a. A path that is not a folder is taken as it stands.
  std::vector<std::filesystem::path> files;
  for (const std::string& path : paths) {
    if (IsFolder(path)) {
      for (const auto& file : ListFilesBelow(path)) files.push_back(file);
    } else {
      files.emplace_back(path);
    }
  }
  return files;
}

ToolRun SetUp(CLI::App& command) {
  // The parser fills this vector after SetUp has returned. The parser's option refers to the
  // vector itself, and the returned run shares its ownership, which keeps it alive until the
  // hashing.
  auto paths = std::make_shared<std::vector<std::string>>();
  command.add_option("paths", *paths, "Files, or folders to take every file below")->required();
  return [paths] {
    const std::vector<std::filesystem::path> files = ExpandPaths(*paths);
    ProgressLine progress("Hashing", static_cast<std::int64_t>(files.size()));
    // Files may finish in any order, but the loop below pairs digests[i] with files[i], so it
    // relies on results in input order.
    const std::vector<std::string> digests = ParallelMap(Workers(), files, [&progress](const auto& file) {
      std::string digest = Sha256FileHex(file);
      progress.Advance();
      return digest;
    });
    progress.Finish();
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::printf("%s  %s\n", digests[i].c_str(), files[i].string().c_str());
    }
  };
}

const ToolCommandRegistration registration{"digest", "Print the SHA-256 of files, one line each", SetUp};

}  // namespace
}  // namespace vuldo
