#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "encoders/classic/dos_save_writer.h"
#include "shell/classic_import.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

std::vector<std::uint8_t> KeyStream() { return std::vector<std::uint8_t>(3663, 0x33); }

void WriteSlot(const std::filesystem::path& folder, std::int32_t number, std::string name) {
  DosSaveSlotToWrite slot;
  slot.Player.Name = std::move(name);
  slot.Player.StoredLevel = 4;
  for (const auto& [file, bytes] : WriteDosSaveSlot(slot, number, KeyStream()))
    WriteFile(folder / file, bytes);
}

TEST(ClassicImportList, LabelsEverySlotAndSaysWhyOneCannotBeRead) {
  testing::TempDirectory dir;
  WriteSlot(dir.Path(), 1, "Ilsa Vorn");
  WriteSlot(dir.Path(), 4, "Dagan Rell");
  WriteFile(dir / "SAVEGAME.04", std::vector<std::uint8_t>(10, 0));
  const ClassicImportList list = ListClassicSlots(dir.Path().string(), KeyStream());
  EXPECT_TRUE(list.Notice.empty());
  EXPECT_THAT(list.Rows, ElementsAre(Field(&ClassicImportRow::Label, "01 Ilsa Vorn, level 5"),
                                     Field(&ClassicImportRow::Label,
                                           "04 cannot be read: SAVEGAME.04 has the wrong length")));
  EXPECT_TRUE(list.Rows[0].Readable);
  EXPECT_FALSE(list.Rows[1].Readable);
  EXPECT_EQ(list.Rows[1].Failure, "SAVEGAME.04 of this save is 10 bytes long, not 166631.");
}

TEST(ClassicImportList, SaysSoWithoutSlotsOrWithoutAKeyStream) {
  testing::TempDirectory dir;
  EXPECT_THAT(ListClassicSlots(dir.Path().string(), KeyStream()).Notice,
              ElementsAre(std::string(NoClassicSlotNotice)));
  WriteSlot(dir.Path(), 0, "Ilsa Vorn");
  const ClassicImportList locked = ListClassicSlots(dir.Path().string(), {});
  EXPECT_TRUE(locked.Rows.empty());
  EXPECT_EQ(locked.Notice.size(), 3u);
  EXPECT_EQ(ClassicImportFailure("DOS_SAVE_KEY_STREAM_UNAVAILABLE"), NoKeyStreamNotice);
}

}  // namespace
}  // namespace vuldo
