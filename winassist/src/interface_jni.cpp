// The native methods of com.brindlework.quillabrex.Interface. Each call opens its own
// connection to the X server and keeps nothing; with no display every answer is neutral
// (0, or nothing done).
#include <jawt.h>
#include <jawt_md.h>
#include <jni.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "winassist/src/char_palette.h"
#include "winassist/src/desktop.h"
#include "winassist/src/screen_area.h"
#include "winassist/src/x_connection.h"

namespace {

using winassist::XConnection;

uint32_t ourPid() {
  return static_cast<uint32_t>(getpid());
}

winassist::Rect usable(const XConnection& x) {
  return winassist::usableBounds(winassist::primaryMonitor(x), winassist::workArea(x));
}

template <typename Pick>
jint usableSide(Pick pick) {
  auto x = XConnection::open();
  if (!x) return 0;
  return winassist::toShortRange(pick(usable(*x)));
}

template <typename Pick>
jint pointerAxis(Pick pick) {
  auto x = XConnection::open();
  if (!x) return 0;
  auto p = winassist::pointer(*x);
  return p ? winassist::toShortRange(pick(*p)) : 0;
}

// Describes and clears a pending Java exception, so the next JNI call is legal.
void describePending(JNIEnv* env) {
  if (env->ExceptionCheck()) env->ExceptionDescribe();
}

// The X window of an AWT component, read under the drawing surface lock. Empty when the
// component is not displayable or AWT offers no native interface.
std::optional<uint32_t> componentWindow(JNIEnv* env, jobject component) {
  JAWT awt{};
  awt.version = JAWT_VERSION_1_4;
  jboolean gotAwt = JAWT_GetAWT(env, &awt);
  describePending(env);
  if (gotAwt == JNI_FALSE) return std::nullopt;

  JAWT_DrawingSurface* surface = awt.GetDrawingSurface(env, component);
  describePending(env);
  if (surface == nullptr) return std::nullopt;

  std::optional<uint32_t> window;
  // The surface information may be asked for only while the surface is locked; a component
  // without a native window fails to lock.
  jint lock = surface->Lock(surface);
  describePending(env);
  if ((lock & JAWT_LOCK_ERROR) == 0) {
    JAWT_DrawingSurfaceInfo* info = surface->GetDrawingSurfaceInfo(surface);
    describePending(env);
    if (info != nullptr) {
      auto* x11 = static_cast<JAWT_X11DrawingSurfaceInfo*>(info->platformInfo);
      if (x11 != nullptr && x11->drawable != 0) window = static_cast<uint32_t>(x11->drawable);
      surface->FreeDrawingSurfaceInfo(info);
      describePending(env);
    }
    surface->Unlock(surface);
    describePending(env);
  }
  awt.FreeDrawingSurface(surface);
  describePending(env);
  return window;
}

// How long a start or stop waits for the window manager to show the state it asked for: far
// beyond what a window manager takes, even on a loaded machine, and short enough that one that
// never answers holds the application up only briefly.
constexpr std::chrono::milliseconds kWindowManagerAnswerLimit{2000};

// Waits for the window manager to have put the windows in full screen, or taken them out of it;
// a window manager that does not handle full screen is not waited for.
void answered(const XConnection& x, std::span<const uint32_t> windows, bool fullScreen) {
  if (winassist::supports(x, winassist::Atom::NetWmStateFullscreen)) {
    winassist::awaitState(x, windows, winassist::Atom::NetWmStateFullscreen, fullScreen,
                          kWindowManagerAnswerLimit);
  } else {
    winassist::sync(x);
  }
}

// A local reference released when it goes out of scope.
class LocalRef {
 public:
  LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  ~LocalRef() {
    if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
  }
  jobject get() const { return ref_; }
  void reset(jobject ref) {
    if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
    ref_ = ref;
  }

 private:
  JNIEnv* env_;
  jobject ref_;
};

// AWT gives its windows the focus itself when they are clicked, whatever the window manager was
// told, and after a hide and show it restores only the states it knows of: the toolbar's window
// has to be non-focusable and always on top in AWT's own terms. A Window's parent is its owner,
// so the walk stops at the first Window. Answers whether AWT had that window focused.
bool floatAwtWindow(JNIEnv* env, jobject component) {
  LocalRef componentClass(env, env->FindClass("java/awt/Component"));
  describePending(env);
  LocalRef windowClass(env, env->FindClass("java/awt/Window"));
  describePending(env);
  if (componentClass.get() == nullptr || windowClass.get() == nullptr) return false;
  auto* asComponent = static_cast<jclass>(componentClass.get());
  auto* asWindow = static_cast<jclass>(windowClass.get());
  jmethodID getParent = env->GetMethodID(asComponent, "getParent", "()Ljava/awt/Container;");
  describePending(env);
  jmethodID isFocused = env->GetMethodID(asWindow, "isFocused", "()Z");
  describePending(env);
  jmethodID setFocusable = env->GetMethodID(asWindow, "setFocusableWindowState", "(Z)V");
  describePending(env);
  jmethodID setOnTop = env->GetMethodID(asWindow, "setAlwaysOnTop", "(Z)V");
  describePending(env);
  if (getParent == nullptr || isFocused == nullptr || setFocusable == nullptr ||
      setOnTop == nullptr) {
    return false;
  }

  LocalRef at(env, env->NewLocalRef(component));
  while (at.get() != nullptr && env->IsInstanceOf(at.get(), asWindow) == JNI_FALSE) {
    at.reset(env->CallObjectMethod(at.get(), getParent));
    describePending(env);
  }
  if (at.get() == nullptr) return false;
  bool focused = env->CallBooleanMethod(at.get(), isFocused) == JNI_TRUE;
  describePending(env);
  env->CallVoidMethod(at.get(), setFocusable, JNI_FALSE);
  describePending(env);
  env->CallVoidMethod(at.get(), setOnTop, JNI_TRUE);
  describePending(env);
  return focused;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_brindlework_quillabrex_Interface_getMBarHeight(JNIEnv*, jobject) {
  auto x = XConnection::open();
  if (!x) return 0;
  return winassist::toShortRange(
      winassist::menuBarHeight(winassist::primaryMonitor(*x), winassist::workArea(*x)));
}

JNIEXPORT void JNICALL Java_com_brindlework_quillabrex_Interface_setFrontProcess(JNIEnv*, jobject) {
  auto x = XConnection::open();
  if (!x) return;
  if (auto window = winassist::mainWindow(*x, ourPid())) {
    winassist::activate(*x, *window);
    winassist::sync(*x);
  }
}

JNIEXPORT jint JNICALL Java_com_brindlework_quillabrex_Interface_getMouseX(JNIEnv*, jobject) {
  return pointerAxis([](const winassist::Point& p) { return p.x; });
}

JNIEXPORT jint JNICALL Java_com_brindlework_quillabrex_Interface_getMouseY(JNIEnv*, jobject) {
  return pointerAxis([](const winassist::Point& p) { return p.y; });
}

JNIEXPORT jint JNICALL Java_com_brindlework_quillabrex_Interface_getWindowBoundsTop(JNIEnv*,
                                                                                    jobject) {
  return usableSide([](const winassist::Rect& r) { return r.top; });
}

JNIEXPORT jint JNICALL Java_com_brindlework_quillabrex_Interface_getWindowBoundsLeft(JNIEnv*,
                                                                                     jobject) {
  return usableSide([](const winassist::Rect& r) { return r.left; });
}

JNIEXPORT jint JNICALL Java_com_brindlework_quillabrex_Interface_getWindowBoundsBottom(JNIEnv*,
                                                                                       jobject) {
  return usableSide([](const winassist::Rect& r) { return r.bottom; });
}

JNIEXPORT jint JNICALL Java_com_brindlework_quillabrex_Interface_getWindowBoundsRight(JNIEnv*,
                                                                                      jobject) {
  return usableSide([](const winassist::Rect& r) { return r.right; });
}

// A floating toolbar stays over a full-screen window only as its transient. It is that only while
// the application is full screen: a transient is iconified along with its window, and AWT, which
// drops the hint of a toolbar without an owner at each change of its state, would leave the
// toolbar iconified when the window comes back. The start returns once the window manager shows
// the window full screen, so that a toolbar floated next finds it so; one floated meanwhile found
// none and let go, so the toolbars are kept with the window again then.
JNIEXPORT void JNICALL Java_com_brindlework_quillabrex_Interface_startFullScreen(JNIEnv* env,
                                                                                 jobject self) {
  auto x = XConnection::open();
  if (!x) return;
  std::optional<uint32_t> asked;
  if (auto window = componentWindow(env, self)) asked = winassist::topLevelOf(*x, *window);
  std::vector<winassist::OwnWindow> windows = winassist::ownWindows(*x, ourPid());
  auto board = winassist::chooseBoard(windows, asked);
  if (!board) return;
  auto keepToolbars = [&] {
    for (const winassist::OwnWindow& toolbar : windows) {
      if (!toolbar.takesFocus) winassist::keepWith(*x, toolbar.id, *board);
    }
  };
  keepToolbars();
  const uint32_t boards[] = {*board};
  winassist::watchProperties(*x, boards);
  winassist::changeState(*x, *board, winassist::StateChange::Add,
                         winassist::Atom::NetWmStateFullscreen);
  answered(*x, boards, true);
  keepToolbars();
  winassist::sync(*x);
}

// Full screen belongs to the application, not to one window: the window that went full screen
// need not be the one in front any more (Java may have made it full screen itself). So every
// window of the application is asked to leave full screen, and the toolbars are let go once the
// window manager has done so: a toolbar floated meanwhile still finds a window full screen.
JNIEXPORT void JNICALL Java_com_brindlework_quillabrex_Interface_stopFullScreen(JNIEnv*, jobject) {
  auto x = XConnection::open();
  if (!x) return;
  std::vector<winassist::OwnWindow> windows = winassist::ownWindows(*x, ourPid());
  std::vector<uint32_t> ids;
  for (const winassist::OwnWindow& window : windows) ids.push_back(window.id);
  winassist::watchProperties(*x, ids);
  for (uint32_t id : ids) {
    winassist::changeState(*x, id, winassist::StateChange::Remove,
                           winassist::Atom::NetWmStateFullscreen);
  }
  answered(*x, ids, false);
  for (const winassist::OwnWindow& toolbar : windows) {
    if (!toolbar.takesFocus) winassist::letGo(*x, toolbar.id, windows);
  }
  winassist::sync(*x);
}

// X11 desktops have no Dock to hide: the full-screen state already covers panels.
JNIEXPORT void JNICALL Java_com_brindlework_quillabrex_Interface_hideDock(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_com_brindlework_quillabrex_Interface_showDock(JNIEnv*, jobject) {}

// A toolbar floated while the application is full screen goes with the full-screen window, as a
// start does it, and one floated while it is not is let go, as a stop does it: full screen may
// have been left through the window manager. A toolbar that had the focus when it was floated
// would keep it, out of the user's reach, so the main window is given it back. A toolbar
// iconified (along with the window it went with, say) is brought back: floating, it is to be seen.
JNIEXPORT void JNICALL Java_com_brindlework_quillabrex_Interface_setFloatingToolbar(
    JNIEnv* env, jobject canvas, jobject /*graphics*/) {
  auto x = XConnection::open();
  if (!x) return;
  auto window = componentWindow(env, canvas);
  if (!window) return;
  const bool awtFocused = floatAwtWindow(env, canvas);
  auto toolbar = winassist::topLevelOf(*x, *window);
  if (!toolbar) return;
  winassist::makeFloatingToolbar(*x, *toolbar);
  const uint32_t toolbars[] = {*toolbar};
  winassist::watchProperties(*x, toolbars);
  std::vector<winassist::OwnWindow> windows = winassist::ownWindows(*x, ourPid());
  std::erase_if(windows, [&](const winassist::OwnWindow& w) { return w.id == *toolbar; });
  auto fullScreen = winassist::fullScreenWindow(*x, windows);
  if (fullScreen) {
    winassist::keepWith(*x, *toolbar, *fullScreen);
  } else {
    winassist::letGo(*x, *toolbar, windows);
  }
  if (winassist::restoreIfIconic(*x, *toolbar) && fullScreen) {
    // AWT takes the hint of a toolbar without an owner back when its state changes: it is given
    // again once AWT has done so, else the toolbar came back under the full-screen window.
    winassist::awaitHintAfterNormalState(*x, *toolbar, kWindowManagerAnswerLimit);
    winassist::keepWith(*x, *toolbar, *fullScreen);
  }
  if (awtFocused || winassist::holdsFocus(*x, *toolbar)) {
    if (auto owner = winassist::toolbarOwner(*x, ourPid(), *toolbar)) {
      winassist::activate(*x, *owner);
    }
  }
  winassist::sync(*x);
}

JNIEXPORT void JNICALL Java_com_brindlework_quillabrex_Interface_callCharPaletteServer(
    JNIEnv*, jobject, jobject /*graphics*/) {
  // A character map needs a desktop to show on.
  auto x = XConnection::open();
  if (!x) return;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return;
  if (auto program = winassist::findProgram(path, winassist::kCharacterMapPrograms)) {
    winassist::startDetached(*program);
  }
}

}  // extern "C"
