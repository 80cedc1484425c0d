/*
 * Plays the user for an application without a screen: it moves the mouse, presses keys, chooses
 * menus and answers dialogs, and records what the program asked for. Answers and steps are queued
 * beforehand and used first in, first out. An action clears the list of windows it has shown,
 * runs, and then gives queued steps to the windows that appeared meanwhile. Attach must come
 * before mouse, menu or shortcut actions, which use the application without testing for it.
 */
#include "gui/testing/headless_driver.h"

#include <algorithm>

#include "gui/bevel_button.h"

namespace gui::testing {

HeadlessDriver::HeadlessDriver() = default;
HeadlessDriver::~HeadlessDriver() = default;

void HeadlessDriver::Attach(Application& app) {
  app_ = &app;
  app.SetSoundOutput(this);
  // The hook captures the driver itself, so the driver must live as long as the application may
  // call it.
  app.SetTransparencyHook([this](Window& w, int level) {
    transparency_.push_back({&w, level});
    return true;
  });
}

void HeadlessDriver::MoveTo(int x, int y) {
  app_->Mouse().MoveTo(x, y);
}
void HeadlessDriver::MoveTo(Window& w, int x, int y) {
  MoveTo(w.Left() + x, w.Top() + y);
}

void HeadlessDriver::Hover(RectControl& c) {
  Window& w = *c.Owner();
  // Control positions are relative to the window, which MoveTo then adds: a control at left 10
  // with width 81 is aimed at 50 inside the window.
  MoveTo(w, c.Left() + c.Width() / 2, c.Top() + c.Height() / 2);
}

void HeadlessDriver::Press() {
  // Press opens the action and Release closes it, so windows shown by either half, or in between,
  // belong to the same click.
  BeginAction();
  app_->Mouse().Press();
}
void HeadlessDriver::Release() {
  app_->Mouse().Release();
  RunShownSteps();
}

void HeadlessDriver::PressAt(Window& w, int x, int y) {
  MoveTo(w, x, y);
  Press();
}

void HeadlessDriver::ReleaseAt(Window& w, int x, int y) {
  MoveTo(w, x, y);
  Release();
}

void HeadlessDriver::Click(RectControl& c) {
  Hover(c);
  Press();
  Release();
}

void HeadlessDriver::ClickAt(Window& w, int x, int y) {
  MoveTo(w, x, y);
  Press();
  Release();
}

void HeadlessDriver::MoveAway() {
  // Far outside every screen.
  MoveTo(-100000, -100000);
}

void HeadlessDriver::Scroll(ListBox& list, int rows) {
  Hover(list);
  list.SetScrollPosition(list.ScrollPosition() + rows);
}

std::pair<int, int> HeadlessDriver::ResizeByUser(Window& w, int width, int height) {
  return w.UserResize(width, height);
}

std::pair<int, int> HeadlessDriver::DragResize(Window& w,
                                               const std::vector<std::pair<int, int>>& sizes) {
  Application::Dispatch running;
  for (auto [width, height] : sizes) w.UserResizeStep(width, height);
  w.UserResizeEnd();
  return {w.Width(), w.Height()};
}

void HeadlessDriver::MoveByUser(Window& w, int left, int top) {
  w.UserMove(left, top);
}

bool HeadlessDriver::ChooseMenu(const std::string& name, int index) {
  BeginAction();
  bool chosen = app_->Choose(name, index);
  RunShownSteps();
  return chosen;
}

bool HeadlessDriver::Shortcut(const std::string& shortcut) {
  BeginAction();
  bool chosen = app_->Shortcut(shortcut);
  RunShownSteps();
  return chosen;
}

bool HeadlessDriver::Key(Window& window, gui::Key key) {
  BeginAction();
  bool taken = window.KeyPress(key);
  RunShownSteps();
  return taken;
}

void HeadlessDriver::WhenShown(std::function<void(Window&)> step) {
  shown_steps_.push_back(std::move(step));
}

void HeadlessDriver::WindowChanged(Window& window) {
  auto it = std::find(visible_.begin(), visible_.end(), &window);
  // `visible_` tells a window that has just appeared from one that merely changed while showing.
  // Only the former counts as shown in this action.
  if (window.Visible() && it == visible_.end()) {
    visible_.push_back(&window);
    // A window shown twice in one action moves to the end instead of being listed twice, so the
    // last entry is the latest to appear.
    std::erase(shown_in_action_, &window);
    shown_in_action_.push_back(&window);
  } else if (!window.Visible() && it != visible_.end()) {
    visible_.erase(it);
  }
}

void HeadlessDriver::WindowClosed(Window& window) {
  // Both lists hold plain pointers, so a closed window has to leave both.
  std::erase(visible_, &window);
  std::erase(shown_in_action_, &window);
}

void HeadlessDriver::BeginAction() {
  // The actions of a step belong to the action the step follows.
  if (!running_steps_) shown_in_action_.clear();
}

void HeadlessDriver::RunShownSteps() {
  // A step that clicks or types comes back here. Returning leaves the remaining steps to the loop
  // already running.
  if (running_steps_) return;
  running_steps_ = true;
  // A window stays listed after its step and takes the next one too, unless a newer window
  // appeared: if a step on A opens B, B gets the next step, and A is used again once B is closed.
  // Steps left over wait for a later action.
  while (!shown_in_action_.empty() && !shown_steps_.empty()) {
    Window* w = shown_in_action_.back();
    // Gone again, or a modal window, whose steps run in its loop.
    if (!w->Visible() || w->Closed() || w->IsModal()) {
      shown_in_action_.pop_back();
      continue;
    }
    // Taken off the queue before it runs, since the step may itself queue further steps.
    auto step = std::move(shown_steps_.front());
    shown_steps_.pop_front();
    step(*w);
  }
  running_steps_ = false;
}

void HeadlessDriver::AnswerOpenDialog(std::optional<std::string> path) {
  open_answers_.push_back(std::move(path));
}
void HeadlessDriver::AnswerSaveDialog(std::optional<std::string> path) {
  save_answers_.push_back(std::move(path));
}
void HeadlessDriver::AnswerPopUp(int row) {
  popup_answers_.push_back(row);
}
void HeadlessDriver::WhenModal(std::function<void(Window&)> step) {
  modal_steps_.push_back(std::move(step));
}

int HeadlessDriver::PopUp(BevelButton& button) {
  popups_.push_back(button.Name());
  // With no answer queued the result is -1, yet the pop-up has been recorded.
  if (popup_answers_.empty()) return -1;
  int row = popup_answers_.front();
  popup_answers_.pop_front();
  return row;
}

std::optional<std::string> HeadlessDriver::OpenDialog(const std::string& file_type) {
  dialogs_.push_back({false, file_type, ""});
  // An empty queue and a queued empty answer look the same to the program: no file chosen.
  if (open_answers_.empty()) return std::nullopt;
  auto a = open_answers_.front();
  open_answers_.pop_front();
  return a;
}

std::optional<std::string> HeadlessDriver::SaveDialog(const std::string& file_type,
                                                      const std::string& default_name) {
  dialogs_.push_back({true, file_type, default_name});
  if (save_answers_.empty()) return std::nullopt;
  auto a = save_answers_.front();
  save_answers_.pop_front();
  return a;
}

bool HeadlessDriver::ModalIdle(Window& modal) {
  // Each call uses up one step. With none left it returns false and counts the case in `starved_`.
  if (modal_steps_.empty()) {
    ++starved_;
    return false;
  }
  auto step = std::move(modal_steps_.front());
  modal_steps_.pop_front();
  step(modal);
  return true;
}

bool HeadlessDriver::Play(const std::string& path, int volume) {
  sounds_.push_back({path, volume});
  // The request is recorded even when `sound_works` makes it report failure.
  return sound_works;
}

}  // namespace gui::testing
