#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/backend.h"
#include "gui/clock.h"
#include "gui/control.h"
#include "gui/list_box.h"
#include "gui/sound.h"
#include "gui/window.h"

namespace gui::testing {

// The headless backend for tests: a manual clock, scripted answers for what the desktop would ask
// the user (dialogs, pop-up menus, modal windows) and a record of what the model asked of the
// desktop (message boxes, beeps, clipboard, sounds, transparency). Input goes through the same
// entry points a real backend feeds (Pointer, Window::Mouse, UserResize ...).
//
//   gui::testing::HeadlessDriver ui;          // owns the ManualClock
//   MyApp app(ui, ui.clock);                  // an Application subclass
//   auto& w = gui::Instance<MyWindow>();      // default window: Open held back
//   ui.Start();                               // app Open, then the window's Open
//   ui.Click(w.Get<gui::BevelButton>("OK"));  // move, press, release at the control's centre
//   ui.Advance(2000);                         // timers fire at their own times
class HeadlessDriver : public Backend, public SoundOutput {
 public:
  HeadlessDriver();
  ~HeadlessDriver() override;

  ManualClock clock;

  // Called by the Application's constructor: becomes its sound output and transparency hook.
  void Attach(Application& app) override;
  Application& App() const { return *app_; }

  // ---- life
  void Start() { app_->Start(); }
  void Advance(Millis ms) { clock.advance(ms); }

  // ---- pointer, in screen coordinates or relative to a window or control
  void MoveTo(int screen_x, int screen_y);
  void MoveTo(Window& window, int x, int y);
  // Over the centre of the control.
  void Hover(RectControl& control);
  void Press();
  void Release();
  void PressAt(Window& window, int x, int y);
  void ReleaseAt(Window& window, int x, int y);
  // Move over the control's centre, press, release.
  void Click(RectControl& control);
  void ClickAt(Window& window, int x, int y);
  // Moves the pointer off every window.
  void MoveAway();
  // The wheel turned over the list: `rows` rows down (up when negative).
  void Scroll(ListBox& list, int rows);

  // ---- windows and keys
  std::pair<int, int> ResizeByUser(Window& window, int width, int height);
  // A live resize through several sizes (Resizing at each, Resized once at the end).
  std::pair<int, int> DragResize(Window& window, const std::vector<std::pair<int, int>>& sizes);
  void MoveByUser(Window& window, int left, int top);
  bool CloseByUser(Window& window) { return window.UserClose(); }
  bool Key(Window& window, gui::Key key);

  // ---- menus
  bool ChooseMenu(const std::string& name, int index = -1);
  bool Shortcut(const std::string& shortcut);

  // ---- scripted answers (consumed in order; without one a dialog is cancelled, a pop-up
  // dismissed)
  void AnswerOpenDialog(std::optional<std::string> path);
  void AnswerSaveDialog(std::optional<std::string> path);
  void AnswerPopUp(int row);
  // Steps run, one per idle turn, inside a modal loop (the user's actions on the modal window).
  void WhenModal(std::function<void(Window&)> step);
  // Steps run once the user's action (a click, a menu choice, a key) has returned, one after the
  // other, each with the latest window that action showed without a modal loop (a sheet) and that
  // is still up: the user's actions on that window, as they follow one another.
  void WhenShown(std::function<void(Window&)> step);
  int PendingShownSteps() const { return static_cast<int>(shown_steps_.size()); }
  void SetFonts(std::vector<std::string> fonts) { fonts_ = std::move(fonts); }
  // The font list as a desktop has it while it is still reading it: not at hand, and each ask for
  // it counts as a wait (FontWaits) until it is let go.
  void HoldFonts(bool held) { fonts_held_ = held; }
  int FontWaits() const { return font_waits_; }
  void SetScreens(std::vector<ScreenInfo> screens) { screens_ = std::move(screens); }

  // ---- records
  struct DialogAsked {
    bool save;
    std::string file_type;
    std::string default_name;
  };
  struct SoundPlayed {
    std::string path;
    int volume;
  };
  struct TransparencySet {
    Window* window;
    int level;
  };
  const std::vector<std::string>& Messages() const { return messages_; }
  int Beeps() const { return beeps_; }
  const std::vector<DialogAsked>& Dialogs() const { return dialogs_; }
  const std::vector<SoundPlayed>& SoundsPlayed() const { return sounds_; }
  const std::vector<TransparencySet>& TransparencyCalls() const { return transparency_; }
  const std::vector<std::string>& PopUps() const { return popups_; }  // button names
  // Modal loops that ran out of scripted steps (their window was hidden to end them).
  int StarvedModals() const { return starved_; }
  std::string clipboard;
  // Whether the sound output answers that it played.
  bool sound_works = true;

  // ---- Backend
  int PopUp(BevelButton& button) override;
  std::optional<std::string> OpenDialog(const std::string& file_type) override;
  std::optional<std::string> SaveDialog(const std::string& file_type,
                                        const std::string& default_name) override;
  void MessageBox(const std::string& text) override { messages_.push_back(text); }
  void Beep() override { ++beeps_; }
  std::string ClipboardText() override { return clipboard; }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  std::vector<ScreenInfo> Screens() override { return screens_; }
  std::vector<std::string> Fonts() override {
    font_waits_ += fonts_held_;
    return fonts_;
  }
  bool FontsAtHand() override { return !fonts_held_; }
  bool ModalIdle(Window& modal) override;
  void WindowChanged(Window& window) override;
  void WindowClosed(Window& window) override;
  // ---- SoundOutput
  bool Play(const std::string& path, int volume) override;

 private:
  Application* app_ = nullptr;
  std::deque<std::optional<std::string>> open_answers_, save_answers_;
  std::deque<int> popup_answers_;
  std::deque<std::function<void(Window&)>> modal_steps_;
  std::deque<std::function<void(Window&)>> shown_steps_;
  std::vector<Window*> visible_;          // as last told
  std::vector<Window*> shown_in_action_;  // shown during the user's action, latest last
  bool running_steps_ = false;
  void BeginAction();
  void RunShownSteps();
  std::vector<std::string> fonts_{"System", "Helvetica", "Times"};
  bool fonts_held_ = false;
  int font_waits_ = 0;
  std::vector<ScreenInfo> screens_{ScreenInfo{}};
  std::vector<std::string> messages_;
  int beeps_ = 0;
  std::vector<DialogAsked> dialogs_;
  std::vector<SoundPlayed> sounds_;
  std::vector<TransparencySet> transparency_;
  std::vector<std::string> popups_;
  int starved_ = 0;
};

}  // namespace gui::testing
