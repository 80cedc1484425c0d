// What the window manager makes of the program's windows (minimised, maximised from the title bar)
// meets the program's own showing of them: each show brings a window back normal and in front, a
// window whose loop holds the program is never left out of reach, a maximise the design offers
// toggles back and leaves the keys in view, and any other maximise is undone.
#include <QScreen>

#include "gui/qt/x11_stacking.h"
#include "keyboard/tests/e2e/wm_fixture.h"

namespace wmtest {
namespace {

bool Minimised(const WindowState& s) {
  return s.Has("_NET_WM_STATE_HIDDEN");
}
bool Maximised(const WindowState& s) {
  return s.Has("_NET_WM_STATE_MAXIMIZED_VERT") || s.Has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

class WindowStates : public KeyboardUnderWindowManager {
 protected:
  int was_left_ = -1;
  // On the screen as the model has it, neither minimised nor maximised.
  bool Normal(gui::Window& w) {
    const WindowState s = Server(w);
    return Agrees(w) && !Minimised(s) && !Maximised(s);
  }
  void MinimiseFromTitleBar(gui::Window& w) {
    ASSERT_TRUE(Settles(w)) << w.Title();
    hand->Minimize(Xid(w));
    ASSERT_TRUE(WaitFor([&] { return Minimised(Server(w)); })) << w.Title();
  }
};

// The keys minimised from their title bar with self-minimising on: the countdown brings up the
// mini window, and a click on it, or the pen resting on it, brings the keys back as they were.
TEST_F(WindowStates, TheKeysMinimisedFromTheTitleBarComeBackThroughTheMiniWindow) {
  auto& k = Finestra1();
  auto& mini = keyboard::Finestra2();
  k.EffettoScomparsa = "acceso";
  k.TempoFinestraScomparsa = 10;
  k.SetLeft(20), k.SetTop(40);
  ASSERT_TRUE(WaitFor([&] { return Normal(k) && Server(k).y == 40; }));
  for (const std::string how : {"clicked", "rested"}) {
    SCOPED_TRACE(how);
    const WindowState s = Server(k);
    clicker->Move(s.x + k.Width() / 2, s.y + k.Height() / 2);
    ASSERT_TRUE(WaitFor([&] { return k.Mouse().Inside(); }));
    MinimiseFromTitleBar(k);
    clicker->Move(1000, 700);
    ASSERT_TRUE(WaitFor([&] { return Normal(mini) && !Server(k).viewable; }))
        << "no mini window: the keys are " << Describe(Server(k));
    const WindowState m = Server(mini);
    if (how == "clicked") {
      clicker->Click(m.x + mini.Width() / 2, m.y + mini.Height() / 2);
    } else {
      clicker->Move(m.x + mini.Width() / 2, m.y + mini.Height() / 2);
    }
    EXPECT_TRUE(WaitFor([&] { return Normal(k) && !Server(mini).viewable; }))
        << "the keys are " << Describe(Server(k))
        << (Minimised(Server(k)) ? ", minimised" : "");
    // And they stay (the pen is on them now).
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_TRUE(Normal(k));
    ExpectKeysFollowTheWindow(how);
  }
}

// A window hidden and shown again before the window manager has done with it (a loaded machine)
// is mapped only once it has: its late withdrawal would otherwise take away the keys' keep-above.
TEST_F(WindowStates, KeysShownAgainBeforeTheWindowManagerHasWithdrawnThemStayAbove) {
  auto& k = Finestra1();
  auto& mini = keyboard::Finestra2();
  ASSERT_TRUE(Settles(k));
  wm->Hold();
  k.Hide();  // what the mini key does
  mini.Show();
  for (int i = 0; i < 5; ++i) Turn();
  mini.Hide();  // what a click on the mini window does
  k.Show();
  for (int i = 0; i < 5; ++i) Turn();
  wm->Release();
  EXPECT_TRUE(WaitFor([&] { return Normal(k) && !Server(mini).viewable; }))
      << "the keys are " << Describe(Server(k));
}

// The toolkit tells of places a window passes through while the window manager takes it in (a
// loaded machine: inside a frame not yet where it goes). They are not the user's move: the keys stay where the program has them (taken as moved, they went
// to the corner and back, and the windows over that corner lost their place in front of them).
TEST_F(WindowStates, PlacesToldWhileTheWindowManagerTakesAWindowInAreNotTheUsersMoves) {
  auto& k = Finestra1();
  auto& mini = keyboard::Finestra2();
  ASSERT_TRUE(Settles(k));
  const QPoint at(k.Left(), k.Top());
  k.Hide();  // what the mini key does
  mini.Show();
  ASSERT_TRUE(Settles(mini));
  wm->Hold();
  mini.Hide();  // what a click on the mini window does
  k.Show();
  for (int i = 0; i < 5; ++i) Turn();
  const uint32_t held = hand->PutInFrame(Xid(k), 0, 0);
  hand->TellPlace(Xid(k), 0, 0);
  for (int i = 0; i < 5; ++i) Turn();
  EXPECT_EQ(QPoint(k.Left(), k.Top()), at) << "a place told while being taken in";
  hand->GiveBackFromFrame(Xid(k), held, at.x(), at.y());
  wm->Release();
  ASSERT_TRUE(WaitFor([&] { return Normal(k) && Agrees(k); })) << Describe(Server(k));
  EXPECT_EQ(QPoint(k.Left(), k.Top()), at);
  // The user's own move is still taken.
  const WmClient::Rect frame = hand->Frame(Xid(k));
  hand->Move(Xid(k), frame.x + 40, frame.y + 30);
  EXPECT_TRUE(WaitFor([&] { return QPoint(k.Left(), k.Top()) != at && Agrees(k); }))
      << "the keys are at " << k.Left() << "," << k.Top() << ", were at " << at.x() << "," << at.y()
      << "; " << Describe(Server(k));
}

// A command (or key) that shows a window brings it back where the user minimised it: Other size,
// the label manager, About and Preferences opened from the Pref key.
TEST_F(WindowStates, ACommandThatShowsAWindowBringsItBackFromMinimised) {
  auto& k = Finestra1();
  k.ToolbarAttiva = "acceso";  // the row with the Pref key
  k.RidimensionaTastiera();
  ASSERT_TRUE(Settles(k));
  struct Case {
    const char* what;
    std::function<gui::Window&()> show;
  };
  const Case cases[] = {
      {"Other size",
       [&]() -> gui::Window& {
         program->Choose("KeyboardOther");
         return keyboard::AltraDimensione();
       }},
      {"the label manager",
       [&]() -> gui::Window& {
         // What the label key's "Open Labels Window" does.
         keyboard::FinestraLabel().Show();
         return keyboard::FinestraLabel();
       }},
      {"About",
       [&]() -> gui::Window& {
         program->Choose("AppleInfo");
         return keyboard::Info();
       }},
      {"Preferences from the Pref key",
       [&]() -> gui::Window& {
         ClickOn(*k.TastoPREF);
         return keyboard::Preferenze();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui::Window& w = c.show();
    MinimiseFromTitleBar(w);
    EXPECT_EQ(&c.show(), &w);
    EXPECT_TRUE(WaitFor([&] { return Normal(w); }))
        << "still " << Describe(Server(w)) << (Minimised(Server(w)) ? ", minimised" : "");
    EXPECT_TRUE(WaitFor([&] { return Above(Xid(w), Xid(k)) || !k.Visible(); }));
    if (&w == &keyboard::Info()) {
      ClickOn(*keyboard::Info().PushButton1);  // Close: the keys come back
      ASSERT_TRUE(Settles(k));
    } else if (&w == &keyboard::Preferenze()) {
      ClickOn(*keyboard::Preferenze().PushButton2);  // Cancel
    } else {
      w.Close();
    }
  }
}

// Preferences opened by the command waits for OK or Cancel while nothing else of the program
// answers: a minimise would leave the user nothing to bring it back with, and is undone.
TEST_F(WindowStates, AWindowWhoseLoopHoldsTheProgramIsNeverLeftMinimised) {
  bool checked = false;
  QTimer::singleShot(0, [&] {
    auto& prefs = keyboard::Preferenze();
    EXPECT_TRUE(Settles(prefs));
    StateChanges changes;
    View(prefs).installEventFilter(&changes);
    hand->Minimize(Xid(prefs));
    EXPECT_TRUE(WaitFor([&] { return changes.count > 0; })) << "no minimise reached it";
    EXPECT_TRUE(WaitFor([&] { return Normal(prefs); }))
        << "Preferences is " << Describe(Server(prefs))
        << (Minimised(Server(prefs)) ? ", minimised" : "");
    View(prefs).removeEventFilter(&changes);
    checked = true;
    ClickOn(*prefs.PushButton2);  // Cancel
    if (!WaitFor([&] { return !prefs.Visible(); }, 5)) {
      ADD_FAILURE() << "Preferences is still up";
      prefs.Hide();
    }
  });
  program->Choose("ApplePreferenze");
  EXPECT_TRUE(checked);
}

// Other size and the label manager offer a maximise: it holds (a second click toggles back to the
// place and size before), the keys and the mini window stay in view over the maximised window,
// and a command that shows it brings it back normal.
TEST_F(WindowStates, AMaximiseTheDesignOffersTogglesBackAndLeavesTheKeysInView) {
  auto& k = Finestra1();
  auto& mini = keyboard::Finestra2();
  k.SetLeft(300), k.SetTop(300);
  ASSERT_TRUE(WaitFor([&] { return Normal(k) && Server(k).y == 300; }));
  struct Case {
    const char* what;
    std::function<gui::Window&()> show;
  };
  const Case cases[] = {
      {"Other size",
       [&]() -> gui::Window& {
         program->Choose("KeyboardOther");
         return keyboard::AltraDimensione();
       }},
      {"the label manager",
       [&]() -> gui::Window& {
         keyboard::FinestraLabel().Show();
         return keyboard::FinestraLabel();
       }},
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui::Window& w = c.show();
    ASSERT_TRUE(Settles(w));
    const QRect before(w.Left(), w.Top(), w.Width(), w.Height());
    for (int round = 0; round < 2; ++round) {
      hand->Maximize(Xid(w));
      EXPECT_TRUE(WaitFor([&] {
        return Maximised(Server(w)) && Agrees(w) && w.Width() > screen.width() - 20;
      })) << "round " << round << ": " << Describe(Server(w)) << ", the model " << w.Width()
          << "x" << w.Height();
      EXPECT_TRUE(WaitFor([&] { return Above(Xid(k), Xid(w)); })) << "the keys are under it";
      if (round == 0) {
        // The maximise button again: back to where it was.
        hand->ToggleMaximize(Xid(w));
      } else {
        // The mini window comes up over it too; the command that shows it brings it back.
        ClickOn(k.Get<gui::RectControl>("TastoMINI"));
        ASSERT_TRUE(Settles(mini));
        EXPECT_TRUE(WaitFor([&] { return Above(Xid(mini), Xid(w)); }))
            << "the mini window is under it";
        EXPECT_EQ(&c.show(), &w);
      }
      EXPECT_TRUE(WaitFor([&] {
        return Normal(w) && QRect(w.Left(), w.Top(), w.Width(), w.Height()) == before;
      })) << "round " << round << ": " << Describe(Server(w)) << " at " << Server(w).x << ","
          << Server(w).y << ", the model " << w.Width() << "x" << w.Height() << " at " << w.Left()
          << "," << w.Top();
      EXPECT_TRUE(WaitFor([&] { return Above(Xid(w), mini.Visible() ? Xid(mini) : Xid(k)); }))
          << "round " << round << ": not in front of the keys again; transient for "
          << hand->TransientFor(Xid(w)) << (View(w).UserOverKeys() ? ", over the keys" : "")
          << (View(w).HeldMaximised() ? ", maximised" : "") << " at " << w.Left() << ","
          << w.Top();
    }
    ClickOn(mini.Get<gui::RectControl>("StaticText1"));
    ASSERT_TRUE(Settles(k));
    w.Close();
  }
}

// A maximise in one direction (openbox's middle click on the button): undone where the design has
// no maximise (the mini window), and left by the keys, whose height follows their width: both
// stay where they were, in size and place.
TEST_F(WindowStates, AMaximiseInOneDirectionNeverStaysWhereTheModelKeepsItsOwnSize) {
  auto& k = Finestra1();
  auto& mini = keyboard::Finestra2();
  k.SetLeft(300), k.SetTop(200);
  ASSERT_TRUE(WaitFor([&] { return Normal(k) && Server(k).x == 300; }));
  const QRect keys(k.Left(), k.Top(), k.Width(), k.Height());
  hand->Maximize(Xid(k), WmClient::Directions::Vertically);
  EXPECT_TRUE(WaitFor([&] {
    return Normal(k) && QRect(k.Left(), k.Top(), k.Width(), k.Height()) == keys;
  })) << "the keys are " << Describe(Server(k)) << (Maximised(Server(k)) ? ", maximised" : "")
      << ", the model " << k.Width() << "x" << k.Height() << " at " << k.Left() << "," << k.Top();

  ClickOn(k.Get<gui::RectControl>("TastoMINI"));
  ASSERT_TRUE(Settles(mini));
  const QRect was(mini.Left(), mini.Top(), mini.Width(), mini.Height());
  hand->Maximize(Xid(mini), WmClient::Directions::Vertically);
  EXPECT_TRUE(WaitFor([&] {
    const WindowState s = Server(mini);
    return Normal(mini) && QRect(s.x, s.y, s.width, s.height) == was &&
           QRect(mini.Left(), mini.Top(), mini.Width(), mini.Height()) == was;
  })) << "the mini window is "
      << Describe(Server(mini)) << (Maximised(Server(mini)) ? ", maximised" : "") << " at "
      << Server(mini).x << "," << Server(mini).y << ", the model " << mini.Width() << "x"
      << mini.Height();
  ClickOn(mini.Get<gui::RectControl>("StaticText1"));
  ASSERT_TRUE(Settles(k));
}

// A window the program moves just as the user maximises it in one direction (the keys coming
// over it as openbox's middle click lands): the window manager drops the program's ask and answers
// an earlier one with the maximised place. The maximise holds, under the keys, and the program has
// the window where the window manager keeps it.
TEST_F(WindowStates, AWindowMovedAsTheUserMaximisesItStaysMaximisedWhereTheWindowManagerHasIt) {
  auto& k = Finestra1();
  auto& labels = keyboard::FinestraLabel();
  labels.Show();
  ASSERT_TRUE(Settles(labels));
  // Where openbox's vertical maximise puts the window's top.
  hand->Maximize(Xid(labels), WmClient::Directions::Vertically);
  ASSERT_TRUE(WaitFor([&] { return Maximised(Server(labels)) && Settles(labels); }));
  const int top = Server(labels).y;
  hand->ToggleMaximize(Xid(labels));
  ASSERT_TRUE(WaitFor([&] { return Normal(labels) && Settles(labels); }));

  auto ask = [&](int y) {
    labels.SetLeft(1), labels.SetTop(y);
    EXPECT_TRUE(WaitFor([&] { return View(labels).geometry().topLeft() == QPoint(1, y); }));
    gui::qt::WindowManagerMaximised(View(labels).internalWinId());  // the ask is on the server
  };
  wm->Hold();
  ask(top);
  hand->Maximize(Xid(labels), WmClient::Directions::Vertically);
  hand->State(Xid(labels));  // the maximise is on the server after it
  ask(top + 100);
  wm->Release();
  EXPECT_TRUE(WaitFor([&] {
    return Server(labels).Has("_NET_WM_STATE_MAXIMIZED_VERT") && Settles(labels);
  })) << "the label manager is "
      << Describe(Server(labels)) << ", the model " << labels.Width() << "x" << labels.Height()
      << " at " << labels.Left() << "," << labels.Top() << ", the toolkit at "
      << View(labels).geometry().x() << "," << View(labels).geometry().y();
  EXPECT_TRUE(WaitFor([&] { return Above(Xid(k), Xid(labels)); })) << "the keys are under it";
}

// A resize or a move costs no wait on the server for the window manager's states: they are read
// only once the window manager has rewritten them, and their names are asked once.
TEST_F(WindowStates, ResizesAndMovesWaitOnTheServerOnlyWhereTheStateChanged) {
  auto& k = Finestra1();
  auto& mini = keyboard::Finestra2();
  ClickOn(k.Get<gui::RectControl>("TastoMINI"));  // the mini window: no maximise of its design
  ASSERT_TRUE(Settles(mini));
  const uint64_t before = gui::qt::WindowManagerStateRoundTrips();
  for (int i = 0; i < 10; ++i) {
    hand->Resize(Xid(mini), 100 + 10 * i, 70);
    ASSERT_TRUE(WaitFor([&] { return mini.Width() == 100 + 10 * i && Agrees(mini); }));
    hand->Move(Xid(mini), 200 + 10 * i, 300);
    ASSERT_TRUE(WaitFor([&] { return mini.Left() != was_left_ && Agrees(mini); }));
    was_left_ = mini.Left();
  }
  EXPECT_EQ(gui::qt::WindowManagerStateRoundTrips(), before);
}

}  // namespace
}  // namespace wmtest
