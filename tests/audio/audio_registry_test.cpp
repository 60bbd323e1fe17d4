/*
 * Checks how the audio registry loads its two kinds of document and how the lazy kind is completed
 * later. Most tests take a valid registry from the fixture, change one thing, write it as JSON and
 * load the text, so parsing and validation are both covered. A lazy registry is loaded with a
 * resolver that supplies a task for the complete one; lookups that need it answer "not yet" until
 * that task ends. The finished product is then compared with the lazy metadata, and the outcome,
 * good or bad, is kept for all later lookups.
 */
#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "audio/registry/audio_registry.h"
#include "audio/registry_fixture.h"
#include "base/json/serialize.h"
#include "base/workers/worker_pool.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::CompleteRegistry;
using testing::CountRegistry;
using testing::Hash;
using testing::LazyMetadata;
using Registry = VuldoOriginalAudioRegistryV01;

std::string Text(const Registry& registry) { return json::Write(registry, json::Canonical); }

// Waits before returning, so the registry finds a finished task the first time it looks. Without
// the wait a lookup could still answer that completion is pending, and an expected error would
// show up only now and then.
Task<VuldoAudioRegistryProduct> Finished(VuldoAudioRegistryProduct product) {
  Task<VuldoAudioRegistryProduct> task = Workers().Run([product] { return product; });
  task.Wait();
  return task;
}

TEST(AudioRegistryTest, LoadsBothDocumentsWithKeysInAnyCase) {
  std::string text = Text(CompleteRegistry());
  const std::string key = "\"global_qda_sha256\"";
  // If the key were not in the text, find would give npos and replace would throw, so the test
  // cannot pass without having changed anything.
  text.replace(text.find(key), key.size(), "\"GLOBAL_QDA_SHA256\"");
  const auto complete = Registry::Load(text);
  EXPECT_FALSE(complete->IsLazyStructural());
  EXPECT_EQ(complete->GlobalQdaSha256, Hash('c'));
  EXPECT_EQ(complete->ResourceForContext("COMBAT"), "VuldoOriginalAudio/COMBAT1");
  EXPECT_EQ(complete->ResourceForSource("HALT.VOC"), "VuldoOriginalAudio/HALT");
  // Only the JSON keys may vary in case. The name of a context is a value and has to match
  // exactly.
  EXPECT_VULDO_ERROR(complete->ResourceForContext("combat"), ErrorKind::InvalidOperation, ::testing::_);

  const auto lazy = Registry::LoadLazyMetadata(Text(LazyMetadata()), VuldoAudioRegistryBuilder([] {
                                                 return Registry::Load(Text(CompleteRegistry()));
                                               }));
  EXPECT_TRUE(lazy->IsLazyStructural());
  EXPECT_EQ(lazy->ResourceForSource("PERCNTRO.XMI"), "VuldoOriginalAudio/PERCNTRO");

  EXPECT_VULDO_ERROR(Registry::Load("null"), ErrorKind::InvalidOperation, "ORIGINAL_AUDIO_REGISTRY_EMPTY");
  EXPECT_VULDO_ERROR(Registry::LoadLazyMetadata("null", VuldoAudioRegistryBuilder([] { return nullptr; })),
                     ErrorKind::InvalidOperation, "ORIGINAL_AUDIO_LAZY_METADATA_EMPTY");
  // The missing resolver is refused before the text is read.
  EXPECT_VULDO_ERROR(Registry::LoadLazyMetadata("not json", VuldoAudioRegistryResolver{}),
                     ErrorKind::ArgumentNull, ::testing::_);
  std::string null_list = Text(CompleteRegistry());
  // Depends on how the canonical writer spaces its output, hence the ASSERT before the
  // replacement.
  const std::string tables = "\"trigger_bindings\": []";
  ASSERT_NE(null_list.find(tables), std::string::npos);
  // An explicit null is not read as an empty list.
  null_list.replace(null_list.find(tables), tables.size(), "\"trigger_bindings\": null");
  EXPECT_THROW(Registry::Load(null_list), Error);
}

TEST(AudioRegistryTest, CompleteRegistryRefusesEachBrokenRule) {
  // Each case names the first rule that should object, so the rest of the registry must stay
  // valid. The loop end shows this best: 0.011 s short of the 30 s duration is refused here, while
  // 0.009 s is accepted in the next test, so the tolerance lies between the two.
  const struct {
    const char* Name;
    std::function<void(Registry&)> Break;
    const char* Code;
  } cases[] = {
      {"no map binding", [](Registry& r) { r.MapSoundTableBindings.clear(); },
       "ORIGINAL_AUDIO_REGISTRY_HEADER_INVALID"},
      {"short global hash", [](Registry& r) { r.GlobalQdaSha256.pop_back(); },
       "ORIGINAL_AUDIO_REGISTRY_HEADER_INVALID"},
      {"quest trigger deferred", [](Registry& r) { r.QuestTriggerDeferredCount = 1; },
       "ORIGINAL_AUDIO_REGISTRY_HEADER_INVALID"},
      {"loop end 0.011 s short", [](Registry& r) { r.Assets.back().SourceLoopEndSeconds = 30 - 0.011; },
       "ORIGINAL_AUDIO_ASSET_INVALID"},
      {"loop on an unlooped policy", [](Registry& r) { r.Assets.front().SourceLoopStartSeconds = 0; },
       "ORIGINAL_AUDIO_ASSET_INVALID"},
      {"zero duration", [](Registry& r) { r.Assets.front().DecodedDurationSeconds = 0; },
       "ORIGINAL_AUDIO_ASSET_INVALID"},
      {"duplicate resource", [](Registry& r) { r.Assets[1].ResourceName = r.Assets[0].ResourceName; },
       "ORIGINAL_AUDIO_ASSET_IDENTITY_DUPLICATE"},
      {"quest music context",
       [](Registry& r) {
         // The source and the resource name fit each other, so what is refused is the use of this
         // piece for an ordinary context.
         r.MusicContexts[2] = {"COMBAT", "EVLINTRO.XMI", "VuldoOriginalAudio/EVLINTRO"};
       },
       "ORIGINAL_AUDIO_MUSIC_CONTEXT_INVALID"},
      {"selector 256", [](Registry& r) { r.SoundTables[1].Selectors[0].Selector = 256; },
       "ORIGINAL_AUDIO_SOUND_TABLE_INVALID"},
      {"selector -1", [](Registry& r) { r.SoundTables[1].Selectors[0].Selector = -1; },
       "ORIGINAL_AUDIO_SOUND_TABLE_INVALID"},
      {"selector naming music",
       [](Registry& r) {
         // Selector 3 is within range; the fault lies in the music file behind it, since a sound
         // table may name sounds only.
         r.SoundTables[1].Selectors[0] = {3, "SHEET.XMI", "VuldoOriginalAudio/SHEET"};
       },
       "ORIGINAL_AUDIO_SOUND_TABLE_INVALID"},
      {"repeated selector",
       [](Registry& r) { r.SoundTables[1].Selectors.push_back(r.SoundTables[1].Selectors[0]); },
       "ORIGINAL_AUDIO_SOUND_TABLE_INVALID"},
      {"binding to an unbound table", [](Registry& r) { r.MapSoundTableBindings[0].SourceInf = "OTHER.INF"; },
       "ORIGINAL_AUDIO_MAP_SOUND_TABLE_BINDING_INVALID"},
      {"binding hash differs", [](Registry& r) { r.MapSoundTableBindings[0].SourceInfSha256 = Hash('f'); },
       "ORIGINAL_AUDIO_MAP_SOUND_TABLE_BINDING_INVALID"},
      {"trigger selector absent",
       [](Registry& r) {
         // Everything but the selector matches the entry that START.INF has under 6. No entry
         // exists under 99, so the trigger points at nothing.
         r.TriggerBindings.push_back(
             {"E1", "STARTING_DUNGEON", "STARTING_DUNGEON", "LEVEL_01", 1, 2, "A1", "START.INF", Hash('d'),
              99, "OPENDOOR.VOC", "VuldoOriginalAudio/OPENDOOR", std::string(VuldoAudioDispositionNonquest)});
       },
       "ORIGINAL_AUDIO_TRIGGER_BINDING_INVALID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Registry registry = CompleteRegistry();
    c.Break(registry);
    // Brings the counts back in line after the change. Otherwise a case that adds or removes an
    // entry, such as the repeated selector, could be refused for its header before its own rule is
    // reached.
    CountRegistry(registry);
    EXPECT_VULDO_ERROR(Registry::Load(Text(registry)), ErrorKind::InvalidOperation, c.Code);
  }
}

TEST(AudioRegistryTest, AcceptsTheEdgesTheRulesAllow) {
  Registry registry = CompleteRegistry();
  // 29.991 s against a duration of 30 s, just inside the tolerance.
  registry.Assets.back().SourceLoopEndSeconds = 30 - 0.009;
  // INF names that differ only in case are distinct.
  registry.SoundTables[1].SourceInf = "start.inf";
  // A quest trigger may leave its third field empty; the nonquest triggers in the other tests
  // repeat the map name there.
  registry.TriggerBindings.push_back({"E1", "STARTING_DUNGEON", "", "LEVEL_01", 4, 5, "A1", "START.INF",
                                      Hash('d'), 6, "OPENDOOR.VOC", "VuldoOriginalAudio/OPENDOOR",
                                      std::string(VuldoAudioDispositionQuest)});
  CountRegistry(registry);
  EXPECT_NO_THROW(Registry::Load(Text(registry)));
}

TEST(AudioRegistryTest, LazyMetadataRefusesTablesAndShortProducts) {
  // Returns nothing, which does no harm as long as loading does not run it. The last check of this
  // test relies on that: the metadata loads although it could never be completed.
  const auto builder = VuldoAudioRegistryBuilder([] { return nullptr; });
  const struct {
    const char* Name;
    std::function<void(Registry&)> Break;
    const char* Code;
  } cases[] = {
      {"one sound table",
       [](Registry& r) {
         // The count is set to zero by hand, so the header looks right for lazy metadata and it is
         // the list itself that must be noticed.
         r.SoundTables = CompleteRegistry().SoundTables;
         r.SourceSoundTableCount = 0;
       },
       "ORIGINAL_AUDIO_LAZY_METADATA_HEADER_INVALID"},
      {"a package", [](Registry& r) { r.PackageCount = 1; }, "ORIGINAL_AUDIO_LAZY_METADATA_HEADER_INVALID"},
      {"complete schema", [](Registry& r) { r.Schema = Registry::RequiredSchema; },
       "ORIGINAL_AUDIO_LAZY_METADATA_HEADER_INVALID"},
      {"decoded length 44", [](Registry& r) { r.Assets[0].DecodedLength = 44; },
       "ORIGINAL_AUDIO_LAZY_METADATA_ASSET_INVALID"},
      {"blank decoded name", [](Registry& r) { r.Assets[0].DecodedName = " "; },
       "ORIGINAL_AUDIO_LAZY_METADATA_ASSET_INVALID"},
      {"repeated decoded name", [](Registry& r) { r.Assets[1].DecodedName = r.Assets[0].DecodedName; },
       "ORIGINAL_AUDIO_LAZY_METADATA_IDENTITY_DUPLICATE"},
      {"context without asset", [](Registry& r) { r.MusicContexts[0].SourceAudio = "NONE.XMI"; },
       "ORIGINAL_AUDIO_LAZY_METADATA_CONTEXT_INVALID"},
  };
  // There is no recount here, unlike in the test of the complete registry: the header cases depend
  // on their fields staying exactly as they were set.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Registry registry = LazyMetadata();
    c.Break(registry);
    EXPECT_VULDO_ERROR(Registry::LoadLazyMetadata(Text(registry), builder), ErrorKind::InvalidOperation,
                       c.Code);
  }
  Registry fine = LazyMetadata();
  // One byte more than the refused 44, which is a WAV header with no samples after it. The rule
  // only asks for something beyond the header.
  fine.Assets[0].DecodedLength = 45;
  EXPECT_NO_THROW(Registry::LoadLazyMetadata(Text(fine), builder));
}

TEST(AudioRegistryTest, LazyRegistryAnswersPendingUntilItsTaskFinishes) {
  std::atomic<int> calls = 0;
  // Holds the worker back until set_value, so the pending answers below do not depend on timing.
  // The tasks hold copies of the shared future and not of the promise.
  std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  const auto lazy =
      Registry::LoadLazyMetadata(Text(LazyMetadata()), VuldoAudioRegistryResolver([&calls, released] {
                                   ++calls;
                                   return Workers().Run([released]() -> VuldoAudioRegistryProduct {
                                     released.wait();
                                     return Registry::Load(Text(CompleteRegistry()));
                                   });
                                 }));

  // This first lookup calls the resolver and, since the task is blocked, gets no value. Lookups
  // with an optional result can say "not yet" in this way; SoundTableFor returns a table and has
  // to throw instead.
  EXPECT_EQ(lazy->TryAt("STARTING_DUNGEON", "LEVEL_01", 0, 0), std::nullopt);
  EXPECT_EQ(lazy->TryResourceForSelector("STARTING_DUNGEON", "LEVEL_01", 6), std::nullopt);
  EXPECT_VULDO_ERROR(lazy->SoundTableFor("STARTING_DUNGEON", "LEVEL_01"), ErrorKind::InvalidOperation,
                     "ORIGINAL_AUDIO_COMPLETE_REGISTRY_PENDING");
  // From here the task can finish. The loop below polls because the registry takes up the result
  // when it is asked for it.
  release->set_value();
  while (lazy->TryCompleteRegistry() == nullptr) std::this_thread::yield();

  EXPECT_EQ(lazy->SoundTableFor("STARTING_DUNGEON", "LEVEL_01").SourceInf, "START.INF");
  EXPECT_EQ(lazy->TryResourceForSelector("STARTING_DUNGEON", "LEVEL_01", 6), "VuldoOriginalAudio/OPENDOOR");
  // After completion an empty optional means that the selector does not exist. A caller cannot
  // tell this from "pending" by the result alone.
  EXPECT_EQ(lazy->TryResourceForSelector("STARTING_DUNGEON", "LEVEL_01", 99), std::nullopt);
  // Map names are compared exactly, while the lookups by INF name below ignore case.
  EXPECT_EQ(lazy->TryResourceForSelector("starting_dungeon", "LEVEL_01", 6), std::nullopt);
  ASSERT_NE(lazy->TrySoundTableForSourceInf("start.inf"), nullptr);
  EXPECT_EQ(lazy->TrySoundTableForSourceInf("start.inf")->SourceInf, "START.INF");
  EXPECT_EQ(lazy->TrySoundTableForSourceInf(" "), nullptr);
  EXPECT_EQ(lazy->TryResourceForSourceInfSelector("Start.Inf", 25), "VuldoOriginalAudio/OPENDOOR");
  // An empty list and not an empty optional: the registry is complete, and it is now known that
  // this cell has no triggers.
  EXPECT_EQ(lazy->TryAt("STARTING_DUNGEON", "LEVEL_01", 0, 0),
            std::vector<VuldoOriginalAudioTriggerBindingV01>{});
  EXPECT_VULDO_ERROR(lazy->SoundTableFor("STARTING_DUNGEON", "LEVEL_02"), ErrorKind::InvalidOperation,
                     "ORIGINAL_AUDIO_MAP_SOUND_TABLE_UNBOUND:STARTING_DUNGEON:LEVEL_02");
  // All lookups above share one call of the resolver, those made while it was pending included.
  EXPECT_EQ(calls, 1);
}

TEST(AudioRegistryTest, TriggersOfACellSortByEventIdOrdinally) {
  Registry registry = CompleteRegistry();
  for (const char* id : {"b-second", "A-first", "c-other-cell"}) {
    // Two triggers share the cell 4, 5 and the third lies at 9, 5, so it must not turn up in the
    // result. The ids are added with b-second first, so insertion order would fail the check.
    const int x = std::string_view(id) == "c-other-cell" ? 9 : 4;
    registry.TriggerBindings.push_back(
        {id, "STARTING_DUNGEON", "STARTING_DUNGEON", "LEVEL_01", x, 5, "A", "START.INF", Hash('d'), 6,
         "OPENDOOR.VOC", "VuldoOriginalAudio/OPENDOOR", std::string(VuldoAudioDispositionNonquest)});
  }
  CountRegistry(registry);
  const auto loaded = Registry::Load(Text(registry));
  const auto cell = loaded->At("STARTING_DUNGEON", "LEVEL_01", 4, 5);
  ASSERT_EQ(cell.size(), 2u);
  EXPECT_EQ(cell[0].EventId, "A-first");
  EXPECT_EQ(cell[1].EventId, "b-second");
}

TEST(AudioRegistryTest, RejectedOrFailedCompletionFailsEveryLaterLookupWithoutRetrying) {
  // Apart from the empty, lazy and throwing ones, these products are valid complete registries
  // that load without error. They are refused only because they do not fit the lazy metadata they
  // are meant to complete.
  const struct {
    const char* Name;
    std::function<VuldoAudioRegistryProduct()> Build;
    ErrorKind Kind;
    const char* Code;
  } cases[] = {
      {"decoded length differs",
       [] {
         Registry r = CompleteRegistry();
         // The change stays within what a complete registry allows, so only the comparison with
         // the metadata can find it.
         r.Assets[3].DecodedLength += 1;
         return Registry::Load(Text(r));
       },
       ErrorKind::InvalidOperation, "ORIGINAL_AUDIO_COMPLETE_ASSET_IDENTITY_MISMATCH"},
      {"other archive",
       [] {
         Registry r = CompleteRegistry();
         r.GlobalQdaSha256 = Hash('9');
         return Registry::Load(Text(r));
       },
       ErrorKind::InvalidOperation, "ORIGINAL_AUDIO_COMPLETE_REGISTRY_IDENTITY_MISMATCH"},
      {"no result", [] { return VuldoAudioRegistryProduct{}; }, ErrorKind::InvalidOperation,
       "ORIGINAL_AUDIO_COMPLETE_REGISTRY_EMPTY"},
      {"still lazy",
       [] {
         // A lazy registry would itself need completing, so it is not accepted as the complete
         // one.
         return Registry::LoadLazyMetadata(Text(LazyMetadata()),
                                           VuldoAudioRegistryBuilder([] { return nullptr; }));
       },
       ErrorKind::InvalidOperation, "ORIGINAL_AUDIO_COMPLETE_REGISTRY_STILL_LAZY"},
      {"task throws",
       []() -> VuldoAudioRegistryProduct { throw Error(ErrorKind::InputOutput, "INF_UNREADABLE"); },
       ErrorKind::InputOutput, "INF_UNREADABLE"},
      {"no story music",
       [] {
         Registry r = CompleteRegistry();
         // The counts are corrected afterwards, so the shortened registry loads by itself and the
         // missing piece comes to light at completion.
         std::erase_if(r.Assets, [](const auto& a) { return a.SourceName == "EVLINTRO.XMI"; });
         CountRegistry(r);
         return Registry::Load(Text(r));
       },
       ErrorKind::InvalidOperation, "ORIGINAL_AUDIO_COMPLETE_REGISTRY_IDENTITY_MISMATCH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    int calls = 0;
    const auto lazy = Registry::LoadLazyMetadata(Text(LazyMetadata()), VuldoAudioRegistryResolver([&] {
                                                   ++calls;
                                                   Task<VuldoAudioRegistryProduct> task =
                                                       Workers().Run(c.Build);
                                                   // Ends the task before the registry sees it. If it
                                                   // were still running, the first TryAt would return
                                                   // an empty optional instead of throwing.
                                                   task.Wait();
                                                   return task;
                                                 }));
    // Three attempts with the same error and a single call of the resolver: a failure is final for
    // this registry, and the error thrown by the task keeps its own kind and code.
    for (int attempt = 0; attempt < 3; ++attempt)
      EXPECT_VULDO_ERROR(lazy->TryAt("STARTING_DUNGEON", "LEVEL_01", 0, 0), c.Kind, c.Code);
    EXPECT_EQ(calls, 1);
  }
}

TEST(AudioRegistryTest, CompletionRunsTheEventAndPregameChecks) {
  Registry complete = CompleteRegistry();
  // Selector 25 is taken out of every table. The registry still loads on its own, because only
  // completion requires the selectors that events such as UI_CONFIRM use.
  for (auto& table : complete.SoundTables)
    std::erase_if(table.Selectors, [](const auto& s) { return s.Selector == 25; });
  // The product is loaded in the capture, before any lookup, so an error in loading it could not
  // be mistaken for the completion error expected below.
  const auto lazy = Registry::LoadLazyMetadata(
      Text(LazyMetadata()),
      VuldoAudioRegistryResolver([product = Registry::Load(Text(complete))] { return Finished(product); }));
  EXPECT_VULDO_ERROR(lazy->TryCompleteRegistry(), ErrorKind::InvalidOperation,
                     "ORIGINAL_AUDIO_EVENT_SELECTOR_MISSING:UI_CONFIRM:25");
}

}  // namespace
}  // namespace vuldo
