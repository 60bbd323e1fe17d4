/*
 * Runs one-line input scripts against made-up game states and checks what the `state` and `until`
 * lines make of them. A test registers a callback with the script, and RunFrame then drives the
 * script one frame at a time, taking the state from that callback. `state` writes the members to a
 * file as JSON, while `until` holds the script on its line until a member's text equals the wanted
 * value, or throws once its wait runs out. MemberText is also called directly, for the text a
 * member is given and for the error on an unknown name.
 */
#include "shell/script_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/error.h"
#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using engine::InputScript;

// Takes scripted input and does nothing with it: these commands make none.
class NoInput final : public engine::ScriptedInput {
 public:
  void Key(std::string_view, bool) override {}
  void MouseButton(int, bool) override {}
  void PadButton(engine::ControllerButton, bool) override {}
  void Text(std::string_view) override {}
  void MoveMouse(engine::Vec2) override {}
  void Look(engine::Vec2) override {}
  void Wheel(float) override {}
  void SetStick(engine::Stick, engine::Vec2) override {}
  void Shot(const std::filesystem::path&) override {}
  void Quit() override {}
};

// Members that need a game are written as null, not left out, so a reader finds the same keys at
// any time. The plain strings and the sound count come out as "" and 0 instead. The comparison is
// of the whole text, so a new, renamed or reordered member must be changed here too.
TEST(ScriptState, WritesNullGameMembersWithoutAGame) {
  testing::TempDirectory folder;
  InputScript script = InputScript::FromText("state " + (folder / "state.json").string() + "\n");
  VuldoScriptStateV01 state;
  state.Screen = "MainMenu";
  state.Status = "READY";
  state.EscapedErrors = 2;
  // The callback holds `state` by reference, so `state` must outlive the RunFrame call below.
  VuldoScriptStateRuntimeV01::Register(script, [&] { return state; });
  NoInput input;
  script.RunFrame(input);
  EXPECT_EQ(ReadFileText(folder / "state.json", 1 << 16),
            "{\n  \"screen\": \"MainMenu\",\n  \"panel\": null,\n  \"map_id\": null,\n  \"level\": null,\n"
            "  \"location\": null,\n  \"cell_x\": null,\n  \"cell_y\": null,\n  \"heading\": null,\n  "
            "\"health\": null,\n"
            "  \"foe\": null,\n  \"foe_health\": null,\n  \"foe_dead\": null,\n  \"world_minutes\": null,\n"
            "  \"weather\": null,\n  \"gold\": null,\n  \"experience\": null,\n  \"quest_items\": null,\n  "
            "\"journal\": null,\n"
            "  \"body\": null,\n"
            "  \"feet\": null,\n  \"magicka\": null,\n  \"effects\": null,\n  \"spell\": null,\n"
            "  \"fatigue\": null,\n  \"strength\": null,\n  \"conditions\": null,\n  \"resistances\": null,\n"
            "  \"items\": null,\n  \"artifacts\": null,\n  \"repairs\": null,\n  \"citizens\": null,\n  "
            "\"guards\": null,\n"
            "  \"dialogue\": null,\n  \"automap_notes\": null,\n  \"messages\": null,\n"
            "  \"status\": \"READY\",\n  \"notice\": \"\",\n  \"text\": \"\",\n  \"music\": \"\",\n  "
            "\"sound\": \"\",\n"
            "  \"sounds\": 0,\n  \"wilderness\": null,\n  \"escaped_errors\": 2\n}\n");
}

// Values may hold spaces, commas and bars, and a number at the end of the line can be the value or
// the wait's length in frames: `level 3` waits for level 3, while `citizens 0 5` waits up to 5
// frames for 0. The status case becomes ready only at frame 10 and gives no length.
TEST(ScriptState, UntilWaitsForAMember) {
  struct Case {
    const char* Line;
    int Ready;  // the frame from which the member has the value
  } cases[] = {
      {"until screen Gameplay 5", 4},
      {"until status ILVRA FADE TO BLACK", 10},
      {"until level 3", 2},
      {"until map_id null 1", 0},
      {"until foe_dead true 5", 3},
      {"until citizens 0 5", 3},
      {"until automap_notes 3,4 The Inn|5,6 A Temple 5", 3},
      {"until effects 16,4 5", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    InputScript script = InputScript::FromText(std::string(c.Line) + "\n");
    int frame = 0;
    // The callback reads `frame` by reference, so it sees the number of the frame being run. It
    // switches several members at c.Ready whichever one the line names; MapId is never set, which
    // is why `map_id null` is met on frame 0.
    VuldoScriptStateRuntimeV01::Register(script, [&] {
      VuldoScriptStateV01 state;
      state.Screen = frame >= c.Ready ? "Gameplay" : "Transition";
      state.Status = frame >= c.Ready ? "ILVRA FADE TO BLACK" : "";
      if (frame >= c.Ready) state.Level = 3;
      state.FoeDead = frame >= c.Ready;
      // Going from 15 to 0 shows that a count of zero is a value of its own and not taken for
      // null.
      state.Citizens = frame >= c.Ready ? 0 : 15;
      if (frame >= c.Ready) state.AutomapNotes = std::vector<std::string>{"3,4 The Inn", "5,6 A Temple"};
      if (frame >= c.Ready) state.Effects = std::vector<std::int32_t>{16, 4};
      return state;
    });
    NoInput input;
    // The bound of 20 lies past the latest ready frame, 10, so a wait that never ends fails the
    // test instead of hanging it.
    for (; frame < 20 && !script.Finished(); ++frame) script.RunFrame(input);
    EXPECT_TRUE(script.Finished());
    // The loop still adds one after the frame that meets the wait: ready at 4, frames 0 to 4 are
    // run and `frame` ends at 5.
    EXPECT_EQ(frame, c.Ready + 1);
  }
}

// A wait runs out after its frames, and no sooner than they would take at 60 a second, however fast the
// frames come.
TEST(ScriptState, UntilFailsAfterItsFramesAndTheirTimeAtSixtyASecond) {
  using Clock = std::chrono::steady_clock;
  // Without a pause the frames outrun 60 a second and time decides the end; at 25 ms each they are
  // slower, and the count decides.
  for (const auto pause : {std::chrono::milliseconds(0), std::chrono::milliseconds(25)}) {
    SCOPED_TRACE(pause.count());
    InputScript script = InputScript::FromText("until screen Gameplay 5\n");
    VuldoScriptStateRuntimeV01::Register(script, [] {
      VuldoScriptStateV01 state;
      state.Screen = "Transition";
      return state;
    });
    NoInput input;
    const Clock::time_point began = Clock::now();
    int frames = 0;
    std::string message;
    // The ten seconds only stop a wait that never throws; `message` then stays empty and the text
    // check below fails.
    while (message.empty() && Clock::now() - began < std::chrono::seconds(10)) {
      try {
        script.RunFrame(input);
        // Reached only when RunFrame returns, so the frame that throws is not counted.
        ++frames;
        std::this_thread::sleep_for(pause);
      } catch (const Error& error) {
        message = error.Message();
      }
    }
    // Five frames at 60 a second take 83 ms in whole milliseconds.
    EXPECT_GE(Clock::now() - began, std::chrono::milliseconds(5 * 1000 / 60));
    EXPECT_GE(frames, 5);
    EXPECT_NE(message.find("SCRIPT_UNTIL_TIMED_OUT: screen is \"Transition\", not \"Gameplay\""),
              std::string::npos)
        << message;
    // Frames slower than a display's run out by their count alone.
    if (pause.count() > 0) {
      // Five sleeps of at least 25 ms make 125 ms, already past the 83, so the sixth call throws.
      EXPECT_EQ(frames, 5);
    }
  }
}

// An unknown name is an error, whereas a known member without a value reads "null", the same word
// an `until` line can wait for.
TEST(ScriptState, NamesAnUnknownMember) {
  EXPECT_VULDO_ERROR(VuldoScriptStateRuntimeV01::MemberText({}, "mana"), ErrorKind::InvalidData,
                     "SCRIPT_STATE_MEMBER_UNKNOWN:mana");
  VuldoScriptStateV01 state;
  state.WorldMinutes = 480;
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "world_minutes"), "480");
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "heading"), "null");
  state.Weather = "Snow";
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "weather"), "Snow");
  state.Music = "VuldoOriginalAudio/FIGHT";
  state.Sounds = 3;
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "music"), "VuldoOriginalAudio/FIGHT");
  // A sound not set reads as empty text, not "null", since it is a plain string like the music.
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "sound"), "");
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "sounds"), "3");
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "quest_items"), "null");
  state.Gold = 74;
  state.QuestItems = std::vector<std::string>{"ITEM-A", "ITEM-B"};
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "gold"), "74");
  // Lists of ids are joined by a bare comma; the journal's entries, which are sentences, are set
  // apart by " | " below.
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "quest_items"), "ITEM-A,ITEM-B");
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "artifacts"), "null");
  state.Artifacts = std::vector<std::string>{"0x0E VULDO-ITEM-A", "0x8D VULDO-ITEM-B"};
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "artifacts"),
            "0x0E VULDO-ITEM-A,0x8D VULDO-ITEM-B");
  state.Journal = std::vector<std::string>{"Completed The lead.", "Active The second stage."};
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "journal"),
            "Completed The lead. | Active The second stage.");
  state.Conditions = std::vector<std::string>{"POISON", "CURSE"};
  state.Resistances = std::vector<std::int32_t>{0, 4};
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "conditions"), "POISON,CURSE");
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "resistances"), "0,4");
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "location"), "null");
  state.Location = "VULDO-LOCATION-P00-S00";
  state.Text = "The smoke still hangs in the lower halls.";
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "location"), "VULDO-LOCATION-P00-S00");
  EXPECT_EQ(VuldoScriptStateRuntimeV01::MemberText(state, "text"),
            "The smoke still hangs in the lower halls.");
}

}  // namespace
}  // namespace vuldo
