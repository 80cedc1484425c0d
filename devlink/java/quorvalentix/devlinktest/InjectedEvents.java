package quorvalentix.devlinktest;

/** Power and display events of the test's own making, in the test copy of libdevlink. */
final class InjectedEvents {
  static {
    System.loadLibrary("devlink");
  }

  private InjectedEvents() {}

  /** Sources of the next subscribe, and waits recorded from now on. */
  static native void install();
  /** Delivers a power message; false while nobody is subscribed. */
  static native boolean power(int messageType, long argument);
  /** Delivers a display reconfiguration; false while nobody is subscribed. */
  static native boolean display(int display, int flags);
  /** The arguments of the power changes the library let go ahead. */
  static native long[] allowed();
  /** The library's waits, in milliseconds. */
  static native long[] waits();
  /** The number of the power source the latest subscribe made. */
  static native int lastPowerSource();
  /** The number of the registered power source that power messages go to; 0 when none is. */
  static native int receivingPowerSource();
}
