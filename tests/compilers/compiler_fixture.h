// A classic folder for the compilers' tests: an archive, START.MIF and a packed KVD.EXE whose load image the
// test fills, with a release profile that measures it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "content/context.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/packed_executable_writer.h"
#include "encoders/world/city_data_writer.h"
#include "source/archive/source_session.h"
#include "source/executable/kvd_module.h"
#include "source/release_profile.h"
#include "support/temp_dir.h"

namespace vuldo::testing {

// Writes text.size() + 1 bytes: the text, then a zero that ends it. Nothing here checks the range,
// so offset + text.size() must lie inside the image.
inline void Put(std::vector<std::uint8_t>& image, std::int64_t offset, std::string_view text) {
  std::memcpy(image.data() + offset, text.data(), text.size());
  image[static_cast<std::size_t>(offset) + text.size()] = 0;
}

// Nine provinces whose 432 slots are 401 active and 273 named, as the supported release has them.
inline std::array<CityDataProvinceToWrite, 9> SupportedCityData() {
  // The first 273 slots get names, up to province 5 slot 32 (5 * 48 + 33). The next 126 are placed
  // without a name: 15 in province 5, 96 in provinces 6 and 7, and slots 0 to 14 of province 8.
  // With the two story slots that makes 273 + 126 + 2 = 401.
  std::array<CityDataProvinceToWrite, 9> provinces;
  int named = 0;
  int placed = 0;
  for (int p = 0; p < 9; ++p) {
    provinces[p].Name = "Province " + std::to_string(p);
    provinces[p].ContinentalWidth = 320;
    provinces[p].ContinentalHeight = 200;
    for (int s = 0; s < 48; ++s) {
      CityDataLocationToWrite& location = provinces[p].Locations[s];
      const bool story = p == 8 && (s == 32 || s == 33);
      const bool name = !story && named < 273;
      // Past the 126th unnamed place a slot keeps its default values, except the two story slots,
      // which get a position but no name and count towards neither total.
      if (!name && !story && placed == 126) continue;
      if (name) {
        location.Name = "Place " + std::to_string(p) + "-" + std::to_string(s);
        ++named;
      } else if (!story) {
        ++placed;
      }
      // Starts at 1, so even slot 0 of province 0 differs from an untouched slot.
      location.X = static_cast<std::uint16_t>(s + 1);
      location.Y = static_cast<std::uint16_t>(p);
    }
  }
  return provinces;
}

struct Install {
  TempDirectory Folder;
  std::vector<std::uint8_t> Image = std::vector<std::uint8_t>(VuldoKvdModule::UnpackedKvdLength, 0);
  std::vector<std::uint8_t> Packed;
  ReleaseProfile Profile;

  Install() {
    Put(Image, VuldoKvdModule::PalaceNoticeOffset, "The palace is closed.");
    // The length is given because the text holds zeros of its own, and a plain C string would end
    // at the first. 14 + 1 + 3 + 1 + 15 = 34 bytes; the zero-filled image ends the last part.
    const std::string travel = std::string("You arrive at \0On\r\0after %d days. ", 34);
    std::memcpy(Image.data() + VuldoKvdModule::TravelNoticeOffset, travel.data(), travel.size());
    Write();
    WriteFile(Folder.Path() / "GLOBAL.QDA",
              WriteQdaArchive(std::vector<QdaMemberToWrite>{{"A.TXT", {'a'}}}, VuldoInfKey{}));
    WriteFile(Folder.Path() / "START.MIF", std::string_view("mif"));
    WriteCityData(SupportedCityData());
  }

  // Replaces the file and its expected hash together. A test that wants them to disagree must set
  // the hash after this call.
  void WriteCityData(const std::array<CityDataProvinceToWrite, 9>& provinces) {
    const std::vector<std::uint8_t> bytes = WriteCityData65(provinces);
    WriteFile(Folder.Path() / "CITYDATA.65", bytes);
    Profile.Files.CityDataSha256 = Sha256HexLower(bytes);
  }

  // Packs the image again and measures the stored file and the image.
  void Write() {
    // A change to Image reaches the folder and the profile only through this method, so it must
    // run after the last edit and before Activate.
    Packed = WritePackedExecutable(Image, false);
    WriteFile(Folder.Path() / "KVD.EXE", Packed);
    Profile.Files.KvdExeLength = static_cast<std::int64_t>(Packed.size());
    Profile.Files.KvdExeSha256 = Sha256HexLower(Packed);
    Profile.Executable.UnpackedSha256 = Sha256HexLower(Image);
  }

  std::shared_ptr<const VuldoSourceSession> Session() const {
    return VuldoSourceSession::OpenValidated(Folder.Path());
  }

  // A content context with this folder's session active, under the profile.
  std::shared_ptr<VuldoContentContext> Activate() const {
    auto context = std::make_shared<VuldoContentContext>(Profile);
    const std::string root = Folder.Path().string();
    // Session() opens the folder here, so the files must already be in their final state unless a
    // test means to change them under an open session.
    context->SourceRuntime().Activate({root, root, root, Sha256HexLower(root), nullptr, Session()});
    return context;
  }
};

}  // namespace vuldo::testing
