// Placeholder until walkthroughs land: the player does nothing and is finished at once.
#include "platform/autoplay/auto_player.h"

namespace ss {

struct AutoPlayer::Impl {};
AutoPlayer::AutoPlayer(Engine&) : impl_(std::make_unique<Impl>()) {}
AutoPlayer::~AutoPlayer() = default;
void AutoPlayer::Feed(FrameInput&) {}
bool AutoPlayer::finished() const { return true; }
std::string AutoPlayer::status() const { return "no walkthroughs yet"; }

}  // namespace ss
