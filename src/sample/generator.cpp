/*
 * Runs the sample steps one after another on a shared context, then builds the output folder from
 * the files they left there. Loose files are copied, archive members are packed into one QDA, and
 * the description and the marker come last. The order is a chain: the digests need the finished
 * archive, and the description needs the digests.
 */
#include "sample/generator.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "base/hash/sha256.h"
#include "encoders/archive/qda_writer.h"
#include "sample/sample_random.h"
#include "sample/steps.h"
#include "source/release_description.h"

namespace vuldo {
namespace {

constexpr std::string_view ArchiveName = "GLOBAL.QDA";

// A file that the folder does not hold gives no digest rather than an error.
std::optional<std::string> DigestOf(const SampleFileSet& files, std::string_view name) {
  const SampleFile* file = files.Find(name);
  if (file == nullptr) return std::nullopt;
  return Sha256HexLower(file->Bytes);
}

std::vector<std::uint8_t> WriteArchive(const SampleContext& context) {
  std::vector<QdaMemberToWrite> members;
  for (const SampleFile& file : context.Files.Files()) {
    if (file.Place == SampleFilePlace::Archive) members.push_back({file.Name, file.Bytes});
  }
  // Makes the member order follow the names and not the order of the steps. Names are unique in
  // the set, so there are no ties.
  std::stable_sort(members.begin(), members.end(),
                   [](const QdaMemberToWrite& a, const QdaMemberToWrite& b) { return a.Name < b.Name; });
  return WriteQdaArchive(members, context.World.InfKey);
}

}  // namespace

SampleFileSet GenerateSampleWorld(std::uint32_t seed, SampleFileSet* step_files,
                                  std::vector<SampleStepTime>* step_times) {
  SampleContext context;
  context.Seed = seed;
  for (const SampleStep& step : SampleSteps()) {
    const auto started = std::chrono::steady_clock::now();
    step.Run(context);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    if (step_times != nullptr) step_times->push_back({step.Name, took.count()});
  }

  SampleFileSet folder;
  for (const SampleFile& file : context.Files.Files()) {
    if (file.Place == SampleFilePlace::Loose) folder.Add(file.Name, file.Bytes, SampleFilePlace::Loose);
  }
  // A step that adds a loose file of this name makes this call fail as a duplicate.
  folder.Add(std::string(ArchiveName), WriteArchive(context), SampleFilePlace::Loose);

  ReleaseDescription& description = context.Description;
  // The scramble of the head of the sample's classic save slots, which a second step writes.
  SampleRandom key(seed, "SAVEENGN key stream");
  std::vector<std::uint8_t> stream(ReleaseDescriptionKeyStreamBytes);
  // One draw gives one byte, its bits 56 to 63, so the length of the stream is also the number of
  // draws.
  for (std::uint8_t& byte : stream) byte = static_cast<std::uint8_t>(key.Next() >> 56);
  description.SaveKeyStream = std::move(stream);
  // Looked up in the folder, not in the context: a START.MIF placed as an archive member would get
  // no digest here.
  description.RequiredFiles = ReleaseDescriptionFiles{
      .GlobalQdaSha256 = DigestOf(folder, ArchiveName),
      .StartMifSha256 = DigestOf(folder, "START.MIF"),
      .KvdExeSha256 = DigestOf(folder, "KVD.EXE"),
  };
  const std::string description_text = WriteReleaseDescription(description);
  // The game reads the description as outside input; what it would refuse must not be written.
  ReadReleaseDescription(description_text);
  folder.AddText(std::string(ReleaseDescriptionFileName), description_text, SampleFilePlace::Loose);
  folder.AddText(std::string(SampleMarkerFileName),
                 fmt::format("{}\nSeed: {}\n", SampleMarkerFirstLine, seed), SampleFilePlace::Loose);
  // The context's files are given away only now, after the folder and the archive have been made
  // from them.
  if (step_files != nullptr) *step_files = std::move(context.Files);
  return folder;
}

}  // namespace vuldo
