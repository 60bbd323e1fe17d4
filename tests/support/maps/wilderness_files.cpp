/*
 * Encodes the wilderness maps, templates and INFs and writes them into the folder of an existing
 * SettlementInstall. The same builders serve tests that want the words or bytes without a folder,
 * so what they return matches what is written.
 */
#include "support/maps/wilderness_files.h"

#include <fmt/format.h>

#include "base/hash/sha256.h"
#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "encoders/rmd_template_writer.h"

namespace vuldo::testing {

std::vector<std::uint8_t> BlankWildMif(std::int32_t nonzero_words) {
  std::vector<std::uint16_t> flor(128 * 128, 0), zero(128 * 128, 0);
  // The ones fill FLOR from its first word, along the top row and on; the count may not exceed 128
  // * 128 = 16384.
  for (std::int32_t i = 0; i < nonzero_words; ++i) flor[static_cast<std::size_t>(i)] = 1;
  MifToWrite mif{.MapWidth = 128, .MapHeight = 128};
  mif.Levels.push_back({MifTags::Info("TWN.INF"), MifTags::Layer("FLOR", flor), MifTags::Layer("MAP1", zero),
                        MifTags::Layer("MAP2", zero)});
  return WriteMif(mif);
}

std::vector<std::uint16_t> TemplateWords(std::int32_t template_id) {
  std::vector<std::uint16_t> words(RmdWordCount, 0);
  // The first 4096 words are the 64 x 64 floor cells. The next layer starts at 4096, so the wall
  // at (3, 1) is word 4096 + 3 + 64 = 4163, and the rest stay zero.
  for (std::size_t k = 0; k < 4096; ++k) words[k] = static_cast<std::uint16_t>(template_id);
  words[4096 + kTemplateWallX + 64 * kTemplateWallY] = kTemplateWall;
  return words;
}

std::vector<std::uint8_t> TemplateFile(std::int32_t template_id) {
  const auto words = TemplateWords(template_id);
  return template_id <= 4 ? WriteRawRmdTemplate(words) : WriteRunCodedRmdTemplate(words);
}

void WriteWildernessFiles(const SettlementInstall& install) {
  install.Write("WILD.MIF", BlankWildMif());
  for (std::int32_t n = 1; n <= 70; ++n) {
    const auto words = TemplateWords(n);
    // The switch from raw to run-coded after template 4 is also made in TemplateFile, and the two
    // must agree.
    install.Write(fmt::format("WILD{:03}.RMD", n),
                  n <= 4 ? WriteRawRmdTemplate(words) : WriteRunCodedRmdTemplate(words));
  }
  for (const char* name : {"TWN.INF", "MWN.INF", "DWN.INF"}) {
    InfToWrite inf;
    inf.Floors = {{.Filename = "GRASS.IMG"}};
    // The first letter of the INF's name goes into the texture's, giving ROCKT.IMG, ROCKM.IMG and
    // ROCKD.IMG.
    inf.Walls = {{.Filename = fmt::format("ROCK{}.IMG", name[0])}};
    const auto text = WriteInf(inf);
    install.Write(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
}

std::string WildMifSha256() { return Sha256HexLower(BlankWildMif()); }

}  // namespace vuldo::testing
