package quorvalentix.dm;

/** The static callbacks libdevlink's change events call; the harness only counts them. */
public final class DeviceDiscoveryService {
  public static volatile int hotPlugEvents;
  public static volatile int powerEvents;
  public static volatile int displayEvents;

  private DeviceDiscoveryService() {}

  public static void handleUSBHotPlugEvent(String deviceUrl, int event) {
    hotPlugEvents++;
  }

  public static void handleSystemPowerEvent(int event) {
    powerEvents++;
  }

  public static void handleDisplayChangedEvent() {
    displayEvents++;
  }
}
