package quorvalentix.dm.deviceapi;

import java.nio.ByteBuffer;

/** System V shared memory through libdevlink. */
public final class SharedMemoryNativeInterface {
  static {
    System.loadLibrary("devlink");
  }

  private SharedMemoryNativeInterface() {}

  public static native long connectSharedMemoryMacLinux(int key, int size);
  public static native ByteBuffer retrieveSharedMemoryDirectByteBuffer(long handle);
  public static native boolean releaseSharedMemory(long handle);
}
