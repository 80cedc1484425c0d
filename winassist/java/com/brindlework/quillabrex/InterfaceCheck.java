package com.brindlework.quillabrex;

import java.awt.Dialog;
import java.awt.Frame;
import java.awt.GraphicsEnvironment;
import java.awt.Robot;
import java.awt.Window;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.function.Predicate;
import java.nio.file.StandardWatchEventKinds;
import java.nio.file.WatchKey;
import java.nio.file.WatchService;

/**
 * Drives libwinassist in a real JVM. Under the recording window manager (WINASSIST_WM_LOG names
 * its log) it shows frames with canvases and checks each native's answers and the client
 * messages the manager received; with no display it checks that every native answers neutrally.
 * Exits non-zero at the first failed check.
 */
public final class InterfaceCheck {
  private static final long WAIT_LIMIT_MS = 10_000;
  private static final String FULLSCREEN_ATOM = "_NET_WM_STATE_FULLSCREEN";
  private static int passed = 0;

  public static void main(String[] args) throws Exception {
    String log = System.getenv("WINASSIST_WM_LOG");
    if (log == null) {
      noDisplay();
    } else {
      new InterfaceCheck(Path.of(log)).desktop();
    }
    System.out.println(passed + " passed, 0 failed");
    System.exit(0);
  }

  static void check(boolean ok, String what) {
    if (!ok) {
      System.err.println("FAILED: " + what);
      System.exit(1);
    }
    passed++;
  }

  static void checkEquals(Object expected, Object actual, String what) {
    check(expected.equals(actual), what + ": expected <" + expected + "> but was <" + actual + ">");
  }

  // ---- no display -------------------------------------------------------------------------

  static void noDisplay() throws IOException {
    check(GraphicsEnvironment.isHeadless(), "the JVM runs without a display");
    Interface i = new Interface();
    int[] answers = {
      i.getMBarHeight(), i.getMouseX(), i.getMouseY(), i.getWindowBoundsTop(),
      i.getWindowBoundsLeft(), i.getWindowBoundsBottom(), i.getWindowBoundsRight()
    };
    checkEquals("[0, 0, 0, 0, 0, 0, 0]", Arrays.toString(answers), "neutral answers");
    i.setFrontProcess();
    i.startFullScreen();
    i.stopFullScreen();
    i.hideDock();
    i.showDock();
    i.setFloatingToolbar(null);
    Path record = Path.of(System.getenv("WINASSIST_CHARMAP_RECORD"));
    Files.deleteIfExists(record);
    i.callCharPaletteServer(null);
    check(!Files.exists(record), "no character map is started without a display");
  }

  // ---- on a desktop -----------------------------------------------------------------------

  private final Path log;
  private int cursor = 0;
  private final Map<String, String> ids = new HashMap<>();
  private final Interface toolbar = new Interface();
  private final Interface canvas = new Interface();
  private final Interface inspectorCanvas = new Interface();
  private final Interface dialogCanvas = new Interface();

  InterfaceCheck(Path log) {
    this.log = log;
  }

  void desktop() throws Exception {
    check(!GraphicsEnvironment.isHeadless(), "the JVM has a display");
    show("qb-toolbar", toolbar, 240, 60);
    show("qb-main", canvas, 800, 500);
    show("qb-inspector", inspectorCanvas, 300, 200);

    floatingToolbar();
    usableBounds();
    pointer();
    fullScreen();
    frontProcess();
    dockChangesNothing();
    characterPalette();
  }

  void show(String title, Interface content, int width, int height) throws Exception {
    show(new Frame(title), title, content, width, height);
  }

  void show(Window frame, String title, Interface content, int width, int height)
      throws Exception {
    frame.add(content);
    frame.setSize(width, height);
    frame.setVisible(true);
    String line = awaitLine("map ", l -> l.endsWith(" " + title));
    ids.put(title, line.split(" ")[1]);
    check(content.isDisplayable(), title + " canvas has a native window");
  }

  void floatingToolbar() throws Exception {
    String tb = ids.get("qb-toolbar");
    String main = ids.get("qb-main");
    // A canvas without a native window cannot be locked: nothing changes for it.
    checkEquals(
        List.of("GetDrawingSurface", "Lock failed", "FreeDrawingSurface"),
        surfaceCalls(() -> new Interface().setFloatingToolbar(null)),
        "a canvas without a native window is given up when it cannot be locked");
    Frame notShown = new Frame("qb-not-shown");
    Interface inNotShown = new Interface();
    notShown.add(inNotShown);
    inNotShown.setFloatingToolbar(null);
    check(
        notShown.getFocusableWindowState() && !notShown.isAlwaysOnTop(),
        "a frame that was never shown is left as it was");
    // The toolbar has the focus, as a frame just shown has.
    xProps("set", "_NET_ACTIVE_WINDOW", "WINDOW", tb);
    checkEquals(
        List.of(
            "GetDrawingSurface", "Lock", "GetDrawingSurfaceInfo", "FreeDrawingSurfaceInfo",
            "Unlock", "FreeDrawingSurface"),
        surfaceCalls(() -> toolbar.setFloatingToolbar(null)),
        "the toolbar's surface is locked while its information is read");
    Frame toolbarFrame = (Frame) toolbar.getParent();
    check(
        !toolbarFrame.getFocusableWindowState() && toolbarFrame.isAlwaysOnTop(),
        "AWT keeps the toolbar's frame out of the focus and above the others");
    Frame mainFrame = (Frame) canvas.getParent();
    check(
        mainFrame.getFocusableWindowState() && !mainFrame.isAlwaysOnTop(),
        "the main frame is left as it was");
    checkEquals(
        "message _NET_WM_STATE " + tb + " 1 _NET_WM_STATE_ABOVE 0 1",
        awaitLine("message _NET_WM_STATE ", InterfaceCheck::fromApplication),
        "the toolbar's top-level window is asked to stay above, and no other window is");
    checkEquals(
        "message _NET_ACTIVE_WINDOW " + main + " 1 0 " + tb,
        awaitLine("message _NET_ACTIVE_WINDOW ", InterfaceCheck::fromApplication),
        "the focus the toolbar had goes back to the main window");
    checkEquals("", property(tb, "WM_TRANSIENT_FOR"), "the toolbar is nobody's transient yet");
    long[] hints = numbers(xProps("get", tb, "WM_HINTS"));
    check((hints[0] & 1) == 1 && hints[1] == 0, "the toolbar declines the input focus");
    String protocols = xProps("get", tb, "WM_PROTOCOLS");
    check(
        !protocols.contains("WM_TAKE_FOCUS") && protocols.contains("WM_DELETE_WINDOW"),
        "the toolbar is not offered the focus and can still be closed: " + protocols);
    check(
        xProps("get", main, "WM_PROTOCOLS").contains("WM_TAKE_FOCUS"),
        "the main window still takes the focus");
  }

  void usableBounds() throws Exception {
    // {work area (empty: none published), current desktop, menu bar, top, left, bottom, right}
    Object[][] cases = {
      {"0 24 1280 728", 0, 24, 24, 0, 752, 1280},
      {"0 10 1280 3000", 0, 10, 10, 0, 800, 1280},
      {"0 24 1280 728 50 30 1000 700", 1, 30, 30, 50, 730, 1050},
      {"0 24 1280 728", 1, 24, 24, 0, 752, 1280},
      {"1300 0 200 200", 0, 0, 0, 0, 800, 1280},
      {"", 0, 0, 0, 0, 800, 1280},
    };
    for (Object[] c : cases) {
      String area = (String) c[0];
      List<String> args = new ArrayList<>(List.of("set", "_NET_WORKAREA", "CARDINAL"));
      if (!area.isEmpty()) args.addAll(List.of(area.split(" ")));
      xProps(args.toArray(new String[0]));
      xProps("set", "_NET_CURRENT_DESKTOP", "CARDINAL", c[1].toString());
      int[] got = {
        canvas.getMBarHeight(), canvas.getWindowBoundsTop(), canvas.getWindowBoundsLeft(),
        canvas.getWindowBoundsBottom(), canvas.getWindowBoundsRight()
      };
      int[] want = {(int) c[2], (int) c[3], (int) c[4], (int) c[5], (int) c[6]};
      checkEquals(
          Arrays.toString(want),
          Arrays.toString(got),
          "menu bar and bounds for work area '" + area + "' on desktop " + c[1]);
    }
    xProps("set", "_NET_WORKAREA", "CARDINAL", "0", "24", "1280", "728");
    xProps("set", "_NET_CURRENT_DESKTOP", "CARDINAL", "0");
  }

  void pointer() throws Exception {
    Robot robot = new Robot();
    int[][] points = {{321, 234}, {0, 0}, {1279, 799}, {640, 17}};
    for (int[] p : points) {
      robot.mouseMove(p[0], p[1]);
      checkEquals(
          Arrays.toString(p),
          Arrays.toString(new int[] {canvas.getMouseX(), canvas.getMouseY()}),
          "pointer read from the server");
    }
  }

  void fullScreen() throws Exception {
    String main = ids.get("qb-main");
    String inspector = ids.get("qb-inspector");
    String toolbarId = ids.get("qb-toolbar");
    show(new Dialog((Frame) canvas.getParent(), "qb-dialog"), "qb-dialog", dialogCanvas, 200, 100);
    String dialog = ids.get("qb-dialog");
    List<String> ours = List.of(toolbarId, main, inspector, dialog);
    // {the canvas the start is asked from, the active window, the window that goes full screen}
    Object[][] cases = {
      {"main", canvas, main, main},
      {"main", canvas, inspector, main},
      {"inspector", inspectorCanvas, main, inspector},
      {"toolbar", toolbar, inspector, main},
      {"dialog", dialogCanvas, dialog, main},
      {"nowhere", new Interface(), toolbarId, main},
      {"main", canvas, supportingWindow(), main},
    };
    for (Object[] row : cases) {
      String what = "full screen asked from the " + row[0] + " canvas with " + row[2] + " active";
      Object[] c = Arrays.copyOfRange(row, 1, row.length);
      xProps("set", "_NET_ACTIVE_WINDOW", "WINDOW", (String) c[1]);
      ((Interface) c[0]).startFullScreen();
      checkEquals(
          "message _NET_WM_STATE " + c[2] + " 1 _NET_WM_STATE_FULLSCREEN 0 1",
          awaitLine("message _NET_WM_STATE ", InterfaceCheck::fromApplication),
          what + ": the window asked to go full screen");
      check(xProps("get", (String) c[2], "_NET_WM_STATE").contains(FULLSCREEN_ATOM),
          what + ": the start returns once the window manager has made it full screen");
      checkEquals(Long.decode((String) c[2]).toString(), property(toolbarId, "WM_TRANSIENT_FOR"),
          what + ": the toolbar goes with the full-screen window");
      checkEquals(ours, stopFullScreenAsks(), what + ": full screen stops on every window of ours");
      check(!xProps("get", (String) c[2], "_NET_WM_STATE").contains(FULLSCREEN_ATOM),
          what + ": the stop returns once the window manager has taken it out of full screen");
      checkEquals("", property(toolbarId, "WM_TRANSIENT_FOR"), what + ": the toolbar is let go");
      checkEquals(Long.decode(main).toString(), property(dialog, "WM_TRANSIENT_FOR"),
          what + ": the dialog's own hint is left");
    }
    // With no window full screen each is still asked: Java may have made one full screen.
    checkEquals(ours, stopFullScreenAsks(), "stop with none full");
  }

  /**
   * Stops full screen and answers the windows asked to leave it, in order; bring to front, which
   * the manager logs next, marks the end of the stop's requests.
   */
  List<String> stopFullScreenAsks() throws Exception {
    cursor = readLog().size();
    canvas.stopFullScreen();
    canvas.setFrontProcess();
    List<String> asked = new ArrayList<>();
    String line;
    while (!(line = awaitLine("message ", InterfaceCheck::fromApplication))
        .startsWith("message _NET_ACTIVE_WINDOW ")) {
      String[] f = line.split(" ");
      check(
          f[1].equals("_NET_WM_STATE") && f[3].equals("0") && f[4].equals(FULLSCREEN_ATOM),
          "the stop asks only to leave full screen: " + line);
      asked.add(f[2]);
    }
    return asked;
  }

  void frontProcess() throws Exception {
    String main = ids.get("qb-main");
    String inspector = ids.get("qb-inspector");
    String other = supportingWindow();
    // {active window, the window activated, the active window as sent}
    String[][] cases = {
      {"0", main, "0x00000000"},
      {other, main, other},
      {inspector, inspector, inspector},
    };
    for (String[] c : cases) {
      xProps("set", "_NET_ACTIVE_WINDOW", "WINDOW", c[0]);
      canvas.setFrontProcess();
      checkEquals(
          "message _NET_ACTIVE_WINDOW " + c[1] + " 1 0 " + c[2],
          awaitLine("message _NET_ACTIVE_WINDOW ", InterfaceCheck::fromApplication),
          "bring to front with active window " + c[0]);
      checkEquals(
          Long.decode(c[1]).toString(),
          xProps("get", "root", "_NET_ACTIVE_WINDOW"),
          "the window manager made it active");
    }
  }

  void dockChangesNothing() throws Exception {
    xProps("set", "_NET_ACTIVE_WINDOW", "WINDOW", "0");
    cursor = readLog().size();
    int before = cursor;
    canvas.hideDock();
    canvas.showDock();
    canvas.setFrontProcess();
    awaitLine("message _NET_ACTIVE_WINDOW ", InterfaceCheck::fromApplication);
    checkEquals(before + 1, cursor, "hiding and showing the Dock send nothing");
  }

  void characterPalette() throws Exception {
    Path record = Path.of(System.getenv("WINASSIST_CHARMAP_RECORD"));
    Files.deleteIfExists(record);
    canvas.callCharPaletteServer(null);
    awaitChange(record.getParent(), () -> Files.exists(record));
    check(Files.exists(record), "the character map program was started");
    Map<String, String> fields = new HashMap<>();
    for (String line : Files.readAllLines(record)) {
      String[] kv = line.split("=", 2);
      fields.put(kv[0], kv.length > 1 ? kv[1] : "");
    }
    checkEquals("gucharmap", fields.get("argv0"), "started by its own name, no arguments");
    checkEquals("0,1,2", fields.get("fds"), "it inherits the standard streams only");

    // The call returned only once the program had been handed over: from then on it is not
    // our child, so it can never become our zombie, and no helper process is left unreaped.
    long pid = Long.parseLong(fields.get("pid"));
    long self = ProcessHandle.current().pid();
    String[] stat = procStat(pid);
    check(stat == null || Long.parseLong(stat[1]) != self, "the program is not our child");
    List<String> zombies = new ArrayList<>();
    try (var procs = Files.newDirectoryStream(Path.of("/proc"), "[0-9]*")) {
      for (Path p : procs) {
        String[] s = procStat(Long.parseLong(p.getFileName().toString()));
        if (s != null && s[0].equals("Z") && Long.parseLong(s[1]) == self) {
          zombies.add(p.toString());
        }
      }
    }
    check(zombies.isEmpty(), "no zombie child left: " + zombies);
  }

  // ---- helpers ----------------------------------------------------------------------------

  /**
   * The library's requests carry the source indication of an application (1) last in their
   * logged line; AWT sends requests of its own (leaving that field unset) that are skipped.
   */
  static boolean fromApplication(String line) {
    String[] f = line.split(" ");
    return f[0].equals("message") && f[1].equals("_NET_WM_STATE")
        ? f[f.length - 1].equals("1")
        : f.length > 4 && f[3].equals("1");
  }

  /** The library's calls of AWT's drawing surface while `call` runs, in order. */
  static List<String> surfaceCalls(Runnable call) throws IOException {
    Path record = Path.of(System.getenv("WINASSIST_JAWT_RECORD"));
    Files.deleteIfExists(record);
    call.run();
    return Files.exists(record) ? Files.readAllLines(record) : List.of();
  }

  /** State and parent pid of a process, or null when it is gone. */
  static String[] procStat(long pid) {
    try {
      String s = Files.readString(Path.of("/proc/" + pid + "/stat"));
      String[] f = s.substring(s.lastIndexOf(')') + 2).split(" ");
      return new String[] {f[0], f[1]};
    } catch (IOException gone) {
      return null;
    }
  }

  String supportingWindow() throws Exception {
    String id = xProps("get", "root", "_NET_SUPPORTING_WM_CHECK");
    return String.format("0x%08x", Long.parseLong(id));
  }

  static long[] numbers(String values) {
    return Arrays.stream(values.trim().split(" ")).mapToLong(Long::parseLong).toArray();
  }

  /** A 32-bit property of a window as x_props prints it, empty when the window has none. */
  static String property(String window, String name) throws Exception {
    Process p =
        new ProcessBuilder(System.getenv("WINASSIST_X_PROPS"), "get", window, name)
            .redirectErrorStream(true)
            .start();
    String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8).trim();
    return p.waitFor() == 0 ? out : "";
  }

  static String xProps(String... args) throws Exception {
    List<String> cmd = new ArrayList<>();
    cmd.add(System.getenv("WINASSIST_X_PROPS"));
    cmd.addAll(List.of(args));
    Process p = new ProcessBuilder(cmd).redirectErrorStream(true).start();
    String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8).trim();
    check(p.waitFor() == 0, "x_props " + String.join(" ", args) + ": " + out);
    return out;
  }

  List<String> readLog() throws IOException {
    return Files.readAllLines(log);
  }

  /**
   * Waits for the next log line, after those already taken, that starts with `prefix` and
   * satisfies `match`, skipping the others.
   */
  String awaitLine(String prefix, Predicate<String> match) throws Exception {
    String[] found = {null};
    awaitChange(
        log.getParent(),
        () -> {
          List<String> lines = readLog();
          while (found[0] == null && cursor < lines.size()) {
            String line = lines.get(cursor++);
            if (line.startsWith(prefix) && match.test(line)) found[0] = line;
          }
          return found[0] != null;
        });
    return found[0];
  }

  interface Condition {
    boolean holds() throws IOException;
  }

  /** Waits on the folder's change notifications until the condition holds. */
  static void awaitChange(Path folder, Condition condition) throws Exception {
    try (WatchService watcher = folder.getFileSystem().newWatchService()) {
      folder.register(
          watcher, StandardWatchEventKinds.ENTRY_CREATE, StandardWatchEventKinds.ENTRY_MODIFY);
      long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(WAIT_LIMIT_MS);
      while (!condition.holds()) {
        WatchKey key = watcher.poll(deadline - System.nanoTime(), TimeUnit.NANOSECONDS);
        check(key != null, "nothing changed in " + folder + " in time");
        key.pollEvents();
        key.reset();
      }
    }
  }
}
