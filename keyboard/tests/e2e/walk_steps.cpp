// The walk's steps: what a user does with the pen, the title bars and the program's own controls.
#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "keyboard/tests/e2e/walk.h"

namespace wmtest {

namespace {

using keyboard::tests::KeyShowing;

// Counts the presses a window's widget gets.
class PressCount : public QObject {
 public:
  // Starts at zero and only grows; the right-click step polls it to tell a press that reached the
  // window from one that went elsewhere.
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // Any mouse button counts, the right one included. Returning false passes the event on, so the
    // window still reacts to the press as it would without the filter.
    if (e->type() == QEvent::MouseButtonPress) ++count;
    return false;
  }
};

// Drops the ampersands that mark keyboard mnemonics, so a label "&Cancel" compares equal to
// "Cancel". It works on a copy because QString::remove changes the string it is called on. A
// doubled ampersand, which Qt shows as one, goes entirely.
QString Plain(const QString& text) {
  return QString(text).remove('&');
}

// Looks only at the menu's own rows, not inside submenus, and returns the first whose text without
// mnemonics is exactly `text`, case included; null when there is none. ChooseFromMenu goes down
// one level per call.
QAction* ActionNamed(QMenu& menu, const std::string& text) {
  for (QAction* a : menu.actions()) {
    if (Plain(a->text()).toStdString() == text) return a;
  }
  return nullptr;
}

// The windows the title-bar steps name, by the accessors that never create one.
std::vector<std::pair<std::string, std::function<gui::Window*()>>> TitledWindows() {
  // Each window is looked up anew on every call, because it may close and another take its place
  // between steps; a null result means there is none now. The names become part of the step names,
  // which a replay matches exactly, and Actions compares some of them, so renaming one changes
  // both.
  return {
      {"the keys", [] { return static_cast<gui::Window*>(&keyboard::Finestra1()); }},
      {"the mini window", [] { return gui::Existing<keyboard::MiniWindow>(); }},
      {"Other size", [] { return gui::Existing<keyboard::OtherSizeDialog>(); }},
      {"About", [] { return gui::Existing<keyboard::AboutWindow>(); }},
      {"Preferences", [] { return gui::Existing<keyboard::PreferencesWindow>(); }},
      {"the label manager", [] { return gui::Existing<keyboard::LabelManagerWindow>(); }},
      {"the group sheet", [] { return gui::Existing<keyboard::GroupNameSheet>(); }},
      {"the warning sheet", [] { return gui::Existing<keyboard::WarningSheet>(); }},
  };
}

}  // namespace

// A menu opens where the pen right-clicks the keys or the mini window, while no loop or sheet
// keeps the input from them.
bool KeyboardWalk::MenuReachable() {
  auto& k = Finestra1();
  gui::Window* mini = gui::Existing<keyboard::MiniWindow>();
  // The null test comes first because there may be no mini window, and the questions to the server
  // come only for a window the program holds visible. The modal loop is tested apart from this,
  // since it rules out both windows at once.
  auto reachable = [&](gui::Window* w) {
    return w && w->Visible() && !MinimisedByUser(*w) && Normal(*w) &&
           gui::Application::Current()->TakesInput(*w);
  };
  return !gui::Application::Current()->InModalLoop() && (reachable(&k) || reachable(mini));
}

// Moves the pen to a point where the server shows this window, then waits for the window itself to
// report the pointer inside. It adds its note to the last entry of `taken_`, so it may run only
// within a step, after Take has recorded the name. A replay is given step names without such
// notes, as they are matched against the names in Actions.
bool KeyboardWalk::PenOn(gui::Window& w) {
  // A point of the window the pen finds (a window the screen had no room for beside the keys
  // may cover part of them): along its top edge, or across its middle.
  const WindowState s = Server(w);
  auto in_sight = [&]() -> QPoint {
    for (int y : {s.y + 3, s.y + s.height / 2}) {
      // The middle first, then points further out. For a window at x 100 and 400 wide the tries
      // are x 300, 200, 400, 150 and 450, first 3 pixels below its top and then at half its
      // height.
      for (int eighth : {4, 2, 6, 1, 7}) {
        const QPoint p(s.x + s.width * eighth / 8, y);
        // The window manager puts a window inside a frame of its own, so the outermost windows are
        // compared, not the window's own id with what lies at the point.
        if (hand->TopLevelAt(p.x(), p.y()) == hand->TopLevelOf(Xid(w))) return p;
      }
    }
    // With no try in sight the pen goes to the top middle all the same, and the wait below decides
    // whether the window got it.
    return QPoint(s.x + s.width / 2, s.y + 3);
  };
  const QPoint at = in_sight();
  clicker->Move(at.x(), at.y());
  // The wait also ends when the window hides, so visibility is asked once more: only a window
  // still showing counts as reached. A wait that runs out is noted the same way as a window that
  // hid.
  if (WaitFor([&] { return w.Mouse().Inside() || !w.Visible(); }, 5) && w.Visible()) return true;
  taken_.back() += " (" + NameOf(w) + " went first)";
  return false;
}

// Which window of the program's (if any) is shown at a point of the screen.
std::string KeyboardWalk::OursAt(int x, int y) {
  // The answer starts with a space and stands in brackets, to be appended straight after a window
  // number in a failure message; it is empty when the point belongs to none of the program's
  // windows.
  const uint32_t top = hand->TopLevelAt(x, y);
  for (const Shown& s : ShownWindows()) {
    if (hand->TopLevelOf(Xid(*s.window)) == top) return " (" + s.name + ")";
  }
  if (QWidget* dialog = ToolkitDialog();
      dialog && hand->TopLevelOf(static_cast<uint32_t>(dialog->winId())) == top)
    return " (the toolkit's dialog)";
  return "";
}

// Takes the control's centre from the server's position of the window plus the control's place in
// it: a window at x 300 with a control at left 40, 30 wide, is probed at x 355. A window with no
// view, or not mapped, is out of sight without asking what lies there.
bool KeyboardWalk::InSight(const gui::RectControl& c) {
  gui::Window& w = *c.Owner();
  if (!w.Visible() || !desktop->ViewOf(w)) return false;
  const WindowState s = Server(w);
  if (!s.viewable) return false;
  return hand->TopLevelAt(s.x + c.Left() + c.Width() / 2, s.y + c.Top() + c.Height() / 2) ==
         hand->TopLevelOf(Xid(w));
}

// Opens the menu with a right-click and walks down `path`: an entry with a submenu is hovered, one
// without is clicked. For {"File", "Save as..."} it hovers the first and clicks the second. It
// returns right after the click, so the caller must wait for the menu to close or for the loop
// that the command opens.
void KeyboardWalk::ChooseFromMenu(const std::vector<std::string>& path) {
  auto& k = Finestra1();
  gui::Window* w = &k;
  // The order matters: PenOn moves the pen, and is tried only on keys that are up. It can still
  // fail if the keys hide while the pen is on its way, which leads to the mini window like the
  // other two cases.
  if (!k.Visible() || MinimisedByUser(k) || !PenOn(k)) {
    // The keys went into the mini window (or are minimised): the pen goes there once it shows.
    w = gui::Existing<keyboard::MiniWindow>();
    if (!Settle()) return Fail("the desktop did not settle" + Unsettled());
  }
  // This also catches a null `w`, when no mini window exists, before anything is read from it.
  if (!w || !w->Visible() || !Normal(*w))
    return Fail("neither the keys nor the mini window is there to click");
  const WindowState s = Server(*w);
  const QPoint click(s.x + w->Width() / 2, s.y + w->Height() / 2);
  clicker->RightClick(click.x(), click.y());
  QMenu* menu = nullptr;
  // The predicate stores the menu it finds, so when the wait succeeds `menu` is the one just seen
  // open and is not null.
  if (!WaitFor([&] { return (menu = desktop->MenuBarPopUp()) && menu->isVisible(); }))
    return Fail("no menu opened at a right-click on " + NameOf(*w) + " at " +
                std::to_string(click.x()) + "," + std::to_string(click.y()) + " (" +
                Describe(s) + "), where window " +
                std::to_string(hand->TopLevelAt(click.x(), click.y())) + " is shown; " +
                NameOf(*w) + " is in window " + std::to_string(hand->TopLevelOf(Xid(*w))) +
                " framed at " + std::to_string(hand->Frame(Xid(*w)).x) + "," +
                std::to_string(hand->Frame(Xid(*w)).y) + " now " + Describe(Server(*w)) +
                (gui::Application::Current()->TakesInput(*w) ? "" : ", which takes no input"));
  // `menu` is always the menu that holds the next text: it moves to the submenu once that is
  // visible, so each text is looked up one level deeper.
  for (const std::string& text : path) {
    QAction* action = ActionNamed(*menu, text);
    if (!action) return Fail("the menu has no \"" + text + "\"");
    const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
    // A disabled command does not fail the walk: the step counts as taken, with a note, and the
    // rest of the path is dropped. The menu must be gone before returning, since an open one would
    // take the clicks of later steps.
    if (!action->isEnabled()) {
      // What a user does with a command not offered now: closes the menu.
      taken_.back() += " (not enabled)";
      const QPoint away = Away();
      clicker->Click(away.x(), away.y());
      if (!WaitFor([&] { return !desktop->MenuOpen(); })) Fail("the menu stays open");
      return;
    }
    if (QMenu* sub = action->menu()) {
      // Two moves within the item: a menu takes no hover from the pointer's first move near where it
      // popped up (the item at the pointer is not meant yet).
      clicker->Move(at.x() - 3, at.y());
      Step();
      clicker->Move(at.x(), at.y());
      if (!WaitFor([&] { return sub->isVisible(); }))
        return Fail("\"" + text + "\" did not open; hovered at " + std::to_string(at.x()) + "," +
                    std::to_string(at.y()) + ", the menu " +
                    (menu->isVisible() ? "up" : "gone") + " at " +
                    std::to_string(menu->geometry().x()) + "," +
                    std::to_string(menu->geometry().y()) + ", its active item " +
                    (menu->activeAction() ? Plain(menu->activeAction()->text()).toStdString()
                                          : std::string("none")));
      menu = sub;
    } else {
      clicker->Click(at.x(), at.y());
    }
  }
}

// A row of the pop-up menu that a click on a bevel button (the label key) opens: clicked once the
// menu's own loop runs it.
void KeyboardWalk::ChooseFromPopUp(const std::string& row) {
  // The menu runs an event loop of its own, in which code after the click on the key would have to
  // wait. A timer still fires inside that loop, so it is started before the click and does the
  // choosing from there.
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [this, &watch, row] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    // Stopped before the row is clicked, so that no later tick clicks a second time while the menu
    // is closing.
    watch.stop();
    QAction* action = ActionNamed(*menu, row);
    if (!action) {
      // Closed before failing, because the menu's loop would otherwise go on running and hold up
      // the report.
      menu->close();
      return Fail("the pop-up menu has no \"" + row + "\"");
    }
    const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
    clicker->Click(at.x(), at.y());
  });
  watch.start();
  auto& key = Finestra1().Get<gui::RectControl>("TastoLabel");
  const WindowState s = Server(Finestra1());
  clicker->Click(s.x + key.Left() + key.Width() / 2, s.y + key.Top() + key.Height() / 2);
  // Both conditions are needed: just after the click no menu is up yet, and the absence of one
  // alone would end the wait at once. The stopped timer shows that the menu was seen.
  if (!WaitFor([&] { return !watch.isActive() && !QApplication::activePopupWidget(); }))
    Fail("the label key's menu did not come and go");
  watch.stop();
}

// A point of the screen over no window of the program's.
QPoint KeyboardWalk::Away() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Frames are collected, title bars and borders included, so that a point outside them cannot
  // land on a window's decoration.
  std::vector<QRect> ours;
  for (const Shown& s : ShownWindows()) {
    const WmClient::Rect r = hand->Frame(Xid(*s.window));
    ours.push_back(QRect(r.x, r.y, r.width, r.height));
  }
  if (QWidget* dialog = ToolkitDialog()) {
    const WmClient::Rect r = hand->Frame(static_cast<uint32_t>(dialog->winId()));
    ours.push_back(QRect(r.x, r.y, r.width, r.height));
  }
  // Tried in this order, each 5 pixels in from the screen's edge. On a screen 1000 wide starting
  // at 0, right() is 999, so the first try has x 994.
  for (const QPoint p : {QPoint(screen.right() - 5, screen.bottom() - 5),
                         QPoint(5, screen.bottom() - 5), QPoint(screen.right() - 5, 5),
                         QPoint(screen.center().x(), screen.bottom() - 5), QPoint(5, 5),
                         QPoint(screen.right() - 5, screen.center().y())}) {
    if (std::none_of(ours.begin(), ours.end(), [&](const QRect& r) { return r.contains(p); }))
      return p;
  }
  // Used when each of the six points lies in some window's frame; the very corner is then taken
  // without a test, so callers cannot rely on it being clear.
  return QPoint(screen.right(), screen.bottom());
}

// A letter clicked on the keys types into the window that has the keyboard focus: a field of the
// program's (or of the toolkit's dialog) that takes typing, or the other application. The letter
// is one the pen finds uncovered (a window the screen had no room for beside the keys may cover
// some).
void KeyboardWalk::TypeAKey() {
  auto& k = Finestra1();
  // Asked afresh several times below, because the answer changes as windows move or the keys hide.
  // KeyShowing records a test failure for a letter that no key shows, so the letters tried must be
  // on show in lower case.
  auto letter_in_reach = [&]() -> gui::RectControl* {
    if (!k.Visible() || MinimisedByUser(k) || !Normal(k)) return nullptr;
    for (const char* letter : {"q", "w", "e", "r", "t", "a", "s", "d", "z", "x", "p", "l", "m"}) {
      gui::RectControl& key = KeyShowing(letter);
      if (InSight(key)) return &key;
    }
    return nullptr;
  };
  if (!letter_in_reach() || !PenOn(k)) {
    // The keys are hidden, minimised or covered, or went while the pen was coming. Once the
    // desktop has settled, a click on the mini window is expected to bring them back with a letter
    // in sight.
    if (!Settle()) return Fail("the desktop did not settle" + Unsettled());
    gui::Window& mini = *gui::Existing<keyboard::MiniWindow>();
    ClickOn(mini.Get<gui::RectControl>("StaticText1"));
    if (!WaitFor([&] { return letter_in_reach() != nullptr; })) {
      const auto& q = KeyShowing("q");
      const WindowState s = Server(k);
      const int x = s.x + q.Left() + q.Width() / 2, y = s.y + q.Top() + q.Height() / 2;
      return Fail("a click on the mini window did not bring the keys where the pen finds a "
                  "letter: the keys are " + Describe(s) + (k.Visible() ? "" : ", hidden") +
                  "; over the q is window " + std::to_string(hand->TopLevelAt(x, y)) +
                  OursAt(x, y) + ", the keys are in " + std::to_string(hand->TopLevelOf(Xid(k))));
    }
    // The keys went once more before the pen arrived. PenOn has noted it, and the step ends
    // without a failure.
    if (!PenOn(k)) return;
  }
  // The keys may change while the pen comes (a window comes over them, the window manager takes
  // them on again): no letter is clicked then.
  gui::RectControl* in_reach = letter_in_reach();
  if (!in_reach) {
    taken_.back() += " (the keys went first)";
    return;
  }
  gui::RectControl& key = *in_reach;
  const std::string letter = static_cast<gui::BevelButton&>(key).DisplayCaption();
  // The focus is read before the click, because the letter must reach the window that had it then.
  // A click on the keys is not meant to take the focus itself.
  const uint32_t focus = clicker->Focus();
  QWidget* field = QApplication::focusWidget();
  // Gives the text of the two kinds of field the step can judge, and an empty string for any other
  // widget or for null.
  auto text_of = [](QWidget* w) -> std::string {
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text().toStdString();
    if (auto* box = qobject_cast<QTextEdit*>(w)) return box->toPlainText().toStdString();
    return {};
  };
  // A field that takes typing: a line or text box not read-only, in the window with the focus,
  // which takes the user's input now (not one a dialog holds the input from).
  auto* line = qobject_cast<QLineEdit*>(field);
  auto* box = qobject_cast<QTextEdit*>(field);
  auto* view = field ? dynamic_cast<gui::qt::WindowView*>(field->window()) : nullptr;
  // The field must be in the very window the server gives the focus to, as the toolkit's idea of
  // the focus alone does not show where keys go. A toolkit dialog has no `view`, so the question
  // about input is skipped for it; a view whose model is gone does not qualify.
  const bool into_field = ((line && !line->isReadOnly()) || (box && !box->isReadOnly())) &&
                          static_cast<uint32_t>(field->window()->winId()) == focus &&
                          (!view || (view->Model() &&
                                     gui::Application::Current()->TakesInput(*view->Model())));
  const std::string before = into_field ? text_of(field) : "";
  // Events left from earlier steps are dropped, so that `got` holds only what this click sends.
  receiver->take_all();
  // Two events are expected when the other application has the focus, none otherwise. If neither
  // it nor a field that takes typing has the focus, the key is clicked and nothing more is checked
  // here.
  const qttest::Events got = Click(key, focus == receiver->window() ? 2 : 0);
  if (focus == receiver->window()) {
    std::string typed;
    for (const std::string& e : got) {
      if (e.rfind("down ", 0) == 0) typed += receiver->typed(e);
    }
    // The text of the "down" events must be exactly the letter, and there must be two events in
    // all. A letter sent twice gives "qq" and fails, as does an extra event that types nothing.
    if (typed != letter || got.size() != 2) {
      std::string seen;
      for (const std::string& e : got) seen += " " + e;
      auto* app = gui::Application::Current();
      Fail("the " + letter + " clicked on the keys did not reach the other application, which has "
           "the focus; it had:" + seen + "; the keys are " + Describe(Server(k)) +
           (app->InModalLoop() ? ", a modal loop runs" : "") +
           (app->TakesInput(k, &key) ? "" : ", the key takes no input") +
           "; the focus is now on window " + std::to_string(clicker->Focus()));
    }
  } else if (into_field) {
    // The field may be destroyed while the program handles the key; that ends the wait and passes.
    // When the wait fails the field therefore still exists, and the message can read from it.
    QPointer<QWidget> still = field;
    if (!WaitFor([&] { return !still || text_of(still) != before; })) {
      const WindowState s = hand->State(focus);
      Fail("the " + letter + " clicked on the keys did not reach the field that has the focus (" +
           field->metaObject()->className() + " \"" + before + "\", in window " +
           std::to_string(focus) + OursAt(s.x + 1, s.y + 1) + ", " + Describe(s) +
           "); the focus is now on window " + std::to_string(clicker->Focus()));
    }
  }
}

// The call in `act` may not return until the loop it opens has ended, so everything meant to
// happen inside is done from a timer set up beforehand. The timer's handler checks the opening
// step, runs further steps from the same `steps_left_`, then closes the loop if need be. One of
// those steps may call this again, so loops nest, and each level waits for its own to end.
void KeyboardWalk::IntoLoop(const std::string& what, const std::function<bool()>& up, bool toolkit,
                            const std::function<void()>& act,
                            const std::function<void()>& close) {
  bool entered = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!up()) return;
    // Stopped before the nested steps, which process events themselves: a running timer would
    // start this handler again inside itself.
    watch.stop();
    entered = true;
    // Once inside a toolkit dialog the flag stays true for loops opened within it, even those with
    // `toolkit` false. The earlier value is put back at the end, not false, so that an inner
    // loop's end does not clear the flag for the outer one.
    const bool was_inside = std::exchange(inside_dialog_, inside_dialog_ || toolkit);
    // The step that opened the loop, checked inside it.
    if (!Settle()) {
      Fail("the desktop did not settle with " + what + " up");
    } else {
      Check();
    }
    // After a failed settle or check this returns at once, because Steps stops on `failed_`; the
    // closing below still runs, so the loop does not keep the test from ending.
    Steps(up);
    // Reached with the loop still up when the steps ran out or the walk failed. If a step such as
    // Cancel has ended it already, there is nothing to close.
    if (up()) {
      close();
      if (!WaitFor(
              [&] {
                return !up();
              },
              5))
        Fail(what + " could not be closed");
    }
    inside_dialog_ = was_inside;
  });
  watch.start();
  act();
  // Waiting for `!up()` alone would succeed before the loop had even started, hence `entered`. It
  // also picks the message: true means the loop came and stayed, false that it never came.
  if (!WaitFor([&] { return entered && !up(); }) && !failed_)
    Fail(entered ? what + " never ended"
                 : what + " never came; a menu is " + (desktop->MenuOpen() ? "open" : "not open") +
                       (gui::Application::Current()->InModalLoop() ? ", a modal loop runs" : ""));
}

// Builds the list anew for each step. The draw picks by position among the possible entries, so
// adding, removing or reordering entries changes the walk a seed gives, while a replay goes by
// name and is not affected by order. The functions outlive the loops and locals here, so they copy
// what they use, apart from the keys' window, which they hold by reference.
std::vector<KeyboardWalk::Action> KeyboardWalk::Actions() {
  std::vector<Action> out;
  auto& k = Finestra1();
  // A minimised window is unmapped, so it fails this though the program holds it visible. Steps
  // built on it are thus offered only for windows on the screen.
  auto mapped = [this](gui::Window* w) {
    return w && w->Visible() && desktop->ViewOf(*w) && Server(*w).viewable;
  };

  // ---- the title bars (openbox's buttons, its window list) and dragging
  for (const auto& [name, find] : TitledWindows()) {
    out.push_back({"minimise " + name, [=] { return mapped(find()); },
                   [=, this] {
                     gui::Window& w = *find();
                     // Collected before minimising, with the topmost window first: for a sheet
                     // that is the window it is attached to, and whether the minimising lasts is
                     // decided by that window.
                     const std::vector<gui::Window*> together = MinimisedTogether(w);
                     gui::Window& top = *together.front();
                     // Only a window with a minimise button whose loop does not hold the program
                     // may stay minimised. For others no mark is made, so the check after the step
                     // demands that they are back on the screen.
                     const bool stays = top.MinimizeButton() && !top.IsModal();
                     std::vector<int> shows;
                     // Counted before the request. If the program shows a window again meanwhile,
                     // its count no longer equals the stored one, say 3 against 2, and
                     // MinimisedByUser no longer accepts the mark.
                     for (gui::Window* t : together) shows.push_back(t->Shows());
                     hand->Minimize(Xid(w));
                     hand->RoundTrip();
                     if (!stays) {
                       if (BringsGroupBack(top)) GroupBack();  // the program turns it back
                       return;
                     }
                     // openbox minimises a window with its sheets, and a sheet with its window
                     // (or at times alone, which the program turns back): what it minimised
                     // stays so.
                     auto hidden = [&](gui::Window& t) {
                       return Server(t).Has("_NET_WM_STATE_HIDDEN");
                     };
                     // The result is not used: what matters is which windows turn out hidden
                     // afterwards, and only those are marked.
                     WaitFor([&] { return hidden(top) || hidden(w); });
                     if (!hidden(top)) return;  // a sheet alone
                     for (size_t i = 0; i < together.size(); ++i) {
                       if (hidden(*together[i]))
                         minimised_by_user_[together[i]] = {{&View(*together[i])}, shows[i]};
                     }
                   }});
    out.push_back({"maximise " + name, [=] { return mapped(find()); },
                   [=, this] {
                     hand->Maximize(Xid(*find()));
                     hand->RoundTrip();
                   }});
    out.push_back({"maximise " + name + " vertically", [=] { return mapped(find()); },
                   [=, this] {
                     hand->Maximize(Xid(*find()), WmClient::Directions::Vertically);
                     hand->RoundTrip();
                   }});
    out.push_back({"restore " + name + " from the window list",
                   [=, this] {
                     gui::Window* w = find();
                     // The window is minimised on the server while the program still holds it
                     // visible, whether or not the user's mark is on it.
                     return w && w->Visible() && desktop->ViewOf(*w) &&
                            Server(*w).Has("_NET_WM_STATE_HIDDEN");
                   },
                   [=, this] {
                     gui::Window& w = *find();
                     const std::vector<gui::Window*> together = MinimisedTogether(w);
                     // The marks go before the window is activated. One left on a window that
                     // comes back would make Check report that it came back by itself.
                     for (gui::Window* t : together) minimised_by_user_.erase(t);
                     if (BringsGroupBack(*together.front())) GroupBack();
                     hand->Activate(Xid(w));
                     hand->RoundTrip();
                   }});
    out.push_back({"maximise button of " + name + " again",
                   [=, this] {
                     gui::Window* w = find();
                     if (!mapped(w)) return false;
                     const WindowState s = Server(*w);
                     // Either direction is enough, so the step is also offered after a maximise
                     // that was only vertical.
                     return s.Has("_NET_WM_STATE_MAXIMIZED_VERT") ||
                            s.Has("_NET_WM_STATE_MAXIMIZED_HORZ");
                   },
                   [=, this] {
                     hand->ToggleMaximize(Xid(*find()));
                     hand->RoundTrip();
                   }});
    if (name != "the keys") {  // closing the keys quits
      out.push_back({"close " + name + " from the title bar", [=] { return mapped(find()); },
                     [=, this] {
                       gui::Window& w = *find();
                       minimised_by_user_.erase(&w);
                       hand->RequestClose(Xid(w));
                       hand->RoundTrip();
                       Step();
                     }});
      out.push_back(
          {"drag " + name + " over the keys",
           [=, this, &k] {
             gui::Window* w = find();
             return mapped(w) && !w->OwnWindowsInFront() && w->Frame() != 8 && k.Visible() &&
                    Normal(k);
           },
           [=, this, &k] {
             const WindowState s = Server(k);
             // Puts the window 30 pixels right of and 40 below the keys' corner: for keys at
             // 300,280 it goes to 330,320. The check after the step fails if it then covers needed
             // keys while the screen has room for it beside them.
             hand->Move(Xid(*find()), s.x + 30, s.y + 40);
             hand->RoundTrip();
           }});
    }
  }
  for (const auto& [name, find] : TitledWindows()) {
    if (name == "the keys" || name == "the mini window") continue;
    out.push_back({"bring " + name + " to the front from the window list",
                   [=] { return mapped(find()); },
                   [=, this] {
                     // Only mapped windows get here, so there are no minimised marks to clear,
                     // unlike in the restore step.
                     hand->Activate(Xid(*find()));
                     hand->RoundTrip();
                   }});
  }
  out.push_back({"drag the keys elsewhere", [&] { return mapped(&k) && Normal(k); },
                 [&, this] {
                   const QPoint places[] = {{10, 30}, {300, 280}, {560, 520}, {40, 500}};
                   std::uniform_int_distribution<int> pick(0, 3);
                   // Drawn from `choices_`, not `random_`: a replay draws no steps, yet its first,
                   // second and later drags go to the same places as in a walk with the same seed.
                   // The range 0 to 3 must match the number of places.
                   const QPoint at = places[pick(choices_)];
                   hand->Move(Xid(k), at.x(), at.y());
                   hand->RoundTrip();
                 }});

  // ---- the program's commands
  const std::pair<const char*, const char*> keyboard_commands[] = {
      {"Keyboard", "Other..."},     {"Keyboard", "About QB Keyboard"},
      {"Keyboard", "Reduced"},      {"Keyboard", "Standard"},
      {"Keyboard", "Extended"},     {"Keyboard", "Small Size"},
      {"Keyboard", "Mid Size"},     {"Keyboard", "Large Size"},
  };
  for (const auto& [menu, item] : keyboard_commands) {
    const std::vector<std::string> path = {menu, item};
    out.push_back({std::string(menu) + " > " + item, [this] { return MenuReachable(); },
                   [=, this] {
                     // No loop is entered for these commands. A window that one of them shows is
                     // dealt with by later steps, which find it through TitledWindows and the
                     // button entries below.
                     ChooseFromMenu(path);
                     WaitFor([&] { return !desktop->MenuOpen(); });
                     Step();
                   }});
  }
  out.push_back(
      {"File > Preferences...", [this] { return MenuReachable(); },
       [this] {
         // Being visible is not enough: without the modal test, a window shown with no loop of its
         // own would pass for the loop IntoLoop waits for. The same test tells the nested steps
         // when the loop has ended.
         auto prefs_up = [] {
           auto* p = gui::Existing<keyboard::PreferencesWindow>();
           return p && p->Visible() && p->IsModal();
         };
         // Up already (the Pref key shows it with no loop of its own): the command brings it to
         // the front, once the menu has closed, and no loop comes.
         if (auto* p = gui::Existing<keyboard::PreferencesWindow>(); p && p->Visible()) {
           ChooseFromMenu({"File", "Preferences..."});
           WaitFor([&] { return !desktop->MenuOpen(); });
           Step();
           return;
         }
         IntoLoop(
             "Preferences", prefs_up, false, [this] { ChooseFromMenu({"File", "Preferences..."}); },
             [this] { ClickOn(*gui::Existing<keyboard::PreferencesWindow>()->PushButton2); });
       }});
  const std::pair<const char*, bool> file_commands[] = {
      {"Save", true}, {"Save as...", true}, {"Open", false}};
  for (const auto& [item, save] : file_commands) {
    const std::string command = item;
    out.push_back(
        {"File > " + command,
         [this, command, &k] {
           // Save asks for a name only while the notes have none.
           return MenuReachable() && !ToolkitDialog() && (command != "Save" || !k.Documento);
         },
         [this, command] {
           IntoLoop(
               "the file dialog of " + command, [this] { return ToolkitDialog() != nullptr; },
               true, [this, command] { ChooseFromMenu({"File", command}); },
               [this] {
                 // Rejected directly rather than with the pen, so the dialog closes even when its
                 // button is covered or out of reach.
                 if (auto* d = qobject_cast<QDialog*>(ToolkitDialog())) d->reject();
               });
         }});
    (void)save;
  }
  out.push_back({"the Pref key",
                 [this, &k] {
                   return k.Visible() && Normal(k) && k.TastoPREF->Shown() && InSight(*k.TastoPREF);
                 },
                 [this, &k] {
                   // When the keys hide before the pen arrives nothing is clicked, and the step
                   // passes with PenOn's note.
                   if (PenOn(k)) ClickOn(*k.TastoPREF);
                 }});
  out.push_back({"the label key > Open Labels Window",
                 [this, &k] {
                   auto& key = k.Get<gui::RectControl>("TastoLabel");
                   return k.Visible() && Normal(k) && key.Shown() && InSight(key) &&
                          gui::Application::Current()->TakesInput(k, &key);
                 },
                 [this, &k] {
                   if (PenOn(k)) ChooseFromPopUp("Open Labels Window");
                 }});

  // ---- the program's windows' own buttons
  auto takes_input = [this](gui::Window* w) {
    return w && w->Visible() && !MinimisedByUser(*w) && Normal(*w) &&
           gui::Application::Current()->TakesInput(*w);
  };
  auto button = [&](const std::string& name, std::function<gui::Window*()> find,
                    std::function<gui::RectControl*(gui::Window&)> control) {
    out.push_back({name,
                   [=, this] {
                     gui::Window* w = find();
                     // `control` may be called only after takes_input has found the window, as it
                     // dereferences it. It also casts to one class without a check, so each call
                     // of `button` must pair it with a `find` that returns that same class.
                     return takes_input(w) && InSight(*control(*w));
                   },
                   [=, this] { ClickOn(*control(*find())); }});
  };
  button(
      "Other size: OK", [] { return gui::Existing<keyboard::OtherSizeDialog>(); },
      [](gui::Window& w) { return static_cast<keyboard::OtherSizeDialog&>(w).PushButtonOK; });
  button(
      "Other size: Cancel", [] { return gui::Existing<keyboard::OtherSizeDialog>(); },
      [](gui::Window& w) { return static_cast<keyboard::OtherSizeDialog&>(w).PushButtonAnnulla; });
  button(
      "About: Close", [] { return gui::Existing<keyboard::AboutWindow>(); },
      [](gui::Window& w) { return static_cast<keyboard::AboutWindow&>(w).PushButton1; });
  button(
      "Preferences: OK", [] { return gui::Existing<keyboard::PreferencesWindow>(); },
      [](gui::Window& w) { return static_cast<keyboard::PreferencesWindow&>(w).PushButton1; });
  button(
      "Preferences: Cancel", [] { return gui::Existing<keyboard::PreferencesWindow>(); },
      [](gui::Window& w) { return static_cast<keyboard::PreferencesWindow&>(w).PushButton2; });
  button(
      "the label manager: Add Group",
      [] { return gui::Existing<keyboard::LabelManagerWindow>(); },
      [](gui::Window& w) { return static_cast<keyboard::LabelManagerWindow&>(w).BevelButton1; });
  out.push_back(
      {"the label manager: Remove Group, none chosen",
       [=, this] {
         auto* m = gui::Existing<keyboard::LabelManagerWindow>();
         // Offered only while the list has no row chosen, which a negative index means.
         return takes_input(m) && m->ListBox2->ListIndex() < 0 && InSight(*m->BevelButton2);
       },
       [this] { ClickOn(*gui::Existing<keyboard::LabelManagerWindow>()->BevelButton2); }});
  button(
      "the label manager: OK", [] { return gui::Existing<keyboard::LabelManagerWindow>(); },
      [](gui::Window& w) { return static_cast<keyboard::LabelManagerWindow&>(w).PushButton1; });
  button(
      "the group sheet: OK", [] { return gui::Existing<keyboard::GroupNameSheet>(); },
      [](gui::Window& w) { return static_cast<keyboard::GroupNameSheet&>(w).PushButton1; });
  button(
      "the group sheet: Cancel", [] { return gui::Existing<keyboard::GroupNameSheet>(); },
      [](gui::Window& w) { return static_cast<keyboard::GroupNameSheet&>(w).PushButton2; });
  button(
      "the warning sheet: OK", [] { return gui::Existing<keyboard::WarningSheet>(); },
      [](gui::Window& w) { return static_cast<keyboard::WarningSheet&>(w).PushButton1; });

  // ---- the toolkit's dialogs
  out.push_back({"the file dialog: Cancel", [this] { return ToolkitDialog() != nullptr; },
                 [this] {
                   for (QPushButton* b : ToolkitDialog()->findChildren<QPushButton*>()) {
                     // Found by its label, since the dialog may be a file dialog or a message box;
                     // the mnemonic is removed first, and hidden buttons are passed over.
                     if (Plain(b->text()) == "Cancel" && b->isVisible()) {
                       const QPoint at = CentreOf(*b);
                       clicker->Click(at.x(), at.y());
                       WaitFor([&] { return !ToolkitDialog(); }, 5);
                       return;
                     }
                   }
                   Fail("the toolkit's dialog has no Cancel button");
                 }});
  out.push_back({"minimise the file dialog", [this] { return ToolkitDialog() != nullptr; },
                 [this] {
                   // No mark is made for this dialog, as it holds the program while it is up. The
                   // check after the step fails if it is still minimised, so it has to come back
                   // by itself.
                   hand->Minimize(static_cast<uint32_t>(ToolkitDialog()->winId()));
                   hand->RoundTrip();
                 }});

  // ---- the keys and the mini window, the pen
  out.push_back({"the mini key",
                 [this, &k] {
                   return k.Visible() && Normal(k) && gui::Application::Current()->TakesInput(k) &&
                          InSight(k.Get<gui::RectControl>("TastoMINI"));
                 },
                 [this, &k] {
                   if (PenOn(k)) ClickOn(k.Get<gui::RectControl>("TastoMINI"));
                 }});
  out.push_back({"a click on the mini window",
                 [this] {
                   auto* m = gui::Existing<keyboard::MiniWindow>();
                   return m && m->Visible() && Normal(*m) &&
                          InSight(m->Get<gui::RectControl>("StaticText1"));
                 },
                 [this] {
                   ClickOn(gui::Existing<keyboard::MiniWindow>()->Get<gui::RectControl>(
                       "StaticText1"));
                 }});
  // The menus open where the pen right-clicks the keys or the mini window exactly while their
  // commands can run: not during a modal loop, nor on a window a sheet waits over.
  for (const auto& [name, find] : TitledWindows()) {
    if (name != "the keys" && name != "the mini window") continue;
    out.push_back(
        {"a right-click on " + name,
         [=, this] {
           gui::Window* w = find();
           if (!w || !w->Visible() || MinimisedByUser(*w) || !Normal(*w)) return false;
           // Where the pen finds it (the keys and the mini window both show at the start, one
           // over the other).
           const WindowState s = Server(*w);
           // The centre is tested because that is where the step clicks; with another window over
           // it the step is not offered.
           return hand->TopLevelAt(s.x + s.width / 2, s.y + s.height / 2) ==
                  hand->TopLevelOf(Xid(*w));
         },
         [=, this] {
           gui::Window& w = *find();
           PressCount presses;
           View(w).installEventFilter(&presses);
           const WindowState s = Server(w);
           clicker->RightClick(s.x + s.width / 2, s.y + s.height / 2);
           // Ends on the press or when the window hides, as the mini window or the keys may give
           // way to each other before the click lands.
           const bool pressed = WaitFor([&] { return presses.count > 0 || !w.Visible(); }, 5);
           // The view is asked for only while the window shows. Otherwise nothing need be removed,
           // as Qt drops an event filter when the filter object is destroyed.
           if (w.Visible()) View(w).removeEventFilter(&presses);
           if (!pressed) {
             taken_.back() += " (it went first)";
             // The click may have landed on the window that took this one's place and opened the
             // menu there, so it is closed before the next step.
             if (desktop->MenuOpen()) {
               const QPoint away = Away();
               clicker->Click(away.x(), away.y());
               WaitFor([&] { return !desktop->MenuOpen(); });
             }
             return;
           }
           auto* app = gui::Application::Current();
           // Worked out after the press, so it describes the program at the moment the menu did or
           // did not open. Both directions are checked: a menu that opens when it should not fails
           // as well.
           const bool offered = app->TakesInput(w) && !app->InModalLoop();
           if (desktop->MenuOpen() != offered)
             return Fail(std::string("the menus ") + (offered ? "did not open" : "opened") +
                         " at a right-click on " + name +
                         (app->InModalLoop() ? " while a modal loop runs" : ""));
           if (offered) {
             const QPoint away = Away();
             clicker->Click(away.x(), away.y());
             if (!WaitFor([&] { return !desktop->MenuOpen(); })) Fail("the menu stays open");
           }
         }});
  }
  out.push_back({"the pen resting on the mini window",
                 [this] {
                   auto* m = gui::Existing<keyboard::MiniWindow>();
                   return m && m->Visible() && Normal(*m);
                 },
                 [this] {
                   const WindowState s = Server(*gui::Existing<keyboard::MiniWindow>());
                   clicker->Move(s.x + s.width / 2, s.y + s.height / 2);
                   // Rests for 20 × 0.01 + 0.3 = 0.5 seconds, longer than the 0.2 seconds of the
                   // countdown.
                   Pause(kCountdownRest);
                 }});
  out.push_back({"the pen on the keys", [this, &k] { return k.Visible() && Normal(k); },
                 [this, &k] {
                   const WindowState s = Server(k);
                   clicker->Move(s.x + s.width / 2, s.y + 5);
                   // The result is not used: the keys may hide first or the pointer may not
                   // register, and the check after the step judges only what is then on the
                   // screen.
                   WaitFor([&] { return k.Mouse().Inside() || !k.Visible(); }, 2);
                 }});
  // This step and the wait below are possible at any time, so a seeded walk always has something
  // to draw.
  out.push_back({"the pen away", [] { return true; },
                 [this] {
                   const QPoint at = Away();
                   clicker->Move(at.x(), at.y());
                   Step();
                 }});
  // The pen stays where the last step left it, so the countdown may run out or be held, depending
  // on whether it rests on the keys.
  out.push_back({"waiting past the countdown", [] { return true; },
                 [this] { Pause(kCountdownRest); }});
  out.push_back({"a click on the other application",
                 [this] {
                   const WmClient::Rect r = hand->Frame(receiver->window());
                   return hand->TopLevelAt(r.x + r.width / 2, r.y + r.height / 2) ==
                          hand->TopLevelOf(receiver->window());
                 },
                 [this] {
                   const WmClient::Rect r = hand->Frame(receiver->window());
                   clicker->Click(r.x + r.width / 2, r.y + r.height / 2);
                   WaitFor([&] { return receiver->has_focus(); }, 2);
                   // Whatever the click itself sent is discarded, so it cannot be taken for typing
                   // later.
                   receiver->take_all();
                 }});
  out.push_back({"a key typed on the keys",
                 [this, &k] {
                   auto* m = gui::Existing<keyboard::MiniWindow>();
                   // The mini window is enough, because TypeAKey clicks it to bring the keys back
                   // when they are not up.
                   return (k.Visible() && !MinimisedByUser(k) && Normal(k)) ||
                          (m && m->Visible() && Normal(*m));
                 },
                 [this] { TypeAKey(); }});
  return out;
}

}  // namespace wmtest
