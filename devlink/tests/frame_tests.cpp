// The library's frame without a device: handle checks, the registry, report-descriptor parsing,
// error names, console writes and shared memory.
#include <gtest/gtest.h>
#include <jni.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "devlink/SharedMemory.h"
#include "devlink/USBDevice.h"
#include "devlink/registry.h"
#include "devlink/tests/recording.h"
#include "testing/temp_dir.h"

extern "C" {
// The natives exercised here touch the JNI environment only after their handle check or not
// at all; the JVM test covers the rest with a real environment.
JNIEXPORT jlong JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_createNativeUsbInstance(JNIEnv*, jclass);
// These declarations are written by hand and must match the definitions exactly. With C linkage
// the parameter types are not part of the symbol, so a wrong parameter would still link and fail
// only when called.
JNIEXPORT void JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_destroyNativeUsbInstance(JNIEnv*, jclass, jlong);
JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_connectNativeUsb(JNIEnv*,
                                                                                           jclass,
                                                                                           jlong,
                                                                                           jstring);
JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_writeCommand(JNIEnv*,
                                                                                       jclass,
                                                                                       jlong,
                                                                                       jcharArray);
JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_writeFirmwareCommand(
    JNIEnv*, jclass, jlong, jcharArray);
JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_writeToControlTransfer(
    JNIEnv*, jclass, jlong, jcharArray);
JNIEXPORT jbyteArray JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_readNativeUsbState(JNIEnv*, jclass, jlong);
JNIEXPORT jshort JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbVid(JNIEnv*,
                                                                                        jclass,
                                                                                        jlong);
JNIEXPORT jshort JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbPid(JNIEnv*,
                                                                                        jclass,
                                                                                        jlong);
JNIEXPORT jstring JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbSerialNumber(JNIEnv*, jclass, jlong);
JNIEXPORT jstring JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbProductName(JNIEnv*, jclass, jlong);
JNIEXPORT jstring JNICALL
Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbFirmwareVersion(JNIEnv*, jclass, jlong);
JNIEXPORT jint JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_readMaxX(JNIEnv*, jclass,
                                                                               jlong);
JNIEXPORT jint JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_readMaxY(JNIEnv*, jclass,
                                                                               jlong);
// USBDeviceIO exports its own readMaxX and readMaxY beside those of NativeUSB. They are separate
// symbols, and each must name itself in its log line.
JNIEXPORT jint JNICALL Java_quorvalentix_dm_connections_USBDeviceIO_readMaxX(JNIEnv*, jclass,
                                                                             jlong);
JNIEXPORT jint JNICALL Java_quorvalentix_dm_connections_USBDeviceIO_readMaxY(JNIEnv*, jclass,
                                                                             jlong);
JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_dfuDetach(JNIEnv*, jclass,
                                                                                    jlong);
JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_dfuDownload(
    JNIEnv*, jclass, jlong, jint, jcharArray, jint);
JNIEXPORT jbyteArray JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_dfuGetStatus(JNIEnv*,
                                                                                         jclass,
                                                                                         jlong);
JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_dfuClearStatus(JNIEnv*,
                                                                                         jclass,
                                                                                         jlong);
JNIEXPORT jbyteArray JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_dfuGetState(JNIEnv*,
                                                                                        jclass,
                                                                                        jlong);
JNIEXPORT jboolean JNICALL Java_quorvalentix_dm_connections_usb_NativeUSB_dfuAbort(JNIEnv*, jclass,
                                                                                   jlong);
// Takes the key and then the size, and returns a handle, or -1 on failure. The device natives
// report failure with 0, so the two kinds of result must not be checked alike.
JNIEXPORT jlong JNICALL
Java_quorvalentix_dm_deviceapi_SharedMemoryNativeInterface_connectSharedMemoryMacLinux(JNIEnv*,
                                                                                       jclass, jint,
                                                                                       jint);
JNIEXPORT jboolean JNICALL
Java_quorvalentix_dm_deviceapi_SharedMemoryNativeInterface_releaseSharedMemory(JNIEnv*, jclass,
                                                                               jlong);
}

using namespace devlink_test;

namespace {

// clang-format off
struct ParseCase {
  const char* name;
  // Raw descriptor bytes, handed to the parser as they stand.
  std::vector<uint8_t> descriptor;
  // The expected extents; 0 means that the descriptor set no such value.
  int minX, maxX, minY, maxY, maxPressure;
};

// The low two bits of an item's first byte give its data size: 0, 1 or 2 bytes, and 3 stands for 4
// bytes. Data comes low byte first, so 0x46, 0xA0, 0x0F is a two-byte physical maximum of 0x0FA0,
// or 4000. Bytes 0x00, 0x80 must give 32768 and not -32768. In the saturation case 0x80000000 is
// one more than INT_MAX and becomes INT_MAX, while 0x7FFFFFFF just fits. In the truncated case
// 0x46 promises two bytes but one is left, so nothing is stored.
const ParseCase kParseCases[] = {
  {"two-byte maximum is unsigned",
   {0x05, 0x01, 0x09, 0x30, 0x46, 0x00, 0x80},                        0, 32768, 0, 0, 0},
  {"minimum and maximum of X and Y",
   {0x05, 0x01, 0x09, 0x30, 0x35, 0x05, 0x46, 0xA0, 0x0F,
    0x09, 0x31, 0x35, 0x07, 0x46, 0xB8, 0x0B},                        5, 4000, 7, 3000, 0},
  {"unit exponent 0x0D names X",
   {0x05, 0x0D, 0x09, 0x42, 0x55, 0x0D, 0x46, 0x10, 0x27},            0, 10000, 0, 0, 0},
  {"other unit exponent is skipped",
   {0x05, 0x0D, 0x09, 0x42, 0x55, 0x0E, 0x46, 0x10, 0x27},            0, 0, 0, 0, 0},
  {"tip pressure maximum",
   {0x05, 0x0D, 0x09, 0x30, 0x35, 0x01, 0x46, 0xFF, 0x03},            0, 0, 0, 0, 1023},
  {"last one wins; main items keep the usage",
   {0x05, 0x01, 0x09, 0x30, 0x46, 0x10, 0x00, 0x81, 0x02, 0x46, 0x20, 0x00}, 0, 32, 0, 0, 0},
  {"four-byte data",
   {0x05, 0x01, 0x09, 0x30, 0x47, 0x01, 0x00, 0x01, 0x00},            0, 65537, 0, 0, 0},
  {"past Java's int range saturates",
   {0x05, 0x01, 0x09, 0x30, 0x37, 0x00, 0x00, 0x00, 0x80, 0x47, 0xFF, 0xFF, 0xFF, 0xFF,
    0x09, 0x31, 0x47, 0xFF, 0xFF, 0xFF, 0x7F},                  INT_MAX, INT_MAX, 0, INT_MAX, 0},
  {"item running past the end ends the walk",
   {0x05, 0x01, 0x09, 0x30, 0x46, 0x10},                              0, 0, 0, 0, 0},
  {"other usages are ignored",
   {0x05, 0x01, 0x09, 0x32, 0x46, 0x10, 0x00},                        0, 0, 0, 0, 0},
};
// clang-format on

TEST(ReportDescriptor, ExtentsFollowUsagePageAndUsage) {
  // A new device for each case, so an expected 0 means that this descriptor set nothing, with no
  // value left over from the case before.
  for (const ParseCase& c : kParseCases) {
    USBDevice device;
    device.parse_Report_Data(c.descriptor.data(), static_cast<int>(c.descriptor.size()));
    EXPECT_EQ(device.GetMinX(), c.minX) << c.name;
    EXPECT_EQ(device.GetMaxX(), c.maxX) << c.name;
    EXPECT_EQ(device.GetMinY(), c.minY) << c.name;
    EXPECT_EQ(device.GetMaxY(), c.maxY) << c.name;
    EXPECT_EQ(device.GetMaxPressure(), c.maxPressure) << c.name;
  }
}

// Codes with no name, among them success (0), the unused -13 and positive numbers, give an empty
// string and not null: EXPECT_STREQ tells the two apart. The named codes run from -1 to -12 and
// then jump to -99.
TEST(ErrorNames, EveryLibusbCodeHasItsNameAndOthersNone) {
  const std::pair<int, const char*> cases[] = {
      {-1, "LIBUSB_ERROR_IO"},
      {-2, "LIBUSB_ERROR_INVALID_PARAM"},
      {-3, "LIBUSB_ERROR_ACCESS"},
      {-4, "LIBUSB_ERROR_NO_DEVICE"},
      {-5, "LIBUSB_ERROR_NOT_FOUND"},
      {-6, "LIBUSB_ERROR_BUSY"},
      {-7, "LIBUSB_ERROR_TIMEOUT"},
      {-8, "LIBUSB_ERROR_OVERFLOW"},
      {-9, "LIBUSB_ERROR_PIPE"},
      {-10, "LIBUSB_ERROR_INTERRUPTED"},
      {-11, "LIBUSB_ERROR_NO_MEM"},
      {-12, "LIBUSB_ERROR_NOT_SUPPORTED"},
      {-99, "LIBUSB_ERROR_OTHER"},
      {0, ""},
      {-13, ""},
      {5, ""},
  };
  for (auto [code, name] : cases) EXPECT_STREQ(getLibUSBErrorString(code), name) << code;
}

struct HandleNative {
  // The full exported symbol, since the expected console line contains it. It points into the
  // static vector in handleNatives().
  const char* name;
  // Booleans and numbers are widened, and object results become 1 or 0 for non-null or null. That
  // way 0 is the failure value of every entry and one comparison serves them all.
  std::function<long(jlong)> call;  // the native's result, widened
};

// Pairs each native's symbol name with a call to it. The two lists are matched by position alone:
// names[16] is dfuDownload, and the entry using names[16] must call dfuDownload. A native added in
// the middle shifts the later indexes, so add new ones at the end of both lists.
std::vector<HandleNative> handleNatives() {
  const char* usb = "Java_quorvalentix_dm_connections_usb_NativeUSB_";
  auto n = [usb](const char* method) { return std::string(usb) + method; };
  // Static because the returned entries hold c_str() pointers into these strings, which must
  // outlive this function. Each call assigns the vector again, so use up one returned list before
  // asking for the next.
  static std::vector<std::string> names;
  names = {n("destroyNativeUsbInstance"),
           n("connectNativeUsb"),
           n("writeCommand"),
           n("writeFirmwareCommand"),
           n("writeToControlTransfer"),
           n("readNativeUsbState"),
           n("getNativeUsbVid"),
           n("getNativeUsbPid"),
           n("getNativeUsbSerialNumber"),
           n("getNativeUsbProductName"),
           n("getNativeUsbFirmwareVersion"),
           n("readMaxX"),
           n("readMaxY"),
           "Java_quorvalentix_dm_connections_USBDeviceIO_readMaxX",
           "Java_quorvalentix_dm_connections_USBDeviceIO_readMaxY",
           n("dfuDetach"),
           n("dfuDownload"),
           n("dfuGetStatus"),
           n("dfuClearStatus"),
           n("dfuGetState"),
           n("dfuAbort")};
  auto ptr = [](const void* p) { return p ? 1L : 0L; };
  // A non-null object reference the natives never dereference before their check.
  jstring someString = reinterpret_cast<jstring>(&names);
  // Both fake references are non-null, so a native cannot fail early because of a null argument;
  // only the handle can be the cause.
  jcharArray someArray = reinterpret_cast<jcharArray>(&names);
  return {
      {names[0].c_str(),
       [](jlong h) {
         // This native returns nothing, so the 0 is supplied here. For this entry the test rests
         // on the console line alone.
         Java_quorvalentix_dm_connections_usb_NativeUSB_destroyNativeUsbInstance(nullptr, nullptr,
                                                                                 h);
         return 0L;
       }},
      {names[1].c_str(),
       [=](jlong h) {
         return long{Java_quorvalentix_dm_connections_usb_NativeUSB_connectNativeUsb(
             nullptr, nullptr, h, someString)};
       }},
      {names[2].c_str(),
       [=](jlong h) {
         return long{Java_quorvalentix_dm_connections_usb_NativeUSB_writeCommand(nullptr, nullptr,
                                                                                 h, someArray)};
       }},
      {names[3].c_str(),
       [=](jlong h) {
         return long{Java_quorvalentix_dm_connections_usb_NativeUSB_writeFirmwareCommand(
             nullptr, nullptr, h, someArray)};
       }},
      {names[4].c_str(),
       [=](jlong h) {
         return long{Java_quorvalentix_dm_connections_usb_NativeUSB_writeToControlTransfer(
             nullptr, nullptr, h, someArray)};
       }},
      {names[5].c_str(),
       [=](jlong h) {
         return ptr(Java_quorvalentix_dm_connections_usb_NativeUSB_readNativeUsbState(nullptr,
                                                                                      nullptr, h));
       }},
      {names[6].c_str(),
       [](jlong h) {
         return long{
             Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbVid(nullptr, nullptr, h)};
       }},
      {names[7].c_str(),
       [](jlong h) {
         return long{
             Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbPid(nullptr, nullptr, h)};
       }},
      {names[8].c_str(),
       [=](jlong h) {
         return ptr(Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbSerialNumber(
             nullptr, nullptr, h));
       }},
      {names[9].c_str(),
       [=](jlong h) {
         return ptr(Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbProductName(
             nullptr, nullptr, h));
       }},
      {names[10].c_str(),
       [=](jlong h) {
         return ptr(Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbFirmwareVersion(
             nullptr, nullptr, h));
       }},
      {names[11].c_str(),
       [](jlong h) {
         return long{Java_quorvalentix_dm_connections_usb_NativeUSB_readMaxX(nullptr, nullptr, h)};
       }},
      {names[12].c_str(),
       [](jlong h) {
         return long{Java_quorvalentix_dm_connections_usb_NativeUSB_readMaxY(nullptr, nullptr, h)};
       }},
      {names[13].c_str(),
       [](jlong h) {
         return long{Java_quorvalentix_dm_connections_USBDeviceIO_readMaxX(nullptr, nullptr, h)};
       }},
      {names[14].c_str(),
       [](jlong h) {
         return long{Java_quorvalentix_dm_connections_USBDeviceIO_readMaxY(nullptr, nullptr, h)};
       }},
      {names[15].c_str(),
       [](jlong h) {
         return long{Java_quorvalentix_dm_connections_usb_NativeUSB_dfuDetach(nullptr, nullptr, h)};
       }},
      {names[16].c_str(),
       [=](jlong h) {
         // Block 1 with length 1 is a request that could be valid, so the length cannot be the
         // reason for the refusal.
         return long{Java_quorvalentix_dm_connections_usb_NativeUSB_dfuDownload(nullptr, nullptr, h,
                                                                                1, someArray, 1)};
       }},
      {names[17].c_str(),
       [=](jlong h) {
         return ptr(
             Java_quorvalentix_dm_connections_usb_NativeUSB_dfuGetStatus(nullptr, nullptr, h));
       }},
      {names[18].c_str(),
       [](jlong h) {
         return long{
             Java_quorvalentix_dm_connections_usb_NativeUSB_dfuClearStatus(nullptr, nullptr, h)};
       }},
      {names[19].c_str(),
       [=](jlong h) {
         return ptr(
             Java_quorvalentix_dm_connections_usb_NativeUSB_dfuGetState(nullptr, nullptr, h));
       }},
      {names[20].c_str(),
       [](jlong h) {
         return long{Java_quorvalentix_dm_connections_usb_NativeUSB_dfuAbort(nullptr, nullptr, h)};
       }},
  };
}

// Runs every native with every kind of bad handle and compares both the result and the exact
// lines. The JNI environment passed is null, so a native that used it before checking its handle
// would crash here.
TEST(HandleCheck, UnknownHandlesGetTheNativesOwnLineAndItsFailureValue) {
  RecordingLog log;
  // A destroyed device's handle, and a shared-memory handle, are as unknown as 0.
  jlong destroyed =
      Java_quorvalentix_dm_connections_usb_NativeUSB_createNativeUsbInstance(nullptr, nullptr);
  // From here on the number is a stale address. The natives may look it up and print it but must
  // not follow it.
  Java_quorvalentix_dm_connections_usb_NativeUSB_destroyNativeUsbInstance(nullptr, nullptr,
                                                                          destroyed);
  // The low 16 bits of the process id go into the key, so test runs at the same time seldom meet:
  // process 0x1234 uses 0x5D001234. The shared memory fixture below uses the prefix 0x5E, which
  // keeps its keys apart from this one.
  const int key = 0x5D000000 | (getpid() & 0xFFFF);
  jlong segment =
      Java_quorvalentix_dm_deviceapi_SharedMemoryNativeInterface_connectSharedMemoryMacLinux(
          nullptr, nullptr, key, 64);
  ASSERT_NE(segment, -1);

  for (jlong handle : {jlong{0}, destroyed, segment, jlong{-5}}) {
    for (const HandleNative& native : handleNatives()) {
      // Cleared for each native, since the whole console is compared and not searched.
      log.clear();
      EXPECT_EQ(native.call(handle), 0) << native.name;
      // Built in the order the lines must appear. dfuGetStatus first announces itself and the
      // readMax natives first print the pointer, both before the handle is checked; the line about
      // the unknown handle comes last.
      std::vector<std::string> expected;
      std::string method = native.name;
      if (method.ends_with("dfuGetStatus")) expected.push_back("DEVLINK: " + method + ".\n");
      // The suffix test covers both Java classes, and the last letter of the name supplies the X
      // or Y of the message. For handle 0 on readMaxX two lines are expected: the DBG line with
      // the null pointer, then the line for the missing device.
      if (method.ends_with("readMaxX") || method.ends_with("readMaxY"))
        expected.push_back(std::string("DBG: readMax") + method.back() + " on USBDevice* " +
                           devlink::pointerText(reinterpret_cast<void*>(handle)) + "\n");
      expected.push_back("DEVLINK: " + method +
                         ".  USBDevice* doesn't exist for nativeInstanceHandle " +
                         std::to_string(handle) + "\n");
      EXPECT_EQ(log.console(), expected) << native.name << " " << handle;
    }
  }
  // The segment's handle went through every device native above, destroy included. That it can
  // still be released shows that none of them touched the shared memory behind it.
  EXPECT_TRUE(Java_quorvalentix_dm_deviceapi_SharedMemoryNativeInterface_releaseSharedMemory(
      nullptr, nullptr, segment));
  // Releasing detaches the memory, but a System V segment stays in the system until it is removed.
  // A size and flags of 0 look up the existing segment without creating one.
  shmctl(shmget(key, 0, 0), IPC_RMID, nullptr);
}

// A device that was created but not opened passes the handle check, so its getters answer with the
// values the constructor set.
TEST(HandleCheck, DeviceNeverOpenedAnswersConstructorValues) {
  RecordingLog log;
  jlong handle =
      Java_quorvalentix_dm_connections_usb_NativeUSB_createNativeUsbInstance(nullptr, nullptr);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(log.console(),
            std::vector<std::string>{"DBG: Created USBDevice* " +
                                     devlink::pointerText(reinterpret_cast<void*>(handle)) + "\n"});
  // The handle is the object's address as a number, and the registry must know it from creation
  // until it is destroyed.
  EXPECT_TRUE(devlink::doesUSBDeviceExist(reinterpret_cast<void*>(handle)));
  EXPECT_EQ(
      Java_quorvalentix_dm_connections_usb_NativeUSB_getNativeUsbVid(nullptr, nullptr, handle), 0);
  EXPECT_EQ(Java_quorvalentix_dm_connections_usb_NativeUSB_readMaxX(nullptr, nullptr, handle), 0);
  EXPECT_EQ(Java_quorvalentix_dm_connections_USBDeviceIO_readMaxY(nullptr, nullptr, handle), 0);
  // Nothing queued on a device of report length 0 is null, not an empty array.
  EXPECT_EQ(
      Java_quorvalentix_dm_connections_usb_NativeUSB_readNativeUsbState(nullptr, nullptr, handle),
      nullptr);

  // Drops the creation line, so that the comparison below covers just the two destroy calls.
  log.clear();
  Java_quorvalentix_dm_connections_usb_NativeUSB_destroyNativeUsbInstance(nullptr, nullptr, handle);
  // The same handle a second time, on purpose. The first call closes the device, whose USB handle
  // is still null and prints as 0x0; the second must find the handle gone and only report it.
  Java_quorvalentix_dm_connections_usb_NativeUSB_destroyNativeUsbInstance(nullptr, nullptr, handle);
  EXPECT_EQ(
      log.console(),
      (std::vector<std::string>{
          "DEVLINK: close_Device on handle 0x0\n",
          "DEVLINK: Java_quorvalentix_dm_connections_usb_NativeUSB_destroyNativeUsbInstance.  "
          "USBDevice* doesn't exist for nativeInstanceHandle " +
              std::to_string(handle) + "\n"}));
}

// Points the process's standard output at a file, lets four threads write to it together, and then
// checks that no line was split or mixed with another. Standard output is shared by the whole
// process, so it must be restored before gtest reports anything.
TEST(Console, EachLineIsOneWriteEvenFromManyThreads) {
  testing_support::TempDir dir;
  const std::string path = (dir / "out").string();
  // Text still buffered from earlier output must leave before the descriptor is switched, or it
  // would land in the file and upset the line count.
  fflush(stdout);
  // Keeps the real standard output open under another number, so that it can be put back below.
  int saved = dup(STDOUT_FILENO);
  FILE* file = fopen(path.c_str(), "w");
  dup2(fileno(file), STDOUT_FILENO);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      // Four threads with 200 lines each make the 800 lines counted below. A thread number is one
      // digit, so every line has the same length, 17 + 300 = 317 characters, and a broken line
      // shows by its size.
      for (int i = 0; i < 200; ++i)
        devlink::consoleLine("DEVLINK: thread " + std::to_string(t) + std::string(300, 'x'));
    });
  // All writers must be done before the last text, which marks the end of the file, and before the
  // descriptor is restored.
  for (auto& t : threads) t.join();
  // Sent last and without a newline, to show that consoleText adds none.
  devlink::consoleText("DEVLINK: no newline");
  // The text above must have reached the descriptor by now; anything written later goes to the
  // real standard output and is missing from the file.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  fclose(file);

  std::ifstream in(path);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    if (line == "DEVLINK: no newline") break;
    ++lines;
    EXPECT_EQ(line.size(), std::string("DEVLINK: thread 0").size() + 300) << line;
  }
  EXPECT_EQ(lines, 800);
  EXPECT_EQ(line, "DEVLINK: no newline");
  // getline sets the end-of-file flag only if it runs out of input before it finds a newline. The
  // flag therefore proves that nothing, not even a newline, follows the last text.
  EXPECT_TRUE(in.eof());
}

// Gives each test a key of its own process and removes the segment afterwards.
class SharedMemoryTest : public ::testing::Test {
 protected:
  // A System V segment outlives the process, so it is removed here even when a test stops at a
  // failed ASSERT. Otherwise a later run that got the same key could meet a segment of the wrong
  // size. If the test never made one, shmget returns -1 and there is nothing to remove.
  ~SharedMemoryTest() override {
    int id = shmget(key, 0, 0);
    if (id != -1) shmctl(id, IPC_RMID, nullptr);
  }
  // Every call in a test uses the same key, so the second one joins the segment the first one
  // made. The result is a handle, or -1 on failure.
  jlong connect(int size) {
    return Java_quorvalentix_dm_deviceapi_SharedMemoryNativeInterface_connectSharedMemoryMacLinux(
        nullptr, nullptr, key, size);
  }
  bool release(jlong handle) {
    return Java_quorvalentix_dm_deviceapi_SharedMemoryNativeInterface_releaseSharedMemory(
        nullptr, nullptr, handle);
  }
  // Fixed for the life of the fixture, because the destructor looks the segment up again by this
  // key.
  const int key = 0x5E000000 | (getpid() & 0xFFFF);
  RecordingLog log;
};

// Each connect makes an instance with its own handle, yet both are attached to the same memory, so
// what is written through one can be read through the other.
TEST_F(SharedMemoryTest, TwoHandlesOfOneKeyShareTheSegment) {
  jlong a = connect(4096);
  jlong b = connect(4096);
  ASSERT_NE(a, -1);
  ASSERT_NE(b, -1);
  EXPECT_NE(a, b);
  // The data pointers belong to the attachments and are good only until the matching release, so
  // all reading and writing comes before the two release calls.
  auto* first = static_cast<char*>(devlink::findSharedMemory(a)->getSegmentDataSpace());
  auto* second = static_cast<char*>(devlink::findSharedMemory(b)->getSegmentDataSpace());
  std::strcpy(first, "seen");
  EXPECT_STREQ(second, "seen");
  EXPECT_EQ(devlink::findSharedMemory(a)->getCapacity(), 4096);
  EXPECT_TRUE(release(a));
  EXPECT_TRUE(release(b));
}

TEST_F(SharedMemoryTest, SegmentsAreTheOwnersOnly) {
  jlong a = connect(128);
  ASSERT_NE(a, -1);
  shmid_ds info{};
  ASSERT_EQ(shmctl(shmget(key, 0, 0), IPC_STAT, &info), 0);
  // The mode field can also hold status flags above the permission bits, so they are masked off.
  // 0600 lets the owner read and write and gives group and others nothing.
  EXPECT_EQ(info.shm_perm.mode & 0777, 0600u);
  EXPECT_TRUE(release(a));
}

// An existing segment keeps its size. Asking for 1 << 20 bytes, or 1048576, under a key that holds
// 128 makes shmget fail, and connect must return -1 while the first handle stays usable.
TEST_F(SharedMemoryTest, LargerSizeThanTheSegmentFails) {
  jlong a = connect(128);
  ASSERT_NE(a, -1);
  log.clear();
  EXPECT_EQ(connect(1 << 20), -1);
  auto lines = log.systemLog();
  ASSERT_EQ(lines.size(), 1u);  // the constructor's line only
  // rfind with position 0 tests for a prefix. The number after the bracket cannot be compared,
  // because the failed connect returned no handle to compare it with.
  EXPECT_EQ(lines[0].rfind("SHAREDMEMORY: Constructor Pushing Shared Memory Instance (", 0), 0u);
  EXPECT_TRUE(release(a));
}

// Checks the full sequence of log lines for one connect and two releases. The handle, segment id
// and address in the messages are all decimal, so the expected text is built from the live values.
TEST_F(SharedMemoryTest, ReleaseDetachesOnceAndLogsEachStep) {
  jlong a = connect(256);
  ASSERT_NE(a, -1);
  // Read before the release, which deletes the instance; findSharedMemory would have nothing to
  // return afterwards.
  void* address = devlink::findSharedMemory(a)->getSegmentDataSpace();
  // Looking the key up again yields the id that the constructor logged, because a key names one
  // segment for as long as it exists.
  const int id = shmget(key, 0, 0);
  const std::string object = std::to_string(a);
  const std::string at = std::to_string(reinterpret_cast<intptr_t>(address));
  EXPECT_EQ(log.systemLog(),
            (std::vector<std::string>{
                "SHAREDMEMORY: Constructor Pushing Shared Memory Instance (" + object + ")",
                "SHAREDMEMORY: shmget was successful for key (" + std::to_string(key) +
                    ").  Shared Memory ID Created (" + std::to_string(id) + ")",
                "SHAREDMEMORY: shmat was successful Shared Memory Address (" + at + ")",
                "SHAREDMEMORY: Successfully attached and created a new Shared Memory Instance (" +
                    object + ")"}));
  log.clear();
  EXPECT_TRUE(release(a));
  // The second release finds no instance. It returns false after logging only that it was called,
  // which is the last line expected below; it must not detach the address again.
  EXPECT_FALSE(release(a));
  EXPECT_EQ(
      log.systemLog(),
      (std::vector<std::string>{
          "SHAREDMEMORY: releaseSharedMemory() called for Shared Memory Instance (" + object + ")",
          "SHAREDMEMORY: Shared Memory Instance (" + object + ") found.",
          "SHAREDMEMORY: shmdt returned (0)",
          "SHAREDMEMORY: Successfully detached Shared Memory Address (" + at + ")",
          "SHAREDMEMORY: Deleting Shared Memory Instance (" + object + ")",
          "SHAREDMEMORY: releaseSharedMemory() called for Shared Memory Instance (" + object +
              ")"}));
  // These messages belong to the system log alone, so nothing may have appeared on the console.
  EXPECT_TRUE(log.console().empty());
}

}  // namespace
