package quorvalentix.dm.connections;

/** The two extent getters that the device I/O class declares itself. */
public final class USBDeviceIO {
  static {
    System.loadLibrary("devlink");
  }

  private USBDeviceIO() {}

  public static native int readMaxX(long handle);
  public static native int readMaxY(long handle);
}
