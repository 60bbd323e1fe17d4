/*
 * Writes a filled save envelope to indented JSON, compares the exact text, then reads it back and
 * checks equality, lookups and the zero-mod test.
 */
#include "mods/save_envelope.h"

#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "mods/events.h"
#include "mods/load_order.h"
#include "mods/user_config.h"

namespace vuldo {
namespace {

TEST(ModSaveEnvelope, TravelsWithCamelCaseKeysAndReadsKeysInAnyCase) {
  // The test sets no schema id or version, so both come from the type's defaults.
  VuldoModSaveEnvelopeV01 envelope;
  envelope.ActiveMods.push_back({"better.swords", "1.2.0", std::string(64, 'a')});
  envelope.ModData["Better.Swords"]["kills"] = "3";

  const std::string text = json::Write(envelope, json::Save);
  EXPECT_EQ(text,
            "{\n  \"schemaId\": \"QUORVANE_MOD_SAVE_ENVELOPE_V1\",\n  \"schemaVersion\": 1,\n"
            "  \"activeMods\": [\n    {\n      \"id\": \"better.swords\",\n      \"version\": \"1.2.0\",\n"
            "      \"contentSha256\": \"" +
                std::string(64, 'a') +
                "\"\n    }\n  ],\n  \"modData\": {\n    \"Better.Swords\": {\n      \"kills\": \"3\"\n"
                "    }\n  }\n}");
  const auto back = json::Read<VuldoModSaveEnvelopeV01>(text, {.Names = json::KeyCase::Camel});
  EXPECT_EQ(back, envelope);
  // The JSON keeps the key as written, "Better.Swords", but lookups ignore letter case at both
  // levels, the mod id and its data key.
  EXPECT_EQ(back.ModData.at("BETTER.SWORDS").at("KILLS"), "3");
  EXPECT_FALSE(back.IsZeroMod());
  EXPECT_TRUE(VuldoModSaveEnvelopeV01{}.IsZeroMod());
}

}  // namespace
}  // namespace vuldo
