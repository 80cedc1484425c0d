/*
 * Turns the program's menu model into Qt menus and translates shortcut text between the two
 * notations. FillMenu walks the item tree, calling itself for submenus, and gets each leaf's
 * displayed keys from DesktopShortcut. ModelShortcut goes the other way, from a Qt key code to the
 * model's text.
 */
#include "gui/qt/menu_view.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QStringList>

#include "gui/menu.h"

namespace gui::qt {

QString DesktopShortcut(const std::string& shortcut) {
  // The last part is the key; those before it are modifiers, matched ignoring case and outer
  // spaces, and unknown ones are dropped: "Cmd+Opt+s" gives "Ctrl+Alt+S".
  if (shortcut.empty()) return {};
  QStringList parts = QString::fromStdString(shortcut).split('+');
  QString key = parts.takeLast();
  QStringList out;
  for (const QString& p : parts) {
    QString m = p.trimmed().toLower();
    if (m == "cmd" || m == "command") {
      out << "Ctrl";
    } else if (m == "shift") {
      out << "Shift";
    } else if (m == "option" || m == "opt" || m == "alt") {
      out << "Alt";
    } else if (m == "ctrl" || m == "control") {
      out << "Meta";
    }
  }
  out << key.trimmed().toUpper();
  return out.join('+');
}

std::string ModelShortcut(int qt_key, bool shift) {
  QString key = QKeySequence(qt_key).toString();
  // A key Qt has no text for must not yield a bare "Cmd+".
  if (key.isEmpty()) return "";
  return (QString(shift ? "Cmd+Shift+" : "Cmd+") + key.toUpper()).toStdString();
}

void FillMenu(QMenu& menu, const MenuItem& item, const ChooseFn& choose) {
  for (int i = 0; i < item.Count(); ++i) {
    const MenuItem& child = item.Item(i);
    QString text = QString::fromStdString(child.Text());
    if (child.IsSeparator()) {
      menu.addSeparator();
      continue;
    }
    if (child.Count() > 0) {
      QMenu* sub = menu.addMenu(text);
      sub->setEnabled(child.Enabled());
      FillMenu(*sub, child, choose);
      continue;
    }
    QAction* action = menu.addAction(text);
    action->setEnabled(child.Enabled());
    if (child.Checked()) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (QString keys = DesktopShortcut(child.KeyboardShortcut()); !keys.isEmpty()) {
      // Shown only: the window's own key handling acts on shortcuts.
      action->setShortcut(QKeySequence(keys));
      action->setShortcutContext(Qt::WidgetShortcut);
    }
    std::string name = child.Name();
    int index = child.Index();
    // The name and index are captured as copies, so a later choice does not read the model item.
    QObject::connect(action, &QAction::triggered, &menu,
                     [choose, name, index] { choose(name, index); });
  }
}

}  // namespace gui::qt
