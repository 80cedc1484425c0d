package quorvalentix.dm;

import java.util.ArrayList;
import java.util.List;

/** The static callbacks libdevlink's change events call; the harness records them in order. */
public final class DeviceDiscoveryService {
  private static final List<String> events = new ArrayList<>();

  private DeviceDiscoveryService() {}

  public static void handleUSBHotPlugEvent(String deviceUrl, int event) {
    record("hotplug " + deviceUrl + " " + event);
  }

  public static void handleSystemPowerEvent(int event) {
    record("power " + event);
  }

  public static void handleDisplayChangedEvent() {
    record("display");
  }

  private static synchronized void record(String event) {
    events.add(event);
    DeviceDiscoveryService.class.notifyAll();
  }

  /** The events so far, once there are at least {@code n} (waits for the notification thread). */
  public static synchronized List<String> awaitEvents(int n) throws InterruptedException {
    long deadline = System.nanoTime() + 20_000_000_000L;
    while (events.size() < n) {
      long left = (deadline - System.nanoTime()) / 1_000_000;
      if (left <= 0) {
        throw new AssertionError("only " + events + " of " + n + " events arrived");
      }
      DeviceDiscoveryService.class.wait(left);
    }
    return new ArrayList<>(events);
  }

  public static synchronized List<String> events() {
    return new ArrayList<>(events);
  }
}
