// Effects, the loop, and their sources.
#include "shell/services/sound_manager.h"

namespace ss {

// Plays through two sources and does nothing when the one needed is missing, so callers only have
// to check for the manager itself.
void SoundManager::PlayEffect(const SoundClipRef& clip) {
  if (!clip || !effectSource) return;
  effectSource->PlayOneShot(clip);
}

void SoundManager::PlayLoop(const SoundClipRef& clip) {
  if (!loopSource) return;
  loopSource->Stop();
  loopSource->clip = clip;
  loopSource->loop = true;
  // A null clip ends the old loop and starts nothing.
  if (clip) loopSource->Play();
}

void SoundManager::StopLoop() {
  if (!loopSource) return;
  if (loopSource->clip || loopSource->isPlaying()) loopSource->Stop();
  loopSource->clip = nullptr;
}

}  // namespace ss
