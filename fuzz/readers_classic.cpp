// The rows of the classic data: the archive and the executable, maps, pictures and films, sounds and music,
// and the classic texts.
#include <map>
#include <memory>
#include <string_view>

#include "audio/conversion/voc_to_wav.h"
#include "audio/midi/midi_file.h"
#include "audio/music/xmi_sequence.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "maps/wilderness/rmd_codec.h"
#include "quests/narrative/quest_source_text.h"
#include "reader_rows.h"
#include "readers.h"
#include "source/archive/file_provider.h"
#include "source/codecs/executable_unpacker.h"
#include "source/codecs/still_images.h"
#include "source/codecs/visual_codecs.h"
#include "source/maps/character_data_parser.h"
#include "source/maps/inf_parser.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"
#include "source/world/city_data_decoder.h"
#include "source/world/template_sections.h"

namespace vuldo::fuzz {
namespace {

namespace fs = std::filesystem;
using Span = std::span<const std::uint8_t>;

std::string Extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : ToUpper(name.substr(dot + 1));
}

VuldoFileBlob BlobOf(const FuzzSeed& seed, Span bytes) {
  VuldoFileBlob blob;
  blob.RelativePath = seed.Name;
  blob.Source = "fuzz";
  blob.Bytes = std::make_shared<const VuldoBytes>(bytes.begin(), bytes.end());
  return blob;
}

}  // namespace

void AddClassicRows(const FuzzPlaces& places, std::vector<FuzzReader>& rows) {
  const auto provider = VuldoFileProvider::Open(places.Sample);
  const VuldoInfKey inf_key = provider->InfKey();

  // Every file of the copy, loose or in the archive, by its extension.
  std::map<std::string, std::vector<FuzzSeed>> by_extension;
  std::map<std::string, FuzzSeed, std::less<>> by_name;
  for (const VuldoSourceIndexEntry& entry : provider->Index().Entries()) {
    const VuldoFileBlob blob = provider->ReadAllBytes(entry.RelativePath);
    FuzzSeed seed{entry.RelativePath, *blob.Bytes};
    by_extension[Extension(entry.RelativePath)].push_back(seed);
    by_name.emplace(ToUpper(entry.RelativePath), std::move(seed));
  }
  if (IsFolder(places.Sample / "SPEECH")) {
    for (const auto& file : fs::directory_iterator(places.Sample / "SPEECH")) {
      by_extension[Extension(file.path().filename().string())].push_back(
          {"SPEECH/" + file.path().filename().string(), ReadFileBytes(file.path(), 64u << 20)});
    }
  }
  const auto named = [&](std::string_view name) {
    const auto found = by_name.find(name);
    return found == by_name.end() ? std::vector<FuzzSeed>{} : std::vector<FuzzSeed>{found->second};
  };

  // The archive, read as the game opens a copy: the index, every member and the key of its INF members.
  const fs::path archive_folder = places.Work / "archive";
  CreateFolders(archive_folder);
  rows.push_back({"archive", named("GLOBAL.QDA"), [archive_folder](const FuzzSeed&, Span bytes) {
                    WriteFile(archive_folder / "GLOBAL.QDA", bytes);
                    const auto files = VuldoFileProvider::Open(archive_folder);
                    for (const VuldoSourceIndexEntry& entry : files->Index().Entries())
                      (void)files->TryReadAllBytes(entry.RelativePath);
                    (void)files->InfKey();
                  }});

  rows.push_back({"packed executable", named("KVD.EXE"), [](const FuzzSeed&, Span bytes) {
                    (void)PkliteExecutableUnpacker::Unpack(
                        bytes, PkliteExecutableUnpacker::DefaultCompressedStartOffset);
                  }});

  // A map as the importer reads it: the header and levels, the layer grids and the level structures, and
  // apart from them the locks and triggers.
  rows.push_back({"MIF", by_extension["MIF"], [](const FuzzSeed& seed, Span bytes) {
                    try {
                      (void)MifTriggerBindingAnalyzer::Analyze(MifInteractionExtractor::Extract(bytes), {});
                    } catch (const Error&) {
                    }
                    const MifMetadata mif = MifParser::Parse(seed.Name, bytes);
                    (void)VuldoLevelStructureBuilder::Build(mif, MifLayerGridExtractor::Extract(bytes), {});
                  }});
  rows.push_back({"INF", by_extension["INF"], [inf_key](const FuzzSeed& seed, Span bytes) {
                    (void)InfParser::Parse(seed.Name, BlobOf(seed, bytes), inf_key);
                  }});
  rows.push_back({"RMD", by_extension["RMD"], [](const FuzzSeed& seed, Span bytes) {
                    (void)VuldoWildernessRmdCodecV01::Decode(BlobOf(seed, bytes));
                  }});

  // Each picture and film format, through the one decoder that the visual products use, and the palettes. A
  // CEL is a film in the format of an FLC, and the sample has none: its films serve under that name too.
  if (by_extension["CEL"].empty()) {
    for (FuzzSeed film : by_extension["FLC"]) {
      film.Name = film.Name.substr(0, film.Name.size() - 3) + "CEL";
      by_extension["CEL"].push_back(std::move(film));
    }
  }
  for (const std::string_view format : {"IMG", "MNU", "CIF", "DFA", "CFA", "SET", "RCI", "FLC", "CEL"}) {
    rows.push_back(
        {std::string(format), by_extension[std::string(format)], [](const FuzzSeed& seed, Span bytes) {
           (void)VuldoRuntimeVisualCodecsV01::Decode(seed.Name, bytes);
         }});
  }

  rows.push_back({"COL", by_extension["COL"], [](const FuzzSeed&, Span bytes) {
                    (void)VuldoRuntimeVisualCodecsV01::DecodeColPalette(bytes);
                  }});

  rows.push_back(
      {"VOC", by_extension["VOC"], [](const FuzzSeed&, Span bytes) { (void)DecodeVocToWavBytes(bytes); }});
  rows.push_back({"XMI", by_extension["XMI"], [](const FuzzSeed&, Span bytes) {
                    const XmiSequence sequence = ReadXmiSequence(bytes);
                    (void)TimeXmiSequence(sequence, 22050);
                    (void)WriteStandardMidi(sequence);
                  }});
  // The standard MIDI files that the game writes of its music, for the MIDI player.
  std::vector<FuzzSeed> midi;
  for (const FuzzSeed& xmi : by_extension["XMI"]) {
    try {
      midi.push_back({xmi.Name + ".MID", WriteStandardMidi(ReadXmiSequence(xmi.Bytes))});
    } catch (const Error&) {
    }
  }
  rows.push_back({"MIDI", midi, [](const FuzzSeed&, Span bytes) { (void)VuldoMidiFileV01::Parse(bytes); }});

  // The classic texts and tables read as text.
  namespace Texts = VuldoQuestSourceTextParserV01;
  rows.push_back({"QUESTION.TXT", named("QUESTION.TXT"), [](const FuzzSeed&, Span bytes) {
                    (void)VuldoOriginalCharacterDataParserV01::ParseQuestionBytes(bytes);
                  }});
  rows.push_back({"CLASSES.DAT", named("CLASSES.DAT"), [](const FuzzSeed&, Span bytes) {
                    (void)VuldoOriginalCharacterDataParserV01::ParseClassVectorBytes(bytes);
                  }});
  rows.push_back({"TEMPLATE.DAT", named("TEMPLATE.DAT"), [](const FuzzSeed&, Span bytes) {
                    (void)ParseTemplateFile(bytes, VuldoTemplateMarkerDigits::Hexadecimal);
                    (void)ParseTemplateFile(bytes, VuldoTemplateMarkerDigits::Decimal);
                    try {
                      (void)Texts::ParseTemplate(bytes, 0);
                    } catch (const Error&) {
                    }
                  }});
  rows.push_back({"DUNGEON.TXT", named("DUNGEON.TXT"),
                  [](const FuzzSeed&, Span bytes) { (void)Texts::ParseDungeonDescriptionLines(bytes); }});
  std::vector<FuzzSeed> artifacts = named("ARTFACT1.DAT");
  for (FuzzSeed& seed : named("ARTFACT2.DAT")) artifacts.push_back(std::move(seed));
  rows.push_back(
      {"ARTFACT", artifacts, [](const FuzzSeed&, Span bytes) { (void)Texts::ParseArtifactTexts(bytes); }});
  rows.push_back({"CITYDATA", named("CITYDATA.65"), [](const FuzzSeed&, Span bytes) {
                    VuldoCityData65DecoderV01::Validate(VuldoCityData65DecoderV01::Decode(bytes, "fuzz"));
                  }});
}

}  // namespace vuldo::fuzz
