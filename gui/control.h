#pragma once
#include <string>
#include <string_view>

#include "gui/event.h"
#include "gui/property.h"

namespace gui {

class Window;
class TabPanel;

// Every control: found in its window by Name and, for an element of a control array, by Index
// (-1 for a control that is no array element). Events are raised by name; an event without a
// bound handler does nothing.
class Control {
 public:
  Control() = default;
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  // The array index is fixed before the control is added to its window.
  void SetIndex(int index) { index_ = index; }
  Window* Owner() const { return owner_; }

  HandlerTable& Handlers() { return handlers_; }
  const HandlerTable& Handlers() const { return handlers_; }
  // Runs the handler bound to `event` with this control as sender; False when none is bound.
  bool Raise(std::string_view event, const EventArgs& args = {});

  // Called by the window once the control is added, then when the window opens.
  virtual void Attached() {}
  void RaiseOpen() { Raise("Open"); }

 protected:
  // Tells the backend that the control's look changed.
  void Changed();

 private:
  friend class Window;
  std::string name_;
  int index_ = -1;
  Window* owner_ = nullptr;
  HandlerTable handlers_;
};

// A control with a place in the window. Positions are in the window's content coordinates.
// Locked edges follow the window's size: left and right locked stretch the width, right alone
// moves the control, and the same for top and bottom.
class RectControl : public Control {
 public:
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  // Shown only when it and the tab panel page holding it (if any) are shown.
  bool Shown() const;
  // The pointer can reach it: shown and enabled.
  bool Reachable() const { return Shown() && enabled_; }
  bool Contains(int x, int y) const {
    return x >= left_ && y >= top_ && x < left_ + width_ && y < top_ + height_;
  }

  GUI_PROPERTY(std::string, HelpTag, "")
  GUI_PROPERTY(bool, LockLeft, false)
  GUI_PROPERTY(bool, LockRight, false)
  GUI_PROPERTY(bool, LockTop, false)
  GUI_PROPERTY(bool, LockBottom, false)
  GUI_PROPERTY(bool, AcceptFocus, false)
  // Still takes the pointer while another window of the program runs a modal loop: the keys of an
  // on-screen keyboard, which type into that window.
  GUI_PROPERTY(bool, ActsDuringModal, false)
  // On a window the program's others come up in front of (OwnWindowsInFront): a control those
  // windows leave uncovered before any other where they cannot stay clear of it all (the keys
  // needed most to type into them).
  GUI_PROPERTY(bool, KeepUncovered, false)

 public:
  // The tab panel page the control sits on (page from 0), or none.
  TabPanel* Panel() const { return panel_; }
  int PanelPage() const { return panel_page_; }
  void SetPanel(TabPanel* panel, int page);

  // Applies the locks for a window size change of (dw, dh).
  void FollowWindow(int dw, int dh);

  // What the control itself does with the pointer once the handlers have had their say: a press
  // that no MouseDown handler took over (True when the control used it up, so no click follows),
  // and a release over the control that completes such a press (a click). Coordinates are in the
  // control.
  virtual bool Pressed(int x, int y);
  virtual void Clicked(int x, int y);
  // False for controls that only show something (texts, lines, pictures): a press on one that has
  // no MouseDown handler goes to the window beneath, so a window covered by a label still gets
  // its clicks.
  virtual bool TakesClicks() const { return true; }

 private:
  int left_ = 0, top_ = 0, width_ = 80, height_ = 20;
  bool visible_ = true;
  bool enabled_ = true;
  TabPanel* panel_ = nullptr;
  int panel_page_ = -1;
};

}  // namespace gui
