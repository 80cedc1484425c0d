// The Linux forms of the process services against the real system: /proc, posix_spawn and pidfd,
// and EWMH on an X server where this test plays the window manager.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "e2e_support.h"
#include "gui/clock.h"
#include "gui/event_loop.h"
#include "platform/front_process_linux.h"
#include "platform/processes_linux.h"
#include "platform/script_runner_linux.h"
#include "testing/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Runs the Linux process, script and front-window services against real processes and a real X
// server. Copies of one small program, installed under the names to be looked for, act as
// PowerPoint and Votarium, and results are compared with what the kernel reports. For the window
// tests a fixture starts its own Xvfb and points DISPLAY at it. The test then writes the root
// properties that the service reads over its own connection, so each change must reach the server
// before the service is asked.
bool listed(platform::Processes& p, int pid, const std::string& name) {
  for (const auto& e : p.list()) {
    if (e.pid == pid) return e.name == name;
  }
  return false;
}

TEST(LinuxProcesses, NamesAreWholeProgramNamesAndEndedProcessesAreNotListed) {
  testing_support::TempDir tmp;
  gui::ManualClock clock;
  gui::EventLoop loop(clock);
  platform::LinuxProcesses processes(loop);
  e2e::install(STAND_IN_BIN, tmp / "Microsoft PowerPoint");
  e2e::install(STAND_IN_BIN, tmp / "Votarium 2");
  // Kept as a plain pid because the test kills and reaps this process itself; the other one is
  // left to Started.
  pid_t pp = e2e::start((tmp / "Microsoft PowerPoint").string(), {}, {});
  e2e::Started v2(e2e::start((tmp / "Votarium 2").string(), {}, {}));
  ASSERT_TRUE(pp > 0 && v2.pid > 0);

  EXPECT_TRUE(listed(processes, pp, "Microsoft PowerPoint"));  // not the kernel's 15 bytes
  EXPECT_EQ(platform::process_name(pp), "Microsoft PowerPoint");
  // A program file replaced while it runs keeps its name.
  fs::remove(tmp / "Votarium 2");
  EXPECT_EQ(platform::process_name(v2.pid), "Votarium 2");

  kill(pp, SIGKILL);
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pp), &info, WEXITED | WNOWAIT);  // ended, not yet reaped
  EXPECT_EQ(platform::process_name(pp), std::nullopt);
  EXPECT_FALSE(listed(processes, pp, "Microsoft PowerPoint"));
  // WNOWAIT left the ended process in the table for the two checks above, so it still has to be
  // reaped.
  waitpid(pp, nullptr, 0);
}

TEST(LinuxProcesses, LaunchedProgramGetsItsArgumentsAndItsEndIsHeardAndReaped) {
  testing_support::TempDir tmp;
  gui::SteadyClock clock;
  gui::EventLoop loop(clock);
  platform::LinuxProcesses processes(loop);
  std::vector<int> ended;
  processes.set_exit_listener([&](int pid) { ended.push_back(pid); });
  e2e::install(STAND_IN_BIN, tmp / "Votarium.app/Contents/MacOS/Votarium");
  const std::string program = (tmp / "Votarium.app/Contents/MacOS/Votarium").string();

  // Signals this process blocks are not blocked in the child.
  sigset_t term, old;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  // A spawned child inherits the signal mask unless told otherwise. If SIGTERM stayed blocked in
  // it, the kill further down would remain pending and the process would not end. The old mask is
  // restored right after the launch.
  sigprocmask(SIG_BLOCK, &term, &old);
  auto started = processes.launch(program, {"/PPA"});
  sigprocmask(SIG_SETMASK, &old, nullptr);
  ASSERT_TRUE(started.ok()) << started.reason;
  // The kernel fills in the command line a moment after the exec that posix_spawn waits for.
  const std::string cmdline = program + std::string("\0/PPA\0", 6);
  // The kernel ends each argument with a zero byte. The length of 6 is given because a plain C
  // string would stop at the first zero: one zero, four characters of /PPA, one zero.
  EXPECT_TRUE(e2e::wait_for([&] {
    return e2e::read_file("/proc/" + std::to_string(started.pid) + "/cmdline") == cmdline;
  }));
  EXPECT_TRUE(listed(processes, started.pid, "Votarium"));

  kill(started.pid, SIGTERM);
  // The end is heard through the event loop, so the condition itself turns the loop while it
  // waits.
  EXPECT_TRUE(e2e::wait_for([&] {
    loop.turn(20);
    return !ended.empty();
  }));
  EXPECT_THAT(ended, ::testing::ElementsAre(started.pid));
  // A result of 0 would mean the child still runs, and its pid would mean it was a zombie until
  // this call.
  EXPECT_EQ(waitpid(started.pid, nullptr, WNOHANG), -1);  // already reaped: no zombie left

  // A program that can't be started is reported in the result, with the system's own error text as
  // the reason.
  auto missing = processes.launch((tmp / "nothing here").string(), {"/PPA"});
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.reason, "No such file or directory");
}

TEST(LinuxScriptRunner, SaysNoProgramRunsTheScript) {
  platform::LinuxScriptRunner runner;
  auto result = runner.run("tell application \"Microsoft PowerPoint\" \n end tell");
  EXPECT_FALSE(result.ran);
  EXPECT_THAT(result.reason, ::testing::HasSubstr("AppleScript"));
}

// An X server of the test's own; the test sets the root properties a window manager would and
// takes the requests one would get.
class FrontProcessOnX : public ::testing::Test {
 protected:
  // The zero and null starting values let TearDown run after a SetUp that failed halfway: it skips
  // a null connection, and end ignores pid 0.
  pid_t server = 0;
  xcb_connection_t* conn = nullptr;
  xcb_window_t root = 0;
  std::string saved_display;

  void SetUp() override {
    if (const char* d = std::getenv("DISPLAY")) saved_display = d;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string fd = std::to_string(fds[1]);
    // With -displayfd the server picks a free display itself and writes its number and a newline
    // to the pipe, so the test can't clash with a display already in use.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", nullptr};
    char* envp[] = {nullptr};
    int rc = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), envp);
    posix_spawn_file_actions_destroy(&actions);
    // With the test's own write end closed, a server that dies early ends the read at once instead
    // of leaving it to wait out the time limit.
    close(fds[1]);
    ASSERT_EQ(rc, 0) << "Xvfb did not start";
    std::string number;
    char c;
    // Reads one byte at a time, waiting up to 10 s for each, until the newline. The text "99" and
    // a newline would give display :99.
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10'000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
    // Both the connection below and LinuxFrontProcess find the server through this variable.
    setenv("DISPLAY", (":" + number).c_str(), 1);
    conn = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(conn));
    root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
  }
  void TearDown() override {
    if (conn) xcb_disconnect(conn);
    e2e::end(server);
    if (saved_display.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", saved_display.c_str(), 1);
    }
  }

  xcb_atom_t atom(const char* name) {
    auto r = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    xcb_atom_t a = r->atom;
    free(r);
    return a;
  }
  // Sends the values as 32-bit items, so the count is in items and not bytes. The sync makes the
  // property visible to the service's separate connection before the test goes on.
  void set32(xcb_window_t w, const char* prop, xcb_atom_t type, std::vector<uint32_t> values) {
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, atom(prop), type, 32,
                        static_cast<uint32_t>(values.size()), values.data());
    sync();
  }
  // A round trip: the server has done every request sent before, before another client's come.
  void sync() { free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr)); }
  // The window is never mapped, as it only has to carry properties. The request may stay queued
  // until the next sync.
  xcb_window_t window() {
    xcb_window_t w = xcb_generate_id(conn);
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, w, root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    return w;
  }
  // The next client message sent to the root window, within 5 s.
  std::unique_ptr<xcb_client_message_event_t, decltype(&free)> next_client_message() {
    std::unique_ptr<xcb_client_message_event_t, decltype(&free)> none(nullptr, &free);
    pollfd p{xcb_get_file_descriptor(conn), POLLIN, 0};
    for (int i = 0; i < 100; ++i) {
      // Events already taken into xcb's queue no longer make the socket readable, so the queue is
      // emptied before each wait of 50 ms; 100 rounds make the 5 s.
      while (xcb_generic_event_t* ev = xcb_poll_for_event(conn)) {
        // The top bit marks events sent by another client, as these messages are, and has to be
        // masked off before comparing the type.
        if ((ev->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
          return {reinterpret_cast<xcb_client_message_event_t*>(ev), &free};
        }
        free(ev);
      }
      poll(&p, 1, 50);
    }
    return none;
  }
};

TEST_F(FrontProcessOnX, WithoutAWindowManagerNothingCanBeBroughtForward) {
  platform::LinuxFrontProcess front;
  EXPECT_FALSE(front.bring_to_front(getpid()));
  EXPECT_EQ(front.front_name(), std::nullopt);
  // The same object is asked again without a display. TearDown puts the variable back.
  unsetenv("DISPLAY");
  EXPECT_FALSE(front.bring_to_front(getpid()));
  EXPECT_EQ(front.front_name(), std::nullopt);
}

TEST_F(FrontProcessOnX, ProcessWindowIsAskedToBecomeActiveAndTheFrontNameIsItsProgram) {
  testing_support::TempDir tmp;
  e2e::install(STAND_IN_BIN, tmp / "Microsoft PowerPoint");
  e2e::Started stand_in(e2e::start((tmp / "Microsoft PowerPoint").string(), {}, {}));
  const pid_t pp = stand_in.pid;
  ASSERT_GT(pp, 0);

  xcb_window_t wm = window(), client = window(), other = window();
  set32(root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {wm});
  set32(client, "_NET_WM_PID", XCB_ATOM_CARDINAL, {static_cast<uint32_t>(pp)});
  set32(other, "_NET_WM_PID", XCB_ATOM_CARDINAL, {static_cast<uint32_t>(getpid())});
  // The window of another process comes first in the list, so the right one can only be found by
  // its _NET_WM_PID.
  set32(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, {other, client});
  // Requests to a window manager are sent to the root window for whoever selected this mask, so
  // without it the message would not arrive here.
  uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
  sync();

  platform::LinuxFrontProcess front;
  ASSERT_TRUE(front.bring_to_front(pp));
  auto msg = next_client_message();
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->type, atom("_NET_ACTIVE_WINDOW"));
  EXPECT_EQ(msg->window, client);
  // In EWMH a source value of 2 marks a request made on the user's direct action, as from a pager,
  // and not by an ordinary application.
  EXPECT_EQ(msg->data.data32[0], 2u);
  EXPECT_FALSE(front.bring_to_front(pp + 100000));  // no window of that process

  // The test makes the change a window manager would make after such a request. The windows have
  // no titles, so the name can only come from the process behind the active one.
  set32(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {client});
  EXPECT_EQ(front.front_name(), "Microsoft PowerPoint");
}

}  // namespace
