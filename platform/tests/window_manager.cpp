/*
 * Runs openbox on a test's X server and plays the user's part towards it. Openbox starts the
 * process with its own folder and environment, waits for its ready file, and ends it again.
 * WmClient holds an Xlib connection of its own: it reads windows back through attributes and
 * properties, and asks for changes with configure requests or client messages to the root window.
 * The window manager acts on those later, so a caller waits with WaitFor or RoundTrip before it
 * reads the outcome.
 */
#include "platform/tests/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace platform::test_support {

namespace {

// The header keeps the display as a void pointer, so that its users need not include Xlib and its
// macros.
Display* D(void* d) {
  return static_cast<Display*>(d);
}

// Swallows the errors of requests about windows that have gone meanwhile.
int IgnoreErrors(Display*, XErrorEvent*) {
  // Xlib's default handler ends the process; returning from this one lets the failed call report
  // its failure instead.
  return 0;
}

// Reads a property of 32-bit items, at most 1024 of them. An empty result stands for a property
// that is absent, empty or of another type, as well as for a window that has gone.
std::vector<unsigned long> Property(Display* d, Window w, const char* name, Atom type) {
  std::vector<unsigned long> out;
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands out format 32 items as longs, which take 8 bytes each on 64-bit Linux, so they
    // must not be read as uint32_t.
    auto* values = reinterpret_cast<unsigned long*>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

}  // namespace

Openbox::Openbox(const std::string& display) {
  // Its own folders, so neither a user's configuration nor its cache comes into the test.
  char folder[] = "/tmp/qb-openbox-XXXXXX";
  // mkdtemp writes the chosen name into the array. On failure pid_ stays -1 and folder_ empty,
  // which leaves the destructor nothing to do.
  if (!mkdtemp(folder)) return;
  folder_ = folder;
  std::vector<std::string> env_strings;
  // The three variables set below are left out of the copy, as a second entry of the same name
  // could win over ours.
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 &&
        std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0)
      env_strings.emplace_back(*e);
  }
  env_strings.push_back("DISPLAY=" + display);
  env_strings.push_back("XDG_CONFIG_HOME=" + folder_);
  env_strings.push_back("XDG_CACHE_HOME=" + folder_);
  std::vector<char*> env;
  // These pointers lead into env_strings, which must not grow or change from here until the spawn.
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  // openbox claims the screen (_NET_SUPPORTING_WM_CHECK) well before it handles requests: one sent
  // meanwhile, a window mapped, waits until some later event wakes it. It runs the --startup
  // command once it is ready, and that is what we wait for.
  const std::string ready = folder_ + "/ready";
  const std::string startup = "touch " + ready;
  // Debian's configuration, without the animation of a minimise and its undoing: a click while the
  // animation runs goes to the frame being drawn, and no step of a test waits on an animation.
  const std::string config = folder_ + "/rc.xml";
  {
    std::ifstream in("/etc/xdg/openbox/rc.xml");
    std::string xml((std::istreambuf_iterator<char>(in)), {});
    const std::string animate = "<animateIconify>yes</animateIconify>";
    if (auto at = xml.find(animate); at != std::string::npos)
      xml.replace(at, animate.size(), "<animateIconify>no</animateIconify>");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // openbox reads it.
    std::ofstream(config) << xml;
  }
  const char* argv[] = {"openbox",   "--sm-disable",  "--config-file", config.c_str(),
                        "--startup", startup.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc =
      posix_spawnp(&pid_, "openbox", &actions, nullptr, const_cast<char**>(argv), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // Back to -1, which keeps Hold, Release and the destructor from signalling a process that
    // never started.
    pid_ = -1;
    return;
  }
  auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
  int status;
  // Ends early if openbox exits, rather than sitting out the ten seconds.
  ok_ = WmClient::WaitFor(
      [&] { return access(ready.c_str(), F_OK) == 0 || waitpid(pid_, &status, WNOHANG) == pid_; },
      pause, 10);
  // The wait also succeeds when the process has ended, so the ready file has the last word.
  ok_ = ok_ && access(ready.c_str(), F_OK) == 0;
}

void Openbox::Hold() {
  // The check matters: kill with -1 would signal every process the user may signal.
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void Openbox::Release() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

Openbox::~Openbox() {
  if (pid_ > 0) {
    // Asked to end (and let go first if a test held it); one that does not within a few seconds
    // (seen stuck at exit on a loaded machine) is killed: a test's end never waits on it for good.
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    int status;
    // waitpid both notices the end and reaps the process, so no zombie is left behind.
    const bool ended = WmClient::WaitFor(
        [&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, 5);
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  // Comes last, when the process no longer writes into the folder.
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

bool WindowState::Has(const std::string& state) const {
  return std::find(net_states.begin(), net_states.end(), state) != net_states.end();
}

WmClient::WmClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  // The handler holds for the whole process, so it also covers other Xlib connections in the test
  // program.
  if (display_) XSetErrorHandler(IgnoreErrors);
}

WmClient::~WmClient() {
  if (display_) XCloseDisplay(D(display_));
}

// A window that is 0 or has gone gives the default state, with exists false.
WindowState WmClient::State(uint32_t window) {
  Display* d = D(display_);
  WindowState s;
  XSync(d, False);
  XWindowAttributes a;
  if (!window || !XGetWindowAttributes(d, window, &a)) return s;
  s.exists = true;
  s.viewable = a.map_state == IsViewable;
  s.width = a.width;
  s.height = a.height;
  Window child;
  // The attributes' x and y are relative to the parent, which is the frame once the window is
  // managed; translating the window's own corner gives its place on the screen.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &s.x, &s.y, &child);
  for (unsigned long atom : Property(d, window, "_NET_WM_STATE", XA_ATOM)) {
    if (char* name = XGetAtomName(d, atom)) {
      s.net_states.emplace_back(name);
      XFree(name);
    }
  }
  return s;
}

std::string WmClient::Title(uint32_t window) {
  Display* d = D(display_);
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(d, "UTF8_STRING", False), &actual, &format, &count, &after,
                         &data) == Success &&
      data) {
    // The items are bytes here, so count is the length of the name.
    name.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return name;
}

uint32_t WmClient::TransientFor(uint32_t window) {
  Window parent = 0;
  XSync(D(display_), False);
  if (!XGetTransientForHint(D(display_), window, &parent)) return 0;
  return static_cast<uint32_t>(parent);
}

bool WmClient::GroupTransient(uint32_t window) {
  // By convention a window that is transient for the root belongs to its whole group.
  return TransientFor(window) == DefaultRootWindow(D(display_));
}

uint32_t WmClient::Find(const std::string& title) {
  Display* d = D(display_);
  // The first match in the client list wins, so a test needs distinct titles to find a particular
  // window.
  for (unsigned long w : Property(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW)) {
    if (Title(static_cast<uint32_t>(w)) == title) return static_cast<uint32_t>(w);
  }
  return 0;
}

uint32_t WmClient::TopLevelAt(int x, int y) {
  Display* d = D(display_);
  ::Window root = DefaultRootWindow(d), child = 0;
  int wx = 0, wy = 0;
  // Going from root to root leaves the point as it is; the call serves for its last result, the
  // root's child that contains the point, or 0 if there is none.
  if (!XTranslateCoordinates(d, root, root, x, y, &wx, &wy, &child)) return 0;
  return static_cast<uint32_t>(child);
}

uint32_t WmClient::TopLevelOf(uint32_t window) {
  Display* d = D(display_);
  ::Window w = window;
  // Climbs from parent to parent until the next one up is the root. An unmanaged window is a child
  // of the root already and comes back itself; a window that goes away on the climb gives 0.
  for (;;) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return static_cast<uint32_t>(w);
    w = parent;
  }
}

std::vector<uint32_t> WmClient::Stacking() {
  Display* d = D(display_);
  XSync(d, False);
  std::vector<uint32_t> out;
  for (unsigned long w : Property(d, DefaultRootWindow(d), "_NET_CLIENT_LIST_STACKING", XA_WINDOW))
    out.push_back(static_cast<uint32_t>(w));
  return out;
}

WmClient::Rect WmClient::Frame(uint32_t window) {
  Display* d = D(display_);
  XSync(d, False);
  Rect r;
  const ::Window frame = TopLevelOf(window);
  XWindowAttributes a;
  if (!frame || !XGetWindowAttributes(d, frame, &a)) return r;
  // Width and height leave out the border, which lies on both sides: 200 wide with a border of 1
  // makes 202.
  return Rect{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

uint32_t WmClient::ActiveWindow() {
  Display* d = D(display_);
  auto active = Property(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : static_cast<uint32_t>(active[0]);
}

std::vector<std::string> WmClient::AskedButtons(uint32_t window) {
  Display* d = D(display_);
  Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  auto hints = Property(d, window, "_MOTIF_WM_HINTS", motif);
  constexpr unsigned long kFunctions = 1, kAll = 1, kMinimize = 8, kMaximize = 16, kClose = 32;
  unsigned long functions = kAll;
  // The first item says which of the others are meant; without the functions flag the default
  // "all" stands.
  if (hints.size() >= 2 && (hints[0] & kFunctions)) functions = hints[1];
  std::vector<std::string> out;
  const bool all = (functions & kAll) != 0;  // "all" turns the listed functions off instead
  // A button is offered when its bit differs from "all". With functions 9 (all and minimize) close
  // and maximize remain; with 8 alone, only minimize is offered.
  if (static_cast<bool>(functions & kClose) != all) out.push_back("close");
  if (static_cast<bool>(functions & kMinimize) != all) out.push_back("minimize");
  if (static_cast<bool>(functions & kMaximize) != all) out.push_back("maximize");
  return out;
}

void WmClient::Resize(uint32_t window, int width, int height) {
  XResizeWindow(D(display_), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // XSync waits for the server, not for the window manager, to which the server passes the request
  // on.
  XSync(D(display_), False);
}

void WmClient::Move(uint32_t window, int x, int y) {
  XMoveWindow(D(display_), window, x, y);
  XSync(D(display_), False);
}

void WmClient::TellPlace(uint32_t window, int x, int y) {
  Display* d = D(display_);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, window, &a)) return;
  XEvent e{};
  e.xconfigure.type = ConfigureNotify;
  e.xconfigure.event = window;
  e.xconfigure.window = window;
  e.xconfigure.x = x;
  e.xconfigure.y = y;
  // The present size goes along unchanged, so that the client sees a move and no resize.
  e.xconfigure.width = a.width;
  e.xconfigure.height = a.height;
  XSendEvent(d, window, False, StructureNotifyMask, &e);
  XSync(d, False);
}

uint32_t WmClient::PutInFrame(uint32_t window, int x, int y) {
  Display* d = D(display_);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, window, &a)) return 0;
  XSetWindowAttributes override{};
  // Keeps the window manager from taking this frame in as a window to manage.
  override.override_redirect = True;
  const Window frame = XCreateWindow(d, DefaultRootWindow(d), x, y, a.width, a.height, 0,
                                     CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect, &override);
  XReparentWindow(d, window, frame, 0, 0);
  XSync(d, False);
  return static_cast<uint32_t>(frame);
}

void WmClient::GiveBackFromFrame(uint32_t window, uint32_t frame, int x, int y) {
  Display* d = D(display_);
  // The client has to leave first, as destroying the frame destroys the windows inside it.
  XReparentWindow(d, window, DefaultRootWindow(d), x, y);
  XDestroyWindow(d, frame);
  XSync(d, False);
}

void WmClient::SendToWindowManager(uint32_t window, const char* type,
                                   const std::vector<long>& data) {
  Display* d = D(display_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, type, False);
  e.xclient.format = 32;
  // A client message carries five longs; more are dropped, and those not given stay 0 from the
  // initialisation above.
  for (size_t i = 0; i < data.size() && i < 5; ++i) e.xclient.data.l[i] = data[i];
  // Window managers listen on the root window with these masks, so the event goes there although
  // it names the client window.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
}

namespace {
// _NET_WM_STATE's actions.
constexpr long kAdd = 1, kToggle = 2;
}  // namespace

void WmClient::Maximize(uint32_t window, Directions directions) {
  Display* d = D(display_);
  // One message can name two states. For the vertical direction alone the second is 0, which means
  // none.
  const long vert = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  const long horz = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  // Source 2: a pager, as the user's hand.
  SendToWindowManager(window, "_NET_WM_STATE",
                      {kAdd, vert, directions == Directions::Both ? horz : 0, 2, 0});
}

void WmClient::ToggleMaximize(uint32_t window) {
  Display* d = D(display_);
  SendToWindowManager(
      window, "_NET_WM_STATE",
      {kToggle, static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
       static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2, 0});
}

void WmClient::Minimize(uint32_t window) {
  SendToWindowManager(window, "WM_CHANGE_STATE", {IconicState, 0, 0, 0, 0});
}

void WmClient::Activate(uint32_t window) {
  // Here the source (2, a pager) comes first and the time second; _NET_CLOSE_WINDOW below has them
  // the other way round.
  SendToWindowManager(window, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0, 0, 0});
}

void WmClient::RequestClose(uint32_t window) {
  SendToWindowManager(window, "_NET_CLOSE_WINDOW", {CurrentTime, 2, 0, 0, 0});
}

bool WmClient::RoundTrip() {
  Display* d = D(display_);
  // A new window for each call, never mapped: it cannot carry an answer to an earlier request.
  Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  SendToWindowManager(probe, "_NET_REQUEST_FRAME_EXTENTS", {});
  // False after five seconds without an answer, as when the window manager is held.
  bool answered =
      WaitFor([&] { return !Property(d, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty(); },
              [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }, 5);
  XDestroyWindow(d, probe);
  XSync(d, False);
  return answered;
}

bool WmClient::KeyDown(int keycode) {
  char keys[32];
  XQueryKeymap(D(display_), keys);
  // The server gives one bit per keycode, 256 in 32 bytes: keycode 38 is bit 6 of byte 4. Keycodes
  // outside that range count as not down.
  return keycode >= 0 && keycode < 256 && (keys[keycode / 8] >> (keycode % 8)) & 1;
}

bool WmClient::WaitFor(const std::function<bool()>& done, const std::function<void()>& step,
                       double seconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (!done()) {
    // Asks once more after the deadline, so that what the last step achieved still counts even if
    // that step ran long.
    if (std::chrono::steady_clock::now() >= deadline) return done();
    step();
  }
  return true;
}

}  // namespace platform::test_support
