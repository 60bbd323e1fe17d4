/*
 * Drives ModHostClassicHooks from both ends: a mod host loaded with a small in-memory package on
 * one side, and the texture, string, HUD and dialogue calls on the other. Two watcher mods
 * subscribe to one event each, log what it carried into a vector owned by the test, and change the
 * override text. The hooks follow whichever host is bound at the moment of the call, so the tests
 * bind, call, unbind with a null pointer and call again. The package must be loaded before a
 * watcher can be attached, because the watcher is given to the first active mod.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/context.h"
#include "mods/package_reader.h"
#include "population/dialogue/dialogue_bridge.h"
#include "quests/quest_requests.h"
#include "shell/mod_overlays.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters alone, with no terminating zero, so Of("PNG") is exactly three bytes.
Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Remembers what the HUD's event carried and appends to its override text.
class HudWatcher final : public IVuldoModV01 {
 public:
  // The log belongs to the test because the watcher itself is moved into the host, leaving the
  // test no pointer to read it through.
  explicit HudWatcher(std::vector<std::string>& seen) : seen_(seen) {}
  void OnLoad(IVuldoModContextV01& context) override {
    context.Subscribe(VuldoModEventKindV01::HudComposing, [this](VuldoModEventArgsV01& args) {
      seen_.push_back(args.SubjectId + " " + std::to_string(args.Parameters["health"].AsInt64()) + "/" +
                      std::to_string(args.Parameters["maximumHealth"].AsInt64()) + " " +
                      args.Parameters["messages"].AsString());
      // The override text arrives already holding the caller's own value, if there is one:
      // "Banner" becomes "Banner!", and an absent value becomes "none!".
      args.OverrideText = args.OverrideText.value_or("none") + "!";
    });
  }
  void OnUnload() override {}

 private:
  std::vector<std::string>& seen_;
};

// Puts its own line in place of every dialogue line that names Stenvik, and remembers what it was given.
class DialogueWatcher final : public IVuldoModV01 {
 public:
  explicit DialogueWatcher(std::vector<std::string>& seen) : seen_(seen) {}
  void OnLoad(IVuldoModContextV01& context) override {
    context.Subscribe(VuldoModEventKindV01::DialogueResolving, [this](VuldoModEventArgsV01& args) {
      const std::string text = args.Parameters["text"].AsString();
      seen_.push_back(args.SubjectId + ": " + text);
      // A line without the name leaves the override unset, so the resolved text stands, as "Hello,
      // Ana." does below.
      if (text.find("Stenvik") != std::string::npos) args.OverrideText = "Stenvik is no more.";
    });
  }
  void OnUnload() override {}

 private:
  std::vector<std::string>& seen_;
};

// One entry for each thing the tests ask of the host: a texture, a string and, through the
// capabilities, events. The texture's bytes are no real picture, since they are only compared.
VuldoLoadedModPackageV01 Package() {
  const VuldoModFileMapV01 files{{"mod.json", Of(R"({"id": "faces", "name": "faces",
                         "capabilities": ["AssetOverride", "UiOverride", "GameplayEvents"]})")},
                                 {"assets/textures/faces03_5.png", Of("PNG")},
                                 {"ui/strings.json", Of(R"({"hud.banner": "Banner"})")}};
  return VuldoVulpakPackageReaderV01::ParseNormalizedEntries(files, "mods/faces", false);
}

TEST(ModHostClassicHooks, WithoutABoundHostNoModIsActive) {
  ModHostClassicHooks hooks;
  EXPECT_FALSE(hooks.HasActiveMods());
  EXPECT_EQ(hooks.TextureOverride("FACES03_5"), std::nullopt);
  EXPECT_EQ(hooks.UiString("hud.banner", "fallback"), "fallback");
  // With no host to ask, the caller's value comes back unchanged.
  EXPECT_EQ(hooks.HudComposing("Ana", 1, 2, "", std::string("kept")), "kept");
}

TEST(ModHostClassicHooks, ReachTheHostsTexturesStringsAndHudEvent) {
  VuldoModRuntimeHostV01 host;
  host.LoadPackagesDirectly({Package()}, std::nullopt, std::nullopt);
  std::vector<std::string> seen;
  // The package holds only data, so the mod's code is attached by hand.
  host.LoadEntryObject(host.ActiveMods()[0], std::make_unique<HudWatcher>(seen));
  ModHostClassicHooks hooks;
  hooks.Bind(&host);

  EXPECT_TRUE(hooks.HasActiveMods());
  // The texture is asked for by its bare name, without folder or extension.
  EXPECT_EQ(hooks.TextureOverride("faces03_5"), Of("PNG"));
  EXPECT_EQ(hooks.TextureOverride("HUD_PORTRAIT"), std::nullopt);
  EXPECT_EQ(hooks.UiString("hud.banner", ""), "Banner");
  EXPECT_EQ(hooks.HudComposing("Ana Vel", 7, 20, "A message", std::string("Banner")), "Banner!");
  EXPECT_EQ(hooks.HudComposing("Ana Vel", 7, 20, "", std::nullopt), "none!");
  // An assert, because the next line indexes the log.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "Ana Vel 7/20 A message");

  hooks.Bind(nullptr);
  EXPECT_FALSE(hooks.HasActiveMods());
}

TEST(ModHostClassicHooks, EveryResolvedDialogueGoesThroughTheModsEventWhileAModIsActive) {
  VuldoModRuntimeHostV01 host;
  host.LoadPackagesDirectly({Package()}, std::nullopt, std::nullopt);
  std::vector<std::string> seen;
  host.LoadEntryObject(host.ActiveMods()[0], std::make_unique<DialogueWatcher>(seen));
  auto hooks = std::make_shared<ModHostClassicHooks>();
  auto context = std::make_shared<VuldoContentContext>();
  const VuldoContentContextScope scope(context);
  SetDialogueOverride(*context, hooks);

  VuldoQuestDialogueContextSnapshotV01 quest{.PlayerFullName = "Ana Vel"};
  quest.Values["%ct"] = "Stenvik";
  // A lambda, so that the same notice can be resolved with the host bound and again after it is
  // unbound.
  const auto notice = [] {
    return VuldoOriginalHolidayRuntimeV01::ResolveNotice("Feast in %cn, %t says.", "Stenvik", "town", "Vale",
                                                         "Lord", "Temple");
  };
  // Before the shell binds its host no mod is active.
  EXPECT_EQ(quest.Resolve("Go to %ct.", 1), "Go to Stenvik.");
  EXPECT_TRUE(seen.empty());

  hooks->Bind(&host);
  EXPECT_EQ(quest.Resolve("Go to %ct.", 1), "Stenvik is no more.");
  EXPECT_EQ(quest.Resolve("Hello, %pcf.", 1), "Hello, Ana.");
  EXPECT_EQ(notice(), "Stenvik is no more.");
  // The event gets text whose macros are already filled in: "%ct" has become "Stenvik" before the
  // mod searches for it.
  EXPECT_EQ(seen, (std::vector<std::string>{"Ana Vel: Go to Stenvik.", "Ana Vel: Hello, Ana.",
                                            "Holiday Notice: Feast in Stenvik, Lord says."}));

  hooks->Bind(nullptr);
  EXPECT_EQ(notice(), "Feast in Stenvik, Lord says.");
  // Still three entries: the notice resolved after unbinding raised no event.
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace vuldo
