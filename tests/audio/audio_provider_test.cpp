/*
 * Exercises the audio provider end to end against a small classic copy written to a temporary
 * folder. The fixture writes the source files, then publishes metadata and routing indexes, and
 * returns a profile that pins their digests; activating that profile installs the content context
 * that the provider's free functions work from. Tests therefore publish, activate and only then
 * request assets, and a second activation over the same folders stands for a new run with the old
 * cache. Requests return tasks that yield the path of a finished file, and the checks look at that
 * file, at its receipt or at the error code. The fixture's destructor puts an empty context back
 * so that no test inherits another's copy.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/content/audio_provider.h"
#include "audio/music/system_sound_font.h"
#include "audio/registry/metadata_builder.h"
#include "audio/registry_fixture.h"
#include "audio/runtime/clip_cache.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/workers/lazy_scheduler.h"
#include "content/context.h"
#include "content/runtime/activation.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/voc_writer.h"
#include "encoders/xmi_writer.h"
#include "support/error_matchers.h"
#include "support/routing_fixture.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Provider = VuldoRuntimeAudioContentProviderV01;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Activation asks for a map provider; these tests never use one.
VuldoRuntimeMapProviders NoMapProviders(const std::shared_ptr<VuldoRuntimeContentService>&) {
  // The aliasing constructor joins an empty owner to the address of this int. The result compares
  // as non-null while nothing is owned or deleted, and the int is static so that its address stays
  // valid. No interface lies behind the address, so a test that did call a map provider could not
  // use this helper.
  static int never_used = 0;
  return {std::shared_ptr<IVuldoRuntimeMapProviderV01>(
              std::shared_ptr<int>(), reinterpret_cast<IVuldoRuntimeMapProviderV01*>(&never_used)),
          nullptr};
}

// One note on a single timbre, inside a loop. Controller 116 at tick 0 opens the XMI loop and
// controller 117 at tick 60 closes it, while the piece itself runs on to tick 90. The gap between
// 60 and 90 matters: the rendering test can tell from the file size that the sound stops at the
// loop's end and not at the end of the piece.
XmiPiece Tune() {
  XmiPiece piece;
  piece.Timbres = {{0, 0}};
  piece.Events = {
      {0, {0xC0, 0}, 0}, {0, {0x90, 60, 100}, 30}, {0, {0xB0, 116, 0}, 0}, {60, {0xB0, 117, 127}, 0}};
  piece.EndTick = 90;
  return piece;
}

// A classic copy with two sounds and two pieces, the metadata and audio routes of them, activated.
class AudioCopy {
 public:
  AudioCopy() {
    CreateFolders(source_);
    CreateFolders(install_);
    // Kept as a member because the same bytes go into the archive here and to the metadata builder
    // in PublishBuilt; the two must agree for the digests to match.
    door_ = WriteVoc(166, Bytes{0x80, 0xC0, 0x40, 0x80});
    const std::vector<QdaMemberToWrite> members = {
        {"START.MIF", Text("mif")},
        {"OPENDOOR.VOC", door_},
        {"PERCNTRO.XMI", WriteXmi(Tune())},
    };
    WriteFile(source_ / "GLOBAL.QDA", WriteQdaArchive(members, VuldoInfKey{}));
    WriteFile(source_ / "KVD.EXE", std::string_view("MZ packed"));
    // This sound lies beside the archive and not in it, so the tests cover both kinds of source
    // member.
    WriteFile(source_ / "HALT.VOC", WriteVoc(166, Bytes{0x90, 0x70}));
    // Loose, so that they need no archive key.
    WriteFile(source_ / "START.INF",
              std::string_view(
                  "@FLOORS\r\nFLOOR.IMG\r\n@SOUND\r\nOPENDOOR.VOC 6\r\nPERCNTRO.XMI 7\r\nNONE.VOC 8\r\n"
                  "OPENDOOR.VOC 300\r\n"));
    // The only sound listed here is music, so this file should add no sound table of its own to
    // the completed registry.
    WriteFile(source_ / "OTHER.INF",
              std::string_view("@FLOORS\r\nFLOOR.IMG\r\n@SOUND\r\nPERCNTRO.XMI 1\r\n"));
  }

  // The metadata of the three assets, their routes, and the profile that pins both.
  ReleaseProfile Publish(
      const std::function<void(VuldoOriginalAudioRegistryV01&, testing::RoutingFixture&)>& edit = {}) {
    // Starts from an empty registry, so that a second call does not add to the assets of the
    // first.
    metadata_ = VuldoOriginalAudioRegistryV01{};
    metadata_.Schema = VuldoOriginalAudioRegistryV01::LazyMetadataSchema;
    metadata_.CompilerId = VuldoOriginalAudioRegistryV01::LazyMetadataCompiler;
    metadata_.Result = metadata_.PostDownloadIntegrity = "PASS";
    metadata_.GlobalQdaSha256 = Sha256FileHexLower(source_ / "GLOBAL.QDA");
    for (const char* name : {"OPENDOOR.VOC", "HALT.VOC"}) {
      auto asset = testing::SoundAsset(name);
      asset.Decoder = "VULDO_VOC_TO_PCM16_WAV_V01";
      metadata_.Assets.push_back(asset);
    }
    auto music = testing::MusicAsset("PERCNTRO.XMI", VuldoAudioDispositionNonquest);
    music.Decoder = "VULDO_XMI_RENDER_V01";
    // Follows from Tune: the loop runs from tick 0 to tick 60, which is half a second, so duration
    // and loop end are both 0.5.
    music.DecodedDurationSeconds = 0.5;
    music.SourceLoopStartSeconds = 0;
    music.SourceLoopEndSeconds = 0.5;
    metadata_.Assets.push_back(music);
    metadata_.MusicContexts = {{"PARCHMENT_INTRO", music.SourceName, music.ResourceName}};
    // Has to come after the last change to the lists, since it brings the registry's count fields
    // in line with them.
    testing::CountRegistry(metadata_);
    testing::RoutingFixture routes;
    for (const auto& asset : metadata_.Assets) {
      // A member of the archive is written as archive, hash sign, name, for example
      // GLOBAL.QDA#OPENDOOR.VOC; the loose HALT.VOC is named by itself.
      const std::string member =
          asset.SourceName == "HALT.VOC" ? asset.SourceName : "GLOBAL.QDA#" + asset.SourceName;
      routes.Assets.push_back({.Key = Provider::AssetKeyFor(asset.DecodedName),
                               .RouteKind = "IN_PROCESS_AUDIO_PROVIDER",
                               .SourceMembers = {member},
                               .Decoders = {asset.Decoder},
                               .NormalizedHashes = {asset.DecodedSha256},
                               .Family = "AUDIO_REQUESTED"});
    }
    // The registry needs a route of its own beside those of the assets. It is added last, and a
    // test that breaks it finds it through routes.Assets.back(), so keep it at the end.
    routes.Assets.push_back({.Key = std::string(Provider::RegistryAssetKey),
                             .RouteKind = "IN_PROCESS_AUDIO_PROVIDER",
                             .SourceMembers = {"GLOBAL.QDA"},
                             .Decoders = {"VULDO_AUDIO_REGISTRY_V01"},
                             .NormalizedHashes = {std::string(64, '0')},
                             .Family = "AUDIO_REQUESTED"});
    // The edit runs before anything is written or hashed. The broken documents therefore still
    // carry the digests that the profile pins, and a test reaches the check it is after instead of
    // failing on a digest first.
    if (edit) edit(metadata_, routes);
    const testing::WrittenRoutingIndexes written = testing::WriteRoutingIndexes(install_, routes);
    const std::string text = json::Write(metadata_, json::Canonical);
    // The digest pinned below is taken from this same string, so the file has to hold exactly
    // these bytes.
    WriteFile(install_ / "Runtime/hydrator-runtime" / Provider::MetadataRelativePath, text);
    // The archive digest comes from the metadata and not from the file. If an edit changes it,
    // profile and metadata still agree with each other, and only the archive on disk differs from
    // both.
    ReleaseProfile profile = BaseProfile(written, metadata_.GlobalQdaSha256);
    profile.Audio.AssetCount = static_cast<std::int32_t>(metadata_.Assets.size());
    profile.Audio.LazyMetadataSha256 = Sha256HexLower(text);
    return profile;
  }

  // The builder's metadata and routes of the copy's audio files, and the profile that pins them.
  ReleaseProfile PublishBuilt(const std::optional<json::Value>& music) {
    const std::vector<std::string> archived = {"OPENDOOR.VOC", "PERCNTRO.XMI"};
    std::vector<Bytes> contents;
    std::vector<VuldoAudioSourceFile> files;
    // All contents are added before the file entries are built from them, so this vector no longer
    // grows while the entries are in use.
    contents.push_back(door_);
    contents.push_back(WriteXmi(Tune()));
    contents.push_back(ReadFileBytes(source_ / "HALT.VOC", 1 << 20));
    files.push_back({"OPENDOOR.VOC", "GLOBAL.QDA#OPENDOOR.VOC", contents[0]});
    files.push_back({"PERCNTRO.XMI", "GLOBAL.QDA#PERCNTRO.XMI", contents[1]});
    files.push_back({"HALT.VOC", "HALT.VOC", contents[2]});
    const std::string global = Sha256FileHexLower(source_ / "GLOBAL.QDA");
    const auto build = VuldoOriginalAudioMetadataBuilderV01::Build(files, music, global);
    testing::RoutingFixture routes;
    // The routes come from the builder alone. Unlike Publish, nothing here adds the registry's own
    // route by hand, so the startup registry can only pass if the builder drafted that one too.
    for (const VuldoAudioRouteDraft& route : build->Routes)
      routes.Assets.push_back({.Key = route.Key,
                               .RouteKind = "IN_PROCESS_AUDIO_PROVIDER",
                               .SourceMembers = route.SourceMembers,
                               .Decoders = {route.Decoder},
                               .NormalizedHashes = {route.NormalizedHash},
                               .Family = "AUDIO_REQUESTED"});
    const testing::WrittenRoutingIndexes written = testing::WriteRoutingIndexes(install_, routes);
    WriteFile(install_ / "Runtime/hydrator-runtime" / Provider::MetadataRelativePath, build->MetadataJson);
    ReleaseProfile profile = BaseProfile(written, global);
    profile.Audio.AssetCount = build->AssetCount;
    profile.Audio.LazyMetadataSha256 = Sha256HexLower(build->MetadataJson);
    return profile;
  }

  // The part of the profile that both ways of publishing share. It leaves the asset count and the
  // metadata digest unset, and each caller fills these in from the document it has just written.
  // The digest of START.MIF is that of the three bytes put into the archive.
  ReleaseProfile BaseProfile(const testing::WrittenRoutingIndexes& written, const std::string& global) const {
    ReleaseProfile profile;
    profile.Files.GlobalQdaSha256 = global;
    profile.Files.StartMifSha256 = Sha256HexLower(std::string_view("mif"));
    profile.Files.KvdExeSha256 = Sha256FileHexLower(source_ / "KVD.EXE");
    profile.Content.SourceValidationManifestSha256 = Sha256HexLower(std::string_view("validation manifest"));
    profile.Content.RoutingIndexSha256 = written.MainSha256;
    profile.Content.VisualRoutingIndexSha256 = written.VisualSha256;
    return profile;
  }

  // May be called more than once on one copy. The folders stay as they are, so a later call meets
  // the cache that the earlier one left behind.
  void Activate(const ReleaseProfile& profile) {
    VuldoContentActivationRequest activation;
    activation.Profile = profile;
    activation.SourceRoot = source_.string();
    activation.UserDataRoot = user_.string();
    activation.InstallRoot = install_.string();
    activation.MapProviders = NoMapProviders;
    context_ = VuldoContentActivationV01::Activate(activation);
  }

  // The body runs before the members are destroyed, so the empty context is installed while the
  // temporary folder still exists. Without it a later test in the same process would start with a
  // context that points at the folders of this one.
  ~AudioCopy() { VuldoContentContext::Install(std::make_shared<VuldoContentContext>()); }

  // Takes the name without its extension: Key("OPENDOOR") is the key of OPENDOOR.wav. Music has a
  // .wav key too, and the same key is used to ask for its MIDI form.
  std::string Key(std::string_view stem) const { return Provider::AssetKeyFor(std::string(stem) + ".wav"); }
  // Reads through context_, which is null until Activate has run.
  std::filesystem::path CacheRoot() const { return context_->SourceRuntime().OnDemandCacheRoot(); }
  const Bytes& Door() const { return door_; }

 private:
  testing::TempDirectory folder_;
  // These paths are built from folder_, so folder_ has to stay declared before them: members are
  // initialized in the order of declaration.
  std::filesystem::path source_ = folder_ / "classic";
  std::filesystem::path user_ = folder_ / "user";
  std::filesystem::path install_ = folder_ / "pack";
  Bytes door_;
  VuldoOriginalAudioRegistryV01 metadata_;
  std::shared_ptr<VuldoContentContext> context_;
};

// Get hands on the error of a failed task, so wrapping a request in this lets the error checks see
// failures of the request and of its task alike.
std::string Wait(const Task<std::string>& task) { return task.Get(); }

// Searches the whole tree but keeps only files that lie directly in a folder named "retired".
// Damaged products and their receipts are both found this way, wherever their folders are.
std::vector<std::filesystem::path> RetiredBelow(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> retired;
  for (const auto& path : ListFilesBelow(root))
    if (path.parent_path().filename() == "retired") retired.push_back(path);
  return retired;
}

TEST(AudioProviderTest, KeysAreNormalizedOrRefused) {
  // Outer spaces are dropped and backslashes become slashes; the list below holds what is refused
  // instead of repaired, such as empty, "." and ".." segments.
  EXPECT_EQ(Provider::RequireAssetKey(" GameStart\\ClassicOriginal\\A.wav "),
            "GameStart/ClassicOriginal/A.wav");
  for (const char* bad : {"", "/GameStart/A.wav", "GameStart//A.wav", "GameStart/A.wav/", "GameStart/./A.wav",
                          "GameStart/../A.wav"}) {
    SCOPED_TRACE(bad);
    EXPECT_VULDO_ERROR(Provider::RequireAssetKey(bad), ErrorKind::InvalidData,
                       "LAZY_AUDIO_ASSET_KEY_INVALID");
  }
  EXPECT_TRUE(Provider::Sha256IdentitiesEqual(std::string(64, 'A'), std::string(64, 'a')));
  // The two strings are equal, but 63 characters are no SHA-256 digest, so they do not count as
  // the same identity.
  EXPECT_FALSE(Provider::Sha256IdentitiesEqual(std::string(63, 'a'), std::string(63, 'a')));
  // No copy is active here. This also holds after other tests have run, because AudioCopy's
  // destructor installs an empty context.
  EXPECT_VULDO_ERROR(Provider::RequestDecodedAsset("GameStart/A.wav"), ErrorKind::InvalidOperation,
                     "LAZY_AUDIO_DIRECT_SOURCE_SESSION_REQUIRED");
}

TEST(AudioProviderTest, RouteChecksNeedTheSourceOneDecoderAndOneDigest) {
  const std::string hash(64, 'b');
  const Provider::AudioRoute good{"AUDIO_REQUESTED", hash, {"GLOBAL.QDA#OPENDOOR.VOC"}, {"voc"}, {hash}};
  EXPECT_NO_THROW(Provider::ValidateAssetRoute(good, "OPENDOOR.VOC", "voc", hash, "K"));
  // Each case breaks one rule of a fresh copy of the good route. Two decoders are refused even
  // when they are the same one twice, and so is a source member repeated word for word. The K at
  // the end of the expected code is the key passed as the last argument.
  const struct {
    const char* Name;
    std::function<void(Provider::AudioRoute&)> Break;
  } cases[] = {
      {"other family", [](auto& r) { r.Family = "UI"; }},
      {"two decoders", [](auto& r) { r.DecoderIds.push_back("voc"); }},
      {"archive alone", [](auto& r) { r.SourceMembers = {"GLOBAL.QDA#"}; }},
      {"hash elsewhere", [](auto& r) { r.SourceMembers.push_back("A#B.VOC"); }},
      {"folder", [](auto& r) { r.SourceMembers.push_back("SOUNDS/OPENDOOR.VOC"); }},
      {"repeated member", [](auto& r) { r.SourceMembers.push_back(r.SourceMembers[0]); }},
      {"other digest", [](auto& r) { r.NormalizedHashes = {std::string(64, 'c')}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Provider::AudioRoute route = good;
    c.Break(route);
    EXPECT_VULDO_ERROR(Provider::ValidateAssetRoute(route, "OPENDOOR.VOC", "voc", hash, "K"),
                       ErrorKind::InvalidData, "LAZY_AUDIO_ASSET_ROUTE_AUTHORITY_MISMATCH:K");
  }
}

TEST(AudioProviderTest, StartupRegistryLoadsAndCompletesFromTheInfFiles) {
  AudioCopy copy;
  copy.Activate(copy.Publish());
  const auto registry = Provider::RequireStartupRegistry();
  EXPECT_TRUE(registry->IsLazyStructural());
  Task<VuldoAudioRegistryProduct> complete = Provider::RequestCompleteRegistry();
  const VuldoAudioRegistryProduct built = complete.Get();
  // OTHER.INF names nothing but music, so START.INF is the only one of the two files that yields a
  // table.
  ASSERT_EQ(built->SoundTables.size(), 1u);
  const auto& table = built->SoundTables[0];
  EXPECT_EQ(table.SourceInf, "START.INF");
  EXPECT_EQ(table.ProductBindingDisposition, VuldoAudioTableBound);
  // Music, a file that is no asset and an index above 255 are left out.
  ASSERT_EQ(table.Selectors.size(), 1u);
  EXPECT_EQ(table.Selectors[0].Selector, 6);
  EXPECT_EQ(built->MapSoundTableBindings.size(), 1u);
  EXPECT_EQ(built->PackageCount, 1);
  // Compares the products themselves: a second request has to return the registry already built
  // and not an equal one built anew.
  EXPECT_EQ(Provider::RequestCompleteRegistry().Get(), built);
}

// Each part activates without complaint and fails only when the startup registry is asked for. The
// inner braces destroy one copy, and with it the installed context, before the next is made.
TEST(AudioProviderTest, StartupRegistryRefusesMetadataOfAnotherArchiveOrWithoutRoutes) {
  {
    AudioCopy copy;
    copy.Activate(
        copy.Publish([](auto& metadata, auto&) { metadata.GlobalQdaSha256 = std::string(64, 'd'); }));
    EXPECT_VULDO_ERROR(Provider::RequireStartupRegistry(), ErrorKind::InvalidData,
                       "LAZY_AUDIO_GLOBAL_QDA_IDENTITY_MISMATCH");
  }
  {
    AudioCopy copy;
    copy.Activate(copy.Publish(
        [](auto&, auto& routes) { routes.Assets.back().NormalizedHashes.push_back(std::string(64, '1')); }));
    EXPECT_VULDO_ERROR(Provider::RequireStartupRegistry(), ErrorKind::InvalidData,
                       "LAZY_AUDIO_REGISTRY_ROUTE_INVALID");
  }
  {
    AudioCopy copy;
    // The profile is changed after publishing, so the metadata file is intact but is not the one
    // pinned. That is reported as a missing file, where the two cases above are invalid data.
    ReleaseProfile profile = copy.Publish();
    profile.Audio.LazyMetadataSha256 = std::string(64, 'e');
    copy.Activate(profile);
    EXPECT_VULDO_ERROR(Provider::RequireStartupRegistry(), ErrorKind::FileNotFound,
                       "LAZY_AUDIO_METADATA_IDENTITY_MISMATCH");
  }
}

TEST(AudioProviderTest, TheClipCacheWaitsForTheFileThenDecodesItOnce) {
  AudioCopy copy;
  copy.Activate(copy.Publish());
  VuldoAudioClipCacheV01 cache;
  bool materializing = false;
  // The first ask starts the file; the clip is not there until the provider's task has made it. Both slots
  // of the media gate are held meanwhile, so that the tiny task cannot finish before the ask looks at it.
  {
    auto& slots = VuldoLazyAudioMaterializationSchedulerV01::detail::Slots();
    for (int slot = 0; slot < VuldoLazyAudioMaterializationSchedulerV01::MaximumConcurrency; ++slot)
      slots.acquire();
    // These two checks must not become ASSERT ones: a fatal failure returns from the test at once,
    // and the slots would stay taken for every later task in the process.
    EXPECT_EQ(cache.LoadAudioClip("VuldoOriginalAudio/OPENDOOR", materializing), nullptr);
    EXPECT_TRUE(materializing);
    slots.release(VuldoLazyAudioMaterializationSchedulerV01::MaximumConcurrency);
  }
  Provider::RequestDecodedAsset(copy.Key("OPENDOOR")).Wait();
  const std::shared_ptr<engine::AudioClip> clip =
      cache.LoadAudioClip("VuldoOriginalAudio/OPENDOOR", materializing);
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(materializing);
  // The door's four 8-bit samples.
  EXPECT_EQ(clip->SampleCount(), 4u);
  // The backslash spelling gives the very same clip, and the count of one shows that it was not
  // decoded again under a second name.
  EXPECT_EQ(cache.LoadAudioClip("VuldoOriginalAudio\\OPENDOOR", materializing), clip);
  EXPECT_EQ(cache.DecodedCount(), 1u);

  // Prewarm makes the file and decodes nothing.
  (void)cache.Prewarm("VuldoOriginalAudio/HALT");
  // The result of the first Prewarm is dropped because it depends on whether the task has already
  // finished. After this wait the file is there, so the second call has to answer true.
  Provider::RequestDecodedAsset(copy.Key("HALT")).Wait();
  EXPECT_TRUE(cache.Prewarm("VuldoOriginalAudio/HALT"));
  EXPECT_EQ(cache.DecodedCount(), 1u);
}

// Follows one product through three sessions over the same cache: made, reused, then damaged and
// made again. The WAV is 52 bytes long, a 44-byte header and four samples of two bytes.
TEST(AudioProviderTest, MakesEachProductOnceKeepsItAcrossRunsAndRetiresADamagedOne) {
  AudioCopy copy;
  const ReleaseProfile profile = copy.Publish();
  copy.Activate(profile);
  const std::string path = Wait(Provider::RequestDecodedAsset(copy.Key("OPENDOOR")));
  const Bytes wav = ReadFileBytes(path, 1 << 20);
  // Four 8-bit samples become four 16-bit ones.
  EXPECT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(Provider::RequestDecodedAsset(copy.Key("OPENDOOR")).Get(), path);
  EXPECT_EQ(Provider::TryGetDecodedAsset(copy.Key("OPENDOOR")), path);
  EXPECT_TRUE(Wait(Provider::RequestDecodedAsset(copy.Key("HALT"))).size() > 0);

  // A new run: the same receipt and file are used as they are.
  const auto written = std::filesystem::last_write_time(path);
  copy.Activate(profile);
  EXPECT_EQ(Wait(Provider::RequestDecodedAsset(copy.Key("OPENDOOR"))), path);
  // Equal bytes would not prove reuse, since making the file again gives the same content. The
  // unchanged write time does.
  EXPECT_EQ(std::filesystem::last_write_time(path), written);
  EXPECT_TRUE(RetiredBelow(copy.CacheRoot()).empty());

  // A damaged file is retired with its receipt, and made again.
  WriteFile(path, std::string_view("damaged"));
  // The request has to meet the damage in a new session, because the current one has already
  // handed this product out.
  copy.Activate(profile);
  EXPECT_EQ(Wait(Provider::RequestDecodedAsset(copy.Key("OPENDOOR"))), path);
  EXPECT_EQ(ReadFileBytes(path, 1 << 20), wav);
  const auto retired = RetiredBelow(copy.CacheRoot());
  // One is the damaged product and the other its receipt. Both carry the same reason, since
  // neither can be relied on without the other.
  ASSERT_EQ(retired.size(), 2u);
  for (const auto& file : retired)
    EXPECT_TRUE(file.filename().string().ends_with(".AUTHORITY_OR_CONTENT_MISMATCH.retained"));
}

TEST(AudioProviderTest, MidiAndRenderedMusicAndTheirRefusals) {
  AudioCopy copy;
  copy.Activate(copy.Publish());
  const std::string midi = Wait(Provider::RequestMidiAsset(copy.Key("PERCNTRO")));
  const Bytes bytes = ReadFileBytes(midi, 1 << 20);
  // MThd opens every standard MIDI file, which shows that the XMI was converted and not just
  // copied.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{'M', 'T', 'h', 'd'}));
  EXPECT_VULDO_ERROR(Wait(Provider::RequestMidiAsset(copy.Key("HALT"))), ErrorKind::InvalidData,
                     "LAZY_AUDIO_MIDI_SOURCE_NOT_XMI:" + copy.Key("HALT"));
  // The two malformed keys are refused by the call itself, with no task to wait for. The first has
  // the wrong extension; in the second only the case of the first folder differs, so key prefixes
  // are compared exactly.
  EXPECT_VULDO_ERROR(
      Provider::RequestMidiAsset("GameStart/ClassicOriginal/Resources/VuldoOriginalAudio/A.mid"),
      ErrorKind::InvalidData, ::testing::StartsWith("LAZY_AUDIO_MIDI_KEY_UNSUPPORTED:"));
  EXPECT_VULDO_ERROR(
      Provider::RequestDecodedAsset("gamestart/ClassicOriginal/Resources/VuldoOriginalAudio/A.wav"),
      ErrorKind::InvalidData, ::testing::StartsWith("LAZY_AUDIO_ASSET_KEY_UNSUPPORTED:"));
  // This key is well formed but no route carries it, which gives a different code from the
  // malformed keys above.
  EXPECT_VULDO_ERROR(Wait(Provider::RequestDecodedAsset(copy.Key("NONE"))), ErrorKind::InvalidData,
                     "LAZY_AUDIO_ROUTE_MISSING:" + copy.Key("NONE"));

  // Without a SoundFont the render fails, and stays failed for the session.
  Provider::SetAndroidSoundFontPath((copy.CacheRoot() / "none.sf2").string());
  EXPECT_VULDO_ERROR(Wait(Provider::RequestDecodedAsset(copy.Key("PERCNTRO"))), ErrorKind::FileNotFound,
                     "ANDROID_SOUNDFONT_MISSING");
  // No new request is made: looking up the product throws the failure kept from the render, where
  // a null answer would suggest that it is still on its way.
  EXPECT_VULDO_ERROR(Provider::TryGetDecodedAsset(copy.Key("PERCNTRO")), ErrorKind::FileNotFound,
                     "ANDROID_SOUNDFONT_MISSING");
}

TEST(AudioProviderTest, RendersMusicThroughTheSystemSoundFont) {
  const std::optional<std::string> sound_font = FindSystemSoundFont();
  // A machine without a SoundFont fails this test instead of skipping it.
  ASSERT_TRUE(sound_font);
  AudioCopy copy;
  copy.Activate(copy.Publish());
  Provider::SetAndroidSoundFontPath(*sound_font);
  const std::string path = Wait(Provider::RequestDecodedAsset(copy.Key("PERCNTRO")));
  // The loop ends at tick 60: half a second of stereo at 22050 Hz.
  EXPECT_EQ(FileSize(path), 44u + 11025u * 4u);
}

TEST(AudioProviderTest, TheBuildersDocumentsPassTheStartupRegistryAndEveryProductMatchesThem) {
  const std::optional<std::string> sound_font = FindSystemSoundFont();
  ASSERT_TRUE(sound_font);
  // Runs once without a description of the music and once with one that names only COMBAT. The
  // expected contexts are the same both times, so the description must not narrow what the builder
  // fills in by itself.
  for (const bool described : {false, true}) {
    SCOPED_TRACE(described);
    AudioCopy copy;
    const std::optional<json::Value> music =
        described ? std::optional(json::Parse(R"({"contexts": {"COMBAT": "PERCNTRO.XMI"}})")) : std::nullopt;
    copy.Activate(copy.PublishBuilt(music));
    Provider::SetAndroidSoundFontPath(*sound_font);
    const auto registry = Provider::RequireStartupRegistry();
    EXPECT_EQ(registry->ResourceForContext("COMBAT"), "VuldoOriginalAudio/PERCNTRO");
    // Its one piece plays in every context but the character sheet's, which needs SHEET.XMI.
    EXPECT_EQ(registry->MusicContexts.size(), 24u);
    for (const VuldoOriginalAudioAssetV01& asset : registry->Assets) {
      SCOPED_TRACE(asset.SourceName);
      const std::string path = Wait(Provider::RequestDecodedAsset(Provider::AssetKeyFor(asset.DecodedName)));
      EXPECT_EQ(static_cast<std::int64_t>(FileSize(path)), asset.DecodedLength);
      // The length of a music asset is that of the rendered WAV, but its digest is that of the
      // MIDI file. The two checks therefore look at different files for music and at the same file
      // for sounds.
      if (asset.Channel == VuldoAudioChannelMusic) {
        const std::string midi = Wait(Provider::RequestMidiAsset(Provider::AssetKeyFor(asset.DecodedName)));
        EXPECT_EQ(Sha256FileHexLower(midi), asset.DecodedSha256);
      } else {
        EXPECT_EQ(Sha256FileHexLower(path), asset.DecodedSha256);
      }
    }
  }
}

TEST(AudioProviderTest, UnreadableAndOrphanedFilesAreRetiredWithTheirReasons) {
  AudioCopy copy;
  const ReleaseProfile profile = copy.Publish();
  copy.Activate(profile);
  const std::string path = Wait(Provider::RequestDecodedAsset(copy.Key("OPENDOOR")));
  const std::filesystem::path receipts = copy.CacheRoot() / "receipts/audio-provider";
  // Only one asset has been requested, so the single receipt in the folder must be its own, and
  // its name can be read from the listing.
  ASSERT_EQ(ListFolder(receipts).size(), 1u);
  const std::filesystem::path receipt = receipts / ListFolder(receipts)[0].Name;

  // A null Receipt means that the file is deleted, and a null ReceiptReason that there is then no
  // receipt to retire. The text "null" is valid JSON that holds no receipt, so it gets another
  // reason than text that does not parse.
  const struct {
    const char* Receipt;
    const char* ArtifactReason;
    const char* ReceiptReason;
  } cases[] = {
      // The JSON reader's syntax errors are of the format kind; the empty receipt is invalid data.
      {"not json", ".UNREADABLE_RECEIPT_FORMAT.retained", ".UNREADABLE_FORMAT.retained"},
      {"null", ".UNREADABLE_RECEIPT_INVALID_DATA.retained", ".UNREADABLE_INVALID_DATA.retained"},
      {nullptr, ".ORPHANED_WITHOUT_RECEIPT.retained", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ArtifactReason);
    // Clears what earlier cases retired, so that the counts below belong to this case alone. The
    // receipt itself needs no repair, because the request at the end of each case writes a new
    // one.
    for (const auto& old : RetiredBelow(copy.CacheRoot())) RemoveFile(old);
    if (c.Receipt) {
      WriteFile(receipt, std::string_view(c.Receipt));
    } else {
      RemoveFile(receipt);
    }
    copy.Activate(profile);
    EXPECT_EQ(Wait(Provider::RequestDecodedAsset(copy.Key("OPENDOOR"))), path);
    std::vector<std::string> names;
    for (const auto& file : RetiredBelow(copy.CacheRoot())) names.push_back(file.filename().string());
    ASSERT_EQ(names.size(), c.ReceiptReason ? 2u : 1u);
    // Matches by ending and in any order: the names begin with a part that depends on the file,
    // and the listing order is not relied on.
    const auto has = [&](const char* reason) {
      return std::any_of(names.begin(), names.end(),
                         [&](const std::string& n) { return n.ends_with(reason); });
    };
    EXPECT_TRUE(has(c.ArtifactReason));
    if (c.ReceiptReason) {
      EXPECT_TRUE(has(c.ReceiptReason));
    }
  }
}

}  // namespace
}  // namespace vuldo
