#include "keyboard/tests/e2e/walk.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include <map>

namespace wmtest {

namespace {

using keyboard::tests::KeyShowing;

// The settings file of the walk: the toolbar row (the label key, the Pref key), self-minimising as
// asked, a short countdown, the keys where asked.
std::string SettingsFile(const WalkSettings& s) {
  const char* on = "acceso";
  const char* off = "spento";
  const std::vector<std::string> lines = {
      "300", "diretta", "standard",
      s.keys_mid_screen ? "300" : "30",  // top
      s.keys_mid_screen ? "312" : "10",  // left
      "400", off, "70", on, off, off, "5", "5", off, "170", off, "none",
      s.self_minimising ? on : off, std::to_string(kCountdownTicks), "90", "64", off, "30", "10",
      "70", "10", on, off, "2000", off, "75", on, "600", "200"};
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The keys that typing a name or a number needs, found by what they show and by name: each
// group holds the keys that type the same (a digit on the main block and on the keypad), of which
// one is enough.
std::vector<std::vector<gui::RectControl*>> NeededKeys(keyboard::KeyboardWindow& k) {
  std::map<std::string, std::vector<gui::RectControl*>> by_caption;
  for (gui::Control* c : k.Elements("Tasto")) {
    auto* key = dynamic_cast<gui::BevelButton*>(c);
    if (!key || !key->Shown()) continue;
    const std::string caption = key->DisplayCaption();
    if (caption.size() == 1 && std::isalnum(static_cast<unsigned char>(caption[0])))
      by_caption[caption].push_back(key);
  }
  std::vector<std::vector<gui::RectControl*>> needed;
  for (auto& [caption, keys] : by_caption) needed.push_back(keys);
  for (const char* name : {"TastoSpazio", "TastoShift1", "TastoShift2", "TastoDel", "TastoRet"}) {
    auto& key = k.Get<gui::RectControl>(name);
    if (key.Shown()) needed.push_back({&key});
  }
  return needed;
}

QRect RectOf(const WmClient::Rect& r) {
  return QRect(r.x, r.y, r.width, r.height);
}

// Whether a frame of that size fits somewhere on the screen clear of `keys` (two rectangles that do
// not meet lie apart along one axis).
bool RoomBeside(const QSize& frame, const QRect& keys, const QRect& screen) {
  return (keys.top() - screen.top() >= frame.height() ||
          screen.bottom() - keys.bottom() >= frame.height()) ||
         (keys.left() - screen.left() >= frame.width() ||
          screen.right() - keys.right() >= frame.width());
}

}  // namespace

std::string WalkSettings::Describe() const {
  return "seed " + std::to_string(seed) + ", self-minimising " + (self_minimising ? "on" : "off") +
         ", keys " + (keys_mid_screen ? "mid-screen" : "at the top");
}

void KeyboardWalk::Begin(const WalkSettings& settings) {
  settings_ = settings;
  random_.seed(settings.seed);
  choices_.seed(settings.seed);
  failed_ = false;
  taken_.clear();
  script_.clear();
  minimised_by_user_.clear();
  minimised_.clear();
  StopKeyboard();
  StartKeyboard(SettingsFile(settings));
}

void KeyboardWalk::Walk(const WalkSettings& settings) {
  Begin(settings);
  if (HasFatalFailure()) return;
  steps_left_ = settings.steps;
  Steps([] { return true; });
}

void KeyboardWalk::Replay(const WalkSettings& settings, const std::vector<std::string>& steps) {
  Begin(settings);
  if (HasFatalFailure()) return;
  script_.assign(steps.begin(), steps.end());
  steps_left_ = static_cast<int>(steps.size());
  Steps([] { return true; });
}

void KeyboardWalk::Steps(const std::function<bool()>& inside) {
  while (steps_left_ > 0 && !failed_ && inside()) {
    const std::vector<Action> actions = Actions();
    if (!script_.empty()) {
      const std::string name = script_.front();
      script_.pop_front();
      auto it = std::find_if(actions.begin(), actions.end(),
                             [&](const Action& a) { return a.name == name; });
      if (it == actions.end()) return Fail("no step named \"" + name + "\"");
      if (!it->possible()) return Fail("the step \"" + name + "\" cannot be taken now");
      Take(*it);
      continue;
    }
    std::vector<const Action*> possible;
    for (const Action& a : actions) {
      if (a.possible()) possible.push_back(&a);
    }
    if (possible.empty()) return Fail("no step can be taken");
    std::uniform_int_distribution<size_t> pick(0, possible.size() - 1);
    Take(*possible[pick(random_)]);
  }
}

bool KeyboardWalk::Take(const Action& action) {
  --steps_left_;
  taken_.push_back(action.name);
  last_step_ = action.name;
  const bool failed_before = HasFailure();
  action.act();
  if (failed_) return true;
  // An expectation of the fixture's own (a click that never reached its window) failed.
  if (HasFailure() && !failed_before) {
    Fail("the step \"" + action.name + "\" failed as above");
    return true;
  }
  if (!Settle()) {
    Fail("the desktop did not settle" + Unsettled());
    return true;
  }
  Check();
  return true;
}

void KeyboardWalk::Fail(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  steps_left_ = 0;
  std::string shown;
  for (const Shown& s : ShownWindows())
    shown += "\n  " + s.name + ": " + Where(*s.window) +
             (MinimisedByUser(*s.window) ? ", minimised by the user" : "");
  ADD_FAILURE() << why << "\nthe windows the program shows:" << shown << "\n" << Report();
}

std::string KeyboardWalk::Report() const {
  std::ostringstream out;
  out << "walk: " << settings_.Describe() << "; steps taken:";
  for (size_t i = 0; i < taken_.size(); ++i) out << "\n  " << i + 1 << ". " << taken_[i];
  return out.str();
}

// ---- what the desktop shows

std::string KeyboardWalk::NameOf(gui::Window& w) {
  if (&w == &Finestra1()) return "the keys";
  if (dynamic_cast<keyboard::MiniWindow*>(&w)) return "the mini window";
  if (dynamic_cast<keyboard::OtherSizeDialog*>(&w)) return "Other size";
  if (dynamic_cast<keyboard::AboutWindow*>(&w)) return "About";
  if (dynamic_cast<keyboard::PreferencesWindow*>(&w)) return "Preferences";
  if (dynamic_cast<keyboard::LabelManagerWindow*>(&w)) return "the label manager";
  if (dynamic_cast<keyboard::GroupNameSheet*>(&w)) return "the group sheet";
  if (dynamic_cast<keyboard::WarningSheet*>(&w)) return "the warning sheet";
  return w.Title();
}

std::vector<KeyboardWalk::Shown> KeyboardWalk::ShownWindows() {
  std::vector<Shown> out;
  for (gui::Window* w : gui::Application::Current()->Windows()) {
    if (w->Visible() && !w->Closed() && desktop->ViewOf(*w)) out.push_back({NameOf(*w), w});
  }
  return out;
}

QWidget* KeyboardWalk::ToolkitDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if ((qobject_cast<QFileDialog*>(w) || qobject_cast<QMessageBox*>(w)) && w->isVisible())
      return w;
  }
  return nullptr;
}

// Minimised from its title bar by the user, and not shown by the program since: it may stay so.
// The window of the program that `w` is transient for (a sheet's window), or null.
gui::Window* KeyboardWalk::TransientParent(gui::Window& w) {
  const uint32_t parent = hand->TransientFor(Xid(w));
  if (parent == 0) return nullptr;
  for (gui::Window* other : gui::Application::Current()->Windows()) {
    if (other != &w && desktop->ViewOf(*other) && Xid(*other) == parent) return other;
  }
  return nullptr;
}

// openbox minimises a window with its sheets, and a sheet with the window it is attached to (and
// its other sheets); it brings them back together.
std::vector<gui::Window*> KeyboardWalk::MinimisedTogether(gui::Window& w) {
  gui::Window* top = &w;
  for (int depth = 0; depth < 8; ++depth) {
    gui::Window* parent = TransientParent(*top);
    if (!parent) break;
    top = parent;
  }
  std::vector<gui::Window*> together{top};
  for (size_t i = 0; i < together.size(); ++i) {
    for (gui::Window* other : gui::Application::Current()->Windows()) {
      if (other->Visible() && desktop->ViewOf(*other) && TransientParent(*other) == together[i] &&
          std::find(together.begin(), together.end(), other) == together.end())
        together.push_back(other);
    }
  }
  return together;
}

// openbox brings a window back from minimised with the transients of its group (the program's
// dialogs), but for a window that is such a transient itself or a sheet.
bool KeyboardWalk::BringsGroupBack(gui::Window& w) {
  return !hand->GroupTransient(Xid(w)) && !TransientParent(w);
}

void KeyboardWalk::GroupBack() {
  for (gui::Window* other : gui::Application::Current()->Windows()) {
    if (other->Visible() && desktop->ViewOf(*other) && hand->GroupTransient(Xid(*other)))
      minimised_by_user_.erase(other);
  }
}

bool KeyboardWalk::MinimisedByUser(gui::Window& w) {
  auto it = minimised_by_user_.find(&w);
  return it != minimised_by_user_.end() && it->second.seen.Is(w) && it->second.shows == w.Shows();
}

bool KeyboardWalk::Normal(gui::Window& w) {
  const WindowState s = Server(w);
  return Agrees(w) && !s.Has("_NET_WM_STATE_HIDDEN");
}

// Where the server, the program and the toolkit have a window.
std::string KeyboardWalk::Where(gui::Window& w) {
  const QWindow* handle = View(w).windowHandle();
  return Describe(Server(w)) + ", the program has it " + std::to_string(w.Width()) + "x" +
         std::to_string(w.Height()) + " at " + std::to_string(w.Left()) + "," +
         std::to_string(w.Top()) + ", the toolkit at " + std::to_string(View(w).geometry().x()) +
         "," + std::to_string(View(w).geometry().y()) +
         (handle && handle->isExposed() ? "" : ", not exposed");
}

// On the screen where the toolkit has it, and there where the program has it: a place the program
// changed waits for the next turn of its loop to be asked of the window manager.
bool KeyboardWalk::Placed(gui::Window& w) {
  return Agrees(w) && View(w).geometry().topLeft() == QPoint(w.Left(), w.Top());
}

// The desktop has settled: the window manager has done all that was asked of it, and every window
// the program shows is where the program has it (or minimised by the user).
std::string KeyboardWalk::Unsettled() {
  std::string out;
  for (const Shown& s : ShownWindows()) {
    if (MinimisedByUser(*s.window) || Placed(*s.window)) continue;
    out += "; " + s.name + " is " + Where(*s.window);
  }
  for (gui::Window* w : gui::Application::Current()->Windows()) {
    if (!w->Visible() && desktop->ViewOf(*w) && Server(*w).viewable)
      out += "; " + NameOf(*w) + " is hidden but mapped";
  }
  if (QWidget* dialog = ToolkitDialog(); dialog && !UpForBoth(*dialog))
    out += "; the toolkit's dialog is not up";
  return out;
}

bool KeyboardWalk::Settle() {
  auto settled = [&] {
    for (const Shown& s : ShownWindows()) {
      if (!MinimisedByUser(*s.window) && !Placed(*s.window)) return false;
    }
    for (gui::Window* w : gui::Application::Current()->Windows()) {
      if (!w->Visible() && desktop->ViewOf(*w) && Server(*w).viewable) return false;
    }
    QWidget* dialog = ToolkitDialog();
    return !dialog || UpForBoth(*dialog);
  };
  // What the program asks last (a size for its minimised keys, say) reaches the window manager
  // before the round trip that waits for it to be handled.
  if (!WaitFor(settled) || (Step(), !hand->RoundTrip()) || (Step(), !WaitFor(settled)))
    return false;
  // What came back with a window the user or the program brought back is on the screen again as
  // the program has it, not the user's minimised window any more: waited for too.
  return !NoteWhatCameBack() || WaitFor(settled);
}

// What covers the keys a name or a number needs (the whole of the mini window): a window of the
// program in front of them that the screen had room for beside them. Empty when nothing does.
std::string KeyboardWalk::Covering(gui::Window& keys_or_mini) {
  const uint32_t id = Xid(keys_or_mini);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect keys_frame = RectOf(hand->Frame(id));
  // Room is looked for beside whatever of the keys and the mini window shows (both, at the start
  // with self-minimising on).
  QRect all_keys;
  for (const Shown& s : ShownWindows()) {
    if (s.window->OwnWindowsInFront()) all_keys |= RectOf(hand->Frame(Xid(*s.window)));
  }
  std::vector<std::vector<QRect>> needed;
  if (&keys_or_mini == &Finestra1()) {
    const WindowState s = Server(keys_or_mini);
    for (const auto& keys : NeededKeys(Finestra1())) {
      needed.emplace_back();
      for (gui::RectControl* c : keys)
        needed.back().push_back(QRect(s.x + c->Left(), s.y + c->Top(), c->Width(), c->Height()));
    }
  } else {
    needed.push_back({keys_frame});
  }
  std::vector<std::pair<std::string, uint32_t>> others;
  for (const Shown& s : ShownWindows()) {
    if (!s.window->OwnWindowsInFront()) others.push_back({s.name, Xid(*s.window)});
  }
  if (QWidget* dialog = ToolkitDialog())
    others.push_back({"the toolkit's dialog", static_cast<uint32_t>(dialog->winId())});
  for (const auto& [name, other] : others) {
    if (!Above(other, id) || !hand->State(other).viewable) continue;
    const QRect frame = RectOf(hand->Frame(other));
    const bool covers = std::any_of(needed.begin(), needed.end(), [&](const auto& keys) {
      return std::all_of(keys.begin(), keys.end(), [&](const QRect& k) { return frame.intersects(k); });
    });
    if (covers && RoomBeside(frame.size(), all_keys, screen))
      return name + " (" + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
             " at " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + ")";
  }
  return {};
}

// A window back from minimised (the user's doing or the program's) brings its group's with it.
bool KeyboardWalk::NoteWhatCameBack() {
  const size_t marked = minimised_by_user_.size();
  std::map<gui::Window*, WasMinimised> minimised_now;
  for (const Shown& s : ShownWindows()) {
    if (Server(*s.window).Has("_NET_WM_STATE_HIDDEN")) {
      minimised_now[s.window] = {{&View(*s.window)}, BringsGroupBack(*s.window)};
    } else if (auto it = minimised_.find(s.window);
               it != minimised_.end() && it->second.seen.Is(*s.window)) {
      for (gui::Window* w : MinimisedTogether(*s.window)) {
        if (w != s.window) minimised_by_user_.erase(w);  // its own mark is judged by Check
      }
      if (it->second.brings_group_back) GroupBack();
    }
  }
  minimised_ = std::move(minimised_now);
  return minimised_by_user_.size() != marked;
}

void KeyboardWalk::Check() {
  auto& k = Finestra1();
  gui::Window* mini = gui::Existing<keyboard::MiniWindow>();
  // Every window the program shows is on the screen where the program has it, unless the user
  // minimised it since the program last showed it; a window whose loop holds the program never is.
  for (const Shown& s : ShownWindows()) {
    if (MinimisedByUser(*s.window) && !s.window->IsModal()) {
      // Minimised it stays, until the user or the program brings it back (the keys may come back
      // with a command that changes them: the window manager brings back a minimised window that
      // takes a new size).
      if (!s.window->OwnWindowsInFront() && !Server(*s.window).Has("_NET_WM_STATE_HIDDEN"))
        return Fail("after \"" + last_step_ + "\": " + s.name +
                    ", minimised by the user, came back by itself: " + Describe(Server(*s.window)));
      continue;
    }
    if (!Normal(*s.window))
      return Fail("after \"" + last_step_ + "\": " + s.name +
                  " is not on the screen as shown: " + Where(*s.window));
  }
  if (QWidget* dialog = ToolkitDialog()) {
    const WindowState s = hand->State(static_cast<uint32_t>(dialog->winId()));
    if (!s.viewable || s.Has("_NET_WM_STATE_HIDDEN"))
      return Fail("after \"" + last_step_ + "\": the toolkit's dialog waits out of reach: " +
                  Describe(s));
  }
  // The keys or the mini window in view and in reach, but where the program hides both (About, the
  // Open and Save as dialogs) or the user minimised the keys.
  const bool keys_up = k.Visible() && !MinimisedByUser(k);
  const bool mini_up = mini && mini->Visible();
  if (!keys_up && !mini_up) {
    const bool hidden_by_the_program =
        !k.Visible() && (gui::Existing<keyboard::AboutWindow>() || ToolkitDialog());
    if (!hidden_by_the_program && !MinimisedByUser(k))
      return Fail("after \"" + last_step_ + "\": neither the keys nor the mini window is up");
    return;
  }
  for (gui::Window* w : {static_cast<gui::Window*>(&k), mini}) {
    if (!w || !w->Visible() || MinimisedByUser(*w)) continue;
    const std::string covering = Covering(*w);
    if (!covering.empty())
      return Fail("after \"" + last_step_ + "\": " + covering + " covers " + NameOf(*w));
  }
}

}  // namespace wmtest
