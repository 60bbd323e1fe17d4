// The `talk` command: the nearest street citizen walked up to and spoken to by input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/game/journey_families.h"
#include "base/error.h"
#include "base/text/strings.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/people/conversation.h"
#include "gameplay/people/street.h"
#include "rules/combat/ai_geometry.h"
#include "scene/actors/citizen_runtime.h"
#include "shell/map_world_session.h"

namespace vuldo::journey {
namespace {

// One `talk` under way, until a conversation opens.
struct Talk {
  Turner Turn;
  bool Forward = false;
  bool UseHeld = false;
  int Frames = 0;
  // Frames until the next press of the use key may follow the last.
  int Wait = 0;
};

// Walks up to the nearest living street citizen, which stands still once the player is near, faces it with
// the mouse and presses the use key until its conversation opens.
class Talker {
 public:
  static constexpr std::int32_t SearchRange = 16 * UnitsPerCell;
  static constexpr std::int32_t SpeakingRange = 150;
  static constexpr int Limit = 20 * 60;

  Talker(engine::ScriptedInput& input, const std::shared_ptr<VuldoMapWorldSessionV01>& world,
         TurnByKeys by_keys)
      : input_(input), world_(world), by_keys_(std::move(by_keys)) {}

  ScriptCommandResult Step(std::string_view rest) {
    if (!talk_) Begin(rest);
    try {
      if (!Continue()) return ScriptCommandResult::CallAgain;
      Release();
      talk_.reset();
      return ScriptCommandResult::Done;
    } catch (...) {
      Release();
      talk_.reset();
      throw;
    }
  }

 private:
  const VuldoCitizenStateV01* FindCitizen(const GameplayParts& play) const {
    return journey::FindCitizen(play, {}, SearchRange);
  }

  void Begin(std::string_view rest) {
    RequireData(Trim(rest).empty(), "SCRIPT_USAGE:talk");
    RequireOperation(FindCitizen(RequirePlay(world_)) != nullptr, "SCRIPT_TALK_NO_CITIZEN");
    talk_.emplace();
  }

  // One frame of the approach; true once the conversation is open.
  bool Continue() {
    Talk& talk = *talk_;
    const GameplayParts& play = RequirePlay(world_);
    if (talk.UseHeld) {
      input_.Key("E", false);
      talk.UseHeld = false;
    }
    if (play.Talk->IsOpen()) return true;
    // A citizen walks nearly as fast as the player: the nearest one is followed, whoever it is now.
    const VuldoCitizenStateV01* citizen = FindCitizen(play);
    RequireOperation(citizen != nullptr, "SCRIPT_TALK_NO_CITIZEN");
    RequireOperation(++talk.Frames <= Limit, "SCRIPT_TALK_TIMED_OUT");
    if (talk.Wait > 0) --talk.Wait;

    const VuldoPoint2 at = play.View->PlayerPoint();
    const VuldoPoint2 there{citizen->X, citizen->Y};
    const std::int32_t heading = play.View->CameraHeading();
    const std::int32_t wanted = VuldoOriginalAiMath::Heading(at, there);
    const bool aligned = std::abs(TurnBetween(heading, wanted)) <= 8;
    talk.Turn.Toward(input_, by_keys_(), heading, wanted, 4);
    const std::int32_t distance = VuldoOriginalAiMath::ApproximateDistance(at, there);
    SetForward(aligned && distance > SpeakingRange);
    if (!aligned || distance > SpeakingRange + 30 || talk.Wait > 0) return false;
    input_.Key("E", true);
    talk.UseHeld = true;
    talk.Wait = 30;
    return false;
  }

  void SetForward(bool forward) {
    if (talk_->Forward == forward) return;
    input_.Key("W", forward);
    talk_->Forward = forward;
  }

  void Release() {
    if (!talk_) return;
    talk_->Turn.Release(input_);
    if (talk_->Forward) input_.Key("W", false);
    if (talk_->UseHeld) input_.Key("E", false);
    talk_->Forward = false;
    talk_->UseHeld = false;
  }

  engine::ScriptedInput& input_;
  const std::shared_ptr<VuldoMapWorldSessionV01>& world_;
  TurnByKeys by_keys_;
  std::optional<Talk> talk_;
};

}  // namespace

void RegisterTalkCommand(engine::InputScript& script, engine::ScriptedInput& input,
                         const std::shared_ptr<VuldoMapWorldSessionV01>& world, TurnByKeys by_keys) {
  auto talker = std::make_shared<Talker>(input, world, std::move(by_keys));
  script.Register("talk", [talker](std::string_view rest) { return talker->Step(rest); });
}

}  // namespace vuldo::journey
