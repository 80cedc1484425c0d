#pragma once
// A walk of user steps over the keyboard program under openbox, drawn from a seed: title-bar
// minimise, maximise, restore and close of each window; each command that shows a window; OK,
// Cancel and Close; the mini key and the mini window; the pen on the keys, away, resting; a look
// change; dragging; a key typed. After each step, once the desktop has settled, it checks what a
// user must always find: the keys or the mini window in view and in reach, every window the program
// shows on the screen (or minimised by the user, until the program shows it again), no loop holding
// the program with its window out of reach, and the window manager agreeing with the program on
// every window's place and size.
#include <QPointer>
#include <deque>
#include <map>
#include <random>
#include <sstream>

#include "keyboard/tests/e2e/wm_fixture.h"

namespace wmtest {

// The self-minimising delay of the walk's settings (ticks of 10 ms), and how long the pen rests for
// it to run out.
constexpr int kCountdownTicks = 20;
constexpr double kCountdownRest = kCountdownTicks * 0.01 + 0.3;

struct WalkSettings {
  uint32_t seed = 1;
  int steps = 40;
  bool self_minimising = false;
  bool keys_mid_screen = false;
  std::string Describe() const;
};

class KeyboardWalk : public KeyboardUnderWindowManager {
 protected:
  // Walks `settings.steps` steps drawn from the seed. The first check that fails ends the walk and
  // reports the seed, the settings and every step taken, in order.
  void Walk(const WalkSettings& settings);
  // Takes these steps, by name, in this order (the shortest steps to a fault found once).
  void Replay(const WalkSettings& settings, const std::vector<std::string>& steps);

 private:
  struct Action {
    std::string name;
    std::function<bool()> possible;
    std::function<void()> act;
  };

  void Begin(const WalkSettings& settings);
  std::vector<Action> Actions();
  // Takes steps until none is left or `inside` (the loop these steps run in) has ended.
  void Steps(const std::function<bool()>& inside);
  // Takes one step; false when it cannot be taken now.
  bool Take(const Action& action);
  // Runs `act`, which opens a loop (a modal window's, a toolkit dialog's); the steps that follow run
  // inside it once `up` says it is up, until it ends. A loop still up when the steps run out is
  // closed by `close`.
  void IntoLoop(const std::string& what, const std::function<bool()>& up, bool toolkit,
                const std::function<void()>& act, const std::function<void()>& close);
  // Fails the walk, with its report.
  void Fail(const std::string& why);
  bool Failed() const { return failed_; }

  // ---- what the desktop shows
  struct Shown {
    std::string name;
    gui::Window* window;
  };
  // The program's windows the model holds visible, by the names the steps use.
  std::vector<Shown> ShownWindows();
  static std::string NameOf(gui::Window& w);
  QWidget* ToolkitDialog();
  bool Placed(gui::Window& w);
  bool Settle();
  std::string Where(gui::Window& w);
  std::string Unsettled();
  bool NoteWhatCameBack();
  void Check();
  bool MinimisedByUser(gui::Window& w);
  gui::Window* TransientParent(gui::Window& w);
  std::vector<gui::Window*> MinimisedTogether(gui::Window& w);
  bool BringsGroupBack(gui::Window& w);
  void GroupBack();
  bool Normal(gui::Window& w);
  std::string Covering(gui::Window& keys_or_mini);
  std::string Report() const;

  // ---- the user's hand
  bool MenuReachable();
  // The pen comes to rest on `w` (the keys stop their self-minimising countdown while it is over
  // them); false when `w` went away first (the countdown ran out), which the step then notes.
  bool PenOn(gui::Window& w);
  // Whether the pen finds the control where its window has it on the screen (no other window over
  // its centre).
  bool InSight(const gui::RectControl& c);
  std::string OursAt(int x, int y);
  void ChooseFromMenu(const std::vector<std::string>& path);
  void ChooseFromPopUp(const std::string& row);
  QPoint Away();
  void TypeAKey();
  void Pause(double seconds) {
    WaitFor([] { return false; }, seconds);
  }

  WalkSettings settings_;
  std::mt19937 random_;   // which step comes next
  std::mt19937 choices_;  // what a step picks, the same in a replay of its steps
  int steps_left_ = 0;
  bool failed_ = false;
  std::vector<std::string> taken_;
  std::deque<std::string> script_;  // the steps a replay takes, by name
  // A window as the walk saw it: one closed since is another window, though a later one may take
  // its place in memory (its view goes with it).
  struct Seen {
    QPointer<gui::qt::WindowView> view;
    bool Is(gui::Window& w) const { return view && view->Model() == &w; }
  };
  struct MinimisedMark {
    Seen seen;
    int shows;  // the window's shows when the user minimised it
  };
  std::map<gui::Window*, MinimisedMark> minimised_by_user_;
  // The shown windows minimised at the last check, and whether their coming back brings back
  // their group's.
  struct WasMinimised {
    Seen seen;
    bool brings_group_back;
  };
  std::map<gui::Window*, WasMinimised> minimised_;
  std::string last_step_;
};

}  // namespace wmtest
