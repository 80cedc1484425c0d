// The program's other windows with the keys under a real window manager: they come up in front of
// the keys and beside them, stay in reach through the mini window and back, and the keys type into
// them.
#include <QScreen>
#include "keyboard/tests/e2e/wm_fixture.h"

namespace wmtest {
namespace {

// The label manager's sheets block the manager alone: with the pen only, a group is named and a
// label written on the on-screen keys.
TEST_F(KeyboardUnderWindowManager, TheKeysTypeIntoTheLabelSheets) {
  auto& manager = keyboard::FinestraLabel();
  // Apart, the keyboard (which floats above) under the manager.
  auto& k = Finestra1();
  manager.SetLeft(200), manager.SetTop(30);
  k.SetTop(600);
  ASSERT_TRUE(WaitFor([&] {
    return Agrees(k) && Agrees(manager) && Server(k).y == 600 && Server(manager).y == 30;
  }));
  ClickOn(*manager.BevelButton1);  // Add Group
  auto* group_sheet = gui::Existing<keyboard::GroupNameSheet>();
  ASSERT_NE(group_sheet, nullptr);
  ASSERT_TRUE(Settles(*group_sheet));
  // Over the manager, for the window manager too, under the manager's title.
  EXPECT_EQ(hand->TransientFor(Xid(*group_sheet)), Xid(manager));
  EXPECT_EQ(hand->Title(Xid(*group_sheet)), "Labels");
  auto& group_field = *View(*group_sheet).WidgetOf(*group_sheet->EditField1);
  EXPECT_TRUE(WaitFor([&] { return group_field.hasFocus(); }));
  TypeOnKeys("math");
  EXPECT_TRUE(WaitFor([&] { return group_sheet->EditField1->Text() == "math"; }))
      << group_sheet->EditField1->Text();
  ClickOn(*group_sheet->PushButton1);  // OK
  const fs::path group = prefs.path() / "Gruppi" / "math";
  EXPECT_TRUE(WaitFor([&] { return fs::is_directory(group); }));
  EXPECT_EQ(manager.ListBox2->Text(), "math");

  ClickOn(*manager.BevelButton4);  // Add Label
  auto* label_sheet = gui::Existing<keyboard::LabelSheet>();
  ASSERT_NE(label_sheet, nullptr);
  ASSERT_TRUE(Settles(*label_sheet));
  auto& title = *View(*label_sheet).WidgetOf(*label_sheet->EditField1);
  EXPECT_TRUE(WaitFor([&] { return title.hasFocus(); }));
  TypeOnKeys("pi");
  auto& text = *View(*label_sheet).WidgetOf(*label_sheet->EditField2);
  ClickField(text);
  TypeOnKeys("314");
  EXPECT_TRUE(WaitFor([&] {
    return label_sheet->EditField1->Text() == "pi" && label_sheet->EditField2->Text() == "314";
  })) << label_sheet->EditField1->Text()
      << " / " << label_sheet->EditField2->Text();
  ClickOn(*label_sheet->PushButton1);  // OK
  EXPECT_TRUE(WaitFor([&] { return ReadFile(group / "pi") == "314"; })) << ReadFile(group / "pi");
  FocusReceiver();
  ExpectKeysFollowTheWindow("after the sheets");
}

// File > Save on notes never saved asks for a name in the toolkit's file dialog, which opens in
// the home folder; the keyboard types the name into it and its Return key saves.
TEST_F(KeyboardUnderWindowManager, TheKeysTypeAFileNameIntoTheSaveDialog) {
  auto& k = Finestra1();
  k.CampoTesto->SetText("Notes of the day");
  bool typed = false;
  InDialog<QFileDialog>([&](QFileDialog& dialog) {
    ASSERT_TRUE(WaitFor([&] {
      return QApplication::activeWindow() == &dialog &&
             qobject_cast<QLineEdit*>(QApplication::focusWidget());
    })) << "the file dialog has not the focus";
    EXPECT_EQ(fs::path(dialog.directory().absolutePath().toStdString()), home.path());
    auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    EXPECT_EQ(name->text(), "Doc QBKeyboard");
    EXPECT_TRUE(WaitFor([&] { return name->selectedText() == name->text(); }));
    TypeOnKeys("today");
    EXPECT_TRUE(WaitFor([&] { return name->text() == "today"; })) << name->text().toStdString();
    typed = true;
    Click(k.Get<gui::RectControl>("TastoRet"), 0);
  });
  program->Choose("ArchivioRegistra");
  EXPECT_TRUE(typed);
  EXPECT_EQ(ReadFile(home.path() / "today"), "Notes of the day");
  EXPECT_EQ(k.Title(), "today");
}

// Every window the program opens comes up in front of the keep-above keyboard, and beside it where
// the screen has room, so its keys can type into it; a design's place is kept where it leaves the
// keys free. The keyboard lies along the top of the screen.
TEST_F(KeyboardUnderWindowManager, TheProgramsWindowsComeUpInFrontOfTheKeysAndBesideThem) {
  auto& k = Finestra1();
  k.SetLeft((1024 - k.Width()) / 2);
  k.SetTop(30);
  ASSERT_TRUE(WaitFor([&] { return Agrees(k) && Server(k).y == 30; }));

  // Other size: centred, as designed, which leaves the keys free.
  program->Choose("KeyboardOther");
  auto& other = keyboard::AltraDimensione();
  ASSERT_TRUE(Settles(other));
  EXPECT_EQ(other.Left(), (1024 - other.Width()) / 2);
  ExpectUsableWithTheKeys(Xid(other), "Other size");
  other.Close();

  // The label manager (its place is the program's), its sheets and the warning sheet.
  auto& manager = keyboard::FinestraLabel();
  ASSERT_TRUE(Settles(manager));
  ExpectUsableWithTheKeys(Xid(manager), "the label manager");
  ClickOn(*manager.BevelButton1);  // Add Group
  auto* group_sheet = gui::Existing<keyboard::GroupNameSheet>();
  ASSERT_NE(group_sheet, nullptr);
  ASSERT_TRUE(Settles(*group_sheet));
  ExpectUsableWithTheKeys(Xid(*group_sheet), "the group sheet");
  ClickOn(*group_sheet->PushButton2);  // Cancel
  ClickOn(*manager.BevelButton2);      // Remove Group, with none selected: refused
  auto& warning = keyboard::AvvisoLabel();
  ASSERT_TRUE(Settles(warning));
  ExpectUsableWithTheKeys(Xid(warning), "the warning sheet");
  ClickOn(*warning.PushButton1);
  manager.Close();

  // Preferences, modal within the keyboard (checked inside its loop).
  bool checked = false;
  QTimer::singleShot(0, [&] {
    auto& prefs = keyboard::Preferenze();
    EXPECT_TRUE(Settles(prefs));
    ExpectUsableWithTheKeys(Xid(prefs), "Preferences");
    checked = true;
    ClickOn(*prefs.PushButton2);  // Cancel
    // A click that missed would leave its loop waiting for ever: closed here, it fails instead.
    if (!WaitFor([&] { return !prefs.Visible(); }, 5)) {
      ADD_FAILURE() << "Preferences is still up; the focus is on window " << clicker->Focus();
      prefs.Hide();
    }
  });
  program->Choose("ApplePreferenze");
  EXPECT_TRUE(checked);

  // A message box ("Can't speak :-(") and the file dialog of File > Save.
  checked = false;
  InDialog<QMessageBox>([&](QMessageBox& box) {
    ExpectUsableWithTheKeys(static_cast<uint32_t>(box.winId()), "a message box");
    // No title: one cut short to its first letter read as a fault.
    EXPECT_EQ(QString::fromStdString(hand->Title(static_cast<uint32_t>(box.winId()))).trimmed(),
              "");
    checked = true;
    box.accept();
  });
  gui::MsgBox("Can't speak :-(");
  EXPECT_TRUE(checked);
  checked = false;
  InDialog<QFileDialog>([&](QFileDialog& dialog) {
    ExpectUsableWithTheKeys(static_cast<uint32_t>(dialog.winId()), "the save dialog");
    checked = true;
    dialog.reject();
  });
  program->Choose("ArchivioRegistra");
  EXPECT_TRUE(checked);
}

// A window opened over the keys' place moves beside them; it stays in front when the keyboard
// shrinks into the mini window and when the keyboard comes back.
TEST_F(KeyboardUnderWindowManager, AWindowStaysInFrontOfTheKeysWhenTheyShrinkIntoTheMiniWindow) {
  auto& k = Finestra1();
  k.SetLeft((1024 - k.Width()) / 2);
  k.SetTop((768 - k.Height()) / 2);
  ASSERT_TRUE(Settles(k));
  program->Choose("KeyboardOther");
  auto& other = keyboard::AltraDimensione();
  ASSERT_TRUE(Settles(other));
  ExpectInFrontAndBeside(Xid(other), Xid(k), "Other size over a keyboard mid-screen");

  ClickOn(k.Get<gui::RectControl>("TastoMINI"));
  auto& mini = keyboard::Finestra2();
  ASSERT_TRUE(Settles(mini));
  ExpectInFrontAndBeside(Xid(other), Xid(mini), "the mini window");
  ClickOn(mini.Get<gui::RectControl>("StaticText1"));
  ASSERT_TRUE(Settles(k));
  ExpectInFrontAndBeside(Xid(other), Xid(k), "the keyboard back");
  other.Close();
}

// With self-minimising on, the keyboard does not shrink while the pen rests on the menu it opened
// over the keys; the countdown starts once the menu has closed with the pen away from them.
TEST_F(KeyboardUnderWindowManager, TheKeyboardStaysWhileItsMenuIsOpenAndShrinksOnceThePenIsAway) {
  auto& k = Finestra1();
  auto& mini = keyboard::Finestra2();
  k.EffettoScomparsa = "acceso";
  k.TempoFinestraScomparsa = 5;
  const WindowState s = Server(k);
  const QPoint on_keys(s.x + k.Width() / 2, s.y + k.Height() / 2);
  clicker->Move(on_keys.x(), on_keys.y());
  ASSERT_TRUE(WaitFor([&] { return k.Mouse().Inside(); }));
  clicker->RightClick(on_keys.x(), on_keys.y());
  QMenu* menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = desktop->MenuBarPopUp()) && menu->isVisible(); }));
  QAction* file = menu->actions().value(0);
  ASSERT_NE(file, nullptr);
  const QPoint on_menu = menu->mapToGlobal(menu->actionGeometry(file).center());
  clicker->Move(on_menu.x(), on_menu.y());
  ASSERT_TRUE(WaitFor([&] { return menu->activeAction() == file; }));
  EXPECT_EQ(k.TimerFin2ON->Mode(), 0) << "the countdown runs while the pen is on the menu";
  EXPECT_TRUE(Agrees(k));

  // Closed by a click away from the keys: the keyboard shrinks into the mini window.
  clicker->Click(1000, 740);
  EXPECT_TRUE(WaitFor([&] { return !menu->isVisible(); }));
  EXPECT_TRUE(WaitFor([&] { return Agrees(mini) && !Server(k).viewable; }))
      << "the keyboard did not shrink once the pen was away";
}

// A toolkit dialog waits for a name and the keys are in the mini window: resting on it, or a click
// on it, brings them back, in the dialog's loop, and they type the name. The dialog stays in front
// of the keys, and of another application clicked meanwhile.
TEST_F(KeyboardUnderWindowManager, TheMiniWindowBringsTheKeysBackWhileAFileDialogWaits) {
  auto& k = Finestra1();
  auto& mini = keyboard::Finestra2();
  k.EffettoScomparsa = "acceso";
  k.TempoFinestraScomparsa = 20;
  k.CampoTesto->SetText("Notes");
  for (const std::string how : {"rested", "clicked"}) {
    SCOPED_TRACE(how);
    k.Documento.reset();  // File > Save asks for a name
    ClickOn(k.Get<gui::RectControl>("TastoMINI"));
    ASSERT_TRUE(Settles(mini));
    InDialog<QFileDialog>([&](QFileDialog& dialog) {
      const auto id = static_cast<uint32_t>(dialog.winId());
      ASSERT_TRUE(WaitFor([&] { return UpForBoth(dialog); }));
      // The other application in the screen's bottom right corner, clear of the dialog, then
      // clicked; back where it was afterwards.
      const uint32_t app = receiver->window();
      const WmClient::Rect was = hand->Frame(app);
      const QRect screen = QGuiApplication::primaryScreen()->geometry();
      hand->Move(app, screen.right() + 1 - was.width, screen.bottom() + 1 - was.height);
      ASSERT_TRUE(WaitFor([&] { return hand->Frame(app).x != was.x; }));
      const WmClient::Rect other = hand->Frame(app);
      const QPoint at(other.x + other.width / 2, other.y + other.height / 2);
      ASSERT_EQ(hand->TopLevelAt(at.x(), at.y()), hand->TopLevelOf(app))
          << "the dialog covers the other application";
      clicker->Click(at.x(), at.y());
      EXPECT_TRUE(WaitFor([&] {
        const auto order = hand->Stacking();
        const auto at = [&](uint32_t w) { return std::find(order.begin(), order.end(), w); };
        return at(receiver->window()) != order.end() && at(id) > at(receiver->window());
      })) << "another application clicked went in front of the dialog";
      hand->Move(app, was.x, was.y);
      const WindowState m = Server(mini);
      if (how == "clicked") {
        clicker->Click(m.x + mini.Width() / 2, m.y + mini.Height() / 2);
      } else {
        clicker->Move(m.x + mini.Width() / 2, m.y + mini.Height() / 2);
      }
      ASSERT_TRUE(WaitFor([&] { return Agrees(k) && !Server(mini).viewable; }))
          << "the keys did not come back";
      ExpectInFrontAndBeside(id, Xid(k), "the save dialog over the keys");
      auto* name = dialog.findChild<QLineEdit*>();
      ASSERT_NE(name, nullptr);
      ClickField(*name);
      name->selectAll();
      TypeOnKeys(how);
      EXPECT_TRUE(WaitFor([&] { return name->text().toStdString() == how; }))
          << name->text().toStdString();
      Click(k.Get<gui::RectControl>("TastoRet"), 0);
    });
    program->Choose("ArchivioRegistra");
    EXPECT_EQ(ReadFile(home.path() / how), "Notes");
  }
}

// The label manager's sheet stays above the manager, and both in front of the keys, through the
// mini window and back; the keys still type into the sheet.
TEST_F(KeyboardUnderWindowManager, ASheetStaysAboveItsWindowThroughTheMiniWindowAndBack) {
  auto& k = Finestra1();
  auto& mini = keyboard::Finestra2();
  // Along the bottom of the screen, so the manager has room above it and leaves the mini key free.
  k.SetLeft(0);
  k.SetTop(768 - k.Height() - 10);
  ASSERT_TRUE(WaitFor([&] { return Agrees(k) && Server(k).y == k.Top(); }));
  auto* sheet = OpenGroupSheet();
  ASSERT_NE(sheet, nullptr);
  auto& manager = keyboard::FinestraLabel();
  auto in_order = [&](std::vector<uint32_t> bottom_to_top) {
    const auto order = hand->Stacking();
    auto at = order.begin();
    for (uint32_t w : bottom_to_top) {
      at = std::find(at, order.end(), w);
      if (at == order.end()) return false;
    }
    return true;
  };
  auto stacking = [&] {
    std::string out = "; bottom to top:";
    for (uint32_t w : hand->Stacking()) {
      out += w == Xid(k) ? " keys" : w == Xid(mini) ? " mini" : w == Xid(manager) ? " manager"
             : w == Xid(*sheet) ? " sheet" : " other";
    }
    return out + "; the manager is transient for " + std::to_string(hand->TransientFor(Xid(manager))) +
           (View(manager).UserOverKeys() ? ", over the keys" : "") + ", the sheet for " +
           std::to_string(hand->TransientFor(Xid(*sheet))) + " (the manager is " +
           std::to_string(Xid(manager)) + ")";
  };
  for (int round = 0; round < 2; ++round) {
    ClickOn(k.Get<gui::RectControl>("TastoMINI"));
    ASSERT_TRUE(Settles(mini));
    EXPECT_TRUE(WaitFor([&] { return in_order({Xid(mini), Xid(manager), Xid(*sheet)}); }))
        << "round " << round << stacking();
    ClickOn(mini.Get<gui::RectControl>("StaticText1"));
    ASSERT_TRUE(Settles(k));
    EXPECT_TRUE(WaitFor([&] {
      return in_order({Xid(k), Xid(manager), Xid(*sheet)});
    })) << "round "
        << round << stacking();
  }
  EXPECT_EQ(hand->TransientFor(Xid(*sheet)), Xid(manager));
  auto& field = *View(*sheet).WidgetOf(*sheet->EditField1);
  EXPECT_TRUE(WaitFor([&] { return field.hasFocus(); }));
  TypeOnKeys("art");
  EXPECT_TRUE(WaitFor([&] { return sheet->EditField1->Text() == "art"; }))
      << sheet->EditField1->Text();
  ClickOn(*sheet->PushButton2);  // Cancel
}

// The keyboard shrinks by itself into the mini window where a window of the program stands over
// its place: the window moves aside, and the mini window is never covered.
TEST_F(KeyboardUnderWindowManager, TheMiniWindowIsNeverCoveredByAWindowOfTheProgram) {
  auto& k = Finestra1();
  auto& mini = keyboard::Finestra2();
  program->Choose("AspettoTastieraestesa");
  k.SetLeft((1024 - k.Width()) / 2);
  k.SetTop((768 - k.Height()) / 2);
  ASSERT_TRUE(Settles(k));
  auto& manager = keyboard::FinestraLabel();
  ASSERT_TRUE(Settles(manager));
  // Over the keyboard's top left corner, where the mini window comes up.
  manager.SetLeft(k.Left() + 100 - manager.Width());
  manager.SetTop(k.Top() + 60 - manager.Height());
  ASSERT_TRUE(WaitFor([&] { return Agrees(manager) && Server(manager).x == manager.Left(); }));
  k.EffettoScomparsa = "acceso";
  k.TempoFinestraScomparsa = 5;
  const WindowState s = Server(k);
  clicker->Move(s.x + k.Width() - 5, s.y + k.Height() - 5);
  ASSERT_TRUE(WaitFor([&] { return k.Mouse().Inside(); }));
  clicker->Move(1020, 760);
  ASSERT_TRUE(WaitFor([&] { return Agrees(mini) && !Server(k).viewable; }))
      << "the keyboard did not shrink: countdown " << k.TimerFin2ON->Mode() << ", r " << k.r
      << ", the pointer inside " << k.Mouse().Inside() << ", mini shown " << mini.Visible();
  EXPECT_TRUE(WaitFor([&] {
    const WmClient::Rect a = hand->Frame(Xid(mini)), b = hand->Frame(Xid(manager));
    return Agrees(manager) && (a.x + a.width <= b.x || b.x + b.width <= a.x ||
                               a.y + a.height <= b.y || b.y + b.height <= a.y);
  })) << "the label manager covers the mini window";
}

// The program never leaves a window of its own over the keys, but the user may: a window the user
// moves over them, or the keys moved over a window, goes under them (the keys stay in view and in
// reach) until it is off them again; the keys grown by a command move what they would cover aside.
TEST_F(KeyboardUnderWindowManager, WhatTheUserPutsOverTheKeysGoesUnderThemWhatTheProgramPutsMoves) {
  auto& k = Finestra1();
  k.SetLeft(20), k.SetTop(40);
  ASSERT_TRUE(WaitFor([&] { return Agrees(k) && Server(k).y == 40; }));
  program->Choose("KeyboardOther");
  auto& other = keyboard::AltraDimensione();
  ASSERT_TRUE(Settles(other));
  ExpectInFrontAndBeside(Xid(other), Xid(k), "opened");
  const WmClient::Rect was = hand->Frame(Xid(other));

  hand->Move(Xid(other), k.Left() + 60, k.Top() + 40);  // over the letters
  EXPECT_TRUE(WaitFor([&] { return Agrees(other) && Above(Xid(k), Xid(other)); }))
      << "a window moved over the keys stays over them";
  hand->Move(Xid(other), was.x, was.y);
  EXPECT_TRUE(WaitFor([&] { return Agrees(other) && Above(Xid(other), Xid(k)); }))
      << "moved off the keys, it is not in front again";

  // The keys moved over it, then back.
  const WmClient::Rect keys = hand->Frame(Xid(k));
  hand->Move(Xid(k), was.x - 40, was.y - 30);
  EXPECT_TRUE(WaitFor([&] { return Agrees(k) && Above(Xid(k), Xid(other)); }))
      << "the keys moved over the window are under it";
  hand->Move(Xid(k), keys.x, keys.y);
  EXPECT_TRUE(WaitFor([&] { return Agrees(k) && Above(Xid(other), Xid(k)); }));

  // Grown by a command over it: it moves aside.
  other.SetLeft(k.Left() + k.Width() + 20);
  other.SetTop(k.Top() + 10);
  ASSERT_TRUE(WaitFor([&] { return Agrees(other) && Server(other).y == other.Top(); }));
  ExpectInFrontAndBeside(Xid(other), Xid(k), "beside the keys");
  program->Choose("AspettoTastieraestesa");
  program->Choose("KeyboardLargeSize");
  ASSERT_TRUE(Settles(k));
  ExpectInFrontAndBeside(Xid(other), Xid(k), "the keys grown");
  other.Close();
}

// How much of the keys that typing a name or a number needs (the letters, the digits, space, both
// Shift keys, Del and Ret), found by what they show, a frame on the screen covers.
int NeededKeysCovered(keyboard::KeyboardWindow& k, const WmClient::Rect& frame) {
  std::vector<gui::RectControl*> needed;
  for (char c = 'a'; c <= 'z'; ++c) needed.push_back(&KeyShowing(std::string(1, c)));
  for (char c = '0'; c <= '9'; ++c) needed.push_back(&KeyShowing(std::string(1, c)));
  for (const char* name : {"TastoSpazio", "TastoShift1", "TastoShift2", "TastoDel", "TastoRet"})
    needed.push_back(&k.Get<gui::RectControl>(name));
  const QRect f(frame.x, frame.y, frame.width, frame.height);
  int covered = 0;
  for (gui::RectControl* c : needed) {
    const QRect both =
        f.intersected(QRect(k.Left() + c->Left(), k.Top() + c->Top(), c->Width(), c->Height()));
    if (!both.isEmpty()) covered += both.width() * both.height();
  }
  return covered;
}

// A keyboard mid-screen leaves no room beside it for a file dialog or the label manager: they cover
// the keypad and the navigation keys rather than the letters, on whichever side that is.
TEST_F(KeyboardUnderWindowManager, WithNoRoomBesideTheKeysAWindowCoversTheLeastNeededOnes) {
  auto& k = Finestra1();
  program->Choose("AspettoTastieraestesa");
  program->Choose("KeyboardLargeSize");
  k.SetLeft((1024 - k.Width()) / 2);
  k.SetTop((768 - k.Height()) / 2);
  ASSERT_TRUE(Settles(k));
  // Covering the least: no more of the letters than the same frame on the other side would.
  auto expect_least = [&](uint32_t window, const std::string& what) {
    WmClient::Rect frame = hand->Frame(window), mirrored = frame;
    mirrored.x = frame.x + frame.width / 2 < 512 ? 1024 - frame.width : 0;
    EXPECT_LE(NeededKeysCovered(k, frame), NeededKeysCovered(k, mirrored))
        << what << " at " << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
  };
  bool checked = false;
  InDialog<QFileDialog>([&](QFileDialog& dialog) {
    const auto id = static_cast<uint32_t>(dialog.winId());
    ASSERT_TRUE(WaitFor([&] { return hand->State(id).viewable; }));
    expect_least(id, "the save dialog");
    checked = true;
    dialog.reject();
  });
  program->Choose("ArchivioRegistra");
  EXPECT_TRUE(checked);

  program->Choose("AspettoTastierastandard");
  ASSERT_TRUE(Settles(k));
  auto& manager = keyboard::FinestraLabel();
  ASSERT_TRUE(Settles(manager));
  expect_least(Xid(manager), "the label manager");
}

}  // namespace
}  // namespace wmtest
