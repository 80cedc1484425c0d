package com.brindlework.quillabrex;

import static com.brindlework.quillabrex.InterfaceCheck.check;
import static com.brindlework.quillabrex.InterfaceCheck.checkEquals;
import static com.brindlework.quillabrex.InterfaceCheck.property;
import static com.brindlework.quillabrex.InterfaceCheck.xProps;
import static com.brindlework.quillabrex.OpenboxCheck.runOnEdt;
import static com.brindlework.quillabrex.OpenboxCheck.state;
import static com.brindlework.quillabrex.OpenboxCheck.step;

import java.awt.Frame;
import java.awt.Window;
import java.util.concurrent.atomic.AtomicInteger;
import javax.swing.JWindow;

/**
 * A floating toolbar of one kind (a frame of its own, a JWindow with AWT's default owner, a window
 * owned by the main frame) over the full-screen main frame under openbox, through what AWT and the
 * window manager do to it: the toolbar hidden and shown, the main frame minimised and restored in
 * full screen, and again after full screen was left through the window manager. A toolbar owned
 * by the main frame needs nothing more. AWT takes back the hint that keeps one without an owner
 * over the main frame at each of these: it is under the main frame, or left minimised, until the
 * application floats it again, as the README says.
 */
final class ToolbarKindCheck {
  private static final String FULLSCREEN = "_NET_WM_STATE_FULLSCREEN";
  private static final String ABOVE = "_NET_WM_STATE_ABOVE";
  private static final String HIDDEN = "_NET_WM_STATE_HIDDEN";

  private final OpenboxCheck desk;

  ToolbarKindCheck(OpenboxCheck desk) {
    this.desk = desk;
  }

  void run(String kind) throws Exception {
    Interface canvas = new Interface();
    Frame main = new Frame("qb-main");
    String mainId = desk.show(main, canvas, 0, 0, 700, 500);
    AtomicInteger mainClicks = desk.countClicks(canvas);
    boolean owned = kind.equals("owned-window");
    Interface toolbar = new Interface();
    Window window =
        switch (kind) {
          case "frame" -> new Frame("qb-toolbar");
          case "jwindow" -> new JWindow();
          case "owned-window" -> new Window(main);
          default -> throw new IllegalArgumentException(kind);
        };
    window.setName("qb-toolbar");
    String toolbarId = desk.place(window, toolbar, 100, 80, 300, 90);
    AtomicInteger toolbarClicks = desk.countClicks(toolbar);
    desk.floatToolbar(toolbar, toolbarId);
    desk.activate(mainId);
    desk.awaitAwt("AWT focuses the main frame", main::isFocused);
    Over over =
        (what, fullScreen) -> {
          desk.settle();
          checkEquals(mainId, xProps("get", toolbarId, "WM_TRANSIENT_FOR"),
              what + ": the toolbar is transient for the main frame");
          desk.clickOver(
              what, fullScreen, main, mainId, toolbar, toolbarId, mainClicks, toolbarClicks);
        };

    step("in full screen");
    runOnEdt(canvas::startFullScreen);
    over.check("in full screen", true);
    desk.screenshot("full-screen");

    step("hidden and shown in full screen");
    runOnEdt(() -> window.setVisible(false));
    xProps("wait", "root", "_NET_CLIENT_LIST", "!" + toolbarId);
    runOnEdt(() -> window.setVisible(true));
    xProps("wait", toolbarId, "_NET_WM_STATE", ABOVE);
    if (!owned) {
      desk.settle();
      checkEquals("", nonEmptyHint(toolbarId), "shown again: AWT took the hint back");
      runOnEdt(() -> toolbar.setFloatingToolbar(null));
    }
    over.check("hidden and shown in full screen", true);
    desk.screenshot("shown-again");

    step("the main frame minimised and restored in full screen");
    minimiseAndRestore(mainId, toolbarId, owned, main, toolbar);
    over.check("restored in full screen", true);
    desk.screenshot("restored");

    step("full screen left through the window manager, then minimised and restored");
    xProps("state", mainId, "remove", FULLSCREEN);
    xProps("wait", mainId, "_NET_WM_STATE", "!" + FULLSCREEN);
    minimiseAndRestore(mainId, toolbarId, owned, main, toolbar);
    desk.settle();
    desk.clickOver("restored after full screen was left", false, main, mainId, toolbar,
        toolbarId, mainClicks, toolbarClicks);

    step("floated after full screen was left through the window manager");
    runOnEdt(canvas::startFullScreen);
    over.check("in full screen again", true);
    xProps("state", mainId, "remove", FULLSCREEN);
    xProps("wait", mainId, "_NET_WM_STATE", "!" + FULLSCREEN);
    runOnEdt(() -> toolbar.setFloatingToolbar(null));
    // AWT's own hint for an owned window is never taken.
    checkEquals(owned ? mainId : "", nonEmptyHint(toolbarId), "floated out of full screen");
    runOnEdt(canvas::stopFullScreen);
    checkEquals(owned ? mainId : "", nonEmptyHint(toolbarId), "stopped");
  }

  /**
   * Minimises the main frame through the window manager, as a taskbar does, and restores it as a
   * pager does. The toolbar goes with it: an owned one comes back with it; one without an owner
   * stays minimised until the application floats it again.
   */
  void minimiseAndRestore(String mainId, String toolbarId, boolean owned, Frame main,
      Interface toolbar) throws Exception {
    xProps("iconify", mainId);
    xProps("wait", mainId, "_NET_WM_STATE", HIDDEN);
    if (!owned) {
      // AWT takes the hint back as the toolbar goes, long before a user could bring the main
      // frame back; openbox would bring back a toolbar still transient for it.
      xProps("wait", toolbarId, "WM_TRANSIENT_FOR", "!" + mainId);
    }
    desk.activate(mainId);
    xProps("wait", mainId, "_NET_WM_STATE", "!" + HIDDEN);
    desk.awaitAwt("AWT focuses the main frame", main::isFocused);
    if (!owned) {
      desk.settle();
      check(state(toolbarId).contains(HIDDEN), "the toolbar is left minimised");
      runOnEdt(() -> toolbar.setFloatingToolbar(null));
    }
    xProps("wait", toolbarId, "_NET_WM_STATE", "!" + HIDDEN);
    checkEquals("1", xProps("get", toolbarId, "WM_STATE").split(" ")[0],
        "the toolbar's WM_STATE once back");
  }

  /** The window the toolbar is transient for, empty for none, as for a hint naming no window. */
  static String nonEmptyHint(String toolbarId) throws Exception {
    String hint = property(toolbarId, "WM_TRANSIENT_FOR");
    return hint.equals("0") ? "" : hint;
  }

  interface Over {
    void check(String what, boolean fullScreen) throws Exception;
  }
}
