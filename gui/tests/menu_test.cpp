// Menus: the tree and search by name, clones with an index, handlers by item name and the
// menu-enabling pass.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/testing/headless_driver.h"

namespace {

using Log = std::vector<std::string>;

// One row makes one menu entry. BuildBar appends rows in table order, so a parent's row has to
// come before the rows of its children, and siblings show in the order they are listed.
struct Row {
  const char* parent;  // "" for the bar, "Menu/Sub" for a submenu entry
  const char* name;
  const char* text;
  const char* shortcut;
  bool auto_enable;
  int kind;  // 0 item, 1 quit item
};

// clang-format off
constexpr Row kMenu[] = {
  {"",             "File",         "File",      "",      false, 0},
  {"File",         "FileOpen",     "Open",      "Cmd+O", false, 0},
  {"File",         "FileQuit",     "Quit",      "Cmd+Q", false, 1},
  {"",             "Edit",         "Edit",      "",      false, 0},
  {"Edit",         "EditUndo",     "Undo",      "Cmd+Z", false, 0},
  {"Edit",         "Untitled1",    "-",         "",      false, 0},
  {"Edit",         "About",        "About",     "",      true,  0},
  {"",             "Extras",       "Extras",    "",      false, 0},
  {"Extras",       "ExtrasFont",   "Font",      "",      false, 0},
  {"Extras/ExtrasFont", "FontName", "NomeFont", "",      false, 0},
  {"Extras",       "ExtrasSize",   "Size",      "",      false, 0},
  {"Extras/ExtrasSize", "Size14",  "14 pt",     "",      false, 0},
};
// clang-format on

std::unique_ptr<gui::MenuBar> BuildBar() {
  auto bar = std::make_unique<gui::MenuBar>();
  for (const Row& r : kMenu) {
    std::unique_ptr<gui::MenuItem> item;
    if (r.kind == 1) {
      item = std::make_unique<gui::QuitMenuItem>();
    } else {
      item = std::make_unique<gui::MenuItem>();
    }
    item->SetName(r.name);
    item->SetAutoEnable(r.auto_enable);
    // Index 0 makes this item the first of an indexed set: clones installed under the same name
    // continue from it with 1, 2 and so on.
    if (std::string(r.name) == "FontName") item->SetIndex(0);
    item->SetText(r.text);
    item->SetKeyboardShortcut(r.shortcut);
    std::string parent = r.parent;
    // An empty parent leaves this at the bar itself, so the entry becomes a top-level menu.
    gui::MenuItem* into = bar.get();
    if (!parent.empty()) {
      // "Extras/ExtrasFont" splits at position 6: the bar's child "Extras" is looked up first,
      // then its child "ExtrasFont". One slash is handled, so the table can go no deeper than an
      // entry of a submenu.
      size_t slash = parent.find('/');
      into = bar->Child(parent.substr(0, slash));
      if (slash != std::string::npos) into = into->Child(parent.substr(slash + 1));
    }
    // The tree takes ownership here; the pointer to the parent is merely borrowed from the bar
    // while building.
    into->Append(std::move(item));
  }
  return bar;
}

class App : public gui::Application {
 public:
  using Application::Application;
  Log log;
  bool enable_open_in_pass = false;

  bool FileOpen_Action() {
    log.push_back("open");
    return false;
  }
  bool FileQuit_Action() {
    log.push_back("quit");
    return false;
  }
  // The index parameter lets one handler serve the original item and its clones, which share the
  // name.
  bool FontName_Action(int index) {
    log.push_back("font " + std::to_string(index));
    return false;
  }

 protected:
  // Runs in the middle of the enabling pass, before the application's own bound items are enabled.
  // The logged digit is therefore 0 for FileOpen, unless the front window binds it too, which
  // makes it 1.
  void EnableMenuItems() override {
    log.push_back("EnableMenuItems");
    // What the pass has done before: every command back at its AutoEnable.
    log.push_back(std::string("open enabled ") +
                  (Menus()->Find("FileOpen")->Enabled() ? "1" : "0"));
  }
};

class MenuTest : public ::testing::Test {
 protected:
  // Handlers are bound to names, not to item objects, so they still apply after a test installs
  // another bar. EditUndo is left unbound on purpose of the tests that need a disabled command.
  void SetUp() override {
    app.SetMenuBar(BuildBar());
    app.AddMenuHandler("FileOpen", &app, &App::FileOpen_Action);
    app.AddMenuHandler("FileQuit", &app, &App::FileQuit_Action);
    app.AddMenuHandler("FontName", &app, &App::FontName_Action);
  }
  // Declared before the application, which is constructed from it and must be destroyed first.
  gui::testing::HeadlessDriver ui;
  App app{ui, ui.clock};
};

TEST_F(MenuTest, ItemsAreFoundByNameThroughTheWholeTree) {
  gui::MenuBar& bar = *app.Menus();
  ASSERT_EQ(bar.Count(), 3);
  EXPECT_EQ(bar.Item(2).Text(), "Extras");
  gui::MenuItem* size = bar.Find("Size14");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->Parent()->Name(), "ExtrasSize");
  EXPECT_EQ(bar.Find("FileQuit")->ItemKind(), gui::MenuItem::Kind::Quit);
  EXPECT_TRUE(bar.Find("Untitled1")->IsSeparator());
  EXPECT_EQ(bar.Find("Nothing"), nullptr);
  EXPECT_EQ(bar.Find("FontName", 0)->Text(), "NomeFont");
}

TEST_F(MenuTest, ClonesGoAfterTheirNamesakeWithTheNextIndexAndReachTheHandler) {
  gui::MenuBar& bar = *app.Menus();
  // The original holds index 0, so Helvetica becomes 1 and Times 2, matching their positions in
  // the submenu.
  for (const char* font : {"Helvetica", "Times"}) {
    auto clone = std::make_unique<gui::MenuItem>("FontName", font);
    ASSERT_NE(bar.InstallClone(std::move(clone)), nullptr);
  }
  gui::MenuItem& font_menu = *bar.Find("ExtrasFont");
  ASSERT_EQ(font_menu.Count(), 3);
  EXPECT_EQ(font_menu.Item(2).Text(), "Times");
  EXPECT_EQ(bar.Find("FontName", 1)->Text(), "Helvetica");
  EXPECT_EQ(bar.Find("FontName", 2)->Index(), 2);
  // A clone needs no binding of its own; the handler gets its index.
  EXPECT_TRUE(ui.ChooseMenu("FontName", 2));
  EXPECT_EQ(app.log.back(), "font 2");
  // No item of that name: nowhere to go.
  EXPECT_EQ(bar.InstallClone(std::make_unique<gui::MenuItem>("Nothing", "x")), nullptr);
}

TEST_F(MenuTest, TheEnablingPassEnablesEveryBoundItemWhateverItsAutoEnable) {
  app.EnableMenuItemsPass();
  gui::MenuBar& bar = *app.Menus();
  // The hook saw FileOpen still disabled, while the check below finds it enabled: binding takes
  // effect after the hook returns.
  EXPECT_EQ(app.log, (Log{"EnableMenuItems", "open enabled 0"}));
  EXPECT_TRUE(bar.Find("FileOpen")->Enabled());  // bound, AutoEnable off
  EXPECT_TRUE(bar.Find("FontName")->Enabled());
  EXPECT_TRUE(bar.Find("About")->Enabled());      // AutoEnable on
  EXPECT_FALSE(bar.Find("EditUndo")->Enabled());  // neither
  EXPECT_FALSE(bar.Find("Size14")->Enabled());
  EXPECT_TRUE(bar.Find("Edit")->Enabled());  // menus themselves are left alone
}

TEST_F(MenuTest, ChoosingRunsTheHandlerOfAnEnabledItemByNameOrShortcut) {
  // Choosing runs an enabling pass first, which is why each command in the log follows the two
  // lines of the hook.
  EXPECT_TRUE(ui.ChooseMenu("FileOpen"));
  EXPECT_TRUE(ui.Shortcut("cmd+q"));
  EXPECT_EQ(app.log, (Log{"EnableMenuItems", "open enabled 0", "open", "EnableMenuItems",
                          "open enabled 0", "quit"}));
  // Unbound and disabled: nothing runs.
  EXPECT_FALSE(ui.ChooseMenu("EditUndo"));
  // An item added at run time under a bound name runs that name's handler.
  app.Menus()->Find("File")->Append(std::make_unique<gui::MenuItem>("FileOpen", "Open again"));
  app.log.clear();
  // File already holds Open at 0 and Quit at 1, so the appended item is number 2.
  EXPECT_TRUE(app.Choose(app.Menus()->Find("File")->Item(2)));
  EXPECT_EQ(app.log.back(), "open");
}

TEST_F(MenuTest, FontListWorkIsDoneAtOnceOrBeforeTheMenusAreNextRead) {
  int at_hand = 0;
  // The font list is not held back here, so the work runs inside the call.
  app.WithFontList([&] { ++at_hand; });
  EXPECT_EQ(at_hand, 1);

  struct Reader {
    const char* name;
    std::function<void()> read;
  };
  const Reader readers[] = {
      {"enabling pass", [&] { app.EnableMenuItemsPass(); }},
      // The item the work adds can be chosen, and by its shortcut.
      {"choice", [&] { EXPECT_TRUE(ui.ChooseMenu("FontName", 1)); }},
      {"shortcut", [&] { EXPECT_TRUE(ui.Shortcut("cmd+f")); }},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    // A fresh bar for each reader drops the clone of the round before; otherwise the next one
    // would get index 2 and the choice of index 1 would prove nothing.
    app.SetMenuBar(BuildBar());
    ui.HoldFonts(true);
    Log done;
    app.WithFontList([&] {
      done.push_back("first");
      auto clone = std::make_unique<gui::MenuItem>("FontName", "Helvetica");
      clone->SetKeyboardShortcut("Cmd+F");
      // The clone and its Cmd+F exist only once this work has run, so a reader that looked up its
      // item first would not find it.
      app.Menus()->InstallClone(std::move(clone));
    });
    app.WithFontList([&] { done.push_back("second"); });
    EXPECT_TRUE(done.empty());
    r.read();
    EXPECT_EQ(done, (Log{"first", "second"}));
    // A second read must not repeat the work: each piece runs once.
    r.read();
    EXPECT_EQ(done.size(), 2u);
  }
}

class Front : public gui::Window {
 public:
  // True keeps the command in the window; false lets the application's handler run as well.
  bool answer = true;
  // Points at the application's log so that one list shows the order across both. It must be set
  // before a command is chosen, as the handlers use it unchecked.
  Log* log = nullptr;

 protected:
  void AddMenuHandlers() override {
    AddMenuHandler("FileOpen", [this](gui::MenuItem&) {
      log->push_back("window open");
      return answer;
    });
    AddMenuHandler("EditUndo", [this](gui::MenuItem&) {
      log->push_back("window undo");
      return true;
    });
  }
};

TEST_F(MenuTest, TheFrontWindowsHandlerRunsFirstAndCanKeepTheCommand) {
  auto& w = gui::Instance<Front>();
  w.log = &app.log;
  w.Show();
  ui.Start();
  // Drops whatever showing the window and starting logged, so that the list compared below begins
  // with the choice.
  app.log.clear();
  EXPECT_TRUE(ui.ChooseMenu("FileOpen"));
  // The window's part of the pass (its bound items enabled) comes before the application's.
  EXPECT_EQ(app.log, (Log{"EnableMenuItems", "open enabled 1", "window open"}));
  w.answer = false;
  app.log.clear();
  ui.ChooseMenu("FileOpen");
  EXPECT_EQ(app.log, (Log{"EnableMenuItems", "open enabled 1", "window open", "open"}));
  // The window's bound items are enabled too.
  EXPECT_TRUE(ui.ChooseMenu("EditUndo"));
}

}  // namespace
