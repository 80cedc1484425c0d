package quorvalentix.devlinktest;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import quorvalentix.dm.DeviceDiscoveryService;
import quorvalentix.dm.connections.USBDeviceIO;
import quorvalentix.dm.connections.usb.NativeUSB;
import quorvalentix.dm.deviceapi.SharedMemoryNativeInterface;

/**
 * Loads libdevlink in a real JVM and calls every native. The natives write their lines on the
 * process's standard output, so the checks run in a child JVM whose output this one reads.
 */
public final class DevlinkJvmTest {
  private static final String USB = "Java_quorvalentix_dm_connections_usb_NativeUSB_";
  private static final String IO = "Java_quorvalentix_dm_connections_USBDeviceIO_";

  public static void main(String[] args) throws Exception {
    if (args.length == 1 && args[0].equals("child")) {
      child();
      return;
    }
    List<String> command = new ArrayList<>(List.of(
        System.getProperty("java.home") + "/bin/java", "-Xcheck:jni",
        // The JVM's own warnings (umockdev's glib ignores SIGPIPE) stay off the checked lines.
        "-XX:+DisplayVMOutputToStderr",
        "-Djava.library.path=" + System.getProperty("java.library.path"),
        "-cp", System.getProperty("java.class.path"), DevlinkJvmTest.class.getName(), "child"));
    Process p = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.INHERIT).start();
    List<String> lines = new ArrayList<>();
    try (BufferedReader r = new BufferedReader(
             new InputStreamReader(p.getInputStream(), StandardCharsets.UTF_8))) {
      for (String line; (line = r.readLine()) != null;) {
        lines.add(line);
      }
    }
    int exit = p.waitFor();
    lines.forEach(System.out::println);
    check(exit == 0, "child JVM exit code " + exit);
    parentChecks(lines);
    System.out.println("devlink JVM test passed");
  }

  private static void parentChecks(List<String> lines) {
    String url = value(lines, "JAVA: url ");
    String handle = value(lines, "JAVA: destroyed ");
    check(lines.contains("DEVLINK: Found: " + url), "discovery line");
    String[] handleNatives = {USB + "destroyNativeUsbInstance", USB + "connectNativeUsb",
        USB + "writeCommand", USB + "writeFirmwareCommand", USB + "writeToControlTransfer",
        USB + "readNativeUsbState", USB + "getNativeUsbVid", USB + "getNativeUsbPid",
        USB + "getNativeUsbSerialNumber", USB + "getNativeUsbProductName",
        USB + "getNativeUsbFirmwareVersion", USB + "readMaxX", USB + "readMaxY",
        IO + "readMaxX", IO + "readMaxY", USB + "dfuDetach", USB + "dfuDownload",
        USB + "dfuGetStatus", USB + "dfuClearStatus", USB + "dfuGetState", USB + "dfuAbort"};
    for (String n : handleNatives) {
      check(lines.contains(
                "DEVLINK: " + n + ".  USBDevice* doesn't exist for nativeInstanceHandle 0"),
          "unknown-handle line of " + n);
    }
    check(lines.contains("DBG: readMaxX on USBDevice* 0x0"), "readMaxX debug line");
    check(lines.contains("DBG: readMaxY on USBDevice* 0x0"), "readMaxY debug line");
    check(lines.contains("DEVLINK: " + USB + "dfuGetStatus."), "dfuGetStatus's first line");
    check(lines.contains("DEVLINK: Register for Hotplug Events Successful!"), "hot-plug line");
    check(lines.contains("DEVLINK: Native Java unsubscribeUSBChangeEvents(): Cleaning up."),
        "unsubscribe line");
    check(lines.contains("DEVLINK: DFU Download Succeeded.  Bytes written (3)"), "download line");
    check(lines.contains("DEVLINK: DFU Download Failed."), "refused download length");
    check(lines.contains("DEVLINK: Unable to claim interface."), "second open refused");
    check(lines.contains("DEVLINK: DFU Download Failed. m_usb_handle was NULL."),
        "download on a closed device names the handle first");
    check(lines.contains("DEVLINK: Read thread is starting for device: Board 2.10"),
        "reader line");
    check(lines.contains("DEVLINK: write_Device Succeeded.  Bytes written (8)"), "write line");
    check(lines.contains("DEVLINK: Control Transfer Succeeded.  Bytes written (8)"),
        "control line");
    check(lines.contains("DEVLINK: " + USB
              + "getNativeUsbVid.  USBDevice* doesn't exist for nativeInstanceHandle " + handle),
        "destroyed handle is unknown");
    check(lines.contains("DEVLINK: readThreadLoop has stopped. No IN transactions will be processed."),
        "reader stopped by destroy");
  }

  private static void child() throws Exception {
    byte[] extents = {0x05, 0x01, 0x09, 0x30, 0x46, (byte) 0xA0, 0x0F, 0x09, 0x31, 0x46,
        (byte) 0xB8, 0x0B};
    int board = EmulatedUsb.add(1, 2, 0x078C, 0x0703, 8, "Maker", "Board", "SN42", "2.10", extents);
    int serial = EmulatedUsb.add(1, 3, 0x0403, 0x6001, 64, "Other", "Serial", "", "", new byte[0]);
    String url = EmulatedUsb.url(board);
    serialUrl = EmulatedUsb.url(serial);
    say("url " + url);

    // Discovery.
    check(NativeUSB.discoverUSBInputDevices().equals(url), "discovery lists the board only");

    // Every native with handle 0.
    NativeUSB.destroyNativeUsbInstance(0);
    check(!NativeUSB.connectNativeUsb(0, url), "connect 0");
    check(!NativeUSB.writeCommand(0, new char[] {1}), "writeCommand 0");
    check(!NativeUSB.writeFirmwareCommand(0, new char[] {1}), "writeFirmwareCommand 0");
    check(!NativeUSB.writeToControlTransfer(0, new char[] {1}), "writeToControlTransfer 0");
    check(NativeUSB.readNativeUsbState(0) == null, "read 0");
    check(NativeUSB.getNativeUsbVid(0) == 0 && NativeUSB.getNativeUsbPid(0) == 0, "ids 0");
    check(NativeUSB.getNativeUsbSerialNumber(0) == null, "serial 0");
    check(NativeUSB.getNativeUsbProductName(0) == null, "product 0");
    check(NativeUSB.getNativeUsbFirmwareVersion(0) == null, "firmware 0");
    check(NativeUSB.readMaxX(0) == 0 && NativeUSB.readMaxY(0) == 0, "extents 0");
    check(USBDeviceIO.readMaxX(0) == 0 && USBDeviceIO.readMaxY(0) == 0, "io extents 0");
    check(!NativeUSB.dfuDetach(0), "dfuDetach");
    check(!NativeUSB.dfuDownload(0, 0, new char[] {1}, 1), "dfuDownload");
    check(NativeUSB.dfuGetStatus(0) == null, "dfuGetStatus");
    check(!NativeUSB.dfuClearStatus(0), "dfuClearStatus");
    check(NativeUSB.dfuGetState(0) == null, "dfuGetState");
    check(!NativeUSB.dfuAbort(0), "dfuAbort");
    hotPlug(url);
    check(SharedMemoryNativeInterface.retrieveSharedMemoryDirectByteBuffer(0) == null, "shm 0");
    check(!SharedMemoryNativeInterface.releaseSharedMemory(0), "release 0");

    // A device: open, identity, reports, writes.
    long handle = NativeUSB.createNativeUsbInstance();
    check(handle != 0, "handle");
    check(NativeUSB.getNativeUsbSerialNumber(handle).isEmpty(), "serial before open is empty");
    check(NativeUSB.connectNativeUsb(handle, url), "open");
    check(NativeUSB.getNativeUsbVid(handle) == 0x078C, "vid");
    check(NativeUSB.getNativeUsbPid(handle) == 0x0703, "pid");
    check(NativeUSB.getNativeUsbSerialNumber(handle).equals("SN42"), "serial");
    check(NativeUSB.getNativeUsbProductName(handle).equals("Board"), "product");
    check(NativeUSB.getNativeUsbFirmwareVersion(handle).equals("2.10"), "firmware");
    check(NativeUSB.readMaxX(handle) == 4000 && USBDeviceIO.readMaxX(handle) == 4000, "max x");
    check(NativeUSB.readMaxY(handle) == 3000 && USBDeviceIO.readMaxY(handle) == 3000, "max y");

    // A second handle on the same device: its claim is refused, the first goes on.
    long other = NativeUSB.createNativeUsbInstance();
    check(!NativeUSB.connectNativeUsb(other, url), "a second open of one device fails");
    NativeUSB.destroyNativeUsbInstance(other);

    check(NativeUSB.readNativeUsbState(handle) == null, "nothing queued yet");
    EmulatedUsb.injectReport(board, new byte[] {1, 2, 3, 4, 5, 6, 7, 8});
    EmulatedUsb.injectReport(board, new byte[] {9});
    byte[] first = awaitReport(handle, board);
    byte[] second = awaitReport(handle, board);
    check(Arrays.equals(first, new byte[] {1, 2, 3, 4, 5, 6, 7, 8}), "first report");
    check(Arrays.equals(second, new byte[] {9, 0, 0, 0, 0, 0, 0, 0}), "second report padded");
    check(NativeUSB.readNativeUsbState(handle) == null, "each report once");

    // Characters give their low bytes; long arrays are cut, short ones padded.
    check(NativeUSB.writeCommand(handle, new char[] {0x1234, 'A', 0xFF, 1, 2, 3, 4, 5, 6, 7}),
        "writeCommand");
    check(NativeUSB.writeFirmwareCommand(handle, new char[] {7}), "writeFirmwareCommand");
    byte[][] writes = EmulatedUsb.writes(board);
    check(writes.length == 2, "two writes");
    check(Arrays.equals(writes[0], new byte[] {1, 0x34, 'A', (byte) 0xFF, 1, 2, 3, 4, 5}),
        "first write on endpoint 1: " + Arrays.toString(writes[0]));
    check(Arrays.equals(writes[1], new byte[] {1, 7, 0, 0, 0, 0, 0, 0, 0}), "second write");
    check(NativeUSB.writeToControlTransfer(handle, new char[] {0x55, 0x66}), "control");
    byte[][] controls = EmulatedUsb.controlData(board);
    check(Arrays.equals(controls[controls.length - 1], new byte[] {0x55, 0x66, 0, 0, 0, 0, 0, 0}),
        "control data");

    // Java threads keep calling while another thread destroys the device.
    Thread[] callers = new Thread[3];
    java.util.concurrent.atomic.AtomicInteger calls = new java.util.concurrent.atomic.AtomicInteger();
    for (int t = 0; t < callers.length; t++) {
      callers[t] = new Thread(() -> {
        for (int i = 0; i < 300; i++) {
          NativeUSB.writeCommand(handle, new char[] {3});
          NativeUSB.readNativeUsbState(handle);
          NativeUSB.getNativeUsbProductName(handle);
          calls.incrementAndGet();
        }
      });
      callers[t].start();
    }
    while (calls.get() < 30) {
      Thread.onSpinWait();
    }
    NativeUSB.destroyNativeUsbInstance(handle);
    say("destroyed " + handle);
    for (Thread t : callers) {
      t.join();
    }
    check(NativeUSB.getNativeUsbVid(handle) == 0, "destroyed handle");

    dfu();
    sharedMemory();
    say("done");
  }

  private static String serialUrl;

  // Arrivals and removals through libusb's hot-plug on the emulated bus, only for the listed
  // vendors (0x0403 among them, though discovery skips it).
  private static void hotPlug(String boardUrl) throws Exception {
    NativeUSB.subscribeUSBChangeEvents();
    List<String> events = DeviceDiscoveryService.awaitEvents(2);
    check(events.containsAll(List.of("hotplug " + boardUrl + " 1", "hotplug " + serialUrl + " 1")),
        "attached devices at subscribe: " + events);
    EmulatedUsb.plug(2, 8, 0x8086, 0x1234);  // not of interest
    int tablet = EmulatedUsb.plug(2, 9, 0x172F, 0x0031);
    String tabletUrl = EmulatedUsb.url(tablet);
    check(DeviceDiscoveryService.awaitEvents(3).get(2).equals("hotplug " + tabletUrl + " 1"),
        "arrival");
    EmulatedUsb.unplug(tablet);
    events = DeviceDiscoveryService.awaitEvents(4);
    check(events.get(3).equals("hotplug " + tabletUrl + " 0"), "removal: " + events);
    check(events.size() == 4, "nothing for the other vendor: " + events);
    NativeUSB.unsubscribeUSBChangeEvents();
  }

  private static void dfu() {
    int loader = EmulatedUsb.add(1, 9, 0x0483, 0xDF11, 64, "Maker QVXLOADR", "Loader", "", "",
        new byte[0]);
    long handle = NativeUSB.createNativeUsbInstance();
    // Not open yet: the missing handle is named whatever the length.
    check(!NativeUSB.dfuDownload(handle, 1, new char[] {1}, -1), "download before open");
    check(NativeUSB.connectNativeUsb(handle, EmulatedUsb.url(loader)), "open the loader");
    check(NativeUSB.dfuDetach(handle) && NativeUSB.dfuClearStatus(handle)
            && NativeUSB.dfuAbort(handle),
        "requests without data");
    // Characters give their low bytes; the length decides, the array is cut or padded.
    check(NativeUSB.dfuDownload(handle, 3, new char[] {0x1234, 'A'}, 3), "download");
    byte[][] controls = EmulatedUsb.controlData(loader);
    check(Arrays.equals(controls[controls.length - 1], new byte[] {0x34, 'A', 0}),
        "download data: " + Arrays.toString(controls[controls.length - 1]));
    check(!NativeUSB.dfuDownload(handle, 4, new char[] {1}, -1), "negative length refused");
    EmulatedUsb.setControlAnswer(loader, 0xA1, 3, new byte[] {0, 100, 0, 0, 5, 0});
    EmulatedUsb.setControlAnswer(loader, 0xA1, 5, new byte[] {5});
    check(Arrays.equals(NativeUSB.dfuGetStatus(handle), new byte[] {0, 100, 0, 0, 5, 0}),
        "status");
    check(Arrays.equals(NativeUSB.dfuGetState(handle), new byte[] {5}), "state");
    EmulatedUsb.setControlAnswer(loader, 0xA1, 3, new byte[] {0, 100, 0, 0, 5});
    check(NativeUSB.dfuGetStatus(handle) == null, "short status is null");
    NativeUSB.destroyNativeUsbInstance(handle);
  }

  private static void sharedMemory() {
    int key = 0x5F000000 | (int) (ProcessHandle.current().pid() & 0xFFFF);
    EmulatedUsb.removeSegment(key);
    try {
      long a = SharedMemoryNativeInterface.connectSharedMemoryMacLinux(key, 64);
      long b = SharedMemoryNativeInterface.connectSharedMemoryMacLinux(key, 64);
      check(a != -1 && b != -1 && a != b, "two handles");
      ByteBuffer one = SharedMemoryNativeInterface.retrieveSharedMemoryDirectByteBuffer(a);
      ByteBuffer two = SharedMemoryNativeInterface.retrieveSharedMemoryDirectByteBuffer(b);
      check(one.isDirect() && one.capacity() == 64 && two.capacity() == 64, "direct buffers");
      one.put(10, (byte) 77);
      check(two.get(10) == 77, "written through one, seen through the other");
      check(SharedMemoryNativeInterface.connectSharedMemoryMacLinux(key, 1 << 20) == -1,
          "larger than the segment");
      check(SharedMemoryNativeInterface.releaseSharedMemory(a), "release a");
      check(!SharedMemoryNativeInterface.releaseSharedMemory(a), "release a again");
      check(SharedMemoryNativeInterface.retrieveSharedMemoryDirectByteBuffer(a) == null,
          "released handle");
      check(SharedMemoryNativeInterface.releaseSharedMemory(b), "release b");
    } finally {
      EmulatedUsb.removeSegment(key);
    }
  }

  // Waits for the reader thread, not for a time. Should none come, says how far the device got:
  // a reader that never submitted its read, a read never reaped, or a report reaped but not queued.
  private static byte[] awaitReport(long handle, int device) {
    long deadline = System.nanoTime() + 10_000_000_000L;
    while (System.nanoTime() < deadline) {
      byte[] report = NativeUSB.readNativeUsbState(handle);
      if (report != null) {
        return report;
      }
      Thread.onSpinWait();
    }
    int[] reads = EmulatedUsb.inReads(device);
    throw new AssertionError("no report arrived: " + reads[0] + " IN reads submitted, " + reads[1]
        + " waiting, " + reads[2] + " reports not delivered");
  }

  private static String value(List<String> lines, String prefix) {
    for (String line : lines) {
      if (line.startsWith(prefix)) {
        return line.substring(prefix.length());
      }
    }
    throw new AssertionError("no line starting " + prefix);
  }

  private static void say(String text) {
    System.out.println("JAVA: " + text);
    System.out.flush();
  }

  private static void check(boolean ok, String what) {
    if (!ok) {
      throw new AssertionError(what);
    }
  }
}
