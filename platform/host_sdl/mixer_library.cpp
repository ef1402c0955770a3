// Loading SDL2_mixer at run time.
#include "platform/host_sdl/mixer_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace ss::host {

// Opens the mixer's shared library and fills a table of function pointers from it by name. Load
// does this under one lock and keeps each finished table under its file name, so a later call for
// that name gets the same pointer. A failure is not kept, so the next call tries again.
std::string MixerLibrary::FileName() {
  const char* own = std::getenv("SUGARSPOON_MIXER_LIBRARY");
  // A variable set to an empty string counts as unset.
  return own && *own ? own : "libSDL2_mixer-2.0.so.0";
}

namespace {

// Resolves `name` into `slot`; false (and the missing name in *whyNot) when absent.
template <typename Fn>
bool Resolve(void* handle, const char* name, Fn* slot, std::string* whyNot) {
  *slot = reinterpret_cast<Fn>(dlsym(handle, name));
  if (*slot) return true;
  *whyNot = std::string("no ") + name + " in it";
  return false;
}

}  // namespace

const MixerLibrary* MixerLibrary::Load(std::string* whyNot) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<MixerLibrary>> loaded;
  const std::string file = FileName();
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = loaded.find(file); it != loaded.end()) return it->second.get();
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, not at a first call
  // later.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror clears its message when read and may return null, so it is called once and checked.
    const char* why = dlerror();
    *whyNot = why ? why : "cannot load " + file;
    return nullptr;
  }
  auto lib = std::make_unique<MixerLibrary>();
  std::string missing;
  // The && stops at the first absent function, so missing names that one.
  bool ok = Resolve(handle, "Mix_OpenAudio", &lib->OpenAudio, &missing) &&
            Resolve(handle, "Mix_QuerySpec", &lib->QuerySpec, &missing) &&
            Resolve(handle, "Mix_CloseAudio", &lib->CloseAudio, &missing) &&
            Resolve(handle, "Mix_AllocateChannels", &lib->AllocateChannels, &missing) &&
            Resolve(handle, "Mix_QuickLoad_RAW", &lib->QuickLoad_RAW, &missing) &&
            Resolve(handle, "Mix_FreeChunk", &lib->FreeChunk, &missing) &&
            Resolve(handle, "Mix_PlayChannelTimed", &lib->PlayChannelTimed, &missing) &&
            Resolve(handle, "Mix_HaltChannel", &lib->HaltChannel, &missing) &&
            Resolve(handle, "Mix_Playing", &lib->Playing, &missing) &&
            Resolve(handle, "Mix_GetChunk", &lib->GetChunk, &missing) &&
            Resolve(handle, "Mix_Volume", &lib->Volume, &missing) &&
            Resolve(handle, "Mix_MasterVolume", &lib->MasterVolume, &missing) &&
            Resolve(handle, "Mix_Pause", &lib->Pause, &missing) &&
            Resolve(handle, "Mix_Resume", &lib->Resume, &missing);
  if (!ok) {
    dlclose(handle);
    *whyNot = file + ": " + missing;
    return nullptr;
  }
  // The map holds the table through a pointer, so its address stays good as other entries are
  // added.
  return (loaded[file] = std::move(lib)).get();
}

}  // namespace ss::host
