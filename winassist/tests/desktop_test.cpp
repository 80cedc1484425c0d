// The X side of the library against a real X server (Xvfb) and the recording window manager,
// with windows this test creates itself; run under the sanitizers too.
#include "winassist/src/desktop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace winassist {
namespace {

// Gives each test a connection of its own and destroys its top-level windows afterwards. The
// helpers mostly just queue requests and check no errors; a test that needs a settled state calls
// sync or awaitManaged.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = XConnection::open();
    ASSERT_TRUE(opened) << "needs a display (run under with_xvfb.sh)";
    x.emplace(std::move(*opened));
    // Property events on the root are what wake awaitManaged when the manager rewrites its client
    // list.
    uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c(), x->root(), XCB_CW_EVENT_MASK, &mask);
  }
  void TearDown() override {
    for (uint32_t w : created) xcb_destroy_window(c(), w);
    // x is empty when SetUp found no display. created is empty then too, so the loop above never
    // reaches c().
    if (x) sync(*x);
  }

  xcb_connection_t* c() const { return x->get(); }

  xcb_atom_t intern(const char* name) {
    // The 0 is only-if-exists turned off, so a name the server has not met yet gets a new atom.
    auto r = own(xcb_intern_atom_reply(
        c(), xcb_intern_atom(c(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : XCB_NONE;
  }

  // Creates the window unmapped; the manager gets no map request until a test asks for one.
  uint32_t window(uint32_t parent, uint16_t width, uint16_t height, bool overrideRedirect = false) {
    uint32_t w = xcb_generate_id(c());
    uint32_t value = overrideRedirect ? 1 : 0;
    xcb_create_window(c(), XCB_COPY_FROM_PARENT, w, parent, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &value);
    // Destroying a window destroys its children with it, so only children of the root need
    // cleaning up.
    if (parent == x->root()) created.push_back(w);
    return w;
  }

  // An empty list still writes a property, one with no items. Cases that want no property at all
  // must skip the call.
  void set32(uint32_t w, xcb_atom_t property, xcb_atom_t type, std::vector<uint32_t> values) {
    xcb_change_property(c(), XCB_PROP_MODE_REPLACE, w, property, type, 32,
                        static_cast<uint32_t>(values.size()), values.data());
  }

  // Maps a top-level window and waits, on the server's events, until the window manager lists it
  // and has mapped it. A test's windows may have the ids of the last test's, which the manager
  // may still list: the server hands a new connection the ids of one closed.
  void mapManaged(uint32_t w) {
    xcb_map_window(c(), w);
    awaitManaged(w);
  }

  // Waits for a map asked already. Asking it twice would leave the manager a second request,
  // which it might answer only after the test, on a window of the next test with the same id.
  void awaitManaged(uint32_t w) {
    xcb_flush(c());
    auto listed = [&] {
      auto list = x->cardinals(x->root(), Atom::NetClientList, XCB_ATOM_WINDOW);
      auto attrs =
          own(xcb_get_window_attributes_reply(c(), xcb_get_window_attributes(c(), w), nullptr));
      // The attributes are null for a window that does not exist, which counts as not yet managed.
      return std::find(list.begin(), list.end(), w) != list.end() && attrs &&
             attrs->map_state == XCB_MAP_STATE_VIEWABLE;
    };
    // The state is checked again after each event, whatever the event was, and the socket is
    // waited on only once the queue is empty. The five seconds limit each such wait, not the whole
    // loop.
    while (!listed()) {
      // Events already read with a reply wait in XCB's queue, not on the socket.
      if (own(xcb_poll_for_event(c()))) continue;
      pollfd p{xcb_get_file_descriptor(c()), POLLIN, 0};
      // A failed assertion returns from this helper only; the calling test runs on.
      ASSERT_EQ(poll(&p, 1, 5000), 1) << "the window manager never listed the window";
    }
  }

  // Reads the whole log afresh each time, so a test can compare the number of lines before and
  // after a step.
  std::vector<std::string> wmLog() {
    std::vector<std::string> lines;
    std::ifstream in(std::getenv("WINASSIST_WM_LOG"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::optional<XConnection> x;
  // Kept in creation order. A test that destroys a window itself must take it out, or TearDown
  // would destroy it a second time.
  std::vector<uint32_t> created;
  const uint32_t pid = static_cast<uint32_t>(getpid());
};

// The two windows that are not ours are larger, 480000 and 630000 pixels against 120000, so a
// choice by size alone would fail. One carries another pid, the other no pid at all.
TEST_F(DesktopTest, OnlyThisProcessesFocusableWindowsCanBeTheMainWindow) {
  const xcb_atom_t netWmPid = x->atom(Atom::NetWmPid);
  uint32_t ours = window(x->root(), 400, 300);
  uint32_t othersLarger = window(x->root(), 800, 600);
  uint32_t unlabelled = window(x->root(), 900, 700);
  uint32_t toolbar = window(x->root(), 1000, 100);
  set32(ours, netWmPid, XCB_ATOM_CARDINAL, {pid});
  set32(othersLarger, netWmPid, XCB_ATOM_CARDINAL, {pid + 1});
  set32(toolbar, netWmPid, XCB_ATOM_CARDINAL, {pid});
  const xcb_atom_t wmHints = x->atom(Atom::WmHints);
  // Flags 3 with input 1: both windows start out as taking input, so only makeFloatingToolbar sets
  // them apart.
  for (uint32_t w : {ours, toolbar}) set32(w, wmHints, wmHints, {3, 1, 1, 0, 0, 0, 0, 0, 0});
  makeFloatingToolbar(*x, toolbar);
  for (uint32_t w : {ours, othersLarger, unlabelled, toolbar}) mapManaged(w);

  std::vector<OwnWindow> own = ownWindows(*x, pid);
  // The toolbar stays in the list, marked as not taking the focus; it is the choice of main window
  // that passes over it.
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0].id, ours);
  EXPECT_EQ(own[0].area, 400 * 300);
  EXPECT_TRUE(own[0].takesFocus);
  EXPECT_EQ(own[1].id, toolbar);
  EXPECT_FALSE(own[1].takesFocus);
  EXPECT_EQ(mainWindow(*x, pid), ours);
}

// Of this process's windows main is the largest, 120000 pixels against 100000 for the toolbar and
// 20000 for the dialog. The other process's window has 480000 and must still not be chosen.
TEST_F(DesktopTest, TheToolbarsOwnerIsTheMainWindowNotItsDialog) {
  const xcb_atom_t netWmPid = x->atom(Atom::NetWmPid);
  const xcb_atom_t transientFor = x->atom(Atom::WmTransientFor);
  const xcb_atom_t netActive = x->atom(Atom::NetActiveWindow);
  uint32_t main = window(x->root(), 400, 300);
  uint32_t dialog = window(x->root(), 200, 100);
  uint32_t toolbar = window(x->root(), 1000, 100);
  uint32_t othersLarger = window(x->root(), 800, 600);
  for (uint32_t w : {main, dialog, toolbar}) set32(w, netWmPid, XCB_ATOM_CARDINAL, {pid});
  set32(othersLarger, netWmPid, XCB_ATOM_CARDINAL, {pid + 1});
  set32(dialog, transientFor, XCB_ATOM_WINDOW, {main});
  for (uint32_t w : {main, dialog, toolbar, othersLarger}) mapManaged(w);

  // {active window, the toolbar's owner}
  const std::pair<uint32_t, uint32_t> cases[] = {
      {dialog, main}, {main, main}, {toolbar, main}, {othersLarger, main}, {XCB_NONE, main}};
  // An active dialog leads to main through its transient hint. With the toolbar, a foreign window
  // or none active, the answer has to come from this process's remaining windows.
  for (auto [active, owner] : cases) {
    // Written straight to the root instead of asking the manager to activate a window, so any id
    // can be tried, even none.
    set32(x->root(), netActive, XCB_ATOM_WINDOW, {active});
    EXPECT_EQ(toolbarOwner(*x, pid, toolbar), owner) << "active " << active;
  }
}

// No window is mapped here and the list is built by hand, so only the properties this test writes
// decide the results.
TEST_F(DesktopTest, AToolbarIsKeptWithTheFullScreenWindowAndLetGoOfIt) {
  const xcb_atom_t transientFor = x->atom(Atom::WmTransientFor);
  const xcb_atom_t netWmState = x->atom(Atom::NetWmState);
  const xcb_atom_t fullScreen = x->atom(Atom::NetWmStateFullscreen);
  const xcb_atom_t wmHints = x->atom(Atom::WmHints);
  uint32_t main = window(x->root(), 400, 300);
  uint32_t dialog = window(x->root(), 200, 100);
  uint32_t toolbar = window(x->root(), 300, 90);
  // A real window, but left out of the list below, which is what makes it foreign to letGo.
  uint32_t notOurs = window(x->root(), 300, 90);
  set32(dialog, transientFor, XCB_ATOM_WINDOW, {main});
  auto transient = [&](uint32_t w) {
    return x->cardinals(w, Atom::WmTransientFor, XCB_ATOM_WINDOW);
  };

  const OwnWindow windows[] = {
      {toolbar, 300 * 90, false}, {dialog, 200 * 100, true, main}, {main, 400 * 300, true}};
  EXPECT_EQ(fullScreenWindow(*x, windows), std::nullopt);
  // The toolbar comes first in the list and has the state too, so only its takesFocus of false can
  // make the search go on to main.
  for (uint32_t w : {toolbar, main}) set32(w, netWmState, XCB_ATOM_ATOM, {fullScreen});
  EXPECT_EQ(fullScreenWindow(*x, windows), main) << "a toolbar is never the full-screen window";

  // {what, the toolbar's WM_TRANSIENT_FOR before (empty: none), its WM_HINTS (empty: none),
  //  the hint keepWith leaves, the hint letGo leaves after it}
  struct Case {
    const char* what;
    std::vector<uint32_t> before;
    std::vector<uint32_t> hints;
    std::vector<uint32_t> kept;
    std::vector<uint32_t> letGo;
  };
  // clang-format off
  const Case cases[] = {
    {"no hint: a frame of its own",    {},        {},
                                       {main},    {}},
    {"a hint naming no window: a window whose owner AWT does not show (JWindow's default)",
                                       {XCB_NONE}, {67, 0, 1, 0, 0, 0, 0, 0, notOurs},
                                       {main},    {}},
    {"AWT's hint for an owned window: its owner, also its group leader",
                                       {main},    {67, 0, 1, 0, 0, 0, 0, 0, main},
                                       {main},    {main}},
    {"a dialog of ours, not the group leader",
                                       {dialog},  {3, 0, 1, 0, 0, 0, 0, 0, 0},
                                       {dialog},  {}},
    {"a group leader without the group flag",
                                       {dialog},  {3, 0, 1, 0, 0, 0, 0, 0, dialog},
                                       {dialog},  {}},
    {"a window not ours",              {notOurs}, {},
                                       {notOurs}, {notOurs}},
  };
  // clang-format on
  for (const Case& k : cases) {
    // Both properties are cleared first, since a case with empty fields writes nothing and would
    // otherwise inherit the last case's values.
    xcb_delete_property(c(), toolbar, transientFor);
    xcb_delete_property(c(), toolbar, wmHints);
    if (!k.before.empty()) set32(toolbar, transientFor, XCB_ATOM_WINDOW, k.before);
    if (!k.hints.empty()) set32(toolbar, wmHints, wmHints, k.hints);
    // main is expected only where the hint was missing or named no window; a hint that names a
    // window stays as it was.
    keepWith(*x, toolbar, main);
    EXPECT_EQ(transient(toolbar), k.kept) << k.what;
    // A hint naming a listed window survives only if that window is also the group leader. Flags
    // 67 are 64 + 2 + 1 and include the group flag, so main stays; flags 3 do not, so the dialog
    // goes even when the group field names it. A hint to a window outside the list is left alone.
    letGo(*x, toolbar, windows);
    EXPECT_EQ(transient(toolbar), k.letGo) << k.what;
  }
  sync(*x);
}

TEST_F(DesktopTest, AWaitForTheWindowManagersAnswerEndsWithItOrAtTheLimit) {
  const Atom fullScreen = Atom::NetWmStateFullscreen;
  EXPECT_TRUE(supports(*x, fullScreen));
  uint32_t w = window(x->root(), 400, 300);
  uint32_t gone = window(x->root(), 100, 100);
  mapManaged(w);
  const uint32_t both[] = {w, gone};
  // Comes before the destroy, so that both windows still exist when the request reaches the
  // server.
  watchProperties(*x, both);
  xcb_destroy_window(c(), gone);
  // gone was created last, so this removes its entry and leaves w for TearDown.
  created.pop_back();

  changeState(*x, w, StateChange::Add, fullScreen);
  EXPECT_TRUE(awaitState(*x, both, fullScreen, true, std::chrono::seconds(10)))
      << "the manager's answer ends the wait; a window gone has nothing to answer";
  EXPECT_TRUE(awaitState(*x, both, fullScreen, true, std::chrono::milliseconds(0)))
      << "a state already shown needs no wait";
  // The state is still set and nobody has asked for its removal, so only the limit can end this
  // wait.
  EXPECT_FALSE(awaitState(*x, both, fullScreen, false, std::chrono::milliseconds(20)))
      << "no answer: the wait gives up at the limit";
  changeState(*x, w, StateChange::Remove, fullScreen);
  EXPECT_TRUE(awaitState(*x, both, fullScreen, false, std::chrono::seconds(10)));
}

// Tells three unmapped windows apart by WM_STATE alone: 0 is withdrawn, 3 is iconic, and the
// unmanaged one has no such property.
TEST_F(DesktopTest, AnIconifiedWindowIsMappedToBringItBackAWithdrawnOneIsNot) {
  const xcb_atom_t wmState = x->atom(Atom::WmState);
  uint32_t withdrawn = window(x->root(), 200, 50);
  uint32_t unmanaged = window(x->root(), 200, 50);
  uint32_t iconic = window(x->root(), 200, 50);
  // As a window manager leaves them, unmapped: hidden by the application, or iconified.
  set32(withdrawn, wmState, wmState, {0, XCB_NONE});
  set32(iconic, wmState, wmState, {3, XCB_NONE});

  // The iconic window must stay last: its appearance in the client list shows that earlier
  // requests have been handled.
  for (uint32_t w : {withdrawn, unmanaged, iconic}) restoreIfIconic(*x, w);
  // The manager takes the map requests in order: once it lists the iconic window, it has had
  // any request for the others.
  awaitManaged(iconic);
  // The manager has replaced the 3 written above with 1, the normal state.
  EXPECT_EQ(x->cardinals(iconic, Atom::WmState, wmState)[0], 1u);
  std::vector<uint32_t> listed = x->cardinals(x->root(), Atom::NetClientList, XCB_ATOM_WINDOW);
  for (uint32_t w : {withdrawn, unmanaged}) {
    EXPECT_EQ(std::count(listed.begin(), listed.end(), w), 0) << w << " stays hidden";
  }
}

TEST_F(DesktopTest, TheToolbarHoldsTheFocusWhenActiveOrTheFocusIsInIt) {
  const xcb_atom_t netActive = x->atom(Atom::NetActiveWindow);
  uint32_t main = window(x->root(), 400, 300);
  uint32_t toolbar = window(x->root(), 300, 90);
  // A child of the toolbar, not of the root, so the manager never lists it and it is mapped
  // without waiting.
  uint32_t toolbarChild = window(toolbar, 300, 90);
  for (uint32_t w : {main, toolbar}) mapManaged(w);
  // X refuses the focus to a window that is not viewable. The child has to be mapped, inside a
  // toolbar already mapped, before a case can focus it.
  xcb_map_window(c(), toolbarChild);

  // The active window and the input focus are set separately, so each can point at the toolbar
  // while the other does not. The last two cases use focus values that are not windows at all.
  struct Case {
    const char* what;
    uint32_t active;
    uint32_t focus;
    bool holds;
  };
  const Case cases[] = {
      {"active", toolbar, main, true},
      {"the focus in a child", main, toolbarChild, true},
      {"the focus on it", XCB_NONE, toolbar, true},
      {"another window active and focused", main, main, false},
      {"the focus nowhere", XCB_NONE, XCB_NONE, false},
      {"the focus following the pointer", XCB_NONE, XCB_INPUT_FOCUS_POINTER_ROOT, false},
  };
  for (const Case& k : cases) {
    set32(x->root(), netActive, XCB_ATOM_WINDOW, {k.active});
    // The second argument only says where the focus goes should the focused window stop being
    // viewable; the case's own target is k.focus.
    xcb_set_input_focus(c(), XCB_INPUT_FOCUS_POINTER_ROOT, k.focus, XCB_CURRENT_TIME);
    sync(*x);
    EXPECT_EQ(holdsFocus(*x, toolbar), k.holds) << k.what;
  }
}

TEST_F(DesktopTest, ToolbarOfAWithdrawnWindowIsWrittenToItsProperties) {
  const xcb_atom_t wmHints = x->atom(Atom::WmHints);
  // Gives the group field a real window id, to show that the field is carried over unchanged.
  const uint32_t leader = window(x->root(), 1, 1);
  // WM_HINTS: flags (1 input, 2 initial state, 64 window group), input, initial state, icon
  // pixmap, icon window, icon x, icon y, icon mask, window group.
  struct Case {
    const char* what;
    std::vector<uint32_t> before;  // empty: the window has no WM_HINTS
    std::vector<uint32_t> after;
  };
  // clang-format off
  const Case cases[] = {
    {"no hints",                 {},
                                 {1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"takes input, as a passive client writes them",
                                 {3, 1, 1, 0, 0, 0, 0, 0, 0},
                                 {3, 0, 1, 0, 0, 0, 0, 0, 0}},
    {"takes input, in a group",  {67, 1, 1, 0, 0, 0, 0, 0, leader},
                                 {67, 0, 1, 0, 0, 0, 0, 0, leader}},
    {"input field without its flag",
                                 {2, 1, 3, 0, 0, 0, 0, 0, 0},
                                 {3, 0, 3, 0, 0, 0, 0, 0, 0}},
    {"AWT's, the focus taken through WM_TAKE_FOCUS",
                                 {3, 0, 1, 0, 0, 0, 0, 0, 0},
                                 {3, 0, 1, 0, 0, 0, 0, 0, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Never mapped, so the manager does not hold it and the changes have to go directly into its
    // properties. In this loop c is the case and hides the fixture's c().
    uint32_t w = window(x->root(), 200, 50);
    if (!c.before.empty()) set32(w, wmHints, wmHints, c.before);
    // Both protocols are there at the start; only WM_TAKE_FOCUS may disappear, so the window can
    // still be asked to close.
    set32(w, x->atom(Atom::WmProtocols), XCB_ATOM_ATOM,
          {intern("WM_DELETE_WINDOW"), x->atom(Atom::WmTakeFocus)});
    const size_t logBefore = wmLog().size();

    makeFloatingToolbar(*x, w);
    sync(*x);

    // The input flag is added and the input field cleared, with the rest kept: flags 2, input 1,
    // state 3 become flags 3, input 0, state 3.
    EXPECT_EQ(x->cardinals(w, Atom::WmHints, wmHints), c.after) << c.what;
    EXPECT_EQ(x->cardinals(w, Atom::WmProtocols, XCB_ATOM_ATOM),
              std::vector<uint32_t>{intern("WM_DELETE_WINDOW")})
        << c.what;
    EXPECT_EQ(x->cardinals(w, Atom::NetWmState, XCB_ATOM_ATOM),
              std::vector<uint32_t>{x->atom(Atom::NetWmStateAbove)})
        << c.what;
    EXPECT_EQ(wmLog().size(), logBefore)
        << c.what << ": no request for a window the manager does not hold";

    // Removing a state from a withdrawn window must edit the property as well, since no manager
    // would act on a request.
    changeState(*x, w, StateChange::Remove, Atom::NetWmStateAbove);
    sync(*x);
    EXPECT_TRUE(x->cardinals(w, Atom::NetWmState, XCB_ATOM_ATOM).empty()) << c.what;
  }
}

// Covers both ways the climb can end: at a window carrying WM_STATE, or, when none on the way has
// it, at the child of the root.
TEST_F(DesktopTest, TopLevelIsTheWindowWithWmStateOrTheRootsChild) {
  // A reparenting manager's frame holds the client's top-level, which holds the canvas.
  uint32_t frame = window(x->root(), 300, 200, /*overrideRedirect=*/true);
  uint32_t client = window(frame, 300, 180);
  uint32_t canvas = window(client, 300, 150);
  // Only the client is marked. From the canvas the climb must stop there, though the frame above
  // it is the root's child.
  set32(client, x->atom(Atom::WmState), x->atom(Atom::WmState), {1, XCB_NONE});
  uint32_t unmanaged = window(x->root(), 100, 100);
  uint32_t inner = window(unmanaged, 50, 50);

  EXPECT_EQ(topLevelOf(*x, canvas), client);
  EXPECT_EQ(topLevelOf(*x, client), client);
  EXPECT_EQ(topLevelOf(*x, inner), unmanaged);
}

TEST_F(DesktopTest, AWindowThatVanishedGivesEmptyAnswersAndTheConnectionGoesOn) {
  uint32_t gone = window(x->root(), 10, 10);
  xcb_destroy_window(c(), gone);
  // gone was the only window made, so TearDown has nothing left to destroy.
  created.clear();
  sync(*x);

  EXPECT_EQ(topLevelOf(*x, gone), std::nullopt);
  // These requests name a window that no longer exists. Their errors belong to the single requests
  // and must not break the connection.
  makeFloatingToolbar(*x, gone);
  changeState(*x, gone, StateChange::Add, Atom::NetWmStateFullscreen);
  sync(*x);
  EXPECT_EQ(xcb_connection_has_error(c()), 0);
  // Needs replies from the server, so it shows that later requests are still answered.
  EXPECT_TRUE(workArea(*x).has_value());
}

TEST_F(DesktopTest, PrimaryMonitorComesFromRandrMonitors) {
  // The server's starting layout is one monitor of 1280 by 800, which the two halves of 640 below
  // divide.
  EXPECT_EQ(primaryMonitor(*x), (Rect{0, 0, 1280, 800}));

  // Two monitors side by side, the right one primary.
  auto monitor = [&](const char* name, int16_t left, bool primary) {
    xcb_randr_monitor_info_t info{};
    info.name = intern(name);
    info.primary = primary;
    info.x = left;
    info.width = 640;
    info.height = 800;
    info.width_in_millimeters = 160;
    info.height_in_millimeters = 200;
    // Sent by hand: libxcb-randr's own xcb_randr_set_monitor leaves a padding length unset.
    struct {
      uint8_t major, minor;
      uint16_t length;
      uint32_t window;
    } header{0, XCB_RANDR_SET_MONITOR, 0, x->root()};
    // xcb_send_request may use the two entries before the pointer it is given, so two blank ones
    // come first and parts + 2 is passed. It also fills in the opcodes and the length left at 0 in
    // the header.
    iovec parts[4] = {{}, {}, {&header, sizeof header}, {&info, sizeof info}};
    // Two parts follow, 8 bytes of header and 24 of monitor, already a multiple of four. The final
    // 1 marks a request without a reply.
    xcb_protocol_request_t request{2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    xcb_void_cookie_t cookie{xcb_send_request(c(), XCB_REQUEST_CHECKED, parts + 2, &request)};
    // Returns the error, or null on success, which is why the callers assert false. It also waits
    // until the server has handled the request.
    return own(xcb_request_check(c(), cookie));
  };
  ASSERT_FALSE(monitor("WA-LEFT", 0, false));
  ASSERT_FALSE(monitor("WA-RIGHT", 640, true));
  Rect primary = primaryMonitor(*x);
  EXPECT_EQ(primary, (Rect{640, 0, 1280, 800}));
  // The work area spans both; the bar at its top is that of the primary monitor too.
  EXPECT_EQ(usableBounds(primary, workArea(*x)), (Rect{640, 24, 1280, 752}));
  EXPECT_EQ(menuBarHeight(primary, workArea(*x)), 24);

  // Monitors belong to the server, not to this connection, so they would outlast the test and
  // change what later ones see.
  xcb_randr_delete_monitor(c(), x->root(), intern("WA-LEFT"));
  xcb_randr_delete_monitor(c(), x->root(), intern("WA-RIGHT"));
  sync(*x);
}

}  // namespace
}  // namespace winassist
