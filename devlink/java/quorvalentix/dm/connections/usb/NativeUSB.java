package quorvalentix.dm.connections.usb;

/** The device manager's USB natives, as libdevlink implements them. */
public final class NativeUSB {
  static {
    System.loadLibrary("devlink");
  }

  private NativeUSB() {}

  public static native long createNativeUsbInstance();
  public static native void destroyNativeUsbInstance(long handle);
  public static native boolean connectNativeUsb(long handle, String deviceUrl);
  public static native boolean writeCommand(long handle, char[] report);
  public static native boolean writeFirmwareCommand(long handle, char[] report);
  public static native boolean writeToControlTransfer(long handle, char[] report);
  public static native byte[] readNativeUsbState(long handle);
  public static native short getNativeUsbVid(long handle);
  public static native short getNativeUsbPid(long handle);
  public static native String getNativeUsbSerialNumber(long handle);
  public static native String getNativeUsbProductName(long handle);
  public static native String getNativeUsbFirmwareVersion(long handle);
  public static native int readMaxX(long handle);
  public static native int readMaxY(long handle);
  public static native boolean dfuDetach(long handle);
  public static native boolean dfuDownload(long handle, int block, char[] data, int length);
  public static native byte[] dfuGetStatus(long handle);
  public static native boolean dfuClearStatus(long handle);
  public static native byte[] dfuGetState(long handle);
  public static native boolean dfuAbort(long handle);
  public static native String discoverUSBInputDevices();
  public static native void subscribeUSBChangeEvents();
  public static native void unsubscribeUSBChangeEvents();
}
