package quorvalentix.devlinktest;

/** The emulated USB devices of the test, set up in this process (run under umockdev-wrapper). */
final class EmulatedUsb {
  static {
    System.loadLibrary("devlink_jvm_emulator");
  }

  private EmulatedUsb() {}

  /** Adds a device and gives its index; its URL comes from {@link #url}. */
  static native int add(int bus, int address, int vid, int pid, int packetSize, String manufacturer,
      String product, String serial, String interfaceName, byte[] reportDescriptor);
  static native String url(int device);
  static native void injectReport(int device, byte[] report);
  /** The interrupt OUT writes so far, each as endpoint then data. */
  static native byte[][] writes(int device);
  /** The OUT data of the control requests so far. */
  static native byte[][] controlData(int device);
  static native void removeSegment(int key);
}
