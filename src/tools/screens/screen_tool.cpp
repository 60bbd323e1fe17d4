/*
 * Draws a fixed set of the game's screens with constant sample content and writes each as a PNG.
 * WriteScreens activates the copy over a temporary user folder, builds one world on its context
 * and walks the table of rows. Each row composes into the world's shared canvas, which is then
 * flattened over black and encoded. Rows also share the renderer, but none relies on an earlier
 * one: a row that needs a prepared picture or a screen beneath its box makes it itself.
 */
#include "tools/screens/screen_tool.h"

#include <chrono>
#include <thread>

#include <fmt/core.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/files/temporary_folder.h"
#include "base/png/png_writer.h"
#include "classic_ui/cinematics/cinematic_screens.h"
#include "classic_ui/hud/enhanced_hud.h"
#include "classic_ui/screens/automap_palette.h"
#include "classic_ui/screens/character_sheet_screens.h"
#include "classic_ui/screens/creation_sheet_screens.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "classic_ui/screens/identity_screens.h"
#include "classic_ui/screens/inventory_screens.h"
#include "classic_ui/screens/map_screens.h"
#include "classic_ui/screens/panel_screens.h"
#include "classic_ui/screens/questionnaire_screens.h"
#include "classic_ui/screens/spell_screens.h"
#include "content/ondemand/request_result.h"
#include "newgame/character_creation.h"
#include "newgame/portrait.h"
#include "release/activation.h"
#include "tools/screens/screen_world.h"

namespace vuldo::VuldoScreenToolV01 {
namespace {

namespace fs = std::filesystem;
using World = VuldoScreenWorldV01;

// The name is also the file name without its extension, so two rows must not share one. Compose is
// a plain function pointer, so a row's lambda can capture nothing and takes what it needs from the
// world.
struct ScreenRow {
  std::string_view Name;
  void (*Compose)(World& world);
};

constexpr VuldoColor32 kQuestSubtitle{251, 239, 77, 255};

std::vector<std::string> Texts(std::initializer_list<const char*> texts) {
  return {texts.begin(), texts.end()};
}

// The automap's picture and palette, prepared on the worker as the game prepares them; the game shows a
// loading line meanwhile.
void PrepareAutomap(World& w) {
  VuldoClassicPanelScreensV01 panels(w.Context());
  VuldoClassicAutomapPaletteV01& palette = w.Renderer().AutomapPalette();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Preparation reports false until it is done, so it is asked again about every 2 ms. The clock
  // is looked at only after a failed try, so a picture that is already prepared passes at once,
  // and a stuck worker ends as this screen's error after about 30 seconds instead of hanging the
  // run.
  while (!panels.TryPrepareGameplayPanel("AUTOMAP", nullptr,
                                         [&] { return palette.TryPrepareAutomapPalette(); })) {
    RequireOperation(std::chrono::steady_clock::now() < deadline, "SCREEN_TOOL_PANEL_TIMEOUT:AUTOMAP");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Creation at `screen`, with the fixed character as the rolled candidate.
VuldoCharacterCreationDraftV01 CreationDraft(World& w, VuldoGameStartScreenV01 screen) {
  VuldoCharacterCreationDraftV01 draft;
  draft.Choice.Name = w.CharacterName();
  draft.Choice.RaceId = w.PaperDoll().RaceId;
  draft.Choice.ClassId = w.Character().ClassId;
  draft.Choice.SexVariant = w.PaperDoll().Female;
  // The portrait id is made from race, sex and index together, so it must use the same values as
  // the fields above, or the draft would contradict itself.
  draft.Choice.PortraitId = VuldoCharacterCreationRuntimeV01::PortraitId(
      w.PaperDoll().RaceId, w.PaperDoll().Female, w.PaperDoll().PortraitIndex);
  draft.Screen = screen;
  draft.CandidateRpgState = w.Character();
  return draft;
}

// The one table of screens, in the order they are written.
const ScreenRow kScreens[] = {
    {"main-menu", [](World& w) { w.Renderer().ComposeMainMenu(); }},
    {"load-menu",
     [](World& w) {
       VuldoClassicLoadMenuV01 menu;
       menu.SlotLabels = Texts({"Ayla - the lower cells", "Ayla - Marshgate", "Empty", "Empty", "Empty"});
       menu.SelectedSlot = 0;
       menu.PrimaryLabel = "Load";
       menu.SecondaryLabel = "Back";
       w.Renderer().ComposeLoadMenu(menu);
     }},
    {"hud",
     [](World& w) {
       const VuldoGlobalRpgStateV01& character = w.Character();
       VuldoClassicHudInputV01 hud;
       hud.PlayerName = w.CharacterName();
       hud.RaceId = w.PaperDoll().RaceId;
       hud.PortraitIndex = w.PaperDoll().PortraitIndex;
       hud.Health = character.Health;
       hud.MaximumHealth = character.Derived.MaximumHealth;
       // Fatigue goes in as stored, for the current and the maximum value alike, so the two stay
       // in one unit.
       hud.FatigueStored = character.FatigueStored;
       hud.MaximumFatigueStored = character.Derived.MaximumFatigueStored;
       hud.Magicka = character.Magicka;
       hud.MaximumMagicka = character.Derived.MaximumMagicka;
       hud.FacingHeading = 100;
       hud.Messages = Texts({"You wake in a cold cell.", "Water drips somewhere below."});
       w.Renderer().Hud().ComposeHud(hud);
     }},
    // The enhanced layout's own panels at 1920x1080: the quick list of items and the small map, in the
    // second canvas, which this screen writes in place of the first.
    {"hud-enhanced-panels",
     [](World& w) {
       // The small map needs the automap's picture and palette. This row comes before the automap
       // row, so it cannot count on that one having prepared them.
       PrepareAutomap(w);
       std::vector<VuldoEnhancedHudEntryV01> entries;
       // The line's text serves as the instance id too, so lines with equal text share one. A line
       // with "E" on the right gives Status "E" and Active true; other lines give an empty status
       // and false.
       for (const VuldoClassicInventoryLineV02& line : w.Inventory())
         entries.push_back({.ItemInstanceId = line.Text,
                            .Label = line.Text,
                            .Status = line.RightText == "E" ? "E" : "",
                            .Favorite = line.Text == "Torch",
                            .Active = line.RightText == "E",
                            .Available = true});
       const VuldoGameplayPresentationGeometryV01 geometry(1920, 1080, VuldoHudProfileV01::ClassicEnhanced);
       VuldoClassicEnhancedHudV01& hud = w.Renderer().EnhancedHud();
       hud.ComposeEnhancedPanels(geometry, {.Entries = std::move(entries),
                                            .Selected = 1,
                                            .Map = w.Map(),
                                            .PlayerCellX = static_cast<float>(w.Map()->PlayerCellX),
                                            .PlayerCellY = static_cast<float>(w.Map()->PlayerCellY),
                                            .Facing = w.Map()->PlayerFacing});
       // Stopping on a null canvas avoids a null access below and keeps the black shared canvas
       // from being written as if it were the screen.
       RequireOperation(hud.Canvas() != nullptr, "SCREEN_TOOL_ENHANCED_PANELS_NOT_DRAWN");
       w.Canvas().RestoreSnapshot(hud.Canvas()->Snapshot());
     }},
    {"title",
     [](World& w) {
       VuldoClassicCinematicScreensV01 screens(w.Context());
       VuldoClassicPicture still;
       // The picture is filled through the out argument. A false result becomes an error that
       // names the still, so the report says which one is missing; the three later rows that use a
       // still do the same.
       RequireOperation(
           screens.TryGetApplicationStartupStillV07(VuldoApplicationStartupStillV07::Title, still),
           "DIRECT_CINEMATIC_STARTUP_STILL_MISSING:Title");
       screens.ComposeApplicationStartupStillV07(still);
     }},
    {"quote",
     [](World& w) {
       VuldoClassicCinematicScreensV01 screens(w.Context());
       VuldoClassicPicture still;
       RequireOperation(
           screens.TryGetApplicationStartupStillV07(VuldoApplicationStartupStillV07::Quote, still),
           "DIRECT_CINEMATIC_STARTUP_STILL_MISSING:Quote");
       screens.ComposeApplicationStartupStillV07(still);
     }},
    {"intro-film",
     [](World& w) {
       VuldoClassicCinematicScreensV01(w.Context())
           .ComposeApplicationStartupDirectIntroV07(w.FilmFrame("INTRO", 40, false));
     }},
    {"history-scroll",
     [](World& w) {
       VuldoClassicCinematicScreensV01(w.Context())
           .ComposeNewGameStoryDirectScrollV07(w.FilmFrame("SCROLL", 49, false), false);
     }},
    {"history-page",
     [](World& w) {
       VuldoClassicCinematicScreensV01 screens(w.Context());
       VuldoClassicPicture still;
       RequireOperation(screens.TryGetNewGameStoryStillV07(VuldoNewGameStoryStillV07::Scroll01, still),
                        "DIRECT_CINEMATIC_NEW_GAME_STILL_MISSING:Scroll01");
       screens.ComposeNewGameStoryStillV07(still);
     }},
    {"story-slide",
     [](World& w) {
       VuldoClassicCinematicScreensV01 screens(w.Context());
       VuldoClassicPicture still;
       RequireOperation(screens.TryGetNewGameStoryStillV07(VuldoNewGameStoryStillV07::Intro01, still),
                        "DIRECT_CINEMATIC_NEW_GAME_STILL_MISSING:Intro01");
       screens.ComposeNewGameStoryStillV07(still);
     }},
    {"class-method",
     [](World& w) { VuldoClassicQuestionnaireScreensV01(w.Context()).ComposeClassMethod(1.0f); }},
    {"questionnaire-instructions",
     [](World& w) {
       VuldoClassicQuestionnaireScreensV01(w.Context()).ComposeQuestionnaireInstructions(1.0f);
     }},
    {"question",
     [](World& w) {
       VuldoClassicQuestionnaireScreensV01(w.Context()).ComposeQuestion(w.Question(), 0, 1, 1.0f);
     }},
    {"class-result",
     [](World& w) {
       // Class(0) stands in as the result, so the rules must hold at least one class; the name row
       // relies on it too.
       VuldoClassicQuestionnaireScreensV01(w.Context())
           .ComposeClassResult(w.Rules().Class(0).OriginalName, &w.Question(), 1.0f);
     }},
    {"class-list",
     [](World& w) {
       VuldoClassicQuestionnaireScreensV01(w.Context()).ComposeDirectClass(w.ClassNames(), 0, 1, 1.0f);
     }},
    {"name",
     [](World& w) {
       VuldoClassicIdentityScreensV01(w.Context())
           .ComposeName(w.Rules().Class(0).OriginalName, "Ayla", true, 1.0f);
     }},
    {"gender", [](World& w) { VuldoClassicIdentityScreensV01(w.Context()).ComposeGender(1.0f); }},
    {"race-map",
     [](World& w) { VuldoClassicIdentityScreensV01(w.Context()).ComposeRaceMap(w.PaperDoll().RaceId); }},
    {"race-confirmation",
     [](World& w) {
       VuldoClassicIdentityScreensV01(w.Context())
           .ComposeRaceDialog(w.PaperDoll().RaceId, "Thou hast chosen the marshlands. Is this thy homeland?",
                              "Yes", "No", 1.0f);
     }},
    {"race-message",
     [](World& w) {
       // Same dialog as race-confirmation, with both button labels absent instead of "Yes" and
       // "No", which is how the message form is asked for.
       VuldoClassicIdentityScreensV01(w.Context())
           .ComposeRaceDialog(w.PaperDoll().RaceId, "The marsh folk are quiet, patient and hard to fool.",
                              std::nullopt, std::nullopt, 1.0f);
     }},
    {"vision",
     [](World& w) {
       VuldoClassicCinematicScreensV01(w.Context())
           .ComposeGameStartPrisonVisionV07(w.FilmFrame("VISION", 0, false),
                                            "Wake, prisoner. The key lies where the water sleeps.");
     }},
    // The two boxes of creation over its sheet of the rolled statistics, as the game shows them.
    {"statistics-choice",
     [](World& w) {
       VuldoClassicCreationSheetScreensV01 sheet(w.Context());
       // The sheet is composed first because the box is drawn over it on the same canvas; the
       // other order would let the sheet cover the box.
       sheet.ComposeCharacterSheet(CreationDraft(w, VuldoGameStartScreenV01::StatisticsChoice), w.Rules(),
                                   false, 0);
       sheet.DrawStatisticsChoice(1.0f);
     }},
    {"appearance",
     [](World& w) {
       VuldoClassicCreationSheetScreensV01 sheet(w.Context());
       sheet.ComposeCharacterSheet(CreationDraft(w, VuldoGameStartScreenV01::AppearanceInstructions),
                                   w.Rules(), false, 0);
       sheet.DrawAppearanceInstructions(1.0f);
     }},
    {"character-sheet",
     [](World& w) {
       // The bonus points screen of creation, arrows on Strength.
       VuldoCharacterCreationDraftV01 draft = CreationDraft(w, VuldoGameStartScreenV01::BonusPointAllocation);
       // CreationDraft leaves the pool at its default, so the nine points have to be set before
       // the sheet is composed.
       draft.AttributePool = 9;
       VuldoClassicCreationSheetScreensV01(w.Context()).ComposeCharacterSheet(draft, w.Rules(), true, 0);
     }},
    {"service-menu",
     [](World& w) {
       VuldoClassicDialogueScreensV01(w.Context().Boxes())
           .ComposeServiceMenu("The Drowned Lantern",
                               Texts({"Buy a drink", "Rent a room", "Ask about rumours", "Leave"}), 1, 1.0f);
     }},
    {"purchase-confirmation",
     [](World& w) {
       // The overlay is drawn with no screen beneath it, so the black fill from WriteScreens is
       // replaced. Pixels left with alpha 0 still come out black, as each channel is then (c * 0 +
       // 127) / 255 = 0.
       w.Canvas().Clear(VuldoClassicScreenContextV01::Transparent);
       VuldoClassicDialogueScreensV01(w.Context().Boxes())
           .OverlayServicePurchaseConfirmation("A longsword for 40 gold. Dost thou accept?", true);
     }},
    {"counter-offer",
     [](World& w) {
       w.Canvas().Clear(VuldoClassicScreenContextV01::Transparent);
       VuldoClassicDialogueScreensV01(w.Context().Boxes())
           .OverlayServiceCounterOffer("What is thy offer?", "32");
     }},
    {"citizen-topics",
     [](World& w) {
       VuldoClassicDialogueScreensV01(w.Context().Boxes())
           .ComposeCitizenDialogue(
               "Mira", "Where is...", VuldoCitizenConversationStageV01::WhereIs,
               Texts({"the tavern", "the temple", "the mages guild", "the armourer", "the palace",
                      "the east gate", "the harbour", "the smithy", "the market"}),
               2, 1.0f);
     }},
    {"dialogue-answer",
     [](World& w) {
       // An answer uses the same composer as the topic list: the reply stands where the prompt
       // stood, the stage is Response and the list is empty.
       VuldoClassicDialogueScreensV01(w.Context().Boxes())
           .ComposeCitizenDialogue(
               "Mira",
               "The temple? Follow the canal north until the bell tower, then turn toward "
               "the hill.",
               VuldoCitizenConversationStageV01::Response, {}, 0, 1.0f);
     }},
    {"quest-dialogue",
     [](World& w) {
       VuldoClassicDialogueScreensV01(w.Context().Boxes())
           .ComposeQuestDialogue("Warden", "Wilt thou carry the letter?", Texts({"I will.", "Not today."}), 0,
                                 true, 1.0f);
     }},
    {"inventory",
     [](World& w) {
       const std::vector<std::int32_t> ratings = {8, 9, 10, 9, 10, 10, 10};
       VuldoClassicInventoryScreensV01(w.Context())
           .ComposeInventory(w.Inventory(), 1, "INVENTORY", "", &w.PaperDoll(), w.Character().DisplayLevel(),
                             w.Character().Gold, w.CharacterName(), &ratings);
     }},
    {"loot",
     [](World& w) {
       VuldoClassicInventoryScreensV01(w.Context(), w.Renderer().LootPopupIndices())
           .ComposeLootPopup(w.Inventory(), 2);
     }},
    {"character-status",
     [](World& w) {
       VuldoClassicCharacterSheetScreensV01(w.Context())
           .ComposeInGameCharacterStatus(w.CharacterName(), w.PaperDoll().Female, w.PaperDoll().RaceId,
                                         w.PaperDoll().PortraitIndex, w.Character(), w.Rules(),
                                         &w.PaperDoll());
     }},
    {"spell-sheet",
     [](World& w) {
       const VuldoSpellDefinitionV01& spell = w.Rules().Spells.at(0);
       VuldoClassicSpellScreensV01(w.Context())
           .ComposeSpellEffectSheet(w.Rules(), w.CharacterName(), w.Character().DisplayLevel(),
                                    w.Character().Gold, spell, 5, 0);
     }},
    {"spellmaker",
     [](World& w) {
       VuldoClassicSpellScreensV01(w.Context())
           .ComposeSpellmaker(w.CharacterName(), w.Character().DisplayLevel(), w.Character().Gold,
                              "Marsh Light", "Caster", "Magic", 38, 19, Texts({"Light"}),
                              Texts({"A light follows the caster for 10 minutes."}), 7, false,
                              "Choose an effect to change it.");
     }},
    {"spellmaker-editor",
     [](World& w) {
       VuldoClassicSpellScreensV01 screens(w.Context());
       // The editor is an overlay, so the spellmaker has to be composed first. It is composed
       // again here because the canvas of the previous row is gone by now.
       screens.ComposeSpellmaker(w.CharacterName(), w.Character().DisplayLevel(), w.Character().Gold,
                                 "Marsh Light", "Caster", "Magic", 38, 19, Texts({"Light"}),
                                 Texts({"Ten minutes."}), -1, false, "");
       screens.OverlaySpellmakerEditor(Texts({"Duration: 10 minutes", "Per level: 2 minutes", "Radius: 4"}),
                                       0, "How long the light lasts.");
     }},
    {"automap",
     [](World& w) {
       PrepareAutomap(w);
       // front() needs an element: the world's map must keep at least one annotation, or this is
       // undefined behaviour and not a failure that WriteScreens can catch.
       w.Renderer().Maps().ComposeAutomap(w.Map(), {.SelectedNoteId = w.Map()->Annotations.front().StableId});
     }},
    {"world-map",
     [](World& w) {
       // The view holds only addresses of the province and the town, so both must outlive the
       // compose call. They are filled in by hand here and do not come from the copy's map data.
       VuldoProvinceDefinitionV01 province;
       province.ProvinceIndex = 0;
       province.SourceName = "Corvath";
       province.SourceMapAsset = "CORVATH.IMG";
       VuldoWorldLocationDefinitionV02 town;
       town.SourceName = "Ashford";
       town.LocationClass = VuldoWorldLocationClassV02::Town;
       town.WorldX = 150;
       town.WorldY = 110;
       VuldoClassicWorldMapViewV01 view;
       view.State.State = VuldoWorldMapStateV01::LocationInformation;
       view.Province = &province;
       view.SelectedLocation = &town;
       view.VisibleLocations = {&town};
       view.InformationText = "A market town on the river.";
       view.SelectedButton = VuldoSourceWorldMapButtonV01::Travel;
       VuldoClassicMapScreensV01& maps = w.Renderer().Maps();
       maps.ComposeWorldMap(view);
       // The map screens belong to the renderer and outlive this row, so the presentation is ended
       // here instead of staying open for later rows.
       maps.EndWorldMapPresentation();
     }},
    {"journal", [](World& w) { VuldoClassicPanelScreensV01(w.Context()).ComposeJournal(w.Journal(), 0); }},
    {"save-load",
     [](World& w) {
       VuldoClassicPanelScreensV01(w.Context())
           .ComposeSaveLoad(Texts({"Ayla - the lower cells", "Ayla - Marshgate", "Empty", "Empty", "Empty",
                                   "Empty", "Empty", "Empty", "Empty", "Empty"}),
                            1, false, false, "", false);
     }},
    {"rest-camp", [](World& w) { VuldoClassicPanelScreensV01(w.Context()).ComposeRestCampOptions(); }},
    {"rest-hours", [](World& w) { VuldoClassicPanelScreensV01(w.Context()).ComposeRestDurationEntry("8"); }},
    {"pause",
     [](World& w) {
       w.Context().ComposeBlack();
       VuldoClassicPanelScreensV01(w.Context()).ComposePause(80, 60);
     }},
    {"early-death",
     [](World& w) {
       VuldoClassicPanelScreensV01(w.Context())
           .ComposeEarlyDungeonDeath(5, "Thy journey ends in the dark.", 0.25f);
     }},
    {"quest-cinematic",
     [](World& w) {
       VuldoClassicPanelScreensV01(w.Context())
           .ComposeQuestCinematic("KING", 10, "The crown is lost.", kQuestSubtitle);
     }},
};

// The canvas over black, rows from the top.
std::vector<std::uint8_t> FlattenOverBlack(const VuldoClassicLogicalCanvasV01& canvas) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(VuldoClassicLogicalCanvasV01::PixelCount * 4);
  for (std::int32_t y = 0; y < VuldoClassicLogicalCanvasV01::Height; ++y)
    for (std::int32_t x = 0; x < VuldoClassicLogicalCanvasV01::Width; ++x) {
      const VuldoColor32 c = canvas.Pixels()[VuldoClassicLogicalCanvasV01::Index(x, y)];
      const auto over = [&](std::uint8_t channel) {
        // Adding 127 before the division rounds to the nearest value instead of down: 251 at alpha
        // 128 gives 32128 + 127 = 32255, and 32255 / 255 is 126, where plain division would give
        // 125. The product is an int, so it does not overflow the byte.
        return static_cast<std::uint8_t>((channel * c.A + 127) / 255);
      };
      // Alpha is written as 255 because the blend above has already applied it; keeping the old
      // value would make a viewer blend a second time.
      rgba.insert(rgba.end(), {over(c.R), over(c.G), over(c.B), 255});
    }
  return rgba;
}

// Joins the whole chain of causes, outermost first: A caused by B, caused by C, gives "A: B: C".
// An exception that is not an Error has no chain to follow here and gives its own text alone.
std::string Describe(const std::exception& error) {
  const auto* failure = dynamic_cast<const Error*>(&error);
  std::string text = error.what();
  if (failure)
    for (const Error* inner = failure->Inner().get(); inner; inner = inner->Inner().get())
      text += ": " + inner->Message();
  return text;
}

}  // namespace

// The views point at the literals in the table, so they stay valid for the whole run. Their order
// is that in which WriteScreens works.
std::vector<std::string_view> ScreenNames() {
  std::vector<std::string_view> names;
  for (const ScreenRow& row : kScreens) names.push_back(row.Name);
  return names;
}

// Failures before the loop, such as a copy that cannot be activated, are thrown, while failures
// inside a row are only reported. The caller must look at Failures, as a normal return does not
// mean that each screen was written.
Report WriteScreens(const fs::path& data, const fs::path& out, WorkerPool& workers,
                    const std::function<void(std::string_view screen)>& progress) {
  // The order of declaration matters: the world uses the activation's context and the activation
  // works in this folder, so they must be destroyed in the reverse order.
  const TemporaryFolder user("vuldo-screens-");
  VuldoReleaseActivationRequest request;
  request.SourceRoot = data;
  request.UserDataRoot = user.Path();
  request.Workers = &workers;
  const std::unique_ptr<VuldoReleaseActivation> activation = VuldoReleaseActivationV01::ActivateCopy(request);
  // Made after the activation, so a copy that fails to activate does not cause an output folder to
  // be created.
  CreateFolders(out);
  VuldoScreenWorldV01 world(activation->Context());
  Report report;
  for (const ScreenRow& row : kScreens) {
    // Called outside the try, so an exception from the callback ends the run instead of counting
    // as the screen's failure.
    if (progress) progress(row.Name);
    try {
      // Without this, a screen that does not fill the canvas would show parts of the one before.
      world.Canvas().Clear(VuldoClassicScreenContextV01::Black);
      row.Compose(world);
      const fs::path file = out / (std::string(row.Name) + ".png");
      // The size here must agree with the canvas constants that FlattenOverBlack walks, since the
      // buffer holds Width x Height x 4 bytes.
      WriteFile(file, EncodePngRgba(320, 200, FlattenOverBlack(world.Canvas())));
      report.Written.push_back(file);
    } catch (const std::exception& error) {
      // Any std::exception is caught and not only Error, so a failed at() lookup in a row also
      // stays within that row.
      report.Failures.push_back(fmt::format("{}: {}", row.Name, Describe(error)));
    }
  }
  return report;
}

}  // namespace vuldo::VuldoScreenToolV01
