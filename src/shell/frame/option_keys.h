// The option keys of play. In the shipped game F1 opens the character sheet and F2 tells the player which
// cell of the map they stand on, both with no panel open. In the development build F1 shows and hides the
// guide to the controls instead, over any panel.
#pragma once

namespace vuldo {

class GameSession;
class InputRouter;
class MessageLog;
class PanelHost;

class OptionKeys {
 public:
  // `production` is whether this is the shipped game. Every reference outlives the keys.
  OptionKeys(PanelHost& panels, MessageLog& messages, const GameSession& session, bool production)
      : panels_(panels), messages_(messages), session_(session), production_(production) {}

  // The classic option keys, which act with no panel open.
  void HandleClassicKeys(const InputRouter& input);
  // The development build's F1, which shows and hides the guide.
  void HandleGuideKey(const InputRouter& input);
  // Whether the development guide shows over play.
  bool GuideVisible() const { return guide_visible_; }

 private:
  PanelHost& panels_;
  MessageLog& messages_;
  const GameSession& session_;
  bool production_;
  bool guide_visible_ = false;
};

}  // namespace vuldo
