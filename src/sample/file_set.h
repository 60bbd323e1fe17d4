// The sample world's files, gathered in memory before anything is written.
//
// Each file has a name, its bytes and a place: a member of GLOBAL.QDA or a loose file in the folder. A loose
// name may hold sub-folders ("SPEECH/VOICE001.VOC"), which the game's index leaves alone; an archive name is
// one part of at most 12 characters. Names are compared ignoring letter case, and a name given twice is an
// error. Files keep the order in which they were added.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vuldo {

enum class SampleFilePlace : std::uint8_t { Archive, Loose };

struct SampleFile {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
  SampleFilePlace Place = SampleFilePlace::Archive;
};

class SampleFileSet {
 public:
  // Argument errors "SAMPLE_FILE_NAME_INVALID:<name>" for an empty name, one with a character outside
  // printable ASCII, a backslash, an empty, "." or ".." part, or an archive name with a folder or past 12
  // characters; "SAMPLE_FILE_DUPLICATE:<name>" for a name already added in any letter case.
  void Add(std::string name, std::vector<std::uint8_t> bytes,
           SampleFilePlace place = SampleFilePlace::Archive);
  void AddText(std::string name, std::string_view text, SampleFilePlace place = SampleFilePlace::Archive);

  // The file of that name in any letter case, or null.
  const SampleFile* Find(std::string_view name) const;
  std::span<const SampleFile> Files() const { return files_; }

 private:
  std::vector<SampleFile> files_;
  // Upper-case name to index in `files_`.
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace vuldo
