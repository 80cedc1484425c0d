// The keyboard's own windows under a real window manager: it resizes, maximises, minimises and
// closes them the way a person's title bar does, and the look and size commands re-lay the keys.
#include "keyboard/tests/e2e/wm_fixture.h"

namespace wmtest {
namespace {

// The size the keyboard takes for a size the user gives it in the standard look: its minimum
// width bounds the user, then the width snaps down to whole grid units and the height follows.
std::pair<int, int> StandardLookAnswer(int width) {
  width = std::max(width, 375) / 36 * 36;
  return {width, 6 * 2 * (width / 36) + 16};
}

TEST_F(KeyboardUnderWindowManager, ResizesAndAMaximiseByTheWindowManagerKeepTheWindowAndItsKeys) {
  auto& k = Finestra1();
  EXPECT_EQ(hand->AskedButtons(Xid(k)),
            (std::vector<std::string>{"close", "minimize", "maximize"}));
  ExpectKeysFollowTheWindow("start");
  const std::pair<int, int> sizes[] = {{600, 300}, {440, 160}, {800, 200}, {333, 170}, {520, 150}};
  for (auto [width, height] : sizes) {
    const std::string step = "resized to " + std::to_string(width) + "x" + std::to_string(height);
    hand->Resize(Xid(k), width, height);
    const auto answer = StandardLookAnswer(width);
    EXPECT_TRUE(WaitFor([&] {
      WindowState s = Server(k);
      return s.width == answer.first && s.height == answer.second && Agrees(k);
    })) << step
        << ": the window is " << Describe(Server(k));
    ExpectKeysFollowTheWindow(step);
  }

  // A maximise is the user's resize to the screen's free area: the width snaps, the height stays
  // the keyboard's own, and the window leaves the maximised state.
  hand->Maximize(Xid(k));
  EXPECT_TRUE(WaitFor([&] { return k.Width() > 900 && Agrees(k); }))
      << "maximised: the window is " << Describe(Server(k)) << ", the model " << k.Width() << "x"
      << k.Height();
  EXPECT_FALSE(Server(k).Has("_NET_WM_STATE_MAXIMIZED_HORZ"));
  EXPECT_EQ(k.Height(), StandardLookAnswer(k.Width()).second);
  ExpectKeysFollowTheWindow("maximised");
}

// The mini window's design has no maximise button, but openbox offers one on every window: a
// maximise is turned back, the window keeps its size and place (it would otherwise cover the screen
// and swap with the keyboard under a resting pointer), the keyboard comes back there, and the user
// can still resize it, to the whole screen too, at once.
TEST_F(KeyboardUnderWindowManager, AMaximiseOfTheMiniWindowIsTurnedBackInSizeAndPlace) {
  auto& k = Finestra1();
  k.SetLeft(300), k.SetTop(200);
  ASSERT_TRUE(WaitFor([&] { return Agrees(k) && Server(k).x == 300; }));
  ClickOn(k.Get<gui::RectControl>("TastoMINI"));
  auto& mini = keyboard::Finestra2();
  ASSERT_TRUE(Settles(mini));
  const int width = mini.Width(), height = mini.Height(), saved_width = k.Fin2Width;
  StateChanges changes;
  View(mini).installEventFilter(&changes);
  hand->Maximize(Xid(mini));
  EXPECT_TRUE(WaitFor([&] { return changes.count > 0; })) << "no maximise reached the window";
  EXPECT_TRUE(WaitFor([&] {
    const WindowState s = Server(mini);
    return Settles(mini) && !s.Has("_NET_WM_STATE_MAXIMIZED_HORZ") && s.width == width &&
           s.height == height && s.x == 300 && s.y == 200;
  })) << "the mini window is "
      << Describe(Server(mini)) << " at " << Server(mini).x << "," << Server(mini).y
      << ", the model " << mini.Width() << "x" << mini.Height() << " at " << mini.Left() << ","
      << mini.Top();
  EXPECT_EQ(QRect(mini.Left(), mini.Top(), mini.Width(), mini.Height()),
            QRect(300, 200, width, height));
  EXPECT_EQ(k.Fin2Width, saved_width);
  View(mini).removeEventFilter(&changes);
  ClickOn(mini.Get<gui::RectControl>("StaticText1"));
  ASSERT_TRUE(Settles(k));
  EXPECT_EQ(Server(k).x, 300);
  EXPECT_EQ(Server(k).y, 200);

  ClickOn(k.Get<gui::RectControl>("TastoMINI"));
  ASSERT_TRUE(Settles(mini));
  hand->Resize(Xid(mini), 150, 40);
  EXPECT_TRUE(WaitFor([&] { return mini.Width() == 150 && mini.Height() == 40 && Agrees(mini); }))
      << "the mini window is " << Describe(Server(mini));
  EXPECT_EQ(k.Fin2Width, 150);
  hand->Resize(Xid(mini), 1024, 768);
  EXPECT_TRUE(WaitFor([&] { return mini.Width() == 1024 && Agrees(mini); }))
      << "the mini window is " << Describe(Server(mini));
}

TEST_F(KeyboardUnderWindowManager, LookAndSizeCommandsKeepTheWindowMappedWithItsKeys) {
  const char* commands[] = {"KeyboardLargeSize",       "AspettoTastieraridotta",
                            "AspettoTastierastandard", "KeyboardSmallSize",
                            "KeyboardSmallSize",       "AspettoTastieraestesa",
                            "KeyboardMidSize",         "AspettoTastierastandard"};
  for (const char* command : commands) {
    program->Choose(command);
    ExpectKeysFollowTheWindow(command);
  }

  // Keyboard > Other... with 600, typed on the on-screen keys into the dialog's field.
  program->Choose("KeyboardOther");
  auto& other = keyboard::AltraDimensione();
  ASSERT_TRUE(Settles(other));
  EXPECT_TRUE(WaitFor([&] { return View(other).isActiveWindow(); }));
  auto& k = Finestra1();
  for (const char* digit : {"6", "0", "0"}) Click(KeyShowing(digit), 0);
  EXPECT_TRUE(WaitFor([&] { return other.EditFieldDimFont->Text() == "600"; }))
      << other.EditFieldDimFont->Text();
  ClickOn(*other.PushButtonOK);
  EXPECT_TRUE(WaitFor([&] { return k.Width() == 576; })) << k.Width();
  FocusReceiver();
  ExpectKeysFollowTheWindow("Other... 600");
}

TEST_F(KeyboardUnderWindowManager, TitleBarCloseIsRefusedWhereTheDesignHasNoCloseBox) {
  auto& k = Finestra1();
  // The mini window: no title-bar buttons; a close request leaves it up, and a click on it brings
  // the keyboard back.
  ClickOn(k.Get<gui::RectControl>("TastoMINI"));
  auto& mini = keyboard::Finestra2();
  ASSERT_TRUE(Settles(mini));
  EXPECT_TRUE(WaitFor([&] { return !Server(k).viewable; }));
  EXPECT_EQ(hand->AskedButtons(Xid(mini)), std::vector<std::string>{});
  CloseFromTitleBar(mini);
  EXPECT_TRUE(Agrees(mini));
  EXPECT_FALSE(mini.Closed());
  ClickOn(mini.Get<gui::RectControl>("StaticText1"));
  EXPECT_TRUE(Settles(k));
  EXPECT_TRUE(WaitFor([&] { return !Server(mini).viewable; }));

  // About: only a minimise button; its Close button is its only way out, and brings the keyboard
  // back.
  program->Choose("AppleInfo");
  auto& about = keyboard::Info();
  ASSERT_TRUE(Settles(about));
  EXPECT_EQ(hand->AskedButtons(Xid(about)), std::vector<std::string>{"minimize"});
  CloseFromTitleBar(about);
  EXPECT_TRUE(Agrees(about));
  EXPECT_FALSE(about.Closed());
  ClickOn(about.Get<gui::RectControl>("PushButton1"));
  EXPECT_TRUE(Settles(k));

  // Other size keeps its close box: the request closes it, as its Cancel would.
  program->Choose("KeyboardOther");
  auto& other = keyboard::AltraDimensione();
  ASSERT_TRUE(Settles(other));
  const uint32_t other_window = Xid(other);
  CloseFromTitleBar(other);
  EXPECT_TRUE(WaitFor([&] { return !hand->State(other_window).viewable; }));
  FocusReceiver();
  ExpectKeysFollowTheWindow("after the dialogs");
}

// openbox offers a minimise on every window and minimises a transient with the window it belongs
// to: no window of the program takes the keys down with it, a window whose design offers no
// minimise (the mini window, a toolkit dialog) comes straight back, a sheet goes down and comes
// back with its window, and the keys minimised leave the other windows up.
TEST_F(KeyboardUnderWindowManager,
       MinimisingAWindowNeverTakesTheKeysAndOnlyWhereTheDesignOffersIt) {
  auto& k = Finestra1();
  auto minimised = [&](gui::Window& w) { return Server(w).Has("_NET_WM_STATE_HIDDEN"); };
  auto shown = [&](gui::Window& w) { return Agrees(w) && !minimised(w); };

  program->Choose("KeyboardOther");
  auto& other = keyboard::AltraDimensione();
  ASSERT_TRUE(Settles(other));
  hand->Minimize(Xid(other));
  EXPECT_TRUE(WaitFor([&] { return minimised(other); }));
  EXPECT_TRUE(hand->RoundTrip());
  EXPECT_TRUE(shown(k)) << "the keys went down with Other size";
  hand->Activate(Xid(other));
  ASSERT_TRUE(WaitFor([&] { return shown(other); }));
  // The keys minimised: Other size stays up.
  hand->Minimize(Xid(k));
  EXPECT_TRUE(WaitFor([&] { return minimised(k); }));
  EXPECT_TRUE(hand->RoundTrip());
  EXPECT_TRUE(shown(other)) << "Other size went down with the keys";
  hand->Activate(Xid(k));
  ASSERT_TRUE(WaitFor([&] { return shown(k); }));
  other.Close();

  // A sheet of the label manager: it and its window go down together, stay down (the sheet
  // turned back would bring the window with it), and come back together.
  auto* sheet = OpenGroupSheet();
  ASSERT_NE(sheet, nullptr);
  auto& manager = keyboard::FinestraLabel();
  hand->Minimize(Xid(*sheet));
  EXPECT_TRUE(WaitFor([&] { return minimised(*sheet) && minimised(manager); }));
  EXPECT_TRUE(hand->RoundTrip());
  Turn();
  EXPECT_TRUE(minimised(*sheet) && minimised(manager)) << "the sheet came back with its window";
  EXPECT_TRUE(shown(k));
  hand->Activate(Xid(manager));
  EXPECT_TRUE(WaitFor([&] { return shown(*sheet) && shown(manager); }));
  ClickOn(*sheet->PushButton2);  // Cancel
  manager.Close();

  // The mini window.
  ClickOn(k.Get<gui::RectControl>("TastoMINI"));
  auto& mini = keyboard::Finestra2();
  ASSERT_TRUE(Settles(mini));
  StateChanges mini_changes;
  View(mini).installEventFilter(&mini_changes);
  hand->Minimize(Xid(mini));
  EXPECT_TRUE(WaitFor([&] { return mini_changes.count > 0; })) << "no minimise reached it";
  EXPECT_TRUE(WaitFor([&] { return shown(mini); }));
  View(mini).removeEventFilter(&mini_changes);
  ClickOn(mini.Get<gui::RectControl>("StaticText1"));
  ASSERT_TRUE(Settles(k));

  // A message box of the toolkit's.
  bool checked = false;
  InDialog<QMessageBox>([&](QMessageBox& box) {
    const auto id = static_cast<uint32_t>(box.winId());
    // The box's activation, which the toolkit holds until it hears of the map, would otherwise
    // reach the window manager just after the minimise and undo it before the toolkit could read
    // it: sent (a turn of the dialog's loop flushes it) and handled before the minimise.
    ASSERT_TRUE(WaitFor([&] { return UpForBoth(box); }));
    Step();
    ASSERT_TRUE(hand->RoundTrip());
    StateChanges box_changes;
    box.installEventFilter(&box_changes);
    hand->Minimize(id);
    EXPECT_TRUE(WaitFor([&] { return box_changes.count > 0; }))
        << "no minimise reached the box; for the window manager it is "
        << (hand->State(id).viewable ? "mapped" : "unmapped")
        << (hand->State(id).Has("_NET_WM_STATE_HIDDEN") ? ", hidden" : "");
    EXPECT_TRUE(WaitFor([&] {
      const WindowState s = hand->State(id);
      return s.viewable && !s.Has("_NET_WM_STATE_HIDDEN");
    }));
    checked = true;
    box.accept();
  });
  gui::MsgBox("Can't speak :-(");
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace wmtest
