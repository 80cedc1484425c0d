#pragma once
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui/edit_field.h"
#include "gui/folder_item.h"
#include "gui/list_box.h"
#include "gui/text_stream.h"
#include "keyboard/labels/AvvisoLabel.h"
#include "keyboard/labels/FinestraLabel.h"
#include "keyboard/labels/group_sheets.h"
#include "keyboard/labels/label_sheets.h"
#include "keyboard/tests/keyboard_fixture.h"
#include "testing/temp_dir.h"

namespace keyboard::tests {

namespace fs = std::filesystem;

// The keyboard started headless with a real label store: "Gruppi" in the temporary preferences
// folder and the Trash in a temporary data folder (XDG_DATA_HOME).
class LabelsTest : public KeyboardTest {
 protected:
  LabelsTest() {
    if (const char* old = std::getenv("XDG_DATA_HOME")) old_data_home_ = old;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  }
  ~LabelsTest() override {
    if (old_data_home_) {
      ::setenv("XDG_DATA_HOME", old_data_home_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }

  // Starts the program. The keyboard window's Open points the application at "Gruppi" and makes
  // it; where that is not in place yet, the same is done here.
  void StartLabels() {
    Start();
    if (!application().CartellaGruppi) {
      application().CartellaGruppi = gui::FolderItem::PreferencesFolder().Child("Gruppi");
      application().CartellaGruppi->CreateAsFolder();
    }
    ASSERT_EQ(fs::path(application().CartellaGruppi->AbsolutePath()), root());
    // Out of the way of clicks meant for the label windows (it floats above them).
    w().Hide();
  }

  // Shows the keyboard window with its label key reachable by the pointer.
  void ShowLabelKey() {
    w().Show();
    // The label windows come up in front of the keyboard: it stands clear of them.
    w().SetLeft(5000);
    gui::RectControl& key = *w().TastoLabel;
    key.SetVisible(true);
    // Whatever the layout placed over the key is out of the way of its clicks.
    for (int i = 0; i < w().ControlCount(); ++i) {
      auto* c = dynamic_cast<gui::RectControl*>(&w().ControlAt(i));
      if (!c || c == &key) continue;
      bool overlaps = c->Left() < key.Left() + key.Width() && key.Left() < c->Left() + c->Width() &&
                      c->Top() < key.Top() + key.Height() && key.Top() < c->Top() + c->Height();
      if (overlaps) c->SetVisible(false);
    }
  }

  fs::path root() const { return prefs.path() / "Gruppi"; }
  fs::path trash() const { return data.path() / "Trash" / "files"; }

  void Group(const std::string& name) const { fs::create_directories(root() / name); }
  void Label(const std::string& group, const std::string& title, const std::string& text) const {
    Group(group);
    std::ofstream(root() / group / title, std::ios::binary) << text;
  }
  // A label saved as the label sheet saves it: the text with its style runs.
  void StyledLabel(const std::string& group, const std::string& title,
                   const std::vector<gui::StyleRun>& runs) const {
    Group(group);
    gui::EditField field;
    field.SetStyled(true);
    field.SetStyledText(runs);
    ASSERT_TRUE(gui::FolderItem((root() / group / title).string()).SaveStyledEditField(field));
  }
  // Beside an ordinary label "a": a named pipe, a link to an endless device and a file longer than
  // the program reads, each listed as a label of `group`.
  void LabelsThatAreNoOrdinaryFiles(const std::string& group) const {
    Label(group, "a", "A");
    ASSERT_EQ(::mkfifo((root() / group / "b pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root() / group / "c zero");
    Label(group, "d huge", std::string(gui::TextInputStream::kMaxBytes + 1, 'x'));
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in a folder, sorted; none when it does not exist.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> Rows(const gui::ListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
    return out;
  }

  // The next step the user takes in the next sheet to come up, of class S.
  template <class S>
  void InSheet(std::function<void(S&)> step) {
    ui.WhenShown([step](gui::Window& m) {
      auto* sheet = dynamic_cast<S*>(&m);
      ASSERT_NE(sheet, nullptr) << "another window came up: " << m.Title();
      step(*sheet);
    });
  }
  // The warning sheet comes up: its message is kept in `message`, then OK closes it.
  void ExpectWarning(std::string* message) {
    InSheet<WarningSheet>([this, message](WarningSheet& s) {
      *message = s.StaticText1->Text();
      ui.Click(*s.PushButton1);
    });
  }

  // Clicks row `row` of a list as the user does: where it shows, so it must be in view.
  void ClickRow(gui::ListBox& list, int row) {
    const int shown = row - list.ScrollPosition();
    ASSERT_TRUE(shown >= 0 && shown < list.VisibleRowCount()) << "row " << row << " is out of view";
    ui.ClickAt(*list.Owner(), list.Left() + 10, list.Top() + shown * list.DefaultRowHeight() + 5);
  }

  testing_support::TempDir data;

 private:
  std::optional<std::string> old_data_home_;
};

// The same, started, with the label manager and its sheets at hand.
class LabelManagerTest : public LabelsTest {
 protected:
  void SetUp() override { StartLabels(); }
  LabelManagerWindow& Manager() { return FinestraLabel(); }
  // Clicks the group's row, scrolled into view first when it lies below the rows that fit.
  void SelectGroup(const std::string& name) {
    auto& list = *Manager().ListBox2;
    for (int i = 0; i < list.ListCount(); ++i) {
      if (list.List(i) != name) continue;
      ui.Scroll(list, i - list.ScrollPosition());
      ClickRow(list, i);
    }
    ASSERT_EQ(list.Text(), name);
  }
  // No sheet is left open or hidden behind.
  void ExpectNoSheet() {
    EXPECT_EQ(gui::Existing<GroupNameSheet>(), nullptr);
    EXPECT_EQ(gui::Existing<GroupDeleteSheet>(), nullptr);
    EXPECT_EQ(gui::Existing<LabelSheet>(), nullptr);
    EXPECT_EQ(gui::Existing<LabelDeleteSheet>(), nullptr);
    EXPECT_EQ(gui::Existing<WarningSheet>(), nullptr);
    EXPECT_EQ(ui.StarvedModals(), 0);
    EXPECT_EQ(ui.PendingShownSteps(), 0);
  }
};

}  // namespace keyboard::tests
