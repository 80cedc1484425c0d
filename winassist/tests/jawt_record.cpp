// Preloaded into the desktop test's JVM, it stands between libwinassist and AWT's native interface:
// every drawing-surface call goes on to AWT's own and is written, in order, as one line of
// $WINASSIST_JAWT_RECORD, with whether the surface was locked when its information was asked for.
#include <dlfcn.h>
#include <fcntl.h>
#include <jawt.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

void record(const char* line) {
  const char* path = std::getenv("WINASSIST_JAWT_RECORD");
  if (path == nullptr) return;
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char text[128];
  size_t n = std::strlen(line);
  if (n > sizeof text - 1) n = sizeof text - 1;
  std::memcpy(text, line, n);
  text[n] = '\n';
  if (write(fd, text, n + 1) < 0) {
    // The test then finds the line missing.
  }
  close(fd);
}

// What the library is handed in place of AWT's surface; `face` comes first, so a pointer to it is
// a pointer to the whole.
struct Surface {
  JAWT_DrawingSurface face;
  JAWT_DrawingSurface* real;
  bool locked;
};

Surface* of(JAWT_DrawingSurface* ds) {
  return reinterpret_cast<Surface*>(ds);
}

JAWT awt;  // AWT's own

jint JNICALL Lock(JAWT_DrawingSurface* ds) {
  jint result = of(ds)->real->Lock(of(ds)->real);
  of(ds)->locked = (result & JAWT_LOCK_ERROR) == 0;
  record(of(ds)->locked ? "Lock" : "Lock failed");
  return result;
}

JAWT_DrawingSurfaceInfo* JNICALL GetDrawingSurfaceInfo(JAWT_DrawingSurface* ds) {
  record(of(ds)->locked ? "GetDrawingSurfaceInfo" : "GetDrawingSurfaceInfo while unlocked");
  return of(ds)->real->GetDrawingSurfaceInfo(of(ds)->real);
}

void JNICALL FreeDrawingSurfaceInfo(JAWT_DrawingSurfaceInfo* info) {
  record("FreeDrawingSurfaceInfo");
  info->ds->FreeDrawingSurfaceInfo(info);  // AWT's info names AWT's surface
}

void JNICALL Unlock(JAWT_DrawingSurface* ds) {
  record(of(ds)->locked ? "Unlock" : "Unlock while unlocked");
  of(ds)->locked = false;
  of(ds)->real->Unlock(of(ds)->real);
}

JAWT_DrawingSurface* JNICALL GetDrawingSurface(JNIEnv* env, jobject target) {
  JAWT_DrawingSurface* real = awt.GetDrawingSurface(env, target);
  record(real != nullptr ? "GetDrawingSurface" : "GetDrawingSurface none");
  if (real == nullptr) return nullptr;
  auto* s = new Surface{*real, real, false};
  s->face.Lock = Lock;
  s->face.GetDrawingSurfaceInfo = GetDrawingSurfaceInfo;
  s->face.FreeDrawingSurfaceInfo = FreeDrawingSurfaceInfo;
  s->face.Unlock = Unlock;
  return &s->face;
}

void JNICALL FreeDrawingSurface(JAWT_DrawingSurface* ds) {
  record("FreeDrawingSurface");
  awt.FreeDrawingSurface(of(ds)->real);
  delete of(ds);
}

}  // namespace

extern "C" JNIEXPORT jboolean JNICALL JAWT_GetAWT(JNIEnv* env, JAWT* out) {
  // libwinassist has loaded AWT's library by the time it asks.
  void* lib = dlopen("libjawt.so", RTLD_LAZY | RTLD_NOLOAD);
  if (lib == nullptr) return JNI_FALSE;
  auto real = reinterpret_cast<jboolean(JNICALL*)(JNIEnv*, JAWT*)>(dlsym(lib, "JAWT_GetAWT"));
  dlclose(lib);
  if (real == nullptr || real(env, out) == JNI_FALSE) return JNI_FALSE;
  awt = *out;
  out->GetDrawingSurface = GetDrawingSurface;
  out->FreeDrawingSurface = FreeDrawingSurface;
  return JNI_TRUE;
}
