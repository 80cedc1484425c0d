package quorvalentix.devlinktest;

import java.util.Arrays;
import java.util.List;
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
    check(DeviceDiscoveryService.awaitEvents(1).equals(List.of("hotplug " + boardUrl + " 1")),
        "the attached board");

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
    check(!InjectedEvents.power(0xE0000280, 44), "no source after unsubscribe");
    NativeUSB.unsubscribeUSBChangeEvents();  // a second one releases nothing twice

    // A fresh subscription reports what is attached now, and nothing of before.
    int tablet = EmulatedUsb.add(1, 4, 0x08CA, 0x0010, 8, "Maker", "Tablet", "", "", new byte[0]);
    NativeUSB.subscribeUSBChangeEvents();
    events = DeviceDiscoveryService.awaitEvents(6);
    check(events.get(5).equals("hotplug " + EmulatedUsb.url(tablet) + " 1"), "resubscribe");
    check(events.size() == 6, "nothing more: " + events);
    NativeUSB.unsubscribeUSBChangeEvents();
    System.out.println("events JVM test passed");
  }

  private static void check(boolean ok, String what) {
    if (!ok) {
      throw new AssertionError(what);
    }
  }
}
