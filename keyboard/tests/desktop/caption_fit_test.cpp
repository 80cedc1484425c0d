// Every caption of the program's windows, drawn by the desktop backend in a font the bootstrap
// installs, fits the control that shows it: the keyboard in its three looks at the width it starts
// with and at the three preset sizes, the preferences window's two pages, the label manager and
// its sheets with every message of the warning sheet, About and Other size. The captions the design
// itself makes too narrow for their control are named below, one by one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/qt/desktop.h"
#include "gui/qt/window_view.h"
#include "keyboard/Finestra1.h"
#include "keyboard/construction/resources.h"
#include "keyboard/labels/AvvisoLabel.h"
#include "keyboard/labels/FinestraLabel.h"
#include "keyboard/labels/group_sheets.h"
#include "keyboard/labels/label_sheets.h"
#include "keyboard/labels/sheets.h"
#include "keyboard/labels/warnings.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/services.h"
#include "keyboard/shell/AltraDimensione.h"
#include "keyboard/shell/Info.h"
#include "keyboard/shell/startup.h"
#include "platform/keyboard_layout_xkb.h"
#include "platform/services_fake.h"
#include "testing/temp_dir.h"

namespace {

// "window/control[index]: caption"
using Clipped = std::set<std::string>;

// The part of a widget its style gives the caption, and the caption as it reads.
struct CaptionSpace {
  QString text;
  QRect room;
};

std::vector<CaptionSpace> SpacesOf(QWidget& w) {
  std::vector<CaptionSpace> out;
  if (auto* b = qobject_cast<QPushButton*>(&w)) {
    if (b->text().isEmpty()) return out;
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    out.push_back({QString(b->text()).replace("&&", "&"),
                   b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b)});
  } else if (auto* c = qobject_cast<QCheckBox*>(&w)) {
    QStyleOptionButton option;
    option.initFrom(c);
    option.text = c->text();
    out.push_back({QString(c->text()).replace("&&", "&"),
                   c->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, c)});
  } else if (auto* l = qobject_cast<QLabel*>(&w)) {
    if (!l->pixmap().isNull()) return out;
    out.push_back({l->text(), l->contentsRect()});
  } else if (auto* bar = qobject_cast<QTabBar*>(&w)) {
    for (int i = 0; i < bar->count(); ++i) out.push_back({bar->tabText(i), bar->tabRect(i)});
  } else if (auto* e = qobject_cast<QLineEdit*>(&w)) {
    out.push_back({QString(), e->rect()});
  }
  return out;
}

// Whether the text, line by line, fits the room in width and all its lines in height.
bool Fits(const CaptionSpace& space, const QFont& font) {
  QFontMetrics fm(font);
  const QStringList lines = space.text.split('\n');
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
  const int tall = fm.height() + (static_cast<int>(lines.size()) - 1) * fm.lineSpacing();
  return widest <= space.room.width() && tall <= space.room.height();
}

class CaptionFit : public ::testing::Test {
 protected:
  CaptionFit() {
    setenv("XDG_CONFIG_HOME", prefs.path().c_str(), 1);
    // The one font family Debian's fonts-dejavu-core brings, as the desktop's own font.
    QApplication::setFont(QFont("DejaVu Sans"));
    keyboard::StartupOptions options;
    options.resource_folder = QB_KEYBOARD_RESOURCES;
    // The captions of a real layout ("us"), as the program shows them.
    layout = platform::make_named_keyboard_layout("us");
    platform::Services services{fakes.key_poster,   *layout,
                                fakes.speech,       fakes.sound,
                                fakes.transparency, fakes.front_process};
    program = keyboard::StartProgram(desktop, clock, services, options);
    program->Start();
  }
  ~CaptionFit() override {
    program->Quit();
    program.reset();
    keyboard::ForgetResources();
    keyboard::ClearServices();
  }

  static std::string Where(const std::string& window, const gui::Control& c) {
    std::string where = window + "/" + c.Name();
    if (c.Index() >= 0) where += "[" + std::to_string(c.Index()) + "]";
    return where;
  }

  // The shown captions of a window's controls that do not fit.
  Clipped ClippedIn(gui::Window& w, const std::string& name) {
    desktop.Flush();
    Clipped out;
    auto* view = desktop.ViewOf(w);
    if (!view) return out;
    for (int i = 0; i < w.ControlCount(); ++i) {
      gui::Control& c = w.ControlAt(i);
      auto* rect = dynamic_cast<gui::RectControl*>(&c);
      if (auto* bevel = dynamic_cast<gui::BevelButton*>(&c); bevel && bevel->Shown()) {
        // Drawn by the window: its caption in the room the face leaves it.
        const auto look = view->LookOf(*bevel);
        if (!look.picture && !look.caption.isEmpty() &&
            !Fits({look.caption, look.caption_room}, look.font))
          out.insert(Where(name, c) + ": " + look.caption.toStdString());
        continue;
      }
      QWidget* widget = view->WidgetOf(c);
      if (!rect || !rect->Shown() || !widget || !widget->isVisibleTo(view)) continue;
      std::vector<QWidget*> parts{widget};
      for (auto* bar : widget->findChildren<QTabBar*>()) parts.push_back(bar);
      for (QWidget* part : parts) {
        for (const CaptionSpace& space : SpacesOf(*part)) {
          if (Fits(space, part->font())) continue;
          out.insert(Where(name, c) + ": " + space.text.toStdString());
        }
      }
      // A list's rows are as tall as their text.
      if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        auto* list = dynamic_cast<gui::ListBox*>(&c);
        if (list && QFontMetrics(tree->font()).height() > list->DefaultRowHeight())
          out.insert(name + "/" + c.Name() + ": rows");
      }
    }
    return out;
  }

  testing_support::TempDir prefs;
  gui::qt::Desktop desktop;
  gui::ManualClock clock;
  platform::FakeServices fakes;
  std::unique_ptr<platform::KeyboardLayout> layout;
  std::unique_ptr<keyboard::app> program;
};

TEST_F(CaptionFit, KeyboardCaptionsFitTheirKeysInEveryLookAndSize) {
  // A key is two grid units wide and its caption one unit high: three wide letters pass the width
  // of a one-key-wide key (here at the Small size of the extended look).
  const Clipped narrow_by_design = {"/Tasto[91]: End"};
  struct Look {
    const char* command;
    const char* name;
  };
  const Look looks[] = {{"AspettoTastieraestesa", "extended"},
                        {"AspettoTastierastandard", "standard"},
                        {"AspettoTastieraridotta", "reduced"}};
  const char* sizes[] = {nullptr, "KeyboardSmallSize", "KeyboardMidSize", "KeyboardLargeSize"};
  auto& k = keyboard::Finestra1();
  const int start_width = k.Width();
  Clipped clipped;
  for (const Look& look : looks) {
    for (const char* size : sizes) {
      if (!size) k.SetWidth(start_width);
      program->Choose(look.command);
      if (size) program->Choose(size);
      const std::string name =
          std::string("keyboard ") + look.name + " " + std::to_string(k.Width());
      for (const std::string& c : ClippedIn(k, name)) {
        // Named without the look and size: a caption too narrow by design is so in all of them.
        clipped.insert(c.substr(c.find('/')));
      }
    }
  }
  EXPECT_EQ(clipped, narrow_by_design);
}

TEST_F(CaptionFit, DialogCaptionsFitTheirControls) {
  Clipped clipped;
  auto take = [&](gui::Window& w, const std::string& name) {
    w.Show();
    for (const std::string& c : ClippedIn(w, name)) clipped.insert(c);
  };
  auto& prefs_window = keyboard::Preferenze();
  for (int page = 0; page < 2; ++page) {
    prefs_window.Get<gui::TabPanel>("TabPanel1").SetValue(page);
    take(prefs_window, "Preferenze page " + std::to_string(page + 1));
  }
  prefs_window.Close();
  take(keyboard::Info(), "Info");
  take(keyboard::AltraDimensione(), "AltraDimensione");
  take(keyboard::FinestraLabel(), "FinestraLabel");
  take(keyboard::FinestraNuovoGruppo(), "FinestraNuovoGruppo");
  take(keyboard::AvvisoCancellazioneGruppo(), "AvvisoCancellazioneGruppo");
  take(keyboard::FinestraNuovaLabel(), "FinestraNuovaLabel");
  take(keyboard::AvvisoCancellazioneLabel(), "AvvisoCancellazioneLabel");
  take(keyboard::AvvisoLabel(), "AvvisoLabel");
  // 41 pixels for a label of six letters at the default size.
  const Clipped narrow_by_design = {"Preferenze page 1/StaticText34: Speed:"};
  EXPECT_EQ(clipped, narrow_by_design);
}

// Each message the warning sheet can show fits its message field, and the sheet, standing over a
// sheet of the label manager, shows the manager's title.
TEST_F(CaptionFit, EveryWarningFitsTheWarningSheetUnderTheLabelManagersTitle) {
  auto& manager = keyboard::FinestraLabel();
  manager.Show();
  auto& group_sheet = keyboard::FinestraNuovoGruppo();
  keyboard::ShowSheet(group_sheet, manager);
  Clipped clipped;
  for (const keyboard::WarningRow& row : keyboard::kWarnings) {
    keyboard::Refuse(group_sheet, row.warning);
    auto& warning = keyboard::AvvisoLabel();
    ASSERT_EQ(warning.StaticText1->Text(), row.text);
    for (const std::string& c : ClippedIn(warning, "AvvisoLabel")) clipped.insert(c);
    EXPECT_EQ(desktop.ViewOf(warning)->windowTitle().toStdString(), "Labels") << row.text;
    warning.Close();
  }
  EXPECT_EQ(clipped, Clipped{});
}

}  // namespace
