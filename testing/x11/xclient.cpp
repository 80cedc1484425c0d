// A small X client of our own for end-to-end tests on a private Xvfb:
//   xclient receive            maps a window, takes the keyboard focus and prints every key
//                              event it gets ("press <keycode> <keysym> <state>", "release ..."),
//                              one line each, flushed; "ready <window>" once it has the focus
//   xclient click X Y          left click at a screen point through XTest pointer events
//   xclient focus              prints the window holding the keyboard focus
//   xclient find NAME [MS]     waits (up to MS, default 5000) for a mapped window titled NAME
//                              and prints "<window> <x> <y> <width> <height>" (root coordinates)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Pause(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1'000'000L};
  nanosleep(&ts, nullptr);
}

int Receive(Display* d) {
  int screen = DefaultScreen(d);
  Window w =
      XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, 320, 200, 0, 0, WhitePixel(d, screen));
  XStoreName(d, w, "receiver");
  XSelectInput(d, w, KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask);
  XMapWindow(d, w);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify) break;
  }
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  std::printf("ready 0x%lx\n", w);
  std::fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != KeyPress && e.type != KeyRelease) continue;
    KeySym sym = XLookupKeysym(&e.xkey, 0);
    char buf[16] = {};
    KeySym typed = 0;
    XLookupString(&e.xkey, buf, sizeof buf - 1, &typed, nullptr);
    const char* name = XKeysymToString(typed ? typed : sym);
    std::printf("%s %u %s %u\n", e.type == KeyPress ? "press" : "release", e.xkey.keycode,
                name ? name : "?", e.xkey.state);
    std::fflush(stdout);
  }
}

int Click(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  return 0;
}

int Focus(Display* d) {
  Window w;
  int revert;
  XGetInputFocus(d, &w, &revert);
  std::printf("0x%lx\n", w);
  return 0;
}

bool FindIn(Display* d, Window w, const char* name, Window* found) {
  char* title = nullptr;
  if (XFetchName(d, w, &title) && title) {
    bool match = std::strcmp(title, name) == 0;
    XFree(title);
    XWindowAttributes a;
    if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
      *found = w;
      return true;
    }
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
  bool hit = false;
  for (unsigned i = 0; i < n && !hit; ++i) hit = FindIn(d, children[i], name, found);
  if (children) XFree(children);
  return hit;
}

int Find(Display* d, const char* name, int ms) {
  for (int waited = 0; waited <= ms; waited += 10) {
    Window w;
    if (FindIn(d, DefaultRootWindow(d), name, &w)) {
      XWindowAttributes a;
      XGetWindowAttributes(d, w, &a);
      int x, y;
      Window child;
      XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
      std::printf("0x%lx %d %d %d %d\n", w, x, y, a.width, a.height);
      return 0;
    }
    Pause(10);
  }
  std::fprintf(stderr, "xclient: no window \"%s\"\n", name);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: xclient receive | click X Y | focus | find NAME [MS]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xclient: cannot open the display\n");
    return 1;
  }
  std::string cmd = argv[1];
  int rc = 2;
  if (cmd == "receive") {
    rc = Receive(d);
  } else if (cmd == "click" && argc == 4) {
    rc = Click(d, std::atoi(argv[2]), std::atoi(argv[3]));
  } else if (cmd == "focus") {
    rc = Focus(d);
  } else if (cmd == "find" && argc >= 3) {
    rc = Find(d, argv[2], argc > 3 ? std::atoi(argv[3]) : 5000);
  }
  XCloseDisplay(d);
  return rc;
}
