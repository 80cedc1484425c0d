package quorvalentix.devlinktest;

/** The emulated USB devices of the test, set up in this process (run under umockdev-wrapper). */
final class EmulatedUsb {
  static {
    System.loadLibrary("devlink_jvm_emulator");
  }

  private EmulatedUsb() {}

  /** Adds a device and gives its index; its URL comes from {@link #url}. */
  static int add(int bus, int address, int vid, int pid, int packetSize, String manufacturer,
      String product, String serial, String interfaceName, byte[] reportDescriptor) {
    return attach(false, bus, address, vid, pid, packetSize, manufacturer, product, serial,
        interfaceName, reportDescriptor);
  }

  /** Adds a device as a hot-plug arrival, announced to whoever listens. */
  static int plug(int bus, int address, int vid, int pid) {
    return attach(true, bus, address, vid, pid, 64, "Maker", "Board", "", "", new byte[0]);
  }

  /** The device goes away: its transfers end, its removal is announced. */
  static native void unplug(int device);

  private static native int attach(boolean announce, int bus, int address, int vid, int pid,
      int packetSize, String manufacturer, String product, String serial, String interfaceName,
      byte[] reportDescriptor);
  static native String url(int device);
  static native void injectReport(int device, byte[] report);
  /** IN reads submitted so far, those waiting for a report, and reports not yet delivered. */
  static native int[] inReads(int device);
  /** The interrupt OUT writes so far, each as endpoint then data. */
  static native byte[][] writes(int device);
  /** The OUT data of the control requests so far. */
  static native byte[][] controlData(int device);
  /** The IN answer of a class request (DFU_GETSTATUS, DFU_GETSTATE). */
  static native void setControlAnswer(int device, int requestType, int request, byte[] answer);
  static native void removeSegment(int key);
}
