// MixerLibrary: SDL2_mixer, loaded when sound is first opened (on the thread that
// opens the device) rather than linked, so a run that plays no sound (headless)
// never pays for the library and what it pulls in at start-up. The header still
// gives the types; the functions the game calls come from a table.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace ss::host {

struct MixerLibrary {
  decltype(&Mix_OpenAudio) OpenAudio;
  decltype(&Mix_QuerySpec) QuerySpec;
  decltype(&Mix_CloseAudio) CloseAudio;
  decltype(&Mix_AllocateChannels) AllocateChannels;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
  decltype(&Mix_FreeChunk) FreeChunk;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_Playing) Playing;
  decltype(&Mix_GetChunk) GetChunk;
  decltype(&Mix_Volume) Volume;
  decltype(&Mix_MasterVolume) MasterVolume;
  decltype(&Mix_Pause) Pause;
  decltype(&Mix_Resume) Resume;

  // The library file: $SUGARSPOON_MIXER_LIBRARY when set, else the system's
  // libSDL2_mixer-2.0.so.0.
  static std::string FileName();
  // The table of the library named by FileName(), loaded on the first call for that
  // file and kept for the whole run (never unloaded: the device's thread may still be
  // in it); null with the reason in *whyNot when the file is missing or is not a
  // usable SDL2_mixer. Safe from any thread.
  static const MixerLibrary* Load(std::string* whyNot);
};

}  // namespace ss::host
