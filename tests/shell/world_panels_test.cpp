// The world flow's panels and arrivals on the sample world: a story location's introduction, the automap's
// zoom, notes, wheel and keys and the key that closes it, the development review of maps, which holds the
// in-game frame still, the development arrival, and the ending return, which takes the frame before the
// quests.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "classic_ui/bitmap_font.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/screens/automap_labels.h"
#include "classic_ui/screens/map_screens.h"
#include "frontend/text/text_entry.h"
#include "gameplay/body/movement_adapter.h"
#include "gameplay/controller/player_placing.h"
#include "gameplay/people/conversation.h"
#include "quests/registry/quest_definitions.h"
#include "scene/presentation/wet_traversal.h"
#include "settings/game_settings.h"
#include "shell/panels/story_intro_panel.h"
#include "shell/world/atlas_review.h"
#include "shell/world/automap_panel.h"
#include "shell/world/world_travel.h"
#include "world/automap/automap_compiler.h"
#include "world/automap/automap_reveal.h"
#include "world_flow_fixture.h"

namespace vuldo {
namespace {

// Whether a name stands by its door: its patch over the door's middle, or, a gate's name on the rows of its
// gap, across the pin's middle row beside the pin.
bool ByItsDoor(const VuldoAutomapLabelPlacementV01& name, const VuldoAutomapProjectionV02& view) {
  const VuldoClassicPointV01 door =
      VuldoClassicMapScreensV01::AutomapCellPixelCenter(view, name.Label->X, name.Label->Y);
  if (!name.InTheGap) return name.Patch.X <= door.X && door.X < name.Patch.Right();
  return name.Label->Gate && name.Patch.Y <= door.Y && door.Y < name.Patch.Bottom() &&
         (name.Patch.Right() <= name.Pin.X || name.Patch.X >= name.Pin.Right());
}

TEST_F(WorldFlowTest, ArrivingAtAStoryDungeonShowsItsIntroductionBeforeTheArrivalNotice) {
  NewGame();
  LeaveTheStartingDungeon();
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const VuldoWorldLocationDefinitionV02& home = world->Locations()->Require(map.CurrentLocationId);
  const VuldoWorldLocationDefinitionV02* dungeon = nullptr;
  for (const VuldoWorldLocationDefinitionV02& location : world->Locations()->Locations)
    if (location.SourceSlot == 32 && location.ProvinceIndex == home.ProvinceIndex) dungeon = &location;
  ASSERT_NE(dungeon, nullptr);
  map.RevealedLocationIds.insert(dungeon->LocationId);
  VuldoQuestStageDefinitionV01& stage = quests.Stages.emplace_back();
  stage.MainLocationId = dungeon->LocationId;
  stage.MainLocationName = dungeon->DisplayName();

  // A stage without an arrival text has no introduction: the arrival notice shows at once.
  world->Travel()->ExecuteWorldTravel(*dungeon, true);
  ASSERT_EQ(world->Loader()->CurrentMapId(), dungeon->DestinationMapId) << session.Status;
  EXPECT_FALSE(frame.Panels().IsOpen(PanelId::StoryIntro));
  EXPECT_FALSE(world->Travel()->PendingArrivalMessages().has_value());
  frame.Panels().CloseSourcePanel();

  // With one, the introduction comes first, with the lore of the player's files; the notice waits for it.
  stage.ArrivalText = "You stand before the gate.";
  world->Travel()->ExecuteWorldTravel(home, true);
  frame.Panels().CloseSourcePanel();
  world->Travel()->ExecuteWorldTravel(*dungeon, true);
  ASSERT_EQ(world->Loader()->CurrentMapId(), dungeon->DestinationMapId) << session.Status;
  ASSERT_TRUE(frame.Panels().IsOpen(PanelId::StoryIntro));
  EXPECT_TRUE(world->Travel()->PendingArrivalMessages().has_value());
  const auto* panel = dynamic_cast<const StoryIntroPanel*>(frame.Panels().Active());
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->Intro().has_value());
  EXPECT_EQ(panel->Intro()->Title, dungeon->DisplayName());
  EXPECT_FALSE(panel->Intro()->Lore.empty());
  EXPECT_NE(panel->Intro()->Lore, stage.ArrivalText);
}

// A note is typed as the window delivers keys, through the router, where Space is also the menu's confirm:
// the space goes into the note, and Return alone commits it, whether the player types a key a frame or, as at
// a low frame rate, the whole note in one frame.
TEST_F(WorldFlowTest, SpaceTypesASpaceInANoteAndReturnCommitsIt) {
  NewGame();
  const VuldoAutomapPackageV02 compiled =
      VuldoGenericAutomapTopologyV02::Compile(*world->Loader()->CurrentGenerator()->LoadedPackage());
  auto panel =
      std::make_shared<AutomapPanel>(AutomapPanel::Services{.Session = &session,
                                                            .Loader = world->Loader(),
                                                            .Menu = frame.MenuInput(),
                                                            .Package = [&compiled] { return &compiled; },
                                                            .ProjectionDirty = [] { return true; },
                                                            .ClearProjectionDirty = [] {}});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  frame.Panels().TogglePanel(PanelId::Automap);
  std::int64_t number = 10;
  for (const bool one_frame : {false, true}) {
    session.game->Universal.AutomapAnnotations.clear();
    panel->CenterAutomap();
    (void)panel->Projection();
    panel->ActivateAutomapPoint({115, 103});
    ASSERT_TRUE(panel->EntryActive());
    const auto type = [&](std::string_view keys) {
      for (VuldoClassicEventV01& event : TypeMenuFrame(keys, ++number))
        panel->HandleAutomapAnnotationEntry(&event);
      if (panel->EntryActive()) panel->HandleAutomapAnnotationEntry(nullptr);
    };
    if (one_frame) {
      type("Brass key\r");
    } else {
      for (const char key : std::string_view("Brass key")) type(std::string(1, key));
      ASSERT_TRUE(panel->EntryActive());
      EXPECT_EQ(panel->EntryText(), "Brass key");
      type("\r");
    }
    const std::string how = one_frame ? "in one frame" : "a key a frame";
    EXPECT_FALSE(panel->EntryActive()) << how;
    ASSERT_EQ(session.game->Universal.AutomapAnnotations.size(), 1u) << how;
    EXPECT_EQ(session.game->Universal.AutomapAnnotations.front().Text, "Brass key") << how;
  }
}

// With the game's text field a note is typed into it, its keyboard up at once for the pointer that began it:
// the field's submit or a secondary click commits the note, its cancel drops it and keeps the map, and the
// map closed under the field ends it.
TEST_F(WorldFlowTest, ANoteIsTypedInTheTextField) {
  NewGame();
  const VuldoAutomapPackageV02 compiled =
      VuldoGenericAutomapTopologyV02::Compile(*world->Loader()->CurrentGenerator()->LoadedPackage());
  VuldoTextEntryV01 field;
  auto panel =
      std::make_shared<AutomapPanel>(AutomapPanel::Services{.Session = &session,
                                                            .Loader = world->Loader(),
                                                            .Menu = frame.MenuInput(),
                                                            .Package = [&compiled] { return &compiled; },
                                                            .ProjectionDirty = [] { return true; },
                                                            .ClearProjectionDirty = [] {},
                                                            .TextEntry = &field});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  frame.Panels().TogglePanel(PanelId::Automap);
  enum class End { Submit, SecondaryClick, Cancel, Close };
  const struct {
    End How;
    std::vector<std::string> Notes;
  } cases[] = {{End::Submit, {"Brass key"}},
               {End::SecondaryClick, {"Brass key"}},
               {End::Cancel, {}},
               {End::Close, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.How));
    if (!frame.Panels().IsOpen(PanelId::Automap)) frame.Panels().TogglePanel(PanelId::Automap);
    session.game->Universal.AutomapAnnotations.clear();
    panel->CenterAutomap();
    (void)panel->Projection();
    panel->ActivateAutomapPoint({115, 103});
    ASSERT_TRUE(panel->EntryActive());
    ASSERT_EQ(field.Context(), VuldoTextEntryContextV01::AutomapNote);
    EXPECT_TRUE(field.KeyboardShown());
    for (const char key : std::string_view("  Brass key")) field.Type(static_cast<unsigned char>(key));
    // A key that comes to the panel types nothing of its own.
    VuldoClassicEventV01 typed{.Kind = VuldoClassicEventKindV01::KeyDown, .Character = U'x'};
    EXPECT_TRUE(panel->HandleAutomapAnnotationEntry(&typed));
    EXPECT_EQ(panel->EntryText(), "  Brass key");
    VuldoClassicEventV01 secondary{.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 1};
    switch (c.How) {
      case End::Submit:
        field.Submit();
        panel->HandleAutomapAnnotationEntry(nullptr);
        break;
      case End::SecondaryClick:
        panel->HandleAutomapAnnotationEntry(&secondary);
        break;
      case End::Cancel:
        field.Cancel();
        panel->HandleAutomapAnnotationEntry(nullptr);
        EXPECT_TRUE(frame.Panels().IsOpen(PanelId::Automap));
        break;
      case End::Close:
        frame.Panels().CloseSourcePanel();
        break;
    }
    EXPECT_FALSE(panel->EntryActive());
    EXPECT_FALSE(field.Active());
    std::vector<std::string> notes;
    for (const VuldoAutomapAnnotationV01& note : session.game->Universal.AutomapAnnotations)
      notes.push_back(note.Text);
    EXPECT_EQ(notes, c.Notes);
  }
}

TEST(StoryLocationIntros, OnlyAStageWithAnArrivalTextAtALocationWithAPictureHasOne) {
  VuldoQuestStageDefinitionV01 stage;
  stage.MainLocationId = "VULDO-LOCATION-P03-S32";
  stage.MainLocationName = "Lumith Mire";
  stage.ArrivalText = "Cold air rises from below.";
  const std::optional<StoryLocationIntro> intro = StoryLocationIntroOf(stage, nullptr);
  ASSERT_TRUE(intro.has_value());
  EXPECT_EQ(*intro, (StoryLocationIntro{"Lumith Mire", "STORY3", "Cold air rises from below."}));

  VuldoQuestStageDefinitionV01 blank = stage;
  blank.ArrivalText = "  ";
  EXPECT_FALSE(StoryLocationIntroOf(blank, nullptr).has_value());
  VuldoQuestStageDefinitionV01 elsewhere = stage;
  elsewhere.MainLocationId = "VULDO-LOCATION-P03-S33";
  EXPECT_FALSE(StoryLocationIntroOf(elsewhere, nullptr).has_value());
}

TEST_F(WorldFlowTest, TheAutomapZoomsInStepsAndEscapeInATypedNoteLeavesOnlyTheNote) {
  NewGame();
  const VuldoAutomapPackageV02 compiled =
      VuldoGenericAutomapTopologyV02::Compile(*world->Loader()->CurrentGenerator()->LoadedPackage());
  bool dirty = true;
  auto panel = std::make_shared<AutomapPanel>(
      AutomapPanel::Services{.Session = &session,
                             .Loader = world->Loader(),
                             .Menu = frame.MenuInput(),
                             .Package = [&compiled] { return &compiled; },
                             .ProjectionDirty = [&dirty] { return dirty; },
                             .ClearProjectionDirty = [&dirty] { dirty = false; }});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  session.game->Automap.PlayerLocation = session.game->Dungeon.Player.Position;
  frame.Panels().TogglePanel(PanelId::Automap);
  const VuldoAutomapProjectionV02* projection = panel->Projection();
  ASSERT_NE(projection, nullptr);
  EXPECT_FALSE(dirty);
  // A map opens at six pixels a cell.
  EXPECT_EQ(session.game->Automap.Zoom, 3.0f);

  const auto view_now = [&] {
    VuldoAutomapProjectionV02 view = *panel->Projection();
    view.PanX = session.game->Automap.PanX;
    view.PanY = session.game->Automap.PanY;
    view.Zoom = session.game->Automap.Zoom;
    return view;
  };
  const auto player_at = [&] {
    const VuldoAutomapProjectionV02 view = view_now();
    return VuldoClassicMapScreensV01::AutomapCellPixelCenter(view, view.PlayerCellX, view.PlayerCellY);
  };
  const VuldoClassicPointV01 middle{115, 103};
  const auto off_middle = [&middle](VuldoClassicPointV01 point) {
    return std::abs(point.X - middle.X) + std::abs(point.Y - middle.Y);
  };

  // The map opens with the player's mark in the page's middle, also at the arrival by the level's west edge,
  // where centring as far as the edge allows leaves it far off the middle.
  ASSERT_EQ(session.game->Automap.PlayerLocation.X >> 7, 2);
  EXPECT_LE(off_middle(player_at()), 2) << player_at().X << "," << player_at().Y;
  const float opened_x = session.game->Automap.PanX;
  panel->CenterAutomap();
  ASSERT_GT(off_middle(player_at()), 30);
  panel->PutPlayerInMiddle();
  EXPECT_EQ(session.game->Automap.PanX, opened_x);

  // The keys and buttons zoom about the player's mark while it is on the page: it stays where it is drawn at
  // every step, in the middle of the level and by its west edge alike, and with the cells grown it keeps a
  // cell of the page about it by the page's border. Off the page they zoom about the page's middle, whose
  // cell stays under it. Each step goes to the next size of 1, 2, 3, 4, 6, 8, 12, 16 and 24 pixels a cell,
  // so that four steps go from six pixels to 24, and past 24 nothing changes. Out, the starting dungeon's 50
  // cells square stop at two pixels a cell, where the whole of it fits the page.
  const VuldoPoint2 kept = session.game->Automap.PlayerLocation;
  const VuldoPoint2 arrival = session.game->Dungeon.Player.Position;
  const VuldoNativeRectV01& page = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  const auto pan = [&] { return std::pair{session.game->Automap.PanX, session.game->Automap.PanY}; };
  const auto moved = [](VuldoClassicPointV01 a, VuldoClassicPointV01 b) {
    return std::max(std::abs(a.X - b.X), std::abs(a.Y - b.Y));
  };
  const auto inside_page = [](VuldoClassicPointV01 point, std::int32_t margin) {
    const VuldoNativeRectV01& page = VuldoClassicMapLayoutV01::AutomapMapRectangle;
    return point.X >= page.X + margin - 1 && point.X < page.Right() - margin + 1 &&
           point.Y >= page.Y + margin - 1 && point.Y < page.Bottom() - margin + 1;
  };
  ASSERT_EQ(arrival.X >> 7, 2);
  struct ZoomFrom {
    VuldoPoint2 Location;
    float PanX;
    float PanY;
    bool Kept;
  };
  for (const ZoomFrom& from :
       {ZoomFrom{{25 * 128 + 64, 25 * 128 + 64}, 4.0f, -3.0f, true}, ZoomFrom{arrival, 4.0f, -3.0f, true},
        ZoomFrom{{arrival.X - 128, arrival.Y}, 4.0f, -3.0f, true},
        ZoomFrom{{25 * 128 + 64, 25 * 128 + 64}, 13.0f, 0.0f, true},
        ZoomFrom{{25 * 128 + 64, 25 * 128 + 64}, 20.0f, 4.0f, false},
        ZoomFrom{{25 * 128 + 64, 25 * 128 + 64}, -3.0f, -14.0f, false}}) {
    const std::string where = fmt::format("cell {} panned {},{}", from.Location.X >> 7, from.PanX, from.PanY);
    session.game->Automap.PlayerLocation = from.Location;
    session.game->Automap.Zoom = 3.0f;
    dirty = true;
    (void)panel->Projection();
    panel->PutPlayerInMiddle();
    panel->PanAutomap(from.PanX, from.PanY);
    const VuldoClassicPointV01 before = player_at();
    ASSERT_GT(off_middle(before), 20) << where;
    const bool on_page = page.Contains(before);
    const bool near_border = !inside_page(before, 24);
    const auto panned = pan();
    for (int step = 0; step < 4; ++step) {
      panel->ZoomAutomap(1);
      if (on_page) {
        EXPECT_TRUE(
            inside_page(player_at(), static_cast<std::int32_t>(session.game->Automap.Zoom * 2.0f) - 1))
            << where << " at " << session.game->Automap.Zoom;
        if (!near_border) {
          EXPECT_LE(moved(player_at(), before), 1) << where << " at " << session.game->Automap.Zoom;
        }
      } else {
        EXPECT_EQ(pan(), panned) << where;
      }
    }
    EXPECT_EQ(on_page, from.Kept) << where;
    EXPECT_EQ(session.game->Automap.Zoom, 12.0f);
    panel->ZoomAutomap(1);
    EXPECT_EQ(session.game->Automap.Zoom, 12.0f);
  }
  session.game->Automap.PlayerLocation = kept;
  dirty = true;
  (void)panel->Projection();
  const float pan_x = session.game->Automap.PanX;
  panel->ZoomAutomap(1);
  EXPECT_EQ(session.game->Automap.Zoom, 12.0f);
  EXPECT_EQ(session.game->Automap.PanX, pan_x);
  ASSERT_EQ(panel->Projection()->MapWidth, 50);
  ASSERT_EQ(panel->Projection()->MapHeight, 50);
  std::vector<float> zooms;
  for (int step = 0; step < 9; ++step) {
    panel->ZoomAutomap(-1);
    zooms.push_back(session.game->Automap.Zoom);
  }
  EXPECT_EQ(zooms, (std::vector<float>{8.0f, 6.0f, 4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 1.0f, 1.0f}));
  panel->ZoomAutomap(1);
  ASSERT_EQ(session.game->Automap.Zoom, 1.5f);
  // A zoom between two sizes, as a fit leaves, steps to the size on either side of it; two steps at once go
  // two sizes on.
  struct ZoomCase {
    float From;
    std::int32_t Steps;
    float To;
  };
  for (const ZoomCase& c : {ZoomCase{2.5f, 1, 3.0f}, ZoomCase{2.5f, -1, 2.0f}, ZoomCase{3.5f, 1, 4.0f},
                            ZoomCase{5.0f, -1, 4.0f}, ZoomCase{1.0f, 2, 2.0f}, ZoomCase{12.0f, -2, 6.0f}}) {
    session.game->Automap.Zoom = c.From;
    panel->ZoomAutomap(c.Steps);
    EXPECT_EQ(session.game->Automap.Zoom, c.To) << c.From << " by " << c.Steps;
  }
  session.game->Automap.Zoom = 1.5f;

  // A secondary click on an empty cell starts a note; Escape there drops the note and keeps the map open.
  panel->CenterAutomap();
  (void)panel->Projection();
  panel->ActivateAutomapPoint({115, 103});
  ASSERT_TRUE(panel->EntryActive());
  for (const char32_t letter : std::u32string(U"Key here")) {
    VuldoClassicEventV01 key{.Kind = VuldoClassicEventKindV01::KeyDown, .Character = letter};
    EXPECT_TRUE(panel->HandleAutomapAnnotationEntry(&key));
  }
  EXPECT_EQ(panel->EntryText(), "Key here");
  EXPECT_TRUE(frame.Panels().ActiveOwnsEscape());
  EXPECT_FALSE(frame.Panels().HandleGameplayEscape(true, 1));
  VuldoClassicEventV01 escape{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Escape};
  EXPECT_TRUE(panel->HandleAutomapAnnotationEntry(&escape));
  EXPECT_FALSE(panel->EntryActive());
  EXPECT_TRUE(frame.Panels().IsOpen(PanelId::Automap));
  EXPECT_TRUE(session.game->Universal.AutomapAnnotations.empty());

  // Typed again and confirmed, the note is the game's, with the next sequence number in its id.
  panel->ActivateAutomapPoint({115, 103});
  const std::int64_t sequence = session.game->Automap.VisitSequence;
  for (const char32_t letter : std::u32string(U"  Key  ")) {
    VuldoClassicEventV01 key{.Kind = VuldoClassicEventKindV01::KeyDown, .Character = letter};
    panel->HandleAutomapAnnotationEntry(&key);
  }
  VuldoClassicEventV01 enter{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Return};
  panel->HandleAutomapAnnotationEntry(&enter);
  ASSERT_EQ(session.game->Universal.AutomapAnnotations.size(), 1u);
  const VuldoAutomapAnnotationV01& note = session.game->Universal.AutomapAnnotations.front();
  EXPECT_EQ(note.Text, "Key");
  EXPECT_EQ(note.StableId, fmt::format("AUTOMAP-NOTE:{}:{}:{:08}", session.game->Automap.MapId,
                                       session.game->Automap.LevelId, sequence + 1));
  EXPECT_EQ(panel->SelectedNoteId(), note.StableId);
  ASSERT_NE(panel->Projection(), nullptr);
  EXPECT_EQ(panel->Projection()->Annotations.size(), 1u);

  // The wheel zooms over the map, a notch away from the player in and toward them out, and is left alone
  // elsewhere; Home puts the player in the middle again; Delete removes the selected note.
  const VuldoClassicPointV01 over_map{115, 103};
  const VuldoClassicPointV01 over_compass{270, 18};
  VuldoClassicEventV01 away{.Kind = VuldoClassicEventKindV01::Wheel, .WheelY = -1.0f};
  EXPECT_TRUE(panel->HandleAutomapWheelAndKeys(&away, &over_map));
  EXPECT_TRUE(away.Used);
  EXPECT_EQ(session.game->Automap.Zoom, 2.0f);
  VuldoClassicEventV01 toward{.Kind = VuldoClassicEventKindV01::Wheel, .WheelY = 1.0f};
  EXPECT_FALSE(panel->HandleAutomapWheelAndKeys(&toward, &over_compass));
  EXPECT_FALSE(panel->HandleAutomapWheelAndKeys(&toward, nullptr));
  EXPECT_TRUE(panel->HandleAutomapWheelAndKeys(&toward, &over_map));
  EXPECT_EQ(session.game->Automap.Zoom, 1.5f);

  // The hint's "+" and "-" zoom as typed, with Shift or without, and from the keypad.
  const auto type = [&panel](char32_t character, VuldoClassicKeyV01 key) {
    VuldoClassicEventV01 event{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = key, .Character = character};
    return panel->HandleAutomapWheelAndKeys(&event, nullptr);
  };
  EXPECT_TRUE(type(U'+', VuldoClassicKeyV01::Other));
  EXPECT_EQ(session.game->Automap.Zoom, 2.0f);
  EXPECT_TRUE(type(U'=', VuldoClassicKeyV01::Other));
  EXPECT_TRUE(type(U'\0', VuldoClassicKeyV01::KeypadPlus));
  EXPECT_EQ(session.game->Automap.Zoom, 4.0f);
  EXPECT_TRUE(type(U'-', VuldoClassicKeyV01::Other));
  EXPECT_TRUE(type(U'\0', VuldoClassicKeyV01::KeypadMinus));
  EXPECT_EQ(session.game->Automap.Zoom, 2.0f);
  EXPECT_TRUE(type(U'-', VuldoClassicKeyV01::Other));
  EXPECT_EQ(session.game->Automap.Zoom, 1.5f);
  // The wheel keeps the cell under the pointer, also where that takes the player off the page: notches in
  // over a far corner hold the corner's cell and leave the player's mark beyond the page's edge.
  const VuldoClassicPointV01 start = player_at();
  const VuldoClassicPointV01 near{start.X - 12, start.Y + 9};
  VuldoClassicEventV01 in{.Kind = VuldoClassicEventKindV01::Wheel, .WheelY = -1.0f};
  ASSERT_TRUE(panel->HandleAutomapWheelAndKeys(&in, &near));
  EXPECT_EQ(session.game->Automap.Zoom, 2.0f);
  EXPECT_LE(std::abs(player_at().X - (start.X + 4)), 1);
  EXPECT_LE(std::abs(player_at().Y - (start.Y - 3)), 1);
  const VuldoClassicPointV01 corner{30, 45};
  VuldoClassicPointV01 corner_cell{-1, -1};
  ASSERT_TRUE(VuldoClassicMapScreensV01::TryAutomapPixelToCell(view_now(), corner, corner_cell));
  for (int notch = 0; notch < 3; ++notch) {
    ASSERT_TRUE(panel->HandleAutomapWheelAndKeys(&in, &corner));
    VuldoClassicPointV01 under{-1, -1};
    EXPECT_TRUE(VuldoClassicMapScreensV01::TryAutomapPixelToCell(view_now(), corner, under));
    EXPECT_EQ(under, corner_cell) << "notch " << notch;
  }
  EXPECT_EQ(session.game->Automap.Zoom, 6.0f);
  EXPECT_FALSE(inside_page(player_at(), 0)) << player_at().X << "," << player_at().Y;
  for (int step = 0; step < 4; ++step) type(U'-', VuldoClassicKeyV01::Other);
  EXPECT_EQ(session.game->Automap.Zoom, 1.5f);

  // Home puts the player's mark in the page's middle, also at the arrival by the level's west edge, where
  // the view that the keys zoom with stops at the edge and leaves the mark far off the middle.
  panel->CenterAutomap();
  ASSERT_GT(off_middle(player_at()), 30);
  VuldoClassicEventV01 home{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Home};
  EXPECT_TRUE(panel->HandleAutomapWheelAndKeys(&home, nullptr));
  EXPECT_LE(off_middle(player_at()), 2) << player_at().X << "," << player_at().Y;
  // Two presses: by the level's edge the pan stops with the page's middle on it.
  panel->PanAutomap(AutomapPanel::PanStep, AutomapPanel::PanStep);
  panel->PanAutomap(AutomapPanel::PanStep, AutomapPanel::PanStep);
  ASSERT_GT(off_middle(player_at()), 30);
  EXPECT_TRUE(panel->HandleAutomapWheelAndKeys(&home, nullptr));
  EXPECT_LE(off_middle(player_at()), 2) << player_at().X << "," << player_at().Y;
  panel->CenterAutomap();

  ASSERT_EQ(panel->SelectedNoteId(), note.StableId);
  VuldoClassicEventV01 remove{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Delete};
  EXPECT_TRUE(panel->HandleAutomapWheelAndKeys(&remove, nullptr));
  EXPECT_TRUE(session.game->Universal.AutomapAnnotations.empty());
  EXPECT_TRUE(panel->SelectedNoteId().empty());

  // A note of blanks is not kept.
  panel->ActivateAutomapPoint({40, 50});
  ASSERT_TRUE(panel->EntryActive());
  VuldoClassicEventV01 blank{.Kind = VuldoClassicEventKindV01::KeyDown, .Character = U' '};
  panel->HandleAutomapAnnotationEntry(&blank);
  panel->CommitAutomapAnnotation();
  EXPECT_TRUE(session.game->Universal.AutomapAnnotations.empty());

  // Opened again on the same level, the map keeps the pan it was left with while the player's mark and the
  // four cells that they see about them are on the page: panned off the middle, and after the player walked
  // on within it. Left panned away from the player, walked off the page, or walked on until the cells about
  // them run past its edge, to the south or to the north, it opens on the player as Home does. At three
  // pixels a cell the four cells reach 13 pixels from the mark.
  struct Reopened {
    float PanX;
    float PanY;
    std::int32_t Walked;
    bool MarkOnPage;
    bool Kept;
  };
  ASSERT_EQ(VuldoClassicMapScreensV01::AutomapCellScale(view_now()), 3);
  for (const Reopened& c : {Reopened{-2.0f, 2.0f, 0, true, true}, Reopened{-2.0f, 2.0f, 1, true, true},
                            Reopened{-2.0f, 2.0f, -14, true, true}, Reopened{-40.0f, 30.0f, 0, false, false},
                            Reopened{-2.0f, 2.0f, 23, false, false}, Reopened{-2.0f, 2.0f, 19, true, false},
                            Reopened{-2.0f, 2.0f, -15, true, false}}) {
    const std::string what = fmt::format("panned {},{}, walked {}", c.PanX, c.PanY, c.Walked);
    dirty = true;
    (void)panel->Projection();
    panel->PutPlayerInMiddle();
    panel->PanAutomap(c.PanX, c.PanY);
    const auto left = pan();
    session.game->Automap.PlayerLocation.Y += c.Walked * 128;
    dirty = true;
    const VuldoClassicPointV01 mark = player_at();
    ASSERT_EQ(page.Contains(mark), c.MarkOnPage) << what << ": " << mark.X << "," << mark.Y;
    frame.Panels().TogglePanel(PanelId::Automap);
    frame.Panels().TogglePanel(PanelId::Automap);
    ASSERT_TRUE(frame.Panels().IsOpen(PanelId::Automap));
    (void)panel->Projection();
    if (c.Kept) {
      EXPECT_EQ(pan(), left) << what;
    } else {
      EXPECT_LE(off_middle(player_at()), 2) << what << ": " << player_at().X << "," << player_at().Y;
    }
    session.game->Automap.PlayerLocation.Y -= c.Walked * 128;
  }
  EXPECT_TRUE(panel->HandleAutomapWheelAndKeys(&home, nullptr));
  EXPECT_TRUE(inside_page(player_at(), 4)) << player_at().X << "," << player_at().Y;

  // Fit fills the page with what the player has seen, not with the whole level: every seen cell is on the
  // page, and one pixel a cell more would take some off it.
  session.game->Automap.PlayerLocation = session.game->Dungeon.Player.Position;
  ASSERT_TRUE(VuldoGenericAutomapTopologyV02::TryRevealCurrentCell(
                  *world->Loader()->CurrentGenerator()->LoadedPackage(), session.game->Automap.LevelId,
                  session.game->Universal.WorldRuntime.RequireCurrent(),
                  session.game->Automap.PlayerLocation.X, session.game->Automap.PlayerLocation.Y)
                  .Accepted());
  dirty = true;
  (void)panel->Projection();
  panel->FitAutomapToLevel();
  {
    VuldoAutomapProjectionV02 view = *panel->Projection();
    view.PanX = session.game->Automap.PanX;
    view.PanY = session.game->Automap.PanY;
    view.Zoom = session.game->Automap.Zoom;
    const std::int32_t scale = VuldoClassicMapScreensV01::AutomapCellScale(view);
    ASSERT_FALSE(view.VisibleCells.empty());
    std::int32_t min_x = view.MapWidth, max_x = -1, min_y = view.MapHeight, max_y = -1;
    for (const VuldoAutomapProjectionCellV02& cell : view.VisibleCells) {
      const VuldoNativeRectV01 rect = VuldoClassicMapScreensV01::AutomapCellRectangle(view, cell.X, cell.Y);
      EXPECT_EQ(Intersect(rect, VuldoClassicMapLayoutV01::AutomapMapRectangle), rect)
          << cell.X << "," << cell.Y;
      min_x = std::min(min_x, cell.X);
      max_x = std::max(max_x, cell.X);
      min_y = std::min(min_y, cell.Y);
      max_y = std::max(max_y, cell.Y);
    }
    EXPECT_GT(scale, 3);
    EXPECT_TRUE(scale == VuldoClassicMapLayoutV01::AutomapMaximumCellScale ||
                (max_x - min_x + 1) * (scale + 1) > 180 || (max_y - min_y + 1) * (scale + 1) > 126)
        << scale;
  }
  // Seen whole, the level is larger than the page at three pixels a cell: Fit zooms out to two, where all of
  // it is on the page.
  VuldoPersistentMapStateV01& seen = session.game->Universal.WorldRuntime.RequireCurrent();
  for (const VuldoAutomapCellV02& cell : compiled.RequireLevel(session.game->Automap.LevelId).Cells)
    seen.ExploredCellIds.insert(cell.CellId);
  dirty = true;
  ASSERT_TRUE(panel->Projection()->MapWidth * 3 > 180 || panel->Projection()->MapHeight * 3 > 126);
  panel->FitAutomapToLevel();
  EXPECT_EQ(session.game->Automap.Zoom, 1.0f);
  {
    VuldoAutomapProjectionV02 view = *panel->Projection();
    view.PanX = session.game->Automap.PanX;
    view.PanY = session.game->Automap.PanY;
    view.Zoom = session.game->Automap.Zoom;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{49, 0}, std::pair{0, 49}, std::pair{49, 49}})
      EXPECT_TRUE(VuldoClassicMapLayoutV01::AutomapMapRectangle.Contains(
          VuldoClassicMapScreensV01::AutomapCellPixelCenter(view, x, y)))
          << x << "," << y;
  }
}

// The map follows a drag with the button held across the frames between the press and the moves, and ends
// it at the release or at a frame with the button up. The keys and a drag stop with the page's middle on the
// level's edge, half the page still on the level, and one press the other way moves the map at once however
// far it was pushed.
TEST_F(WorldFlowTest, TheAutomapPansByDragAndKeysAsFarAsTheViewGoes) {
  NewGame();
  const VuldoAutomapPackageV02 compiled =
      VuldoGenericAutomapTopologyV02::Compile(*world->Loader()->CurrentGenerator()->LoadedPackage());
  bool held = false;
  auto panel =
      std::make_shared<AutomapPanel>(AutomapPanel::Services{.Session = &session,
                                                            .Loader = world->Loader(),
                                                            .Menu = frame.MenuInput(),
                                                            .Package = [&compiled] { return &compiled; },
                                                            .PrimaryHeld = [&held] { return held; }});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  frame.Panels().TogglePanel(PanelId::Automap);
  ASSERT_NE(panel->Projection(), nullptr);
  VuldoAutomapStateV01& automap = session.game->Automap;
  // The page shows the saved zoom.
  VuldoAutomapProjectionV02 shown = *panel->Projection();
  shown.Zoom = automap.Zoom;
  const float scale = static_cast<float>(VuldoClassicMapScreensV01::AutomapCellScale(shown));

  VuldoClassicEventV01 repaint{.Kind = VuldoClassicEventKindV01::Repaint};
  VuldoClassicEventV01 drag{.Kind = VuldoClassicEventKindV01::MouseDrag};
  VuldoClassicEventV01 release{.Kind = VuldoClassicEventKindV01::MouseUp};
  const VuldoClassicPointV01 press{115, 103};
  const VuldoClassicPointV01 moved{115 + 30, 103 - 12};
  const float start_x = automap.PanX;
  const float start_y = automap.PanY;
  panel->BeginAutomapDrag(press);
  held = true;
  EXPECT_TRUE(panel->HandleAutomapDrag(&repaint, &press));
  EXPECT_TRUE(panel->HandleAutomapDrag(&drag, &moved));
  EXPECT_FLOAT_EQ(automap.PanX, start_x + 30.0f / scale);
  EXPECT_FLOAT_EQ(automap.PanY, start_y + 12.0f / scale);
  held = false;
  EXPECT_TRUE(panel->HandleAutomapDrag(&release, &moved));
  EXPECT_FALSE(panel->HandleAutomapDrag(&drag, &press));
  // A frame with the button up ends a drag whose release was never seen.
  panel->BeginAutomapDrag(press);
  EXPECT_FALSE(panel->HandleAutomapDrag(&repaint, &press));
  EXPECT_FALSE(panel->HandleAutomapDrag(&drag, &moved));

  // The level's edges, as far from its middle as the page's middle goes.
  const float east = (static_cast<float>(panel->Projection()->MapWidth) - 1.0f) * 0.5f;
  const float north = (static_cast<float>(panel->Projection()->MapHeight) - 1.0f) * 0.5f;
  for (int press_east = 0; press_east < 40; ++press_east) panel->PanAutomap(AutomapPanel::PanStep, 0.0f);
  EXPECT_EQ(automap.PanX, -east);
  panel->PanAutomap(-AutomapPanel::PanStep, 0.0f);
  EXPECT_EQ(automap.PanX, -east + AutomapPanel::PanStep);
  for (int press_north = 0; press_north < 40; ++press_north) panel->PanAutomap(0.0f, -AutomapPanel::PanStep);
  EXPECT_EQ(automap.PanY, -north);
  // A long drag stops there too.
  panel->BeginAutomapDrag(press);
  held = true;
  const VuldoClassicPointV01 far{press.X + 2000, press.Y - 2000};
  EXPECT_TRUE(panel->HandleAutomapDrag(&drag, &far));
  EXPECT_EQ(automap.PanX, east);
  EXPECT_EQ(automap.PanY, north);
  held = false;
  EXPECT_TRUE(panel->HandleAutomapDrag(&release, &far));
}

// The key that opens the automap closes it, though not in the frame it opened in, where it is still down.
TEST_F(WorldFlowTest, TheKeyThatOpensTheAutomapClosesIt) {
  NewGame();
  const VuldoAutomapPackageV02 compiled =
      VuldoGenericAutomapTopologyV02::Compile(*world->Loader()->CurrentGenerator()->LoadedPackage());
  std::optional<VuldoInputIntentV01> down;
  auto panel = std::make_shared<AutomapPanel>(
      AutomapPanel::Services{.Session = &session,
                             .Loader = world->Loader(),
                             .Menu = frame.MenuInput(),
                             .Package = [&compiled] { return &compiled; },
                             .IntentDown = [&down](VuldoInputIntentV01 intent) { return down == intent; }});
  PanelHost& panels = frame.Panels();
  panels.Register(std::string(PanelId::Automap), panel);
  panels.BeginFrame(10, 1.0);
  down = VuldoInputIntentV01::Automap;
  panels.TogglePanel(PanelId::Automap);
  EXPECT_FALSE(panel->CloseOnAutomapKey(panels));
  EXPECT_TRUE(panels.IsOpen(PanelId::Automap));
  panels.BeginFrame(11, 1.1);
  for (const std::optional<VuldoInputIntentV01> other :
       {std::optional<VuldoInputIntentV01>{}, std::optional{VuldoInputIntentV01::Journal}}) {
    down = other;
    EXPECT_FALSE(panel->CloseOnAutomapKey(panels));
    EXPECT_TRUE(panels.IsOpen(PanelId::Automap));
  }
  down = VuldoInputIntentV01::Automap;
  EXPECT_TRUE(panel->CloseOnAutomapKey(panels));
  EXPECT_FALSE(panels.AnyOpen());
}

// The heading the player turns to reaches the automap's mark unchanged, as it reaches the compass: at each
// of the sixteen points of the compass the game's player, the tracker and the panel's projection all hold it.
// How the mark draws a heading is the map screens' own test.
TEST_F(WorldFlowTest, TheAutomapsMarkTakesTheHeadingTheCompassShows) {
  NewGame();
  AutomapTracker tracker;
  auto panel = std::make_shared<AutomapPanel>(
      AutomapPanel::Services{.Session = &session,
                             .Loader = world->Loader(),
                             .Menu = frame.MenuInput(),
                             .Package = [&tracker] { return tracker.CurrentPackage(); },
                             .ProjectionDirty = [&tracker] { return tracker.ProjectionDirty(); },
                             .ClearProjectionDirty = [&tracker] { tracker.ClearProjectionDirty(); }});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  const VuldoPoint2 standing = session.game->Dungeon.Player.Position;
  for (std::int32_t heading = 0; heading < 512; heading += 32) {
    SCOPED_TRACE(heading);
    world->Gameplay()->Placing->RestorePlayerTransform(standing, heading);
    Frames(2);
    // What the compass is given.
    ASSERT_EQ(session.game->Dungeon.Player.FacingHeading, heading);
    // As the frame keeps the automap in step with the player.
    tracker.SynchronizeAutomapState(*session.game,
                                    {.Package = world->Loader()->CurrentGenerator()->LoadedPackage(),
                                     .LevelId = world->Loader()->CurrentLevelId()});
    EXPECT_EQ(session.game->Automap.PlayerFacing, heading);
    frame.Panels().TogglePanel(PanelId::Automap);
    const VuldoAutomapProjectionV02* projection = panel->Projection();
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->PlayerFacing, heading);
    frame.Panels().TogglePanel(PanelId::Automap);
  }
}

// A town's map opens at two pixels a cell, the starting dungeon's at six: at the home town's gate the doors
// of named buildings lie on the page, so that the nearest are named, where at six pixels a cell none did.
TEST_F(WorldFlowTest, ATownsMapOpensWithNamedDoorsOnThePage) {
  NewGame();
  AutomapTracker tracker;
  auto panel = std::make_shared<AutomapPanel>(
      AutomapPanel::Services{.Session = &session,
                             .Loader = world->Loader(),
                             .Menu = frame.MenuInput(),
                             .Package = [&tracker] { return tracker.CurrentPackage(); },
                             .ProjectionDirty = [&tracker] { return tracker.ProjectionDirty(); },
                             .ClearProjectionDirty = [&tracker] { tracker.ClearProjectionDirty(); },
                             .BuildingLabels =
                                 [this](const VuldoNormalizedMapPackage& package) {
                                   return world->Gameplay()->Talk->BuildingLabels(package);
                                 }});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  const auto opened = [&] {
    tracker.SynchronizeAutomapState(*session.game,
                                    {.Package = world->Loader()->CurrentGenerator()->LoadedPackage(),
                                     .LevelId = world->Loader()->CurrentLevelId()});
    frame.Panels().TogglePanel(PanelId::Automap);
    VuldoAutomapProjectionV02 view = *panel->Projection();
    frame.Panels().TogglePanel(PanelId::Automap);
    view.PanX = session.game->Automap.PanX;
    view.PanY = session.game->Automap.PanY;
    view.Zoom = session.game->Automap.Zoom;
    return view;
  };
  EXPECT_EQ(opened().Zoom, 3.0f);

  LeaveTheStartingDungeon();
  const VuldoAutomapProjectionV02 town = opened();
  ASSERT_TRUE(town.SettlementMode);
  EXPECT_EQ(town.Zoom, 1.0f);
  ASSERT_FALSE(town.BuildingLabels.empty());
  const auto on_page =
      std::count_if(town.BuildingLabels.begin(), town.BuildingLabels.end(),
                    [&town](const VuldoAutomapBuildingLabelV02& door) {
                      return VuldoClassicMapLayoutV01::AutomapMapRectangle.Contains(
                          VuldoClassicMapScreensV01::AutomapCellPixelCenter(town, door.X, door.Y));
                    });
  EXPECT_GT(on_page, 0) << "of " << town.BuildingLabels.size() << " named doors, the player at "
                        << town.PlayerCellX << "," << town.PlayerCellY;

  // The player arrives at the town's gate, by its edge: the page shows streets to three cells from its left
  // edge and its right, not the gate in its middle with bare paper beyond, and the player's mark is on the
  // page. The keys zoom about the page's middle, so that the page stays on the streets at each step.
  const VuldoNativeRectV01& page = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  const auto fills_page = [&page](const VuldoAutomapProjectionV02& view) {
    VuldoClassicPointV01 cell;
    const std::int32_t middle = page.Y + page.Height / 2;
    const std::int32_t in = 3 * VuldoClassicMapScreensV01::AutomapCellScale(view);
    return VuldoClassicMapScreensV01::TryAutomapPixelToCell(view, {page.X + in, middle}, cell) &&
           VuldoClassicMapScreensV01::TryAutomapPixelToCell(view, {page.Right() - 1 - in, middle}, cell);
  };
  const auto player_on_page = [&page](const VuldoAutomapProjectionV02& view) {
    return page.Contains(
        VuldoClassicMapScreensV01::AutomapCellPixelCenter(view, view.PlayerCellX, view.PlayerCellY));
  };
  ASSERT_GT(town.MapWidth * VuldoClassicMapScreensV01::AutomapCellScale(town), page.Width);
  ASSERT_TRUE(town.PlayerCellX < 8 || town.PlayerCellX >= town.MapWidth - 8) << town.PlayerCellX;
  EXPECT_TRUE(fills_page(town)) << "pan " << town.PanX << ", the player at " << town.PlayerCellX;
  EXPECT_TRUE(player_on_page(town));
  frame.Panels().TogglePanel(PanelId::Automap);
  for (int step = 0; step < 4; ++step) {
    panel->ZoomAutomap(1);
    VuldoAutomapProjectionV02 view = *panel->Projection();
    view.PanX = session.game->Automap.PanX;
    view.PanY = session.game->Automap.PanY;
    view.Zoom = session.game->Automap.Zoom;
    EXPECT_TRUE(fills_page(view)) << "zoom " << view.Zoom;
  }
  // Home, as the compass's middle, shows the player as the map opens on them: by the gate the page stays on
  // the town's streets, where the names have room, and not half bare paper beyond the wall.
  for (const float zoom : {1.0f, 3.0f}) {
    session.game->Automap.Zoom = zoom;
    session.game->Automap.PanX = 0.0f;
    session.game->Automap.PanY = 0.0f;
    VuldoClassicEventV01 home{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Home};
    EXPECT_TRUE(panel->HandleAutomapWheelAndKeys(&home, nullptr));
    VuldoAutomapProjectionV02 view = *panel->Projection();
    view.PanX = session.game->Automap.PanX;
    view.PanY = session.game->Automap.PanY;
    view.Zoom = zoom;
    EXPECT_TRUE(fills_page(view)) << "zoom " << zoom << ", pan " << view.PanX;
    EXPECT_TRUE(player_on_page(view)) << "zoom " << zoom;
  }
  session.game->Automap.Zoom = 3.0f;
  // The map opens again at the zoom it was left at while the player stays in the town.
  frame.Panels().TogglePanel(PanelId::Automap);
  EXPECT_EQ(opened().Zoom, 3.0f);
  EXPECT_EQ(opened().Zoom, 3.0f);

  // Opened again, the town's map keeps the pan it was left with while the player's mark and the four cells
  // about it lie on the page; panned so that the mark nears the page's edge, or off it, it opens on the
  // player as Home does. At six pixels a cell the four cells reach 27 pixels from the mark.
  VuldoClassicEventV01 home{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Home};
  frame.Panels().TogglePanel(PanelId::Automap);
  EXPECT_TRUE(panel->HandleAutomapWheelAndKeys(&home, nullptr));
  frame.Panels().TogglePanel(PanelId::Automap);
  const float home_x = session.game->Automap.PanX;
  const float home_y = session.game->Automap.PanY;
  struct Reopened {
    float PanX;
    float PanY;
    bool MarkOnPage;
    bool Kept;
  };
  for (const Reopened& c : {Reopened{-6.0f, 0.0f, true, true}, Reopened{-6.0f, 4.0f, true, true},
                            Reopened{-6.0f, 7.0f, true, false}, Reopened{-1.0f, 0.0f, true, false},
                            Reopened{-6.0f, 14.0f, false, false}}) {
    const std::string what = fmt::format("panned {},{} off the player", c.PanX, c.PanY);
    session.game->Automap.PanX = home_x + c.PanX;
    session.game->Automap.PanY = home_y + c.PanY;
    VuldoAutomapProjectionV02 left = *panel->Projection();
    left.PanX = session.game->Automap.PanX;
    left.PanY = session.game->Automap.PanY;
    left.Zoom = session.game->Automap.Zoom;
    const VuldoClassicPointV01 mark =
        VuldoClassicMapScreensV01::AutomapCellPixelCenter(left, left.PlayerCellX, left.PlayerCellY);
    ASSERT_EQ(page.Contains(mark), c.MarkOnPage) << what << ": " << mark.X << "," << mark.Y;
    const VuldoAutomapProjectionV02 view = opened();
    if (c.Kept) {
      EXPECT_EQ(view.PanX, left.PanX) << what << ": " << mark.X << "," << mark.Y;
      EXPECT_EQ(view.PanY, left.PanY) << what << ": " << mark.X << "," << mark.Y;
    } else {
      EXPECT_EQ(view.PanX, home_x) << what << ": " << mark.X << "," << mark.Y;
      EXPECT_EQ(view.PanY, home_y) << what << ": " << mark.X << "," << mark.Y;
    }
  }
}

// The town's map knows the stores that the player has been inside, and opens once on each place that a
// citizen named: its mark selected, and the map moved to it where it lay off the page. The mark stays
// selected, red, on the openings after; a mark that this map does not hold selects nothing.
TEST_F(WorldFlowTest, TheTownsMapKnowsTheStoresEnteredAndOpensOnANamedPlace) {
  NewGame();
  AutomapTracker tracker;
  AutomapPanel::NamedPlace named;
  auto panel = std::make_shared<AutomapPanel>(
      AutomapPanel::Services{.Session = &session,
                             .Loader = world->Loader(),
                             .Menu = frame.MenuInput(),
                             .Package = [&tracker] { return tracker.CurrentPackage(); },
                             .ProjectionDirty = [&tracker] { return tracker.ProjectionDirty(); },
                             .ClearProjectionDirty = [&tracker] { tracker.ClearProjectionDirty(); },
                             .BuildingLabels =
                                 [this](const VuldoNormalizedMapPackage& package) {
                                   return world->Gameplay()->Talk->BuildingLabels(package);
                                 },
                             .LastNamedPlace = [&named] { return named; }});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  // The map as it opens: the projection with the view's pan and zoom; closed again.
  const auto opened = [&] {
    tracker.SynchronizeAutomapState(*session.game,
                                    {.Package = world->Loader()->CurrentGenerator()->LoadedPackage(),
                                     .LevelId = world->Loader()->CurrentLevelId()});
    frame.Panels().TogglePanel(PanelId::Automap);
    VuldoAutomapProjectionV02 view = *panel->Projection();
    view.PanX = session.game->Automap.PanX;
    view.PanY = session.game->Automap.PanY;
    view.Zoom = session.game->Automap.Zoom;
    const std::string selected = panel->SelectedNoteId();
    frame.Panels().TogglePanel(PanelId::Automap);
    return std::pair{view, selected};
  };
  const auto entered = [](const VuldoAutomapProjectionV02& view) {
    std::set<std::string> ids;
    for (const VuldoAutomapBuildingLabelV02& label : view.BuildingLabels)
      if (label.Entered) ids.insert(label.BuildingId);
    return ids;
  };
  const auto on_page = [](const VuldoAutomapProjectionV02& view, VuldoPoint2 at) {
    return VuldoClassicMapLayoutV01::AutomapMapRectangle.Contains(
        VuldoClassicMapScreensV01::AutomapCellPixelCenter(view, at.X >> 7, at.Y >> 7));
  };

  LeaveTheStartingDungeon();
  const std::string town = world->Loader()->CurrentMapId();
  EXPECT_TRUE(entered(opened().first).empty());
  VuldoMapTransitionRuntimeV01* store = Entrance("EQUIP");
  ASSERT_NE(store, nullptr);
  const std::string building = store->Binding().BuildingAccess->BuildingInstanceId;
  store->SelectInteractionApproach(ProxyOf(store->Binding().TransitionId));
  ASSERT_TRUE(Use(*store));
  VuldoMapTransitionRuntimeV01* exit = nullptr;
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
    if (runtime->Binding().Kind == Vocabulary::InteriorExit) exit = runtime;
  ASSERT_NE(exit, nullptr);
  ASSERT_TRUE(Use(*exit));
  ASSERT_EQ(world->Loader()->CurrentMapId(), town) << session.Status;
  const auto [back, none] = opened();
  EXPECT_EQ(entered(back), std::set<std::string>{building});
  EXPECT_TRUE(none.empty());

  // A citizen names a building whose door lies off the page.
  std::optional<VuldoAutomapBuildingLabelV02> place;
  for (const VuldoAutomapBuildingLabelV02& label : back.BuildingLabels)
    if (!on_page(back, {label.X * 128 + 64, label.Y * 128 + 64}) && !label.BuildingId.empty()) place = label;
  ASSERT_TRUE(place.has_value());
  const std::string mark = "AUTOMAP-DIRECTION:" + town + ":" + place->BuildingId;
  const VuldoPoint2 door{place->X * 128 + 64, place->Y * 128 + 64};
  session.game->Universal.AutomapAnnotations.push_back({.StableId = mark,
                                                        .MapId = town,
                                                        .Level = session.game->Automap.Level,
                                                        .Location = door,
                                                        .Text = place->Text});
  named = {1, mark};
  const auto [answered, selected] = opened();
  EXPECT_EQ(selected, mark);
  EXPECT_TRUE(on_page(answered, door));
  EXPECT_EQ(opened().second, mark);
  EXPECT_EQ(opened().second, mark);
  // Asked again, the same mark is shown again.
  named = {2, mark};
  EXPECT_EQ(opened().second, mark);
  named = {3, "AUTOMAP-DIRECTION:elsewhere:" + place->BuildingId};
  EXPECT_EQ(opened().second, mark);
  // Deleted, it is chosen no more.
  frame.Panels().TogglePanel(PanelId::Automap);
  VuldoClassicEventV01 remove{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Delete};
  panel->HandleAutomapWheelAndKeys(&remove, nullptr);
  frame.Panels().TogglePanel(PanelId::Automap);
  EXPECT_TRUE(opened().second.empty());
}

// The automap names a place as the status sheet and the world map do: the starting dungeon is the world's
// "Castrel Dungeons", not its package's "Vuldo Starting Dungeon", and the home town keeps its own name.
TEST_F(WorldFlowTest, TheAutomapTitlesAPlaceWithItsNameInTheWorld) {
  NewGame();
  const auto title = [this] {
    const VuldoNormalizedMapPackage& package = *world->Loader()->CurrentGenerator()->LoadedPackage();
    const VuldoAutomapPackageV02 compiled = VuldoGenericAutomapTopologyV02::Compile(package);
    session.game->Automap.MapId = package.Identity.MapId;
    session.game->Automap.LevelId = session.game->Universal.WorldRuntime.CurrentLevelId;
    AutomapPanel panel(AutomapPanel::Services{
        .Session = &session,
        .Loader = world->Loader(),
        .Menu = frame.MenuInput(),
        .Locations = world->Locations(),
        .Package = [&compiled] { return &compiled; },
        .BuildingName = [this] { return world->Gameplay()->Talk->ParentBuildingName(); }});
    const VuldoAutomapProjectionV02* projection = panel.Projection();
    return projection != nullptr ? projection->DisplayName : std::string("no projection");
  };
  const auto here = [this] {
    return world->Locations()->Require(session.game->Universal.WorldMap.CurrentLocationId).DisplayName();
  };
  EXPECT_EQ(here(), "Castrel Dungeons");
  EXPECT_EQ(title(), "Castrel Dungeons");
  LeaveTheStartingDungeon();
  EXPECT_EQ(title(), here());

  // A store's page and a palace's take the name that the door bears on the town's map, not the building's
  // kind in capitals ("EQUIP", "TOWNPAL").
  const std::shared_ptr<const VuldoNormalizedMapPackage> town_package =
      world->Loader()->CurrentGenerator()->LoadedPackage();
  const VuldoNormalizedMapPackage& town = *town_package;
  const auto door_label = [&](const VuldoMapTransitionRuntimeV01& entrance) {
    for (const VuldoNormalizedTransition& transition : town.EntrancesAndExits)
      if (transition.TransitionId == entrance.Binding().TransitionId)
        for (const VuldoAutomapBuildingLabelV02& label : world->Gameplay()->Talk->BuildingLabels(town))
          if (label.X == transition.X && label.Y == transition.Y) return label.Text;
    return std::string();
  };
  const std::vector<std::vector<std::string_view>> kinds = {{"EQUIP"}, {"PALACE", "TOWNPAL", "VILPAL"}};
  for (const std::vector<std::string_view>& families : kinds) {
    VuldoMapTransitionRuntimeV01* entrance = nullptr;
    for (const std::string_view family : families)
      if (entrance == nullptr) entrance = Entrance(family);
    ASSERT_NE(entrance, nullptr) << families.front();
    const std::string family = entrance->Binding().BuildingAccess->BuildingFamily;
    SCOPED_TRACE(family);
    const std::string label = door_label(*entrance);
    ASSERT_FALSE(label.empty());
    if (families.size() > 1) {
      EXPECT_EQ(label, "Palace");
    }
    entrance->SelectInteractionApproach(ProxyOf(entrance->Binding().TransitionId));
    ASSERT_TRUE(Use(*entrance)) << session.Status;
    ASSERT_NE(world->Loader()->CurrentMapId(), town.Identity.MapId) << session.Status;
    EXPECT_TRUE(title().starts_with(family)) << title();
    // The town as the interior's parent, as the game's dialogue context binds it on entering.
    world->Gameplay()->Talk->BindCitizenDirectionsParentContext(world->Loader()->CurrentMapId(), town_package,
                                                                std::nullopt, nullptr);
    EXPECT_EQ(title(), label);
    VuldoMapTransitionRuntimeV01* exit = nullptr;
    for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
      if (runtime->Binding().Kind == Vocabulary::InteriorExit) exit = runtime;
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(Use(*exit));
    ASSERT_EQ(world->Loader()->CurrentMapId(), town.Identity.MapId) << session.Status;
  }
}

TEST_F(WorldFlowTest, TheReleaseBuildRefusesTheAtlasReview) {
  NewGame();
  IAtlasReview* review = world->AtlasReview();
  ASSERT_NE(review, nullptr);
  EXPECT_THROW(review->SetAtlasReviewInterfaceOpen(true), Error);
  EXPECT_FALSE(review->AtlasReviewInterfaceOpen());
  std::string result;
  EXPECT_FALSE(review->TryLoadAtlasReviewMap(world->Loader()->CurrentMapId(), {}, {}, {}, result));
  EXPECT_EQ(result, "ATLAS LOAD DENIED — DEVELOPMENT BUILD REQUIRED");
  EXPECT_FALSE(review->TryArriveAtMap(world->Loader()->CurrentMapId(), result));
  EXPECT_EQ(result, "ARRIVAL DENIED — DEVELOPMENT BUILD REQUIRED");
}

class DevelopmentWorldFlowTest : public WorldFlowTest {
 protected:
  DevelopmentWorldFlowTest() : WorldFlowTest(true) {}
};

// Every place that a citizen can direct the player to is named on the town's map, in each of the sample's
// kinds of town, once the map is zoomed in to twelve pixels a cell: with its name in the page's middle, and
// against either side of the page, where a pixel farther the page's edge would cut it. The name stands in one
// place by its door at each of these pans. Farther out, a pixel or a quarter of the name, it slides along its
// row and stands against the edge, over its door. A palace, whose front and gate are four doors, is named by
// a door on the page. (Zoomed out further, where two doors' long names crowd one street, one of them may be
// left out.)
TEST_F(DevelopmentWorldFlowTest, TheTownsMapNamesEveryPlaceACitizenDirectsTo) {
  NewGame();
  AutomapTracker tracker;
  auto panel = std::make_shared<AutomapPanel>(
      AutomapPanel::Services{.Session = &session,
                             .Loader = world->Loader(),
                             .Menu = frame.MenuInput(),
                             .Package = [&tracker] { return tracker.CurrentPackage(); },
                             .ProjectionDirty = [&tracker] { return tracker.ProjectionDirty(); },
                             .ClearProjectionDirty = [&tracker] { tracker.ClearProjectionDirty(); },
                             .BuildingLabels =
                                 [this](const VuldoNormalizedMapPackage& package) {
                                   return world->Gameplay()->Talk->BuildingLabels(package);
                                 }});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  std::optional<std::vector<std::uint8_t>> bytes =
      VuldoHydratedGameStartAssetsV01().LoadClassicUiBytes("TEENYFNT.DAT");
  ASSERT_TRUE(bytes.has_value());
  const VuldoClassicBitmapFontV01 font("TEENYFNT", std::move(*bytes));
  const VuldoNativeRectV01& page = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  using Maps = VuldoClassicMapScreensV01;
  struct Town {
    const char* MapId;
    const char* Kind;
  };
  for (const Town& town :
       {Town{"VULDO-MAP-LOCATION-P02-S23", "the village of Thilund"},
        Town{"VULDO-MAP-LOCATION-P00-S14", "the town of Miros"}, Town{"VULDO-MAP-LOCATION-P07-S05", "a city"},
        Town{"VULDO-MAP-LOCATION-P00-S16", "another village"},
        Town{"VULDO-MAP-LOCATION-P02-S05", "the city of Unglund, a Frelund home town"}}) {
    SCOPED_TRACE(town.Kind);
    std::string result;
    ASSERT_TRUE(world->AtlasReview()->TryArriveAtMap(town.MapId, result)) << result;
    tracker.SynchronizeAutomapState(*session.game,
                                    {.Package = world->Loader()->CurrentGenerator()->LoadedPackage(),
                                     .LevelId = world->Loader()->CurrentLevelId()});
    frame.Panels().TogglePanel(PanelId::Automap);
    VuldoAutomapProjectionV02 view = *panel->Projection();
    frame.Panels().TogglePanel(PanelId::Automap);
    ASSERT_TRUE(view.SettlementMode);
    view.PlayerCellX = -1000;
    // The places that a citizen names, each by its first door.
    std::map<std::string, const VuldoAutomapBuildingLabelV02*> places;
    for (const VuldoAutomapBuildingLabelV02& label : view.BuildingLabels)
      places.emplace(
          label.BuildingId.empty() ? label.Text + fmt::format("@{},{}", label.X, label.Y) : label.BuildingId,
          &label);
    ASSERT_GE(places.size(), 6u);
    for (const std::int32_t scale : {12, 24}) {
      view.Zoom = static_cast<float>(scale) * 0.5f;
      // Each named door's name from its door's middle.
      std::map<const VuldoAutomapBuildingLabelV02*, VuldoClassicPointV01> offsets;
      for (const auto& [id, door] : places) {
        // The name nearest the door at a pan that puts the door's middle at `at` across the page.
        const auto name_with_door_at = [&](std::int32_t at, VuldoAutomapTownNamesV01* kept = nullptr) {
          view.PanX = static_cast<float>((at - (page.X + page.Width * 0.5) + 0.25) / scale + door->X -
                                         (view.MapWidth - 1) * 0.5);
          view.PanY = static_cast<float>(door->Y - (view.MapHeight - 1) * 0.5);
          EXPECT_EQ(Maps::AutomapCellPixelCenter(view, door->X, door->Y).X, at);
          const std::vector<VuldoAutomapLabelPlacementV01> placed =
              kept ? kept->Place(view, font) : VuldoAutomapLabelsV01::Place(view, font);
          const auto named = std::find_if(placed.begin(), placed.end(), [&](const auto& name) {
            return name.Label->Text == door->Text && std::abs(name.Label->X - door->X) <= 4 &&
                   std::abs(name.Label->Y - door->Y) <= 4;
          });
          return named == placed.end() ? std::optional<VuldoAutomapLabelPlacementV01>() : *named;
        };
        // A long name shifted along its row may stand off the door's middle: the first pan across the page
        // that shows it in its own place gives its patch from the door.
        std::optional<VuldoNativeRectV01> from_door;
        bool by_its_own_door = false;
        bool in_the_gap = false;
        VuldoAutomapTownNamesV01 kept;
        for (std::int32_t at = page.X; at < page.Right() && !from_door; at += 2)
          if (const auto named = name_with_door_at(at, &kept); named && !named->Slid) {
            by_its_own_door = named->Label == door;
            in_the_gap = named->InTheGap;
            const VuldoClassicPointV01 middle = Maps::AutomapCellPixelCenter(view, door->X, door->Y);
            from_door = {named->Patch.X - middle.X, named->Patch.Y - middle.Y, named->Patch.Width,
                         named->Patch.Height};
          }
        ASSERT_TRUE(from_door.has_value()) << door->Text << " is named at no pan";
        // The pans that put the name in the page's middle and against its left and its right edge.
        for (const std::int32_t at : {page.X + (page.Width - from_door->Width) / 2 - from_door->X,
                                      page.X - from_door->X, page.Right() - from_door->Right()}) {
          SCOPED_TRACE(::testing::Message() << door->Text << " at " << door->X << "," << door->Y << ", "
                                            << scale << " pixels a cell, its door at x " << at);
          const std::optional<VuldoAutomapLabelPlacementV01> named = name_with_door_at(at);
          ASSERT_TRUE(named.has_value()) << "no name";
          const VuldoClassicPointV01 middle =
              Maps::AutomapCellPixelCenter(view, named->Label->X, named->Label->Y);
          const VuldoClassicPointV01 offset{named->Patch.X - middle.X, named->Patch.Y - middle.Y};
          EXPECT_EQ(offsets.emplace(named->Label, offset).first->second, offset) << "the name moved";
          EXPECT_FALSE(named->Slid);
        }
        // Past either side, where the page's edge would cut the name, it slides along its row to stand
        // whole against that edge, over its door, while the door is on the page and a store's name stays
        // inside the town's wall.
        for (const std::int32_t past : {1, from_door->Width / 4})
          for (const bool left : {true, false}) {
            const std::int32_t at =
                left ? page.X - from_door->X - past : page.Right() - from_door->Right() + past;
            SCOPED_TRACE(::testing::Message() << door->Text << ", " << scale << " pixels a cell, " << past
                                              << " pixels past the " << (left ? "left" : "right") << " edge");
            const std::optional<VuldoAutomapLabelPlacementV01> named = name_with_door_at(at, &kept);
            // Against the edge, where a store's name would stand over the town's wall.
            const VuldoNativeRectV01 against{
                left ? page.X : page.Right() - from_door->Width,
                Maps::AutomapCellPixelCenter(view, door->X, door->Y).Y + from_door->Y, from_door->Width,
                from_door->Height};
            const VuldoNativeRectV01 inside = VuldoAutomapLabelsV01::TownInside(view);
            if (at < page.X || at >= page.Right() ||
                (!door->Gate && !door->Entered && Intersect(against, inside) != against)) {
              EXPECT_FALSE(named.has_value()) << "named a door off the page or over the wall";
              continue;
            }
            // A gate's name on the street through its gap crosses the gap onto the page outside the wall,
            // where the page holds it.
            if (in_the_gap) {
              if (named) {
                EXPECT_TRUE(named->Slid && named->InTheGap);
                EXPECT_TRUE(ByItsDoor(*named, view));
                EXPECT_EQ(Intersect(named->Patch, page), named->Patch);
              }
              continue;
            }
            ASSERT_TRUE(named.has_value()) << "no name";
            // A palace may be named by another of its doors.
            if (named->Label != door || !by_its_own_door) continue;
            EXPECT_TRUE(named->Slid);
            EXPECT_EQ(left ? named->Patch.X : named->Patch.Right(), left ? page.X : page.Right());
            const VuldoClassicPointV01 middle =
                Maps::AutomapCellPixelCenter(view, named->Label->X, named->Label->Y);
            EXPECT_TRUE(named->Patch.X <= middle.X && middle.X < named->Patch.Right());
            EXPECT_EQ(named->Patch.Y - middle.Y, from_door->Y) << "off its row";
          }
      }
    }
  }
}

// Fit shows a whole town at a pixel a cell, where most of its names are as wide as the town: a temple and a
// store are named there, in a city and in a village, each by its door and on the page, the gates on the rows
// of their gaps, and no name lies on another or on another's door. Kept inside the wall, such names had found
// no place at all. In Miros and Garbjoreld the inns' and temples' names filled the rows before any store had
// its turn.
TEST_F(DevelopmentWorldFlowTest, TheWholeTownsMapNamesATempleAndAStore) {
  NewGame();
  AutomapTracker tracker;
  auto panel = std::make_shared<AutomapPanel>(
      AutomapPanel::Services{.Session = &session,
                             .Loader = world->Loader(),
                             .Menu = frame.MenuInput(),
                             .Package = [&tracker] { return tracker.CurrentPackage(); },
                             .ProjectionDirty = [&tracker] { return tracker.ProjectionDirty(); },
                             .ClearProjectionDirty = [&tracker] { tracker.ClearProjectionDirty(); },
                             .BuildingLabels =
                                 [this](const VuldoNormalizedMapPackage& package) {
                                   return world->Gameplay()->Talk->BuildingLabels(package);
                                 }});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  std::optional<std::vector<std::uint8_t>> bytes =
      VuldoHydratedGameStartAssetsV01().LoadClassicUiBytes("TEENYFNT.DAT");
  ASSERT_TRUE(bytes.has_value());
  const VuldoClassicBitmapFontV01 font("TEENYFNT", std::move(*bytes));
  const VuldoNativeRectV01& page = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  for (const char* town : {"VULDO-MAP-LOCATION-P07-S05", "VULDO-MAP-LOCATION-P00-S16",
                           "VULDO-MAP-LOCATION-P00-S14", "VULDO-MAP-LOCATION-P02-S03"}) {
    SCOPED_TRACE(town);
    std::string result;
    ASSERT_TRUE(world->AtlasReview()->TryArriveAtMap(town, result)) << result;
    tracker.SynchronizeAutomapState(*session.game,
                                    {.Package = world->Loader()->CurrentGenerator()->LoadedPackage(),
                                     .LevelId = world->Loader()->CurrentLevelId()});
    frame.Panels().TogglePanel(PanelId::Automap);
    panel->FitAutomapToLevel();
    VuldoAutomapProjectionV02 view = *panel->Projection();
    frame.Panels().TogglePanel(PanelId::Automap);
    view.PanX = session.game->Automap.PanX;
    view.PanY = session.game->Automap.PanY;
    view.Zoom = session.game->Automap.Zoom;
    view.PlayerCellX = -1000;
    ASSERT_EQ(VuldoClassicMapScreensV01::AutomapCellScale(view), 1);
    const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(view, font);
    std::set<std::string> families;
    for (const VuldoAutomapLabelPlacementV01& name : placed) {
      SCOPED_TRACE(name.Text);
      families.insert(name.Label->BuildingFamily);
      // A gate's name stands on the rows of its gap, off the walls beside it, the city's largest too.
      if (name.Label->Gate) {
        EXPECT_TRUE(name.InTheGap);
      }
      EXPECT_TRUE(ByItsDoor(name, view));
      EXPECT_EQ(Intersect(name.Patch, page), name.Patch);
      for (const VuldoAutomapLabelPlacementV01& other : placed) {
        if (&other == &name) continue;
        SCOPED_TRACE(other.Text);
        for (const VuldoNativeRectV01& mine : {name.Patch, name.Stem})
          for (const VuldoNativeRectV01& theirs : {other.Patch, other.Stem, other.Pin})
            EXPECT_EQ(Intersect(mine, theirs).Width, 0);
      }
    }
    EXPECT_TRUE(families.contains("TEMPLE"));
    EXPECT_TRUE(families.contains("EQUIP"));
  }
}

// Fit, and centring on the player at a pixel a cell as Home does, show a whole town: every row of it on the
// page, in a village and in the cities of 127 and 128 rows, but for a wall row a pixel beyond it, which the
// map draws on its edge row. Fit showed rows 1 to 126 of Garbjoreld and Castrel, and the wall's lines were
// cut.
TEST_F(DevelopmentWorldFlowTest, FitAndHomeShowATallCityWithinItsWall) {
  NewGame();
  AutomapTracker tracker;
  auto panel = std::make_shared<AutomapPanel>(
      AutomapPanel::Services{.Session = &session,
                             .Loader = world->Loader(),
                             .Menu = frame.MenuInput(),
                             .Package = [&tracker] { return tracker.CurrentPackage(); },
                             .ProjectionDirty = [&tracker] { return tracker.ProjectionDirty(); },
                             .ClearProjectionDirty = [&tracker] { tracker.ClearProjectionDirty(); }});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  const VuldoNativeRectV01& page = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  using Maps = VuldoClassicMapScreensV01;
  for (const char* town : {"VULDO-MAP-LOCATION-P02-S03", "VULDO-MAP-LOCATION-P08-S00",
                           "VULDO-MAP-LOCATION-P00-S14", "VULDO-MAP-LOCATION-P02-S25"}) {
    SCOPED_TRACE(town);
    std::string result;
    ASSERT_TRUE(world->AtlasReview()->TryArriveAtMap(town, result)) << result;
    tracker.SynchronizeAutomapState(*session.game,
                                    {.Package = world->Loader()->CurrentGenerator()->LoadedPackage(),
                                     .LevelId = world->Loader()->CurrentLevelId()});
    frame.Panels().TogglePanel(PanelId::Automap);
    VuldoAutomapProjectionV02 view = *panel->Projection();
    const auto whole = [&](std::string_view how) {
      SCOPED_TRACE(how);
      view.PanX = session.game->Automap.PanX;
      view.PanY = session.game->Automap.PanY;
      view.Zoom = session.game->Automap.Zoom;
      const VuldoNativeRectV01 top = Maps::AutomapCellRectangle(view, view.MapWidth - 1, 0);
      const VuldoNativeRectV01 bottom = Maps::AutomapCellRectangle(view, 0, view.MapHeight - 1);
      const bool folds = Maps::AutomapFoldsWallRows(view);
      EXPECT_GE(top.X, page.X);
      EXPECT_LE(bottom.Right(), page.Right());
      EXPECT_GE(top.Y, page.Y - (folds ? 1 : 0));
      EXPECT_LE(bottom.Bottom(), page.Bottom() + (folds ? 1 : 0));
    };
    panel->FitAutomapToLevel();
    whole("Fit");
    panel->ZoomAutomap(-8);
    panel->CenterAutomap();
    whole("Home");
    EXPECT_EQ(Maps::AutomapCellScale(view), 1);
    frame.Panels().TogglePanel(PanelId::Automap);
  }
}

// At Fit the home town shows at a pixel a cell, where one line of an inn's name takes a whole row of the
// town: a temple's name with no room on one line takes two, broken at a word, so that both of Miros's temples
// are named. Every name stands over its door and on the page, and no name's patch or stem meets another's
// patch, stem or pin. On one line the shrine had found no place.
TEST_F(DevelopmentWorldFlowTest, TheHomeTownsWholeMapNamesATempleOnTwoLines) {
  NewGame();
  AutomapTracker tracker;
  auto panel = std::make_shared<AutomapPanel>(
      AutomapPanel::Services{.Session = &session,
                             .Loader = world->Loader(),
                             .Menu = frame.MenuInput(),
                             .Package = [&tracker] { return tracker.CurrentPackage(); },
                             .ProjectionDirty = [&tracker] { return tracker.ProjectionDirty(); },
                             .ClearProjectionDirty = [&tracker] { tracker.ClearProjectionDirty(); },
                             .BuildingLabels =
                                 [this](const VuldoNormalizedMapPackage& package) {
                                   return world->Gameplay()->Talk->BuildingLabels(package);
                                 }});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  std::optional<std::vector<std::uint8_t>> bytes =
      VuldoHydratedGameStartAssetsV01().LoadClassicUiBytes("TEENYFNT.DAT");
  ASSERT_TRUE(bytes.has_value());
  const VuldoClassicBitmapFontV01 font("TEENYFNT", std::move(*bytes));
  const VuldoNativeRectV01& page = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  std::string result;
  ASSERT_TRUE(world->AtlasReview()->TryArriveAtMap("VULDO-MAP-LOCATION-P00-S14", result)) << result;
  tracker.SynchronizeAutomapState(*session.game,
                                  {.Package = world->Loader()->CurrentGenerator()->LoadedPackage(),
                                   .LevelId = world->Loader()->CurrentLevelId()});
  frame.Panels().TogglePanel(PanelId::Automap);
  panel->FitAutomapToLevel();
  VuldoAutomapProjectionV02 view = *panel->Projection();
  frame.Panels().TogglePanel(PanelId::Automap);
  view.PanX = session.game->Automap.PanX;
  view.PanY = session.game->Automap.PanY;
  view.Zoom = session.game->Automap.Zoom;
  view.PlayerCellX = -1000;
  ASSERT_EQ(VuldoClassicMapScreensV01::AutomapCellScale(view), 1);
  const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(view, font);
  std::size_t temples = 0;
  std::size_t two_lines = 0;
  for (const VuldoAutomapLabelPlacementV01& name : placed) {
    SCOPED_TRACE(name.Label->Text);
    temples += name.Label->BuildingFamily == "TEMPLE";
    if (!name.Second.empty()) {
      ++two_lines;
      EXPECT_EQ(name.Text + " " + name.Second, name.Label->Text);
      EXPECT_EQ(name.SecondAt.Y, name.At.Y + font.LineHeight());
    }
    EXPECT_TRUE(ByItsDoor(name, view));
    EXPECT_EQ(Intersect(name.Patch, page), name.Patch);
    for (const VuldoAutomapLabelPlacementV01& other : placed) {
      if (&other == &name) continue;
      SCOPED_TRACE(other.Label->Text);
      for (const VuldoNativeRectV01& mine : {name.Patch, name.Stem})
        for (const VuldoNativeRectV01& theirs : {other.Patch, other.Stem, other.Pin})
          EXPECT_EQ(Intersect(mine, theirs).Width, 0);
    }
  }
  EXPECT_EQ(temples, 2u);
  EXPECT_GE(two_lines, 1u);
}

// A store among inns and temples is named from three pixels a cell, its door in the page's middle or by one
// of its edges: an inn's name stood on the store's door, which cost it nothing, and the store went unnamed at
// every pan of those zooms. Where the names about a store left it no place, they move to others by their
// doors and make room for it. Each name stands over its door, in the place that it has with the door in the
// page's middle, and no name touches another or its pin. A name that the page's edge would cut in that place
// slides onto the page, whole and over its door: six or more of the ten cases cut so are named.
TEST_F(DevelopmentWorldFlowTest, TheTownsMapNamesAStoreBesideAnInnAtEveryPan) {
  NewGame();
  AutomapTracker tracker;
  auto panel = std::make_shared<AutomapPanel>(
      AutomapPanel::Services{.Session = &session,
                             .Loader = world->Loader(),
                             .Menu = frame.MenuInput(),
                             .Package = [&tracker] { return tracker.CurrentPackage(); },
                             .ProjectionDirty = [&tracker] { return tracker.ProjectionDirty(); },
                             .ClearProjectionDirty = [&tracker] { tracker.ClearProjectionDirty(); },
                             .BuildingLabels =
                                 [this](const VuldoNormalizedMapPackage& package) {
                                   return world->Gameplay()->Talk->BuildingLabels(package);
                                 }});
  frame.Panels().Register(std::string(PanelId::Automap), panel);
  std::optional<std::vector<std::uint8_t>> bytes =
      VuldoHydratedGameStartAssetsV01().LoadClassicUiBytes("TEENYFNT.DAT");
  ASSERT_TRUE(bytes.has_value());
  const VuldoClassicBitmapFontV01 font("TEENYFNT", std::move(*bytes));
  const VuldoNativeRectV01& page = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  const VuldoClassicPointV01 middle{page.X + page.Width / 2, page.Y + page.Height / 2};
  struct Case {
    const char* MapId;
    const char* Town;
    VuldoClassicPointV01 Door;
    std::int32_t Scale;
    // Where the pan puts the door's middle on the page.
    VuldoClassicPointV01 At;
  };
  const VuldoClassicPointV01 left{page.X + 12, middle.Y};
  const VuldoClassicPointV01 right{page.Right() - 12, middle.Y};
  const VuldoClassicPointV01 top{middle.X, page.Y + 12};
  const VuldoClassicPointV01 bottom{middle.X, page.Bottom() - 12};
  const Case cases[] = {
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {30, 110}, 3, middle},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {30, 110}, 3, left},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {30, 110}, 3, right},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {30, 110}, 3, top},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {35, 93}, 3, middle},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {35, 93}, 3, left},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {35, 93}, 3, right},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {35, 93}, 3, top},
      // Two stores met by the edge: the one slid first took the room of both.
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {73, 39}, 3, {page.X + 104, page.Bottom() - 10}},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {30, 110}, 6, {page.X + 108, page.Y + 8}},
      // Hroolf's Blade Shop, between two taverns whose names had taken its room.
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {65, 17}, 3, middle},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {65, 17}, 3, left},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {65, 17}, 4, middle},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {65, 17}, 4, right},
      // At two pixels a cell, between two rows of names that left it a pixel too little.
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {65, 17}, 2, middle},
      {"VULDO-MAP-LOCATION-P02-S03", "Garbjoreld", {65, 17}, 2, bottom},
      {"VULDO-MAP-LOCATION-P00-S14", "Miros", {69, 27}, 2, middle},
      {"VULDO-MAP-LOCATION-P00-S14", "Miros", {73, 60}, 3, middle},
      {"VULDO-MAP-LOCATION-P00-S14", "Miros", {73, 60}, 3, left},
      {"VULDO-MAP-LOCATION-P00-S14", "Miros", {73, 60}, 3, right},
      {"VULDO-MAP-LOCATION-P00-S14", "Miros", {73, 60}, 3, bottom},
      {"VULDO-MAP-LOCATION-P00-S14", "Miros", {11, 8}, 2, {page.X + 104, page.Y + 8}},
      {"VULDO-MAP-LOCATION-P00-S14", "Miros", {36, 93}, 3, middle},
      {"VULDO-MAP-LOCATION-P00-S14", "Miros", {36, 93}, 3, top},
  };
  std::string arrived;
  VuldoAutomapProjectionV02 view;
  // The cases whose store's name the page's edge would cut, and of them those named.
  std::int32_t cut = 0;
  std::int32_t slid_named = 0;
  for (const Case& c : cases) {
    if (arrived != c.MapId) {
      std::string result;
      ASSERT_TRUE(world->AtlasReview()->TryArriveAtMap(c.MapId, result)) << result;
      tracker.SynchronizeAutomapState(*session.game,
                                      {.Package = world->Loader()->CurrentGenerator()->LoadedPackage(),
                                       .LevelId = world->Loader()->CurrentLevelId()});
      frame.Panels().TogglePanel(PanelId::Automap);
      view = *panel->Projection();
      frame.Panels().TogglePanel(PanelId::Automap);
      view.PlayerCellX = -1000;
      arrived = c.MapId;
      // The fixture names a store that bears its owner's name by its kind; the game names these two so.
      for (VuldoAutomapBuildingLabelV02& label : view.BuildingLabels)
        if (label.Text == "Equipment store")
          label.Text = label.X == 65 ? "Hroolf's Blade Shop" : "Stenn and Daughters' Smithworks";
    }
    const auto door =
        std::find_if(view.BuildingLabels.begin(), view.BuildingLabels.end(),
                     [&c](const auto& label) { return label.X == c.Door.X && label.Y == c.Door.Y; });
    ASSERT_NE(door, view.BuildingLabels.end()) << c.Town << " has no door at " << c.Door.X << "," << c.Door.Y;
    ASSERT_EQ(door->BuildingFamily, "EQUIP");
    SCOPED_TRACE(::testing::Message() << c.Town << ", " << door->Text << ", " << c.Scale
                                      << " pixels a cell, its door at " << c.At.X << "," << c.At.Y);
    view.Zoom = static_cast<float>(c.Scale) * 0.5f;
    view.PanX = static_cast<float>((c.At.X - (page.X + page.Width * 0.5)) / c.Scale + c.Door.X -
                                   (view.MapWidth - 1) * 0.5);
    view.PanY = static_cast<float>((page.Y + page.Height * 0.5 - c.At.Y) / c.Scale + c.Door.Y -
                                   (view.MapHeight - 1) * 0.5);
    const VuldoClassicPointV01 shown =
        VuldoClassicMapScreensV01::AutomapCellPixelCenter(view, c.Door.X, c.Door.Y);
    ASSERT_LE(std::abs(shown.X - c.At.X) + std::abs(shown.Y - c.At.Y), 2);
    // Whether the page's edge would cut the name in its place at this pan.
    bool slid = false;
    // The name's patch from its door's middle, at this pan and with the door in the page's middle.
    const auto name_from_door =
        [&](const VuldoAutomapProjectionV02& at) -> std::optional<VuldoNativeRectV01> {
      const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(at, font);
      const auto named = std::find_if(placed.begin(), placed.end(), [&](const auto& name) {
        return name.Label->X == c.Door.X && name.Label->Y == c.Door.Y;
      });
      if (named == placed.end()) return std::nullopt;
      for (const VuldoAutomapLabelPlacementV01& other : placed) {
        if (&other == &*named) continue;
        const VuldoNativeRectV01 ringed{named->Patch.X - 1, named->Patch.Y - 1, named->Patch.Width + 2,
                                        named->Patch.Height + 2};
        for (const VuldoNativeRectV01& theirs : {other.Patch, other.Stem, other.Pin})
          EXPECT_EQ(Intersect(ringed, theirs).Width, 0) << "touches " << other.Text;
      }
      const VuldoClassicPointV01 door =
          VuldoClassicMapScreensV01::AutomapCellPixelCenter(at, c.Door.X, c.Door.Y);
      EXPECT_TRUE(named->Patch.X <= door.X && door.X < named->Patch.Right());
      EXPECT_EQ(Intersect(named->Patch, page), named->Patch) << "a strip of the name stands by the edge";
      EXPECT_EQ(named->Slid, &at == &view && slid) << "slid from a place that the page shows whole";
      return VuldoNativeRectV01{named->Patch.X - door.X, named->Patch.Y - door.Y, named->Patch.Width,
                                named->Patch.Height};
    };
    VuldoAutomapProjectionV02 centred = view;
    centred.PanX = static_cast<float>(c.Door.X - (view.MapWidth - 1) * 0.5);
    centred.PanY = static_cast<float>(c.Door.Y - (view.MapHeight - 1) * 0.5);
    const std::optional<VuldoNativeRectV01> in_the_middle = name_from_door(centred);
    ASSERT_TRUE(in_the_middle.has_value()) << "no name with the door in the page's middle";
    // Where the page's edge would cut the name, it slides onto the page, whole and over its door, where the
    // names about it leave room.
    slid = shown.Y + in_the_middle->Y < page.Y || shown.Y + in_the_middle->Bottom() > page.Bottom() ||
           shown.X + in_the_middle->X < page.X || shown.X + in_the_middle->Right() > page.Right();
    const std::optional<VuldoNativeRectV01> here = name_from_door(view);
    if (slid) {
      // Where the names shown about it leave it no room by the edge, it goes.
      ++cut;
      slid_named += here.has_value();
      continue;
    }
    EXPECT_TRUE(here.has_value()) << "no name";
    EXPECT_EQ(here, in_the_middle) << "the name moved";
  }
  EXPECT_GE(cut, 8);
  EXPECT_GE(slid_named, 6) << "the stores by the edge went unnamed";
}

TEST_F(DevelopmentWorldFlowTest, AReviewLooksWhereAnArrivalArrivesAsAJourneyWithoutTheRoad) {
  NewGame();
  LeaveTheStartingDungeon();
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const VuldoWorldLocationDefinitionV02& home = world->Locations()->Require(map.CurrentLocationId);
  const VuldoWorldLocationDefinitionV02* city = nullptr;
  const VuldoWorldLocationDefinitionV02* dungeon = nullptr;
  for (const VuldoWorldLocationDefinitionV02& location : world->Locations()->Locations) {
    if (location.ProvinceIndex != home.ProvinceIndex) continue;
    if (location.SourceSlot == 0) city = &location;
    if (location.SourceSlot == 32) dungeon = &location;
  }
  ASSERT_NE(city, nullptr);
  ASSERT_NE(dungeon, nullptr);
  ASSERT_NE(city->LocationId, home.LocationId);
  VuldoQuestStageDefinitionV01& stage = quests.Stages.emplace_back();
  stage.MainLocationId = dungeon->LocationId;
  stage.MainLocationName = dungeon->DisplayName();
  stage.ArrivalText = "You stand before the gate.";
  const std::string palace = fmt::format("VULDO-MAP-INTERIOR-P{:02}-S00-PALACE", home.ProvinceIndex);
  const std::int64_t minutes = map.WorldMinutes;
  quests.Arrivals.clear();
  IAtlasReview* review = world->AtlasReview();
  std::string result;

  // A review only looks: into the city's palace, with the player still at home and the quests told nothing;
  // while its window is open, nobody arrives.
  review->SetAtlasReviewInterfaceOpen(true);
  ASSERT_TRUE(review->TryLoadAtlasReviewMap(palace, {}, {}, {}, result)) << result;
  EXPECT_EQ(map.CurrentLocationId, home.LocationId);
  EXPECT_FALSE(review->TryArriveAtMap(dungeon->DestinationMapId, result));
  EXPECT_EQ(result, "ARRIVAL DENIED — PLAY REQUIRED");
  review->SetAtlasReviewInterfaceOpen(false);
  EXPECT_TRUE(quests.Arrivals.empty());

  // An arrival in the palace stands the player in its city, and the quests hear of it.
  ASSERT_TRUE(review->TryArriveAtMap(palace, result)) << result;
  EXPECT_EQ(world->Loader()->CurrentMapId(), palace);
  EXPECT_EQ(map.CurrentLocationId, city->LocationId);
  EXPECT_EQ(quests.Arrivals, std::vector<std::string>{palace});
  EXPECT_FALSE(frame.Panels().AnyOpen());

  // At the stage's dungeon, its introduction shows; no time passed on the way.
  ASSERT_TRUE(review->TryArriveAtMap(dungeon->DestinationMapId, result)) << result;
  EXPECT_EQ(result.rfind("ARRIVED — " + dungeon->DestinationMapId, 0), 0u) << result;
  EXPECT_EQ(map.CurrentLocationId, dungeon->LocationId);
  EXPECT_EQ(quests.Arrivals.back(), dungeon->DestinationMapId);
  EXPECT_TRUE(frame.Panels().IsOpen(PanelId::StoryIntro));
  EXPECT_EQ(map.WorldMinutes, minutes);

  // A map that is not registered keeps the player where they were.
  frame.Panels().CloseSourcePanel();
  EXPECT_FALSE(review->TryArriveAtMap("VULDO-MAP-NOWHERE", result));
  EXPECT_EQ(result.rfind("ARRIVAL FAILED — ", 0), 0u) << result;
  EXPECT_EQ(world->Loader()->CurrentMapId(), dungeon->DestinationMapId);
  EXPECT_EQ(quests.Arrivals.size(), 2u);
}

// The player's cell turns to water, and the player has just stepped into it.
void Swim(VuldoMapWorldSessionV01& world) {
  VuldoGameStartGameplayAdapterV06& adapter = *world.Adapter();
  VuldoWetChasmTraversalRuntime* water =
      VuldoGameStartGameplayAdapterV06::ResolveCurrentMapWetTraversal(&adapter.Host());
  ASSERT_NE(water, nullptr);
  VuldoWetChasmTraversalStateV01 state = water->State();
  const engine::Vec3 local = water->GetNode().InverseTransformPoint(world.Rig()->GetNode().Position());
  state.WetCells.push_back(VuldoWetChasmTraversalRuntime::EstimateCell(local));
  std::ranges::sort(state.WetCells,
                    [](const auto& a, const auto& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
  water->Restore(state);
  // Water that carries the player where they stand: they step in and begin to sink.
  water->SetUsesSourceWildernessWater(true);
  adapter.Move(0.0f, 0.0f, false, 0.033f, false, 1, false);
  ASSERT_TRUE(adapter.WetBodyApplied());
}

TEST_F(DevelopmentWorldFlowTest, ASwimmerLeavesByTheGateAndArrivesElsewhereStandingOnTheFloor) {
  NewGame();
  // A transition taken from the water, and an arrival from the water: each stands the player on the floor.
  Swim(*world);
  const std::string dungeon = world->Loader()->CurrentMapId();
  LeaveTheStartingDungeon();
  EXPECT_NE(world->Loader()->CurrentMapId(), dungeon);
  EXPECT_FALSE(world->Adapter()->WetBodyApplied());
  const std::int32_t province =
      world->Locations()->Require(session.game->Universal.WorldMap.CurrentLocationId).ProvinceIndex;
  const std::string palace = fmt::format("VULDO-MAP-INTERIOR-P{:02}-S00-PALACE", province);
  NewGame();
  Swim(*world);
  std::string result;
  ASSERT_TRUE(world->AtlasReview()->TryArriveAtMap(palace, result)) << result;
  EXPECT_EQ(world->Loader()->CurrentMapId(), palace);
  Frames(2);
  EXPECT_FALSE(world->Adapter()->WetBodyApplied());
}

// A world whose review window can be opened and whose ending return can be running, and which counts the
// frames that reach the player's input.
class ReviewedWorld final : public IWorldSession, public IAtlasReview {
 public:
  bool TryBeginMainQuestEndingReturn(GameSession&) override { return returning; }
  bool AfterGameplayInput(GameSession&) override {
    ++inputs;
    return false;
  }
  IAtlasReview* AtlasReview() override { return this; }
  void SetAtlasReviewInterfaceOpen(bool value) override { open = value; }
  bool AtlasReviewInterfaceOpen() const override { return open; }
  bool TryLoadAtlasReviewMap(std::string_view, std::optional<std::string_view>,
                             std::optional<std::string_view>, std::optional<VuldoMapPositionV01>,
                             std::string&) override {
    return false;
  }
  bool TryArriveAtMap(std::string_view, std::string&) override { return false; }
  bool open = false;
  bool returning = false;
  int inputs = 0;
};

class CountedQuests final : public IQuestEvents {
 public:
  bool Pump(GameSession&) override {
    ++pumps;
    return false;
  }
  int pumps = 0;
};

TEST(WorldFlowFrames, AnOpenReviewEndsTheFrameBeforeThePlayersInput) {
  GameSession session;
  ReviewedWorld world;
  GameplayFrame frame{GameplayFrame::Services{.Session = &session, .World = &world}};
  const VuldoGameSettingsV01 settings;
  frame.Frame(settings, 1, 0.033, 0.033, 0.033, nullptr, 640, 400);
  EXPECT_EQ(world.inputs, 1);
  world.SetAtlasReviewInterfaceOpen(true);
  frame.Frame(settings, 2, 0.033, 0.066, 0.066, nullptr, 640, 400);
  EXPECT_EQ(world.inputs, 1);
  world.SetAtlasReviewInterfaceOpen(false);
  frame.Frame(settings, 3, 0.033, 0.099, 0.099, nullptr, 640, 400);
  EXPECT_EQ(world.inputs, 2);
}

TEST(WorldFlowFrames, TheEndingReturnTakesTheFrameBeforeTheQuests) {
  GameSession session;
  ReviewedWorld world;
  CountedQuests quests;
  GameplayFrame frame{GameplayFrame::Services{.Session = &session, .Quests = &quests, .World = &world}};
  const VuldoGameSettingsV01 settings;
  world.returning = true;
  frame.Frame(settings, 1, 0.033, 0.033, 0.033, nullptr, 640, 400);
  EXPECT_EQ(quests.pumps, 0);
  EXPECT_EQ(world.inputs, 0);
  world.returning = false;
  frame.Frame(settings, 2, 0.033, 0.066, 0.066, nullptr, 640, 400);
  EXPECT_EQ(quests.pumps, 1);
  EXPECT_EQ(world.inputs, 1);
}

}  // namespace
}  // namespace vuldo
