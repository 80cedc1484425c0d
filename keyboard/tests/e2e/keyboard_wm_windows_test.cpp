// The program's other windows with the keys under a real window manager: they come up in front of
// the keys and beside them, stay in reach through the mini window and back, and the keys type into
// them.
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
  ClickAndWait(CentreOf(text), [&] { return text.hasFocus(); });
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

}  // namespace
}  // namespace wmtest
