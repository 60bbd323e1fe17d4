/*
 * Decodes classic files, from a data folder or lying loose, into files a developer can open. Run
 * makes the output folder, gathers the names, and sends each one through Guarded, which turns an
 * exception into a reported failure and moves the progress count on. Entries and loose files
 * differ only in where their bytes, palette and INF key come from; both end in InspectOne, which
 * picks the decoder by extension. The counts and failures gather in one report that Run hands over
 * at the end.
 */
#include "tools/inspect/classic_file_inspector.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/fields.h"
#include "base/json/serialize.h"
#include "base/png/png_writer.h"
#include "base/text/case.h"
#include "source/archive/file_provider.h"
#include "source/codecs/executable_unpacker.h"
#include "source/codecs/still_images.h"
#include "source/codecs/visual_codecs.h"
#include "source/maps/inf_parser.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {

// A map as inspect writes it.
struct InspectedMap {
  MifMetadata Metadata;
  std::vector<MifLayerGridMetadata> LayerGrids;
  std::vector<MifInteractionMetadata> Interactions;
};
VULDO_FIELDS(InspectedMap, Metadata, LayerGrids, Interactions)

namespace ClassicFileInspector {

namespace {

// Loose classic files are small; this bounds what one read may take.
constexpr std::uint64_t kMaxLooseFileBytes = 512ull << 20;
// Both lists are in upper case because they are compared with the upper-cased leaf name. The
// extensions keep their dot, as ExtensionOf returns it.
constexpr std::string_view kPicturesExtensions[] = {".IMG", ".MNU", ".SET", ".RCI", ".CIF",
                                                    ".CFA", ".DFA", ".FLC", ".CEL"};
constexpr std::string_view kNotContainers[] = {"PARCH.CIF", "SCROLL.CIF"};

// Takes the part from the last dot on: "A.B.CIF" gives ".CIF". A name without a dot gives an empty
// string, which matches no decoder, so the file is passed over.
std::string ExtensionOf(std::string_view upper_leaf) {
  const std::size_t dot = upper_leaf.find_last_of('.');
  return dot == std::string_view::npos ? std::string() : std::string(upper_leaf.substr(dot));
}

// 768 bytes of red, green and blue, 0 to 255.
using Palette = std::vector<std::uint8_t>;

Palette GreyRamp() {
  Palette grey(768);
  for (std::size_t i = 0; i < 256; ++i)
    grey[3 * i] = grey[3 * i + 1] = grey[3 * i + 2] = static_cast<std::uint8_t>(i);
  return grey;
}

// The folder's PAL.COL as 0 to 255: a palette of six-bit components is scaled by 4.
Palette FolderPalette(const std::optional<std::vector<std::uint8_t>>& col_file) {
  // A missing PAL.COL and one that does not decode both end in the grey ramp, so a bad palette
  // does not stop the pictures from being written.
  if (!col_file) return GreyRamp();
  Palette palette;
  try {
    palette = VuldoRuntimeVisualCodecsV01::DecodeColPalette(*col_file);
  } catch (const Error&) {
    return GreyRamp();
  }
  // The whole palette is judged at once: a single byte above 63 leaves all of it unscaled. When it
  // is scaled, 63 becomes 252, so the product still fits in a byte.
  if (std::ranges::all_of(palette, [](std::uint8_t v) { return v <= 63; })) {
    for (auto& v : palette) v = static_cast<std::uint8_t>(v * 4);
  }
  return palette;
}

// Serves one call of Run: the counters are not reset, and the report is moved out at the end. It
// keeps references to the request and the callbacks, which must outlive it.
class Inspector {
 public:
  Inspector(const InspectRequest& request, const std::function<void(const InspectFailure&)>& on_failure,
            const InspectProgress& on_progress)
      : request_(request), on_failure_(on_failure), on_progress_(on_progress) {}

  InspectReport Run() {
    CreateFolders(request_.OutFolder);
    std::vector<std::string> names;
    // The request's Names count only together with a data folder; without one, just the loose
    // files are read.
    if (request_.DataFolder) names = OpenData();
    // The total is fixed before the first file, so that each progress call can give it.
    total_ = static_cast<std::int64_t>(names.size() + request_.Files.size());
    for (const std::string& name : names) InspectEntry(name);
    for (const std::filesystem::path& file : request_.Files) InspectLoose(file);
    return std::move(report_);
  }

 private:
  // Opens the data folder and gives the names to read.
  std::vector<std::string> OpenData() {
    // This runs outside Guarded, so a folder that cannot be opened ends the run instead of
    // becoming one failure among others.
    provider_ = VuldoFileProvider::Open(*request_.DataFolder);
    const auto col = provider_->TryReadAllBytes("PAL.COL");
    data_palette_ =
        FolderPalette(col ? std::optional(std::vector<std::uint8_t>(col->View().begin(), col->View().end()))
                          : std::nullopt);
    std::vector<std::string> names = request_.Names;
    if (names.empty()) {
      for (const auto& entry : provider_->Index().Entries()) names.push_back(entry.RelativePath);
    }
    return names;
  }

  void InspectEntry(const std::string& name) {
    Guarded(name, [&] {
      const std::optional<VuldoFileBlob> blob = provider_->TryReadAllBytes(name);
      if (!blob) Throw(ErrorKind::FileNotFound, "FILE_NOT_FOUND");
      // The key is passed as a function, so that the provider is asked for it only when InspectOne
      // meets an INF file.
      InspectOne(name, *blob, data_palette_, [this]() -> const VuldoInfKey& { return provider_->InfKey(); });
    });
  }

  void InspectLoose(const std::filesystem::path& file) {
    Guarded(file.filename().string(), [&] {
      if (!IsFile(file)) Throw(ErrorKind::FileNotFound, "FILE_NOT_FOUND");
      VuldoFileBlob blob;
      blob.RelativePath = file.filename().string();
      blob.Source = std::string(kLooseSource);
      // The limit is 512 times 2 to the 20th, or 536,870,912 bytes.
      blob.Bytes = std::make_shared<const VuldoBytes>(ReadFileBytes(file, kMaxLooseFileBytes));
      // A loose INF file is plain text; the key serves only archive members.
      static const VuldoInfKey kNoKey{};
      InspectOne(blob.RelativePath, blob, LoosePalette(file.parent_path()),
                 []() -> const VuldoInfKey& { return kNoKey; });
    });
  }

  Palette LoosePalette(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder but cannot be
    // listed as such.
    const std::filesystem::path search = folder.empty() ? std::filesystem::path(".") : folder;
    for (const FolderEntry& entry : ListFolder(search)) {
      // The name is compared without regard to case, since a loose copy may hold "pal.col" on a
      // file system that tells the two apart. The entry's own spelling is then used to open it.
      if (!entry.IsFolder && ToUpper(entry.Name) == "PAL.COL") {
        return FolderPalette(ReadFileBytes(search / entry.Name, kMaxLooseFileBytes));
      }
    }
    return GreyRamp();
  }

  // Runs the work of one file, reports its failure, and counts it done.
  template <typename Work>
  void Guarded(const std::string& name, Work&& work) {
    // Error is caught first so that the report carries its Message() text. The count below moves
    // on after a failure too, so done reaches total when the last file has been handled.
    try {
      work();
    } catch (const Error& error) {
      Report(name, error.Message());
    } catch (const std::exception& error) {
      Report(name, error.what());
    }
    ++done_;
    if (on_progress_) on_progress_(done_, total_);
  }

  void Report(const std::string& name, std::string message) {
    InspectFailure failure{name, std::move(message)};
    // The callback sees the failure before it is moved into the report. An exception thrown by the
    // callback is not caught by Guarded, because it rises from inside a handler, and so it ends
    // the run.
    on_failure_(failure);
    report_.Failures.push_back(std::move(failure));
  }

  void Write(const std::string& file_name, std::span<const std::uint8_t> bytes) {
    WriteFile(request_.OutFolder / file_name, bytes);
    // Counted after the write, so a write that throws is not included.
    ++report_.FilesWritten;
  }
  void Write(const std::string& file_name, std::string_view text) {
    WriteFile(request_.OutFolder / file_name, text);
    ++report_.FilesWritten;
  }

  // `inf_key` is asked only for an INF file: recovering the archive's key reads every INF member.
  void InspectOne(const std::string& name, const VuldoFileBlob& blob, const Palette& folder_palette,
                  const std::function<const VuldoInfKey&()>& inf_key) {
    const std::string leaf = VuldoRuntimeVisualCodecsV01::UpperLeaf(name);
    // Only the last part of the name is kept, in its given spelling, so the results lie directly
    // in the output folder. The upper-cased leaf serves the comparisons alone.
    const std::string out_name = std::filesystem::path(name).filename().string();
    if (request_.Raw) Write(out_name, blob.View());

    const std::string extension = ExtensionOf(leaf);
    const bool picture = std::ranges::find(kPicturesExtensions, extension) != std::end(kPicturesExtensions) &&
                         std::ranges::find(kNotContainers, leaf) == std::end(kNotContainers);
    if (picture) {
      WritePictures(out_name, name, blob.View(), folder_palette);
    } else if (extension == ".EXE") {
      const auto result = PkliteExecutableUnpacker::Unpack(
          blob.View(), PkliteExecutableUnpacker::DefaultCompressedStartOffset);
      Write(out_name + ".unpacked", *result.DecompressedBytes);
    } else if (extension == ".MIF") {
      // All three readers must succeed before the JSON is written; if one throws, the map has no
      // JSON file and counts as a failure.
      const InspectedMap map{MifParser::Parse(out_name, blob.View()),
                             MifLayerGridExtractor::Extract(blob.View()),
                             MifInteractionExtractor::Extract(blob.View())};
      Write(out_name + ".json", json::Write(map, json::Canonical));
    } else if (extension == ".INF") {
      Write(out_name + ".json", json::Write(InfParser::Parse(out_name, blob, inf_key()), json::Canonical));
    } else {
      ++report_.PassedOver;
      // Returning here skips the Decoded count below. With Raw set, the stored bytes of such a
      // file have been written all the same.
      return;
    }
    ++report_.Decoded;
  }

  void WritePictures(const std::string& out_name, const std::string& name,
                     std::span<const std::uint8_t> bytes, const Palette& folder_palette) {
    const VuldoDecodedVisualSourceV01 source = VuldoRuntimeVisualCodecsV01::Decode(name, bytes);
    // Every frame is made before any is written, so a member that fails leaves no frames behind.
    std::vector<std::vector<std::uint8_t>> pngs;
    for (const VuldoIndexedVisualFrameV01& frame : *source.Frames) {
      const Palette& palette = frame.PaletteRgb ? *frame.PaletteRgb : folder_palette;
      std::vector<std::uint8_t> rgba(frame.Indices->size() * 4);
      for (std::size_t i = 0; i < frame.Indices->size(); ++i) {
        // Each index selects three palette bytes: index 5 reads bytes 15, 16 and 17, and index 255
        // ends at byte 767. The pixel itself takes four bytes, the last being a fixed opaque
        // alpha.
        const std::uint8_t index = (*frame.Indices)[i];
        rgba[4 * i] = palette[3 * index];
        rgba[4 * i + 1] = palette[3 * index + 1];
        rgba[4 * i + 2] = palette[3 * index + 2];
        rgba[4 * i + 3] = 255;
      }
      pngs.push_back(EncodePngRgba(frame.Width, frame.Height, rgba));
    }
    // The number has at least three digits, so the first frame of RAT.CFA becomes
    // "RAT.CFA.000.png". Keeping the full file name separates files that differ only in extension.
    for (std::size_t k = 0; k < pngs.size(); ++k) Write(fmt::format("{}.{:03}.png", out_name, k), pngs[k]);
  }

  const InspectRequest& request_;
  const std::function<void(const InspectFailure&)>& on_failure_;
  const InspectProgress& on_progress_;
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
  // Stays null when the request has no data folder. Only OpenData and InspectEntry use it, and
  // InspectEntry runs only for names that OpenData returned.
  std::shared_ptr<const VuldoFileProvider> provider_;
  Palette data_palette_;
  InspectReport report_;
};

}  // namespace

InspectReport Inspect(const InspectRequest& request,
                      const std::function<void(const InspectFailure&)>& on_failure,
                      const InspectProgress& on_progress) {
  // The Inspector lives within this one expression, so the references it holds, even to a
  // defaulted progress argument, remain valid until Run returns.
  return Inspector(request, on_failure, on_progress).Run();
}

}  // namespace ClassicFileInspector
}  // namespace vuldo
