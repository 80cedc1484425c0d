/*
 * Finds the shared library beside the executable or at its build-time path, then resolves its C
 * entry and lets it fill an AudioParts.
 */
#include "platform/audio_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

std::string audio_module_path() {
  constexpr const char* kName = "libqb_audio.so";
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    // readlink writes no terminating zero, so the length comes from n. A path "/opt/kb/app" is cut
    // after its last slash and gives "/opt/kb/libqb_audio.so".
    std::string beside(exe, size_t(n));
    beside = beside.substr(0, beside.find_last_of('/') + 1) + kName;
    if (::access(beside.c_str(), R_OK) == 0) return beside;
  }
  return QB_AUDIO_MODULE;
}

AudioParts load_linux_audio(const std::string& path, const std::string& device,
                            const std::string& voice) {
  AudioParts parts;
  // Never closed: the engine and its threads stay to the end.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto* set_up =
      module ? reinterpret_cast<decltype(&qb_audio_set_up)>(::dlsym(module, "qb_audio_set_up"))
             : nullptr;
  if (!set_up) {
    // dlsym is skipped when dlopen fails, so dlerror still describes whichever call failed.
    const char* why = ::dlerror();
    std::fprintf(stderr, "no speech and no sound: %s\n", why ? why : path.c_str());
    return parts;
  }
  set_up(device.c_str(), voice.c_str(), &parts);
  return parts;
}

}  // namespace platform
