#include "shell/game_start_shell.h"
#include "shell/audio/audio_driver.h"
#include "shell/mod_overlays.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "base/error.h"
#include "base/files/files.h"
#include "base/log/log.h"
#include "base/random/rpg_rng.h"
#include "base/text/case.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "base/time/ticks.h"
#include "classic_ui/cinematics/cinematic_presentation.h"
#include "classic_ui/screens/basic_screens.h"
#include "classic_ui/screens/dialog_boxes.h"
#include "classic_ui/screens/panel_screens.h"
#include "compilers/game_start/game_start_compiler.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/runtime/direct_source_runtime.h"
#include "content/runtime/file_recovery.h"
#include "content/service/boot_guard.h"
#include "engine/interface/interface_pass.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "frontend/input/intents.h"
#include "gameplay/body/inspection_names.h"
#include "gameplay/controller/session.h"
#include "maps/presentation/supplemental_routes.h"
#include "maps/settlements/exact_source_index.h"
#include "newgame/character_creation.h"
#include "newgame/game_state.h"
#include "newgame/persistence.h"
#include "newgame/portrait.h"
#include "quests/player_tokens.h"
#include "quests/registry/quest_registry.h"
#include "rules/items/item_registry_loader.h"
#include "scene/presentation/texture_store.h"
#include "shell/items/item_registry_source.h"
#include "shell/panels/panel.h"
#include "source/archive/file_provider.h"
#include "source/coordinate_bridge.h"
#include "source/maps/character_data_parser.h"
#include "source/world/city_data_decoder.h"
#include "visuals/exact_groups.h"

namespace vuldo {
namespace {

using Screen = VuldoGameStartScreenV01;
namespace presentation = VuldoClassicCinematicPresentationV01;

bool IsOpening(Screen state) {
  return state >= Screen::OpeningAnimation && state <= Screen::HistoricalScrollClose;
}
bool IsStory(Screen state) {
  return state >= Screen::NewGameScrollOpen && state <= Screen::NewGameScrollClose;
}

constexpr std::uint64_t MaximumRegistryBytes = 16ull << 20;

class NoWorldSession final : public IWorldSession {};
class NoQuestEvents final : public IQuestEvents {};
class NoShellAudio final : public IShellAudio {};

}  // namespace

VuldoNativeRectV01 VuldoGameStartShellV01::MainMenuButtonRectangle(MainMenuButton button) {
  return {80, 88 + 24 * static_cast<std::int32_t>(button), 160, 20};
}

VuldoGameStartShellV01::VuldoGameStartShellV01(ShellServices services)
    : Component(engine::ComponentSchedule{.FirstUpdate = true,
                                          .Update = engine::UpdateBand::Driver,
                                          .AfterUpdate = engine::AfterUpdateBand::Followers,
                                          .InterfacePass = true,
                                          .Application = true}),
      services_(std::move(services)) {
  RequireArgument(services_.Renderer != nullptr, "renderer", "SHELL_RENDERER_REQUIRED");
  RequireArgument(services_.Input != nullptr, "input", "SHELL_INPUT_REQUIRED");
  RequireArgument(services_.Store != nullptr, "store", "SHELL_SETTINGS_REQUIRED");
  if (!services_.World) services_.World = std::make_shared<NoWorldSession>();
  if (!services_.Quests) services_.Quests = std::make_shared<NoQuestEvents>();
  if (!services_.Audio) services_.Audio = std::make_shared<NoShellAudio>();
  input_ = std::make_unique<InputRouter>(*services_.Input);
  gameplay_ = std::make_unique<GameplayFrame>(GameplayServices());
  AttachWorld();
  ConnectMenuInput();
  launcher_ = std::make_unique<VuldoLauncherV01>(LauncherServices());
  if (!services_.Clock) services_.Clock = std::make_shared<SystemWallClock>();
  slots_ = std::make_unique<SaveSlots>(services_.UserFolder,
                                       [this](std::string_view text) { return SaveLabel(text); });
  films_ = std::make_unique<VuldoDirectCinematicFamilyRuntimeV07>();
  opening_ = std::make_unique<Opening>(session_, *services_.Audio, *films_);
  vision_ = std::make_unique<Vision>(session_, *services_.Audio);
  creation_ = std::make_unique<CharacterCreation>(session_, *services_.Audio, *services_.Renderer, *input_,
                                                  ownership_, text_entry_);
}

GameplayFrame::Services VuldoGameStartShellV01::GameplayServices() {
  return {
      .Session = &session_,
      .Renderer = services_.Renderer.get(),
      .Input = input_.get(),
      .Polled = services_.Input,
      .System = services_.System,
      .Quests = services_.Quests.get(),
      .Registry = [this]() -> const VuldoGlobalRpgRegistryV01* { return registry_ ? &*registry_ : nullptr; },
      // A tap shorter than a frame is down and up again before the step that it made open a panel, and its
      // press still comes to the panel in this frame's pass: it counts as held.
      .EnterClassicInputState =
          [this] {
            const engine::InputState& mouse = *services_.Input;
            ownership_.EnterState(mouse.MouseHeld(0) || mouse.MouseHeld(1) || mouse.MouseWentDown(0) ||
                                  mouse.MouseWentDown(1));
          },
      .ResetSessionPrompts = [this] { slots_->ResetDeleteSaveConfirmation(); },
      // A death not yet shown takes no save either: its panel opens later in the frame.
      .SaveKeys =
          [this] {
            const bool alive = session_.game != nullptr && session_.game->Dungeon.Player.Alive;
            if (!gameplay_->Panels().AnyOpen() && !gameplay_->RestRunning())
              HandleSaveIntents(alive);
            else if (gameplay_->Panels().IsOpen(PanelId::Death))
              HandleSaveIntents(false);
          },
      .Commands = this,
      .Pause = this,
      .SaveLoad = this,
      .World = services_.World.get(),
      .Ownership = &ownership_,
      .Audio = services_.Audio.get(),
      .Locations = [this] { return services_.World->Locations(); },
      .SetSpeedTier = [this](std::int32_t tier) { KeepSpeedTier(tier); },
      .TextEntry = &text_entry_,
      .ProductionProfile = !services_.Development};
}

void VuldoGameStartShellV01::KeepSpeedTier(std::int32_t tier) {
  // Kept with the controls, as the launcher's speed row keeps it.
  std::string failure = services_.Store->KeepSpeedTier(tier, session_.game.get());
  if (!failure.empty()) session_.Status = failure;
}

void VuldoGameStartShellV01::AttachWorld() {
  gameplay_->BindWorld(services_.World->Gameplay(), services_.World->Rig());
  const WorldShellLinks links{.Session = &session_,
                              .Frame = gameplay_.get(),
                              .Quests = services_.Quests.get(),
                              .Audio = services_.Audio.get(),
                              .Commands = this,
                              .Development = services_.Development,
                              .World = services_.World.get(),
                              .TextEntry = &text_entry_};
  services_.World->AttachShell(links);
  services_.Quests->AttachShell(links);
  if (const GameplayParts* gameplay = services_.World->Gameplay())
    ConnectControllerAudio(*services_.Audio, *gameplay->Record, session_);
}

void VuldoGameStartShellV01::ConnectMenuInput() {
  input_->SetMenuFocus(&services_.Renderer->KeyboardMenuFocus());
  input_->SetIntentPressedListener([this](VuldoInputIntentV01 intent) {
    services_.Audio->PlayMenuSound(static_cast<std::int32_t>(intent), session_.ScreenState,
                                   static_cast<std::int64_t>(GetScene().Time().Frame));
  });
}

VuldoLauncherServicesV01 VuldoGameStartShellV01::LauncherServices() {
  SettingsStore& store = *services_.Store;
  VuldoLauncherServicesV01 launcher;
  launcher.Settings = &store.MutableSettings();
  launcher.Preferences = &store.Preferences();
  launcher.Files = &store.Files();
  launcher.DataPath = &store.MutableDataPath();
  launcher.Game = [this] { return session_.game.get(); };
  launcher.MidiDevices = [this] { return services_.Audio->MidiDevices(); };
  launcher.MidiDisplayName = [this](std::string_view id) { return services_.Audio->MidiDisplayName(id); };
  launcher.Mods = &mods_;
  launcher.ReloadMods = [this] { InitializeModRuntimeHost(); };
  launcher.Play = [this] { BeginLauncherPlay(); };
  launcher.Quit = [this] { quit_requested_ = true; };
  // Closing the settings opened from play returns to it.
  launcher.Close = [this] {
    launcherOpen = false;
    if (session_.ScreenState == Screen::Settings) EnterState(Screen::Gameplay);
  };
  launcher.SetStatus = [this](std::string status) { session_.Status = std::move(status); };
  launcher.AudioChanged = [this] { ApplyAudioSettings(); };
  return launcher;
}

std::string VuldoGameStartShellV01::SaveLabel(std::string_view save_text) const {
  const VuldoGameStartSavePayloadV01 summary = VuldoGameStartPersistenceV01::Inspect(save_text);
  const VuldoWorldLocationRegistryV02* locations = services_.World ? services_.World->Locations() : nullptr;
  // The save names the map the player was on: in a building of a settlement, the kind of building.
  std::string_view building;
  if (services_.Content != nullptr && services_.Content->SourceRuntime().Active())
    if (const std::optional<VuldoSettlementInteriorInstanceV01> interior =
            services_.Content->SourceRuntime().SettlementSourceIndex()->TryGetInterior(summary.LocationId))
      building = VuldoInspectionNamesV01::BuildingFamilyWord(interior->InteriorFamily).value_or("");
  const SavePlaceName place = SavePlace(locations, summary.Universal.WorldMap.CurrentLocationId,
                                        summary.Universal.WorldRuntime.CurrentMapId, building);
  // Shortened to the row that both save lists write it in.
  const VuldoClassicBitmapFontV01* font =
      services_.Renderer ? &services_.Renderer->Screens().Font("VULDOFNT") : nullptr;
  return SaveSlotLabel(summary.CharacterName, summary.DisplayLevel, place, summary.TimestampUtc,
                       [font](std::string_view label) {
                         return font == nullptr ||
                                font->Measure(label) <= VuldoClassicBasicScreensV01::SaveSlotLabelWidth;
                       });
}

VuldoGameStartShellV01::~VuldoGameStartShellV01() {
  // A save on its way is let finish before the game goes.
  if (pending_save_) pending_save_->Written.Wait();
}

double VuldoGameStartShellV01::RealTime() const { return GetScene().RealTime(); }

void VuldoGameStartShellV01::EnterState(Screen state) {
  session_.ScreenState = state;
  services_.Audio->PlayPregameCue(state);
}

void VuldoGameStartShellV01::InitializeModRuntimeHost() {
  vuldo::InitializeModRuntimeHost(mods_, services_.UserFolder, ReadProcessEnvironment);
}

void VuldoGameStartShellV01::TryLoadAuthority() {
  try {
    RequireOperation(services_.Content != nullptr, "GAME_START_CONTENT_REQUIRED");
    VuldoContentContext& content = *services_.Content;
    content.BootGuard().RequireReady();
    // The registries are read as the mods selected now patch them.
    authority_generation_ = mods_.SelectionGeneration();
    registry_ = VuldoGlobalRpgRegistryV01::LoadFromAuthenticatedArtifacts(
        [&content](std::string_view file) {
          return VuldoDirectContentRequestV01::RequireAsset(
                     content, std::string(VuldoGlobalRpgRegistryV01::ArtifactFolder) + std::string(file))
              .ArtifactPath;
        },
        RuleOverlayOf(mods_));
    const VuldoDirectContentRequestResultV01 loadouts = VuldoDirectContentRequestV01::RequireAsset(
        content, std::string(VuldoInProcessGameStartCompilerV01::Prefix) +
                     std::string(VuldoInProcessGameStartCompilerV01::LoadoutName));
    loadouts_ =
        VuldoStartingLoadoutRegistryV01::Read(ReadFileText(loadouts.ArtifactPath, MaximumRegistryBytes));
    loadouts_->Validate(*registry_, true);
    // The questionnaire and the provinces that character creation shows.
    const VuldoFileProvider& files = content.SourceRuntime().ValidatedSourceProvider();
    namespace character_data = VuldoOriginalCharacterDataParserV01;
    creation_data_.Registry = &*registry_;
    creation_data_.Questions = character_data::ParseQuestionBytes(*files.ReadAllBytes("QUESTION.TXT").Bytes);
    creation_data_.ClassVectors =
        character_data::ParseClassVectorBytes(*files.ReadAllBytes("CLASSES.DAT").Bytes);
    const VuldoWorldLocationRegistryV02 world = VuldoCityData65DecoderV01::Decode(
        *files.ReadAllBytes("CITYDATA.65").Bytes, ToLower(files.Sha256Hex("CITYDATA.65")));
    creation_data_.ProvinceNames.clear();
    for (const VuldoProvinceDefinitionV01& province : world.Provinces)
      creation_data_.ProvinceNames.push_back(province.SourceName);
    RequireData(creation_data_.ProvinceNames.size() >= 9, "GAME_START_PROVINCES_MISSING");
    LoadLiquidFrames();
    // The item catalog, which the gameplay runtime keeps once it is in its session.
    item_catalog_ = std::make_shared<const VuldoItemCatalogV01>(
        VuldoItemPrismAdapterV01::LoadCatalog(ContentItemRegistrySource(content)));
    if (const GameplayParts* gameplay = services_.World->Gameplay()) {
      gameplay->Record->ItemCatalog = item_catalog_;
      if (services_.Seed) gameplay->Record->EffectIds.FixSeed(*services_.Seed);
    }
    services_.Audio->LoadAuthority();
    const VuldoGameSettingsV01& settings = services_.Store->Settings();
    services_.Audio->ApplyGains(settings.MasterVolume * settings.MusicVolume,
                                settings.MasterVolume * settings.EffectsVolume, settings.FootstepsVolume);
    services_.World->BindRules(&*registry_);
    startup_blocker_.clear();
    session_.Status = "SOURCE-BACKED GAME-START AUTHORITY READY";
  } catch (const Error& error) {
    services_.World->BindRules(nullptr);
    registry_.reset();
    loadouts_.reset();
    item_catalog_.reset();
    creation_data_ = {};
    startup_blocker_ = error.Message();
    session_.Status = "GAME-START AUTHORITY BLOCKED: " + startup_blocker_;
    LogError(session_.Status + " (" + std::string(ErrorKindName(error.Kind())) + ")");
  }
}

void VuldoGameStartShellV01::LoadLiquidFrames() {
  namespace exact = VuldoExactVisualContentProviderV01;
  exact::RequireWaterRuntime();
  exact::RequireLavaRuntime();
  const auto frames = [this](const std::vector<std::string>& paths, std::string_view family) {
    std::vector<VuldoClassicPicture> pictures;
    for (const std::string& path : paths) {
      const VuldoDirectContentRequestResultV01 asset = VuldoDirectContentRequestV01::RequireAsset(
          *services_.Content, VuldoPresentationTextureStoreV01::PortableAssetKey(path));
      pictures.push_back(VuldoClassicUiResourcesV01::DecodePreparedMenuFrame(
          family, static_cast<std::int32_t>(pictures.size()),
          ReadFileBytes(asset.ArtifactPath, MaximumRegistryBytes)));
    }
    return pictures;
  };
  services_.Renderer->SetLiquidFrames(frames(AnimatedWaterAssetPaths(), "WATERANI"),
                                      frames(AnimatedLavaAssetPaths(), "LAVAANI"));
}

void VuldoGameStartShellV01::OnFirstUpdate() {
  started_ = true;
  EnterState(Screen::Startup);
  InitializeModRuntimeHost();
  TryLoadAuthority();
  ApplyAudioSettings();
  // The launcher shows activation's line about missing features once.
  launcher_->Open(false);
  launcher_->SetNotice(services_.MissingFeatures);
  launcherOpen = true;
}

void VuldoGameStartShellV01::BeginLauncherPlay() {
  // A selection changed on the Mods page since the registries were read: read them again, and keep the
  // launcher open when the patched registries fail.
  if (mods_.SelectionGeneration() != authority_generation_) {
    services_.Quests->ResetNarrative();
    TryLoadAuthority();
    if (!startup_blocker_.empty() && mods_.HasActiveMods()) {
      std::string names;
      for (const VuldoLoadedModPackageV01& mod : mods_.ActiveMods())
        names += (names.empty() ? "" : ", ") + mod.Manifest.Name;
      session_.Status = "MOD REGISTRIES FAILED WITH " + names + ": " + startup_blocker_;
      launcher_->SetNotice(session_.Status);
      return;
    }
  }
  launcher_->Hide();
  launcherOpen = false;
  EnterState(Screen::BlackBootstrap);
}

void VuldoGameStartShellV01::ResetTransientForNewSession() {
  // The save on its way is told in the session that made it.
  SettleSave();
  services_.Audio->ResetForSession();
  loading_.ResetForSession();
  opening_->ResetForSession();
  EndVision();
  creation_->ResetForSession();
  if (text_entry_.Active()) text_entry_.Cancel();
  input_->ResetForSession();
  slots_->ResetDeleteSaveConfirmation();
  services_.Quests->Unbind();
  services_.World->Unload();
  // Told once the world's review flag is cleared.
  for (ISessionBoundaryListener* listener : boundary_listeners_) listener->OnSessionBoundary(false);
  session_.ResetForSession();
  gameplay_->ResetForSession();
}

void VuldoGameStartShellV01::BeginNewGame() {
  // New games need the rules data.
  if (!registry_ || !loadouts_) {
    session_.Status = "GAME-START AUTHORITY BLOCKED: " + startup_blocker_;
    return;
  }
  ResetTransientForNewSession();
  session_.game.reset();
  opening_->BeginNewGameStory(RealTime());
}

void VuldoGameStartShellV01::EnterGame(std::shared_ptr<VuldoNewGameStateV01> game, bool loaded) {
  // The launcher's notice was the start's: the settings opened from a game under way do not say it again.
  launcher_->SetNotice({});
  session_.game = std::move(game);
  session_started_ = RealTime();
  services_.Quests->Bind(session_);
  EnterWorld(loaded);
}

void VuldoGameStartShellV01::EnterWorld(bool loaded) {
  // A new game that comes before the starting dungeon's build is done waits for it under the caption; a
  // load already runs under it.
  if (!loaded && !world_prepared_) {
    QueueLoadingOperation(std::string(PreparingGameCaption), [this] {
      world_prepared_ = true;
      EnterWorldNow(false);
    });
    return;
  }
  EnterWorldNow(loaded);
}

void VuldoGameStartShellV01::EnterWorldNow(bool loaded) {
  // A new game walks at the launcher's starting speed; a load keeps the speed last chosen.
  if (!loaded) {
    const std::string failure = services_.Store->BeginAtStartingSpeed(session_.game.get());
    if (!failure.empty()) session_.Status = failure;
  }
  // The gains that the game carries follow this device's settings, not those a save was written with.
  session_.game->Universal.Audio.Apply(services_.Store->Settings());
  session_.transitionInProgress = true;
  EnterState(Screen::Transition);
  if (loaded)
    services_.World->EnterLoadedGame(session_);
  else
    services_.World->EnterNewGame(session_);
  session_.transitionInProgress = false;
  if (session_.ScreenState != Screen::Gameplay) return;
  const engine::ScreenSize screen = GetScene().Screen();
  gameplay_->EnterWorld(services_.Store->Settings(), loaded, GetScene().MainCamera(), screen.Width,
                        screen.Height);
  // The world runs: the input that the reset locked follows the control profile.
  gameplay_->ApplySimulationPause(false);
}

void VuldoGameStartShellV01::StartChampionGame() {
  if (launcherOpen) BeginLauncherPlay();
  RequireOperation(registry_ && loadouts_, "GAME-START AUTHORITY BLOCKED: {}", startup_blocker_);
  namespace creation = VuldoCharacterCreationRuntimeV01;
  VuldoCharacterCreationDraftV01 draft = creation::New(NewCharacterSeed());
  draft.Choice.Name = "Champion";
  draft.Choice.ClassId = 0;
  draft.Choice.RaceId = 0;
  draft.Choice.SexVariant = false;
  draft.Choice.ClassPath = VuldoCharacterCreationPathV01::DirectClassSelection;
  draft.Choice.PortraitId = creation::PortraitId(0, false, 0);
  creation::GenerateCandidate(*registry_, draft);
  // The bonus points go round the attributes one at a time, each as far as it may rise.
  bool spent = true;
  while (draft.AttributePool > 0 && spent) {
    spent = false;
    for (const std::string& attribute : registry_->Attributes) {
      if (draft.AttributePool == 0) break;
      spent = creation::Allocate(*registry_, draft, attribute, 1) || spent;
    }
  }
  draft.Confirmed = true;
  ResetTransientForNewSession();
  opening_->ResetForSession();
  auto game = std::make_shared<VuldoNewGameStateV01>(
      VuldoNewGameLoadoutResolverV01::Commit(draft, *loadouts_, services_.Store->Settings()));
  TraceCommittedCharacter(draft, *game, "StartChampionGame");
  EnterGame(std::move(game), false);
}

void VuldoGameStartShellV01::OpenInGameSettings() {
  if (!session_.game || launcherOpen) return;
  EnterState(Screen::Settings);
  launcher_->Open(true);
  launcherOpen = true;
}

void VuldoGameStartShellV01::OpenMainMenu() {
  save_after_death_.reset();
  menu_after_death_ = false;
  opening_->ResetForSession();
  EndVision();
  creation_->ResetForSession();
  EnterState(Screen::MainMenu);
}

void VuldoGameStartShellV01::FinishCreation(VuldoCharacterCreationDraftV01 draft) {
  creation_->ResetForSession();
  session_.game = std::make_shared<VuldoNewGameStateV01>(
      VuldoNewGameLoadoutResolverV01::Commit(draft, *loadouts_, services_.Store->Settings()));
  TraceCommittedCharacter(draft, *session_.game, "FinishCreation");
  session_started_ = RealTime();
  services_.Quests->Bind(session_);
  // The vision's text from the quest registry as the active mods patch it; none without the story's texts.
  const VuldoQuestRegistryV01* quests = services_.Quests->QuestRegistry();
  const std::string text = quests != nullptr ? quests->OpeningIlvraText : std::string();
  // The vision and its voice begin once its first frame is on the screen.
  vision_text_ = ResolvePlayerTokens(text, session_.game->CharacterName);
  films_->BeginFamily("VISION");
}

void VuldoGameStartShellV01::EndVision() {
  if (films_->ActiveFamilyId() == "VISION" || films_->PendingFamilyId() == "VISION")
    films_->CancelMainThread();
  vision_text_.reset();
  vision_->ResetForSession();
}

void VuldoGameStartShellV01::VisionFrame(double now, bool skip, bool page) {
  const bool shown = films_->Ready() && films_->ActiveFamilyId() == "VISION";
  if (vision_text_) {
    // A film that failed is reported, and the vision goes on over black.
    if (const std::optional<std::string> failure = films_->FailureMessage()) {
      Opening::ReportFilmFailure(session_, *failure);
    } else if (!VuldoDirectCinematicFamilyRuntimeV07::ShouldScheduleIlvraVoiceV07(
                   shown, films_->FrameZeroResident(), false)) {
      return;
    }
    vision_->Begin(now, *vision_text_);
    vision_text_.reset();
  }
  if (vision_->Frame(now, skip, page)) {
    EndVision();
    EnterWorld(false);
    return;
  }
  if (shown) {
    constexpr double frame_seconds = VuldoClassicCinematicPresentationV01::VisionFrameSeconds;
    const auto frame = static_cast<std::int64_t>(std::floor(vision_->ElapsedSeconds(now) / frame_seconds));
    films_->UploadVisibleFrame(static_cast<std::int32_t>(frame % 21), false);
  }
}

void VuldoGameStartShellV01::TraceCommittedCharacter(const VuldoCharacterCreationDraftV01& draft,
                                                     const VuldoNewGameStateV01& game,
                                                     std::string_view method) {
  if (!session_.AttributeTrace.Enabled()) return;
  session_.AttributeTrace.Record(VuldoAttributeTraceEventIdsV01::CharacterCreationCommitted,
                                 "VuldoGameStartShellV01", method,
                                 // The commit moved the candidate into the game: it is the game's now.
                                 {.Choice = &draft.Choice, .Canonical = &game.Rpg, .RemainingPool = 0});
}

std::uint32_t VuldoGameStartShellV01::NewCharacterSeed() const {
  // Without a fixed seed a character is rolled as the classic game rolls one: from the timer tick of the
  // local time of day.
  return services_.Seed ? *services_.Seed : VuldoRpgRngV01::CreateProductionStream(*services_.Clock).State;
}

void VuldoGameStartShellV01::OnUpdate() {
  const engine::FrameTime& time = GetScene().Time();
  const bool in_world = session_.ScreenState == Screen::Gameplay;
  const VuldoGameSettingsV01& settings = services_.Store->Settings();
  input_->BeginFrame(static_cast<std::int64_t>(time.Frame), time.UnscaledDelta, settings,
                     in_world ? VuldoBindingContextV01::Gameplay : VuldoBindingContextV01::Menu);
  ownership_.ObservePointer(services_.Input->MouseHeld(0) || services_.Input->MouseHeld(1) ||
                            (settings.ControlProfile != VuldoControlProfileV01::ClassicVuldo &&
                             input_->IntentHeld(VuldoInputIntentV01::MenuConfirm)));
  if (launcherOpen) {
    launcher_->HandleInput(*input_, *services_.Input);
    launcherOpen = launcher_->IsOpen();
  }
  // A save on its way is told once it is on disk; the game quits only after it, and not when it failed, so
  // that the player reads why.
  try {
    FinishSave(quit_requested_);
  } catch (const Error&) {
    quit_requested_ = false;
  }
  if (quit_requested_) {
    quit_requested_ = false;
    if (services_.Quit) services_.Quit();
    return;
  }
  films_->PumpMainThread();
  services_.Audio->PumpVoice();
  services_.Audio->Update();
  if (launcherOpen || loading_.Pump()) return;
  // The world is prepared a step a frame from start-up, so that a game rarely waits for it.
  if (!world_prepared_) world_prepared_ = services_.World->PrepareStep(session_);

  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  if (!in_world) input_->DriveMenuFocus(renderer.KeyboardMenuFocus());
  // The pad's pointer serves the HUD in play as it serves the menus.
  input_->ApplyPointer(renderer.Input());
  const double now = RealTime();
  const Screen state = session_.ScreenState;
  if (!text_entry_.Active() && !CharacterCreation::IsCreationState(state)) input_->SetCapturing(false);
  if (state == Screen::MainMenu && input_->ConsumeSourceMenuBack()) {
    if (!persistence_error_.empty())
      persistence_error_.clear();
    else if (import_list_visible_)
      import_list_visible_ = false;
    else
      load_list_visible_ = false;
  }
  if (state == Screen::MainMenu) HandleMainMenuLoadIntents();
  if (state == Screen::BlackBootstrap) {
    opening_->BeginStartup(now, settings.SkipIntro);
  } else if (IsOpening(state) || IsStory(state)) {
    VuldoCinematicInputV01 cinematic;
    cinematic.Skip = input_->ConsumeSourceMenuBack();
    cinematic.Advance = input_->ConsumeSourceMenuConfirm() || services_.Input->MouseWentDown(0);
    opening_->Frame(now, cinematic);
    // A player reading on through the opening's pages goes on pressing as the menu comes: it is quiet for
    // those presses as after a death, so that the last of them starts no game.
    if (cinematic.Advance && session_.ScreenState == Screen::MainMenu)
      main_menu_quiet_until_ = now + MainMenuQuietSeconds;
    // The story ends on the first creation screen.
    if (session_.ScreenState == Screen::ClassPath && registry_) {
      creation_->Begin(creation_data_, NewCharacterSeed(), now);
    }
  } else if (text_entry_.Active() && text_entry_.Context() == VuldoTextEntryContextV01::DeleteSave) {
    std::vector<engine::InterfaceEvent> events = services_.Input->Events();
    text_entry_.HandleEvents(events);
    text_entry_.HandleController(*services_.Input);
    input_->SetCapturing(text_entry_.Active());
  } else if (CharacterCreation::IsCreationState(state) && creation_->Active()) {
    creation_->Frame(now, *services_.Input, services_.Input->Events());
    if (creation_->TakeLeaveRequest()) {
      OpenMainMenu();
    } else if (std::optional<VuldoCharacterCreationDraftV01> draft = creation_->TakeConfirmed()) {
      FinishCreation(std::move(*draft));
    }
  } else if (state == Screen::PrisonVision || state == Screen::PrisonVisionFadeToBlack || vision_->Active() ||
             vision_text_) {
    // Escape skips the vision, a confirm or a click turns its page; a vision that waits for its voice's
    // first clip, on the screen it began from, ends at either.
    const bool skip = input_->ConsumeSourceMenuBack();
    const bool page = input_->ConsumeSourceMenuConfirm() || services_.Input->MouseWentDown(0);
    VisionFrame(now, skip, page);
  } else if (state == Screen::Gameplay && persistence_error_.empty()) {
    // A message over play holds the game: the click that closes it is not the player's look or step.
    if (services_.System)
      InputRouter::ApplyPolicy(VuldoGameplayInputStateMachineV03::Policy(session_.InputState),
                               *services_.System);
    const engine::ScreenSize screen = GetScene().Screen();
    gameplay_->Frame(settings, static_cast<std::int64_t>(time.Frame), time.Delta, time.UnscaledTime,
                     RealTime(), GetScene().MainCamera(), screen.Width, screen.Height);
    services_.Audio->ProjectWorld(session_, *services_.World, gameplay_->Panels().ActivePanel());
  } else if (state == Screen::Gameplay && services_.System) {
    // The pointer that mouse look held is let go, so that the message's button can be reached.
    services_.System->SetCursorCaptured(false);
  }
  if (persistence_error_.empty()) services_.Audio->PlayPregameCue(session_.ScreenState);
}

void VuldoGameStartShellV01::ApplyAudioSettings() {
  const VuldoGameSettingsV01& settings = services_.Store->Settings();
  services_.Audio->ConfigureMusicOutput(settings.MusicOutputMode, settings.MidiOutputDeviceId);
  services_.Audio->ApplyGains(settings.MasterVolume * settings.MusicVolume,
                              settings.MasterVolume * settings.EffectsVolume, settings.FootstepsVolume);
}

void VuldoGameStartShellV01::OnAfterUpdate() {
  if (const engine::Camera* camera = GetScene().MainCamera()) {
    const engine::Node& eye = camera->GetNode();
    services_.Audio->ProjectListener(eye.Position(), eye.Rotation());
  }
  services_.Audio->LateUpdate();
}

VuldoMenuFocusScreenV01 VuldoGameStartShellV01::MenuFocusScreen() const {
  VuldoMenuFocusScreenV01 screen;
  screen.StateGeneration = ownership_.StateGeneration();
  screen.LauncherVisible = launcherOpen;
  screen.LauncherPage = launcherOpen ? static_cast<std::int32_t>(launcher_->Page()) : -1;
  screen.State = session_.ScreenState;
  screen.Panel = gameplay_->Panels().ActivePanel();
  screen.LoadListVisible = load_list_visible_;
  screen.ImportListVisible = import_list_visible_;
  if (const IPanel* panel = gameplay_->Panels().Active()) screen.PanelState = panel->FocusState();
  return screen;
}

void VuldoGameStartShellV01::SetVolumes(float effects, float music) {
  VuldoGameSettingsV01 settings = services_.Store->Settings();
  settings.EffectsVolume = effects;
  settings.MusicVolume = music;
  const std::string failure = services_.Store->Apply(settings, session_.game.get());
  if (!failure.empty()) session_.Status = failure;
  ApplyAudioSettings();
}

std::string_view VuldoGameStartShellV01::MainMenuNotice() const {
  if (menu_after_death_) return save_after_death_ ? DeathNoticeWithSave : DeathNoticeWithoutSave;
  if (RealTime() < empty_slot_told_until_) return EmptySlotText;
  return {};
}

void VuldoGameStartShellV01::DrawMainMenu() {
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  if (import_list_visible_) {
    DrawImportList();
    return;
  }
  if (load_list_visible_) {
    DrawLoadList();
    return;
  }
  // The copy is read again once its files match what the game opened.
  if (copy_changed_) copy_changed_ = CopyChanged();
  if (copy_changed_)
    ComposePlainMainMenu();
  else
    renderer.ComposeMainMenu();
  // A player who died most likely wants the last save back, and one who comes back with a game on disk most
  // likely wants to go on with it. The slots are looked at only while nothing holds the focus yet.
  VuldoKeyboardMenuFocusV01& focus = renderer.KeyboardMenuFocus();
  if (save_after_death_ || (!focus.Focused() && AnySaveOnDisk()))
    focus.PreferTarget(MainMenuButtonRectangle(MainMenuButton::Load));
  if (const std::string_view notice = MainMenuNotice(); !notice.empty()) {
    // Pale parchment, as the menu's own line under its title.
    constexpr VuldoColor32 MainMenuNoticeColor{236, 222, 184, 255};
    VuldoClassicScreenContextV01& screens = renderer.Screens();
    screens.Canvas().DrawCenteredText(screens.Font("FONT_A"), notice, 160, 186, MainMenuNoticeColor, true);
  }
  const bool quiet = RealTime() < main_menu_quiet_until_;
  for (std::int32_t k = 0; k < 4; ++k) {
    const auto button = static_cast<MainMenuButton>(k);
    if (!renderer.Click(MainMenuButtonRectangle(button), &ownership_)) continue;
    // A press while the menu is quiet is spent on nothing and keeps it quiet a while longer: a player still
    // clicking through the film sees the menu before a press acts. The buttons after it are still registered.
    if (quiet) {
      main_menu_quiet_until_ = RealTime() + MainMenuQuietSeconds;
      continue;
    }
    switch (button) {
      case MainMenuButton::NewGame:
        BeginNewGame();
        break;
      case MainMenuButton::Load:
        load_list_visible_ = true;
        // The list opens on the save written last, after a death as when the player comes back to a game.
        if (const std::optional<std::int32_t> newest = LatestCompatibleSlot()) selected_slot_ = *newest;
        break;
      case MainMenuButton::Import:
        OpenImportList();
        break;
      case MainMenuButton::Exit:
        quit_requested_ = true;
        break;
    }
    return;
  }
  if (const auto focused = renderer.KeyboardMenuFocus().Focused()) renderer.HighlightControl(*focused);
}

void VuldoGameStartShellV01::DrawScreen(engine::Painter* painter) {
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  VuldoClassicScreenInputV01& screens = renderer.Input();
  const Screen state = session_.ScreenState;
  const double now = RealTime();
  if (launcherOpen) {
    launcher_->Compose(renderer);
    if (painter) renderer.Present(*painter, *services_.System, true);
    return;
  }
  if (IsOpening(state)) {
    if (painter) {
      const double elapsed = opening_->Elapsed(now);
      const auto at = VuldoDirectCinematicTimelineV07::ApplicationStartupAt(elapsed);
      const VuldoClassicPicture film = opening_->Film(
          at.Segment <= VuldoDirectCinematicStartupSegmentV07::IntroFadeToBlack ? "INTRO" : "SCROLL");
      presentation::PresentCinematicPicture(
          renderer.Presenter(), renderer.Screens(),
          presentation::ApplicationStartupPictureAt(screens.Resources(), at, film),
          presentation::ApplicationStartupFadeAt(elapsed), screens.Pass(), *painter, *services_.System);
    }
    return;
  }
  if (IsStory(state)) {
    if (painter) {
      const auto at = VuldoDirectCinematicTimelineV07::NewGameStoryAt(opening_->Elapsed(now));
      presentation::PresentCinematicPicture(
          renderer.Presenter(), renderer.Screens(),
          presentation::NewGameStoryPictureAt(screens.Resources(), at, opening_->Film("SCROLL")), 0.0f,
          screens.Pass(), *painter, *services_.System);
    }
    return;
  }
  if (state == Screen::PrisonVision || state == Screen::PrisonVisionFadeToBlack) {
    if (painter)
      presentation::PresentPrisonVision(
          renderer.Presenter(), renderer.Screens(),
          films_->ActiveFamilyId() == "VISION" && films_->Ready() ? films_->Texture() : nullptr,
          vision_->Subtitle(now), vision_->FadeAmount(now), screens.Pass(), *painter, *services_.System);
    return;
  }
  if (DrawPersistenceError()) {
  } else if (state == Screen::MainMenu) {
    DrawMainMenu();
  } else if (state == Screen::Gameplay) {
    // A quest cinematic is drawn in place of play.
    if (const std::optional<QuestCinematicFrame> film = services_.Quests->CinematicFrame()) {
      const VuldoColor32 color{film->SubtitleColor[0], film->SubtitleColor[1], film->SubtitleColor[2],
                               film->SubtitleColor[3]};
      VuldoClassicPanelScreensV01(renderer.Screens())
          .ComposeQuestCinematic(film->SourceName, film->Frame, film->Subtitle, color);
      if (painter)
        presentation::PresentCinematic(renderer.Presenter(), renderer.Screens().Canvas(), screens.Pass(),
                                       *painter, *services_.System);
      return;
    }
    // Under a panel that hides the whole world, the world is not drawn.
    if (gameplay_->DrawGameplay(services_.Store->Settings(), painter, GetScene().Time().SmoothedDelta))
      GetScene().System<engine::SceneDrawing>().CoverWorld();
    return;
  } else if (CharacterCreation::IsCreationState(state)) {
    creation_->Draw(now);
  } else if (state == Screen::Transition && session_.transitionKeepsView && !loading_.Pending()) {
    gameplay_->DrawHeldView(services_.Store->Settings(), painter, GetScene().Time().SmoothedDelta);
    return;
  } else if (state == Screen::Transition) {
    renderer.ComposeBlack();
    VuldoClassicScreenContextV01& context = renderer.Screens();
    const std::string& caption = loading_.Pending() ? loading_.Caption() : std::string(PreparingGameCaption);
    context.Canvas().DrawCenteredText(context.Font("VULDOFNT"), caption, 160, 96,
                                      VuldoClassicDialogBoxesV01::SheetText, true);
  } else {
    renderer.ComposeBlack();
  }
  if (loading_.Pending() && screens.Pass().IsRepaint()) loading_.MarkPainted();
  if (painter) {
    // The pointer lies over the on-screen keyboard's keys.
    const bool keys = text_entry_.KeyboardShown();
    renderer.Present(*painter, *services_.System, !keys);
    text_entry_.DrawKeyboard(renderer, *painter);
    if (keys) renderer.Presenter().PresentCursor(*painter);
  }
}

void VuldoGameStartShellV01::OnInterfacePass() {
  engine::InterfacePass& pass = GetScene().System<engine::InterfacePass>();
  VuldoClassicGameStartRendererV01& renderer = *services_.Renderer;
  const engine::FrameTime& time = GetScene().Time();
  const engine::ScreenSize screen = GetScene().Screen();
  const std::int32_t page = launcherOpen ? static_cast<std::int32_t>(launcher_->Page()) : -1;
  if (drawn_state_ != session_.ScreenState || drawn_page_ != page) {
    drawn_state_ = session_.ScreenState;
    drawn_page_ = page;
    ownership_.EnterState(services_.Input->MouseHeld(0));
  }
  // A key held into a new screen or panel repeats nothing there, such as letters into a riddle's answer.
  if (std::string context = MenuFocusContextKey(MenuFocusScreen()); context != held_keys_context_) {
    held_keys_context_ = std::move(context);
    input_->HoldBackHeldKeys();
  }
  if (engine::InterfaceEvent* event = pass.Current()) input_->HoldBackRepeat(*event);
  renderer.Presenter().BeginCall(pass.Current(), static_cast<std::int64_t>(time.Frame), time.UnscaledTime,
                                 RealTime(), services_.Input->EventPointer(), screen.Width, screen.Height);
  // The mouse on the on-screen keyboard types, and the press is the keyboard's alone.
  if (engine::InterfaceEvent* event = pass.Current();
      event && event->IsMouse() && event->Kind == engine::InterfaceEventKind::MouseDown &&
      event->Button == 0 && !event->Used && text_entry_.KeyboardShown()) {
    VuldoClassicPointV01 point;
    if (renderer.Viewport().TryClientToLogical(event->Pointer.x, event->Pointer.y, point) &&
        text_entry_.PressKeyAt(point)) {
      event->Used = true;
      // The screens' own copy of the press, which the field's submit may have handed on to, is used too.
      renderer.Input().Pass().Event->Used = true;
    }
  }
  const VuldoMenuFocusScreenV01 focus_screen = MenuFocusScreen();
  renderer.Input().BeginFocus(MenuFocusContextKey(focus_screen), MenuArrowsSelect(focus_screen));
  try {
    DrawScreen(pass.IsRepaint() ? &pass.Paint() : nullptr);
  } catch (const Error& error) {
    renderer.Input().EndFocus();
    renderer.Presenter().EndCall();
    if (!RecoverFromChangedCopy(error)) throw;
    return;
  } catch (...) {
    renderer.Input().EndFocus();
    renderer.Presenter().EndCall();
    throw;
  }
  renderer.Input().EndFocus();
  renderer.Presenter().EndCall();
}

void VuldoGameStartShellV01::OnPauseChanged(bool paused) {
  opening_->SetPaused(paused, RealTime());
  services_.Audio->SetApplicationPaused(paused);
}

void VuldoGameStartShellV01::OnFocusChanged(bool focused) { services_.Audio->SetApplicationFocus(focused); }

void VuldoGameStartShellV01::OnDestroyed() {
  for (ISessionBoundaryListener* listener : boundary_listeners_) listener->OnSessionBoundary(true);
  services_.Audio->Shutdown();
}

}  // namespace vuldo
