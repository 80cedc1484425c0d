#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::test_support {

// A real stacking window manager (openbox) on a private X server, for the end-to-end tests that
// must see what a person's desktop does with our windows: frames, title-bar buttons, keep-above,
// maximise, close requests. ok() once it manages the screen; stopped when the object goes.
class Openbox {
 public:
  explicit Openbox(const std::string& display);
  ~Openbox();
  Openbox(const Openbox&) = delete;
  Openbox& operator=(const Openbox&) = delete;

  bool ok() const { return ok_; }
  // Holds the window manager still (SIGSTOP) and lets it go on: what is asked of it meanwhile
  // waits, as on a machine too loaded to run it.
  void Hold();
  void Release();

 private:
  pid_t pid_ = -1;
  std::string folder_;  // its configuration and cache, and the file it makes once ready
  bool ok_ = false;
};

// What a window of a client looks like on the server, as the window manager left it.
struct WindowState {
  bool exists = false;
  bool viewable = false;  // mapped, and its frame too
  int x = 0, y = 0;       // the client area's top left on the screen
  int width = 0, height = 0;
  std::vector<std::string> net_states;  // _NET_WM_STATE, as atom names
  bool Has(const std::string& state) const;
};

// The hand of the user on the window manager, and eyes on the server: asks openbox (as a pager
// or xdotool would) to resize, maximise or close a client window, and reads back what it did.
// Window ids are X window ids of client windows.
class WmClient {
 public:
  explicit WmClient(const std::string& display);
  ~WmClient();
  WmClient(const WmClient&) = delete;
  WmClient& operator=(const WmClient&) = delete;

  bool ok() const { return display_ != nullptr; }

  WindowState State(uint32_t window);
  // The managed client window titled `title` (from the window manager's client list), or 0.
  uint32_t Find(const std::string& title);
  uint32_t ActiveWindow();
  // The top-level window (a frame of the window manager's, or an unmanaged window) shown at a
  // point of the screen, and the one holding `window`.
  uint32_t TopLevelAt(int x, int y);
  uint32_t TopLevelOf(uint32_t window);
  // The managed client windows in the window manager's stacking order, bottom to top
  // (_NET_CLIENT_LIST_STACKING).
  std::vector<uint32_t> Stacking();
  // The frame the window manager drew around a client window, on the screen (x, y, width, height
  // with the border).
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Rect Frame(uint32_t window);
  // WM_TRANSIENT_FOR (0 for none) and _NET_WM_NAME of a client window. A transient for the root
  // window is one for its whole group (GroupTransient).
  uint32_t TransientFor(uint32_t window);
  bool GroupTransient(uint32_t window);
  std::string Title(uint32_t window);
  // The functions a client asks the window manager to offer (_MOTIF_WM_HINTS), as the names of
  // the title-bar buttons among them: "close", "minimize", "maximize"; all three when it asks for
  // none in particular.
  std::vector<std::string> AskedButtons(uint32_t window);
  // A configure request for the client's size, which the window manager carries out.
  void Resize(uint32_t window, int width, int height);
  // A configure request for the client's place (its frame's top left, as its gravity has it),
  // which the window manager carries out.
  void Move(uint32_t window, int x, int y);
  // A synthetic ConfigureNotify telling the client its window is at x, y (on the screen), as a
  // window manager tells a client it moved without resizing; the window does not move. What the
  // toolkit reports while the window manager takes a window in, from places it passes through.
  void TellPlace(uint32_t window, int x, int y);
  // What a window manager does first when it takes a window in, while it is held (Openbox::Hold):
  // puts the client window into a frame of its own at x, y, with the client at its top left. Undone
  // by GiveBackFromFrame, which puts it back on the root window at x, y before the window manager
  // goes on.
  uint32_t PutInFrame(uint32_t window, int x, int y);
  void GiveBackFromFrame(uint32_t window, uint32_t frame, int x, int y);
  // _NET_WM_STATE: the title bar's maximise button adds both maximised states, and toggles them
  // once the window is maximised; openbox's middle click on it maximises vertically only.
  enum class Directions { Both, Vertically };
  void Maximize(uint32_t window, Directions directions = Directions::Both);
  void ToggleMaximize(uint32_t window);
  // WM_CHANGE_STATE to iconic: the title bar's minimise button.
  void Minimize(uint32_t window);
  // _NET_ACTIVE_WINDOW from a pager: a window list's entry clicked (a minimised window comes back).
  void Activate(uint32_t window);
  // _NET_CLOSE_WINDOW: the title bar's close button.
  void RequestClose(uint32_t window);
  // Returns once the window manager has handled everything sent to it before (it answers a request
  // for a new window's frame extents in order): a focus it moves on a window going away has moved.
  bool RoundTrip();
  // Whether the key of that X keycode is down in the server.
  bool KeyDown(int keycode);

  // Runs `step` (a turn of the program's loop, or a short pause) until `done` answers true or
  // `seconds` pass; answers `done`'s last answer.
  static bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step,
                      double seconds = 10);

 private:
  void SendToWindowManager(uint32_t window, const char* type, const std::vector<long>& data);

  void* display_ = nullptr;
};

}  // namespace platform::test_support
