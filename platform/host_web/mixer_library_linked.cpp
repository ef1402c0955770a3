// SDL2_mixer in the browser: linked into the program (a web page cannot load a
// library at run time), so the table is filled from the linked functions.
#include "platform/host_sdl/mixer_library.h"

namespace ss::host {

std::string MixerLibrary::FileName() { return "SDL2_mixer (linked in)"; }

const MixerLibrary* MixerLibrary::Load(std::string*) {
  static const MixerLibrary linked{&Mix_OpenAudio,     &Mix_QuerySpec,   &Mix_CloseAudio, &Mix_AllocateChannels,
                                   &Mix_QuickLoad_RAW, &Mix_FreeChunk,   &Mix_PlayChannelTimed,
                                   &Mix_HaltChannel,   &Mix_Playing,     &Mix_GetChunk,   &Mix_Volume,
                                   &Mix_MasterVolume,  &Mix_Pause,       &Mix_Resume};
  return &linked;
}

}  // namespace ss::host
