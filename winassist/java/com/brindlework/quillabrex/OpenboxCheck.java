package com.brindlework.quillabrex;

import static com.brindlework.quillabrex.InterfaceCheck.check;
import static com.brindlework.quillabrex.InterfaceCheck.checkEquals;
import static com.brindlework.quillabrex.InterfaceCheck.property;
import static com.brindlework.quillabrex.InterfaceCheck.xProps;

import java.awt.Color;
import java.awt.Dialog;
import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.KeyboardFocusManager;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.Toolkit;
import java.awt.Window;
import java.awt.event.ComponentAdapter;
import java.awt.event.ComponentEvent;
import java.awt.event.InputEvent;
import java.awt.event.KeyAdapter;
import java.awt.event.KeyEvent;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.io.File;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.BooleanSupplier;
import javax.imageio.ImageIO;

/**
 * Drives libwinassist's full screen and floating toolbar under openbox, one scenario per run
 * (WINASSIST_SCENARIO), and reads back what the window manager, the X server and AWT then hold.
 * Each step waits on the server's or AWT's answer. With WINASSIST_SCREENSHOT set (a .png path),
 * the scenarios save the screen there at their main steps, each under a name of its own.
 */
public final class OpenboxCheck {
  private static final long WAIT_LIMIT_MS = 10_000;
  private static final String FULLSCREEN = "_NET_WM_STATE_FULLSCREEN";
  private static final String ABOVE = "_NET_WM_STATE_ABOVE";
  private static final String HIDDEN = "_NET_WM_STATE_HIDDEN";

  private static final Color MAIN_COLOUR = new Color(0x3a6ea5);
  private static final Color TOOLBAR_COLOUR = new Color(0xe8a33d);

  private final Object changed = new Object();
  private long changes = 0; // guarded by changed
  private final Robot robot = new Robot();

  OpenboxCheck() throws Exception {}

  public static void main(String[] args) throws Exception {
    OpenboxCheck c = new OpenboxCheck();
    String scenario = String.valueOf(System.getenv("WINASSIST_SCENARIO"));
    switch (scenario) {
      case "full-screen" -> c.fullScreenIsTheMainFrames();
      case "full-screen-quick-stop" -> c.stopSoonAfterStartEndsFullScreen();
      case "toolbar-click" -> c.clickOnToolbarLeavesTheFocus();
      case "toolbar-over-full-screen" -> c.toolbarFloatsOverTheFullScreenFrame();
      case "start-and-stop-wait-for-the-window-manager" -> c.startAndStopWaitForTheWindowManager();
      case "toolbar-frame", "toolbar-jwindow", "toolbar-owned-window" ->
          new ToolbarKindCheck(c).run(scenario.substring("toolbar-".length()));
      case "toolbar-gives-focus-back" -> c.toolbarFloatedWithTheFocusGivesItBack();
      case "toolbar-hide-show" -> c.toolbarStaysAboveWhenShownAgain();
      default -> check(false, "unknown scenario " + scenario);
    }
    System.out.println(scenario + ": passed");
    System.exit(0);
  }

  // ---- scenarios ----------------------------------------------------------------------------

  /**
   * Full screen is the main frame's whichever window of the application has the focus (the main
   * frame, a dialog of it, a second frame) and whichever canvas it is asked from (the main
   * frame's, the floating toolbar's); the toolbar goes with the main frame, and a stop ends full
   * screen on every window and lets the toolbar go.
   */
  void fullScreenIsTheMainFrames() throws Exception {
    Interface canvas = new Interface();
    Frame main = new Frame("qb-main");
    String mainId = show(main, canvas, 0, 0, 800, 500);
    String inspectorId = show(new Dialog(main, "qb-inspector", false), null, 850, 100, 300, 200);
    String secondId = show(new Frame("qb-second"), null, 850, 400, 400, 300);
    Interface toolbar = new Interface();
    String toolbarId = show(new Frame("qb-toolbar"), toolbar, 100, 600, 300, 90);
    floatToolbar(toolbar, toolbarId);

    // {the window active at the start, the canvas the start is asked from}
    Object[][] rounds = {
      {mainId, canvas}, {inspectorId, canvas}, {inspectorId, toolbar}, {secondId, canvas},
      {secondId, toolbar},
    };
    for (int r = 0; r < rounds.length; ++r) {
      String active = (String) rounds[r][0];
      Interface asker = (Interface) rounds[r][1];
      String what = "full screen asked from the " + (asker == canvas ? "main frame" : "toolbar")
          + " with " + active + " active";
      activate(active);
      runOnEdt(asker::startFullScreen);
      check(state(mainId).contains(FULLSCREEN), what + ": the main frame is full screen");
      awaitAwt(what + ": the main frame covers the screen",
          () -> canvas.getWidth() == 1280 && canvas.getHeight() == 800);
      for (String id : List.of(inspectorId, secondId, toolbarId)) {
        check(!state(id).contains(FULLSCREEN), what + ": " + id + " is not full screen");
      }
      checkEquals(mainId, xProps("get", toolbarId, "WM_TRANSIENT_FOR"),
          what + ": the toolbar goes with the main frame");
      screenshot("round-" + r);
      runOnEdt(canvas::stopFullScreen);
      for (String id : List.of(mainId, inspectorId, secondId, toolbarId)) {
        check(!state(id).contains(FULLSCREEN), what + ": " + id + " left full screen");
      }
      checkEquals("", property(toolbarId, "WM_TRANSIENT_FOR"), what + ": the toolbar is let go");
    }
  }

  /**
   * A stop right after a start ends the full screen the start asked for, though the window
   * manager may not have handled the start yet; the pairs run without waiting between calls.
   */
  void stopSoonAfterStartEndsFullScreen() throws Exception {
    Interface canvas = new Interface();
    Frame main = new Frame("qb-main");
    String mainId = show(main, canvas, 0, 0, 800, 500);
    String inspectorId = show(new Dialog(main, "qb-inspector", false), null, 850, 100, 300, 200);
    activate(mainId);
    // {pairs run back to back before the state is read}
    int[] rounds = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 20, 20};
    for (int r = 0; r < rounds.length; ++r) {
      for (int pair = 0; pair < rounds[r]; ++pair) {
        canvas.startFullScreen();
        canvas.stopFullScreen();
      }
      xProps("wm-sync");
      for (String id : List.of(mainId, inspectorId)) {
        check(
            !state(id).contains(FULLSCREEN),
            "round " + r + " of " + rounds[r] + " start/stop pairs: " + id + " left full screen");
      }
    }
  }

  /** A click on the floating toolbar leaves the focus with the main frame. */
  void clickOnToolbarLeavesTheFocus() throws Exception {
    Frame main = new Frame("qb-main");
    String mainId = show(main, null, 0, 0, 700, 500);
    Interface toolbar = new Interface();
    Frame toolbarFrame = new Frame("qb-toolbar");
    String toolbarId = show(toolbarFrame, toolbar, 760, 80, 300, 90);
    AtomicInteger clicks = new AtomicInteger();
    toolbar.addMouseListener(
        new MouseAdapter() {
          @Override
          public void mouseClicked(MouseEvent e) {
            clicks.incrementAndGet();
            signal();
          }
        });
    floatToolbar(toolbar, toolbarId);

    activate(mainId);
    awaitAwt("AWT focuses the main frame", main::isFocused);
    String focus = xProps("focus");

    Point at = onEdt(toolbar::getLocationOnScreen);
    robot.mouseMove(at.x + toolbar.getWidth() / 2, at.y + toolbar.getHeight() / 2);
    robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
    robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
    awaitAwt("the toolbar receives the click", () -> clicks.get() == 1);
    // Whatever AWT and the window manager do about the click is done after these round trips.
    robot.waitForIdle();
    xProps("wm-sync");
    robot.waitForIdle();

    checkEquals(mainId, xProps("get", "root", "_NET_ACTIVE_WINDOW"), "active window after click");
    checkEquals(focus, xProps("focus"), "X input focus after the click");
    Window focused = onEdt(() -> focusedWindow());
    check(focused == main, "AWT's focused window after the click: " + title(focused));
    check(!toolbarFrame.isFocused(), "the toolbar frame is not focused");
    screenshot("");
  }

  /**
   * A toolbar that is a frame of its own stays over the main frame in full screen and takes a
   * click there, while the main frame keeps the focus and full screen: floated once the frame is
   * full screen, and again at the next full screen after the toolbar was hidden and shown. Out of
   * full screen it no longer goes with the main frame.
   */
  void toolbarFloatsOverTheFullScreenFrame() throws Exception {
    Interface canvas = new Interface();
    Frame main = new Frame("qb-main");
    String mainId = show(main, canvas, 0, 0, 700, 500);
    AtomicInteger mainClicks = countClicks(canvas);
    canvas.startFullScreen();
    xProps("wait", mainId, "_NET_WM_STATE", FULLSCREEN);

    Interface toolbar = new Interface();
    Frame toolbarFrame = new Frame("qb-toolbar");
    String toolbarId = show(toolbarFrame, toolbar, 100, 80, 300, 90);
    AtomicInteger toolbarClicks = countClicks(toolbar);
    floatToolbar(toolbar, toolbarId);
    xProps("wait", "root", "_NET_ACTIVE_WINDOW", mainId);
    awaitAwt("AWT focuses the main frame", main::isFocused);
    clickOverFullScreen("floated in full screen", main, mainId, toolbar, toolbarId, mainClicks,
        toolbarClicks);

    canvas.stopFullScreen();
    xProps("wait", mainId, "_NET_WM_STATE", "!" + FULLSCREEN);
    runOnEdt(() -> toolbarFrame.setVisible(false));
    xProps("wait", "root", "_NET_CLIENT_LIST", "!" + toolbarId);
    runOnEdt(() -> toolbarFrame.setVisible(true));
    xProps("wait", toolbarId, "_NET_WM_STATE", ABOVE);
    activate(mainId);
    awaitAwt("AWT focuses the main frame", main::isFocused);
    canvas.startFullScreen();
    xProps("wait", mainId, "_NET_WM_STATE", FULLSCREEN);
    clickOverFullScreen("hidden and shown, then full screen again", main, mainId, toolbar,
        toolbarId, mainClicks, toolbarClicks);
    screenshot("");

    // Out of full screen the toolbar stays when the main frame is iconified and comes back.
    canvas.stopFullScreen();
    xProps("wait", mainId, "_NET_WM_STATE", "!" + FULLSCREEN);
    AtomicInteger iconified = new AtomicInteger();
    runOnEdt(
        () ->
            main.addWindowListener(
                new WindowAdapter() {
                  @Override
                  public void windowIconified(WindowEvent e) {
                    iconified.incrementAndGet();
                    signal();
                  }
                }));
    runOnEdt(() -> main.setExtendedState(Frame.ICONIFIED));
    xProps("wait", mainId, "_NET_WM_STATE", HIDDEN);
    // AWT restores only a frame its window peer has heard is iconified: it tells so by this event
    // (the frame's own state changes at once when asked).
    awaitAwt("AWT hears the main frame is iconified", () -> iconified.get() == 1);
    runOnEdt(() -> main.setExtendedState(Frame.NORMAL));
    xProps("wait", mainId, "_NET_WM_STATE", "!" + HIDDEN);
    xProps("wm-sync");
    check(!state(toolbarId).contains(HIDDEN), "the toolbar is shown with the main frame back");
    checkEquals("1", xProps("get", toolbarId, "WM_STATE").split(" ")[0], "the toolbar's WM_STATE");
  }

  /**
   * A start returns once openbox shows the main frame full screen, and a stop once it shows it
   * no more; each gives up when openbox does not answer. So a toolbar floated right after a start
   * floats over the full-screen frame, and one floated right after a stop is let go, however late
   * openbox handles the requests: it is held still (SIGSTOP) while they are sent. Both calls run
   * in one go on the event thread, as an application does them. A toolbar floated while a start
   * waits is let go, and kept with the full-screen frame again by the start.
   */
  void startAndStopWaitForTheWindowManager() throws Exception {
    Interface canvas = new Interface();
    Frame main = new Frame("qb-main");
    String mainId = show(main, canvas, 0, 0, 700, 500);
    AtomicInteger mainClicks = countClicks(canvas);
    Interface toolbar = new Interface();
    String toolbarId = show(new Frame("qb-toolbar"), toolbar, 100, 80, 300, 90);
    AtomicInteger toolbarClicks = countClicks(toolbar);
    activate(mainId);
    awaitAwt("AWT focuses the main frame", main::isFocused);
    String wm = String.valueOf(System.getenv("WINASSIST_WM_PID"));

    step("a start openbox does not answer returns");
    signalWm("STOP", wm);
    try {
      canvas.startFullScreen();
      check(!state(mainId).contains(FULLSCREEN), "openbox has not handled the start");
    } finally {
      signalWm("CONT", wm);
    }
    xProps("wait", mainId, "_NET_WM_STATE", FULLSCREEN);
    canvas.stopFullScreen();
    check(!state(mainId).contains(FULLSCREEN), "the stop returns once openbox has handled it");

    step("a toolbar floated right after a start");
    activate(mainId);
    awaitAwt("AWT focuses the main frame", main::isFocused);
    withWmHeld(
        mainId,
        "the start's request",
        () ->
            EventQueue.invokeLater(
                () -> {
                  canvas.startFullScreen();
                  toolbar.setFloatingToolbar(null);
                }),
        () -> check(!state(mainId).contains(FULLSCREEN), "openbox has not handled the start yet"));
    xProps("wait", toolbarId, "_NET_WM_STATE", ABOVE);
    xProps("wait", "root", "_NET_ACTIVE_WINDOW", mainId);
    awaitAwt("AWT focuses the main frame", main::isFocused);
    clickOverFullScreen("floated right after the start", main, mainId, toolbar, toolbarId,
        mainClicks, toolbarClicks);
    screenshot("");

    step("a toolbar floated right after a stop");
    AtomicInteger done = new AtomicInteger();
    withWmHeld(
        mainId,
        "the stop's request",
        () ->
            EventQueue.invokeLater(
                () -> {
                  canvas.stopFullScreen();
                  toolbar.setFloatingToolbar(null);
                  done.incrementAndGet();
                  signal();
                }),
        () -> {});
    awaitAwt("the stop and the float return", () -> done.get() == 1);
    check(!state(mainId).contains(FULLSCREEN), "the main frame left full screen");
    checkEquals("", property(toolbarId, "WM_TRANSIENT_FOR"),
        "a toolbar floated right after the stop is let go");

    step("a toolbar floated while a start waits for openbox");
    Thread starter = new Thread(canvas::startFullScreen);
    withWmHeld(
        mainId,
        "the start's request",
        starter::start,
        () -> {
          runOnEdt(() -> toolbar.setFloatingToolbar(null));
          checkEquals("", property(toolbarId, "WM_TRANSIENT_FOR"),
              "floated before openbox answers the start, the toolbar is let go");
        });
    starter.join(WAIT_LIMIT_MS);
    check(!starter.isAlive(), "the start returns");
    checkEquals(mainId, property(toolbarId, "WM_TRANSIENT_FOR"),
        "the start keeps the toolbar with the main frame once openbox answers");
    canvas.stopFullScreen();
  }

  /** Checks that the toolbar is stacked over the full-screen frame and a click reaches it. */
  void clickOverFullScreen(String what, Frame main, String mainId, Interface toolbar,
      String toolbarId, AtomicInteger mainClicks, AtomicInteger toolbarClicks) throws Exception {
    clickOver(what, true, main, mainId, toolbar, toolbarId, mainClicks, toolbarClicks);
  }

  /**
   * Checks that the toolbar is stacked over the main frame and a click reaches it, not the frame,
   * which stays active and focused, and full screen or not as `fullScreen` says.
   */
  void clickOver(String what, boolean fullScreen, Frame main, String mainId, Interface toolbar,
      String toolbarId, AtomicInteger mainClicks, AtomicInteger toolbarClicks) throws Exception {
    xProps("wm-sync");
    List<String> stacking = List.of(xProps("get", "root", "_NET_CLIENT_LIST_STACKING").split(" "));
    check(
        stacking.indexOf(toolbarId) > stacking.indexOf(mainId),
        what + ": the toolbar is stacked over the main frame: " + stacking);

    int before = toolbarClicks.get();
    Point at = onEdt(toolbar::getLocationOnScreen);
    robot.mouseMove(at.x + toolbar.getWidth() / 2, at.y + toolbar.getHeight() / 2);
    robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
    robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
    awaitAwt(what + ": a window receives the click",
        () -> toolbarClicks.get() + mainClicks.get() > before);
    robot.waitForIdle();
    xProps("wm-sync");
    robot.waitForIdle();
    checkEquals(before + 1, toolbarClicks.get(), what + ": clicks on the toolbar");
    checkEquals(0, mainClicks.get(), what + ": clicks on the main frame under it");
    checkEquals(
        fullScreen, state(mainId).contains(FULLSCREEN), what + ": the main frame is full screen");
    checkEquals(mainId, xProps("get", "root", "_NET_ACTIVE_WINDOW"), what + ": active window");
    check(onEdt(main::isFocused), what + ": AWT's focused window is the main frame");
  }

  /**
   * A toolbar frame shown last has the focus when it is floated: the main frame gets it back, in
   * the window manager, the X server and AWT, and typed keys reach it (the frame owns AWT's focus:
   * a canvas is not a focus owner by default).
   */
  void toolbarFloatedWithTheFocusGivesItBack() throws Exception {
    Interface canvas = new Interface();
    Frame main = new Frame("qb-main");
    String mainId = show(main, canvas, 0, 0, 700, 500);
    Interface toolbar = new Interface();
    Frame toolbarFrame = new Frame("qb-toolbar");
    String toolbarId = show(toolbarFrame, toolbar, 760, 80, 300, 90);
    AtomicInteger keys = new AtomicInteger();
    main.addKeyListener(
        new KeyAdapter() {
          @Override
          public void keyPressed(KeyEvent e) {
            if (e.getKeyCode() == KeyEvent.VK_A) keys.incrementAndGet();
            signal();
          }
        });

    runOnEdt(() -> toolbar.setFloatingToolbar(null));
    xProps("wait", "root", "_NET_ACTIVE_WINDOW", mainId);
    awaitAwt("AWT focuses the main frame", main::isFocused);
    checkEquals(mainId, xProps("focus-client"), "the client holding the X input focus");
    check(!onEdt(toolbarFrame::isFocused), "the toolbar frame is not focused");
    check(state(toolbarId).contains(ABOVE), "the toolbar floats");

    robot.keyPress(KeyEvent.VK_A);
    robot.keyRelease(KeyEvent.VK_A);
    awaitAwt("a typed key reaches the main frame", () -> keys.get() == 1);
  }

  /** The toolbar hidden and shown again is still above the main frame. */
  void toolbarStaysAboveWhenShownAgain() throws Exception {
    String mainId = show(new Frame("qb-main"), null, 0, 0, 700, 500);
    Interface toolbar = new Interface();
    Frame toolbarFrame = new Frame("qb-toolbar");
    String toolbarId = show(toolbarFrame, toolbar, 100, 80, 300, 90);
    floatToolbar(toolbar, toolbarId);

    for (int round = 1; round <= 2; ++round) {
      String what = "shown again (" + round + ")";
      activate(mainId);
      runOnEdt(() -> toolbarFrame.setVisible(false));
      xProps("wait", "root", "_NET_CLIENT_LIST", "!" + toolbarId);
      runOnEdt(() -> toolbarFrame.setVisible(true));
      checkEquals(toolbarId, xProps("client", "qb-toolbar"), what + ": the same window");
      step(what + ": waiting for the toolbar to be above the others again");
      xProps("wait", toolbarId, "_NET_WM_STATE", ABOVE);
      robot.waitForIdle();
      xProps("wm-sync");
      checkEquals(
          mainId, xProps("get", "root", "_NET_ACTIVE_WINDOW"), what + ": the main frame is active");
      activate(mainId);
      xProps("wm-sync");
      List<String> stacking =
          List.of(xProps("get", "root", "_NET_CLIENT_LIST_STACKING").split(" "));
      check(
          stacking.indexOf(toolbarId) > stacking.indexOf(mainId),
          what + ": the toolbar stays over the main frame raised: " + stacking);
    }
  }

  // ---- helpers ------------------------------------------------------------------------------

  /**
   * Shows the window with the content (a canvas of the main frame's colour when null), the
   * toolbar's canvas in a colour of its own, and waits until the window manager and AWT have
   * given it the focus, so that no focus of its showing is still on its way. Answers its id.
   */
  String show(Window window, Interface content, int x, int y, int width, int height)
      throws Exception {
    String id = place(window, content, x, y, width, height);
    xProps("wait", "root", "_NET_ACTIVE_WINDOW", id);
    awaitAwt("AWT focuses " + title(window), window::isFocused);
    // Having focused the window, AWT's event thread asks the server to focus it once more (its
    // focus owner restored, at the current time), and that request leaves with AWT's next flush:
    // reaching the server after another window's activation, it would undo that one.
    settle();
    return id;
  }

  /** Shows the window as show does and answers its id once the window manager lists it. */
  String place(Window window, Interface content, int x, int y, int width, int height)
      throws Exception {
    Interface canvas = content == null ? new Interface() : content;
    runOnEdt(
        () -> {
          canvas.setBackground(title(window).equals("qb-toolbar") ? TOOLBAR_COLOUR : MAIN_COLOUR);
          window.add(canvas);
          window.setBounds(x, y, width, height);
          ComponentAdapter resized =
              new ComponentAdapter() {
                @Override
                public void componentResized(ComponentEvent e) {
                  signal();
                }
              };
          window.addComponentListener(resized);
          canvas.addComponentListener(resized);
          window.addWindowFocusListener(
              new WindowAdapter() {
                @Override
                public void windowGainedFocus(WindowEvent e) {
                  signal();
                }

                @Override
                public void windowLostFocus(WindowEvent e) {
                  signal();
                }
              });
          window.setVisible(true);
        });
    return xProps("client", title(window));
  }

  /** Waits until AWT and openbox have handled everything that happened so far. */
  void settle() throws Exception {
    robot.waitForIdle();
    xProps("wm-sync");
    robot.waitForIdle();
  }

  /** Counts the clicks the canvas receives. */
  AtomicInteger countClicks(Interface canvas) {
    AtomicInteger clicks = new AtomicInteger();
    canvas.addMouseListener(
        new MouseAdapter() {
          @Override
          public void mouseClicked(MouseEvent e) {
            clicks.incrementAndGet();
            signal();
          }
        });
    return clicks;
  }

  /** Floats the toolbar from the event thread, where the application's canvas paints. */
  void floatToolbar(Interface toolbar, String toolbarId) throws Exception {
    runOnEdt(() -> toolbar.setFloatingToolbar(null));
    xProps("wait", toolbarId, "_NET_WM_STATE", ABOVE);
  }

  interface Step {
    void run() throws Exception;
  }

  /**
   * Holds openbox still (SIGSTOP) while `send` runs, until a _NET_WM_STATE request about the
   * window has reached the server (`what`), and then `held`; lets it go after.
   */
  static void withWmHeld(String window, String what, Step send, Step held) throws Exception {
    String wm = String.valueOf(System.getenv("WINASSIST_WM_PID"));
    signalWm("STOP", wm);
    try {
      Process request = awaitMessage("_NET_WM_STATE", window);
      send.run();
      awaitSeen(request, what);
      held.run();
    } finally {
      signalWm("CONT", wm);
    }
  }

  /**
   * Starts watching the client messages sent to the root; the process answers once it sees one
   * of the type about the window (awaitSeen).
   */
  static Process awaitMessage(String type, String window) throws Exception {
    Process p =
        new ProcessBuilder(System.getenv("WINASSIST_X_PROPS"), "await-message", type, window)
            .redirectErrorStream(true)
            .start();
    checkEquals("watching", readLine(p), "x_props await-message " + type + " " + window);
    return p;
  }

  static void awaitSeen(Process watcher, String what) throws Exception {
    checkEquals("seen", readLine(watcher), what);
    check(watcher.waitFor() == 0, what + ": the watcher ends");
  }

  static String readLine(Process p) throws Exception {
    StringBuilder line = new StringBuilder();
    for (int c; (c = p.getInputStream().read()) != -1 && c != '\n'; ) line.append((char) c);
    return line.toString();
  }

  /** Sends the window manager a signal (STOP, CONT) with kill(1). */
  static void signalWm(String signal, String pid) throws Exception {
    Process p = new ProcessBuilder("kill", "-" + signal, pid).inheritIO().start();
    check(p.waitFor() == 0, "kill -" + signal + " " + pid);
  }

  /**
   * Activates the window as a pager would and waits until the window manager says so; first AWT
   * and openbox finish what came before, since a focus request of AWT's own (a window shown just
   * before) reaching the server after the activation would undo it.
   */
  void activate(String id) throws Exception {
    settle();
    xProps("activate", id);
    xProps("wait", "root", "_NET_ACTIVE_WINDOW", id);
  }

  static List<String> state(String id) throws Exception {
    return List.of(xProps("get", id, "_NET_WM_STATE").split(" "));
  }

  static Window focusedWindow() {
    return KeyboardFocusManager.getCurrentKeyboardFocusManager().getFocusedWindow();
  }

  static String title(Window w) {
    if (w instanceof Frame f) return f.getTitle();
    if (w instanceof Dialog d) return d.getTitle();
    return w.getName();
  }

  static <T> T onEdt(Callable<T> what) throws Exception {
    AtomicReference<T> result = new AtomicReference<>();
    AtomicReference<Exception> failure = new AtomicReference<>();
    EventQueue.invokeAndWait(
        () -> {
          try {
            result.set(what.call());
          } catch (Exception e) {
            failure.set(e);
          }
        });
    if (failure.get() != null) throw failure.get();
    return result.get();
  }

  /** Names the step a failed wait of x_props belongs to. */
  static void step(String what) {
    System.out.println(what);
  }

  static void runOnEdt(Runnable what) throws Exception {
    EventQueue.invokeAndWait(what);
  }

  void signal() {
    synchronized (changed) {
      changes++;
      changed.notifyAll();
    }
  }

  /**
   * Waits until the condition, checked on the event thread, holds; AWT's listeners wake it. The
   * lock is not held while the event thread is asked, since the listeners take it there.
   */
  void awaitAwt(String what, BooleanSupplier condition) throws Exception {
    long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(WAIT_LIMIT_MS);
    while (true) {
      long seen;
      synchronized (changed) {
        seen = changes;
      }
      if (onEdt(condition::getAsBoolean)) return;
      synchronized (changed) {
        while (changes == seen) {
          long left = TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime());
          check(left > 0, what + " in time");
          changed.wait(left);
        }
      }
    }
  }

  /** Saves the screen where WINASSIST_SCREENSHOT says, with `name` before the extension. */
  void screenshot(String name) throws Exception {
    String path = System.getenv("WINASSIST_SCREENSHOT");
    if (path == null) return;
    if (!name.isEmpty()) path = path.replaceFirst("(\\.png)?$", "-" + name + ".png");
    Rectangle screen = new Rectangle(Toolkit.getDefaultToolkit().getScreenSize());
    ImageIO.write(robot.createScreenCapture(screen), "png", new File(path));
  }
}
