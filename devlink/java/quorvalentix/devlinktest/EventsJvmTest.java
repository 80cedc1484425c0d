package quorvalentix.devlinktest;

import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import quorvalentix.dm.DeviceDiscoveryService;
import quorvalentix.dm.connections.usb.NativeUSB;

/**
 * Change events reaching Java in a real JVM: USB hot-plug through libusb on the emulated bus,
 * power and display from injected sources, on the test copy of libdevlink.
 */
public final class EventsJvmTest {
  public static void main(String[] args) throws Exception {
    InjectedEvents.install();
    int board = EmulatedUsb.add(1, 2, 0x078C, 0x040A, 8, "Maker", "Board", "", "", new byte[0]);
    String boardUrl = EmulatedUsb.url(board);
    long handle = NativeUSB.createNativeUsbInstance();
    check(NativeUSB.connectNativeUsb(handle, boardUrl), "open the board");

    NativeUSB.subscribeUSBChangeEvents();
    int source = InjectedEvents.lastPowerSource();
    check(DeviceDiscoveryService.awaitEvents(1).equals(List.of("hotplug " + boardUrl + " 1")),
        "the attached board");
    awaitPowerSource(source);

    // Unplugging the open board stops its reader; Java hears after the product's wait.
    EmulatedUsb.unplug(board);
    List<String> events = DeviceDiscoveryService.awaitEvents(2);
    check(events.get(1).equals("hotplug " + boardUrl + " 0"), "removal: " + events);
    long[] waits = InjectedEvents.waits();
    check(waits[waits.length - 1] == 5000, "waited 5 s: " + Arrays.toString(waits));
    NativeUSB.destroyNativeUsbInstance(handle);

    // Sleep and wake; sleep is let go once Java has heard.
    check(InjectedEvents.power(0xE0000280, 41), "sleep delivered");
    check(InjectedEvents.power(0xE0000270, 42), "can-sleep delivered");
    check(InjectedEvents.power(0xE0000300, 43), "wake delivered");
    events = DeviceDiscoveryService.awaitEvents(4);
    check(events.subList(2, 4).equals(List.of("power 2", "power 3")), "power: " + events);
    check(Arrays.equals(InjectedEvents.allowed(), new long[] {41, 42}), "allowed changes");

    // Displays: a single known flag is only logged; anything else reaches Java.
    check(InjectedEvents.display(0, 0x10), "display delivered");
    check(InjectedEvents.display(0, 0x11), "display delivered");
    events = DeviceDiscoveryService.awaitEvents(5);
    check(events.get(4).equals("display"), "display: " + events);

    NativeUSB.unsubscribeUSBChangeEvents();
    InjectedEvents.power(0xE0000280, 44);  // after unsubscribe: reaches no Java (checked below)
    NativeUSB.unsubscribeUSBChangeEvents();  // a second one releases nothing twice

    // A fresh subscription reports what is attached now, and nothing of before.
    int tablet = EmulatedUsb.add(1, 4, 0x08CA, 0x0010, 8, "Maker", "Tablet", "", "", new byte[0]);
    NativeUSB.subscribeUSBChangeEvents();
    events = DeviceDiscoveryService.awaitEvents(6);
    check(events.get(5).equals("hotplug " + EmulatedUsb.url(tablet) + " 1"), "resubscribe");
    check(events.size() == 6, "nothing more: " + events);
    NativeUSB.unsubscribeUSBChangeEvents();

    unsubscribeWhileTheHandlerWaitsForItsLock(EmulatedUsb.url(tablet));
    System.out.println("events JVM test passed");
  }

  /**
   * The device manager's handlers are synchronized, and it may unsubscribe holding the same lock:
   * unsubscribe must return while the notification thread waits for that lock inside a handler.
   */
  private static void unsubscribeWhileTheHandlerWaitsForItsLock(String tabletUrl)
      throws Exception {
    NativeUSB.subscribeUSBChangeEvents();
    int source = InjectedEvents.lastPowerSource();
    check(DeviceDiscoveryService.awaitEvents(7).get(6).equals("hotplug " + tabletUrl + " 1"),
        "the tablet again");
    awaitPowerSource(source);
    int next;
    synchronized (DeviceDiscoveryService.class) {
      check(InjectedEvents.power(0xE0000300, 50), "wake delivered");
      awaitBlockedIn("handleSystemPowerEvent");
      Thread watchdog = startWatchdog("unsubscribe under the handler's lock");
      NativeUSB.unsubscribeUSBChangeEvents();
      watchdog.interrupt();
      // After unsubscribe began: no call into Java.
      InjectedEvents.power(0xE0000280, 51);
      InjectedEvents.display(0, 0x11);
      // A new subscription at once works; its first handler waits for the lock too.
      NativeUSB.subscribeUSBChangeEvents();
      next = InjectedEvents.lastPowerSource();
      awaitBlockedIn("handleUSBHotPlugEvent");
    }
    // The handler in progress finishes, and the new subscription's (the monitor picks the order).
    List<String> events = DeviceDiscoveryService.awaitEvents(9);
    check(new HashSet<>(events.subList(7, 9))
              .equals(Set.of("power 3", "hotplug " + tabletUrl + " 1")),
        "the handler in progress and the new subscription's: " + events);
    // The new thread registers for power once its first handler has returned.
    awaitPowerSource(next);
    check(InjectedEvents.power(0xE0000300, 52), "wake through the new subscription");
    events = DeviceDiscoveryService.awaitEvents(10);
    check(events.get(9).equals("power 3") && events.size() == 10, "nothing else: " + events);
    NativeUSB.unsubscribeUSBChangeEvents();
  }

  // Waits for the notification thread to register the power source its subscribe made, not for a
  // time, nor for any source: one an earlier subscription holds still is not this one.
  private static void awaitPowerSource(int source) {
    long deadline = System.nanoTime() + 20_000_000_000L;
    while (InjectedEvents.receivingPowerSource() != source) {
      check(System.nanoTime() < deadline, "power source " + source + " registered");
      Thread.onSpinWait();
    }
  }

  // Waits until some thread is blocked on a monitor inside the handler `method`.
  private static void awaitBlockedIn(String method) {
    long deadline = System.nanoTime() + 20_000_000_000L;
    while (System.nanoTime() < deadline) {
      for (Map.Entry<Thread, StackTraceElement[]> e : Thread.getAllStackTraces().entrySet()) {
        if (e.getKey().getState() != Thread.State.BLOCKED) {
          continue;
        }
        for (StackTraceElement frame : e.getValue()) {
          if (frame.getMethodName().equals(method)) {
            return;
          }
        }
      }
      Thread.onSpinWait();
    }
    throw new AssertionError("no thread blocked in " + method);
  }

  // Ends the JVM when the step is still running after 20 s: a hang would otherwise never end.
  private static Thread startWatchdog(String step) {
    Thread watchdog = new Thread(() -> {
      try {
        Thread.sleep(20_000);
      } catch (InterruptedException done) {
        return;
      }
      System.err.println("hung: " + step);
      Runtime.getRuntime().halt(1);
    });
    watchdog.setDaemon(true);
    watchdog.start();
    return watchdog;
  }

  private static void check(boolean ok, String what) {
    if (!ok) {
      throw new AssertionError(what);
    }
  }
}
