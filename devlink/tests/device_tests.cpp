// USBDevice against emulated devices: libusb's real code path through umockdev.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

#include "devlink/USBDevice.h"
#include "devlink/device_url.h"
#include "devlink/registry.h"
#include "devlink/tests/recording.h"
#include "devlink/tests/usb_emulator.h"

using namespace devlink_test;
using namespace std::chrono_literals;

namespace {

// Waits for another thread's progress (the reader, libusb's events), never for a time.
template <typename Pred>
bool eventually(Pred pred) {
  // The ten seconds only bound a failure: the condition is polled and success returns as soon as
  // it holds. On expiry the result is false, which the caller has to assert on.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Pads the listed bytes with zeros to a full report; a list longer than size would be cut. Devices
// with smaller packets need their own size, such as 8.
std::vector<uint8_t> report(std::initializer_list<uint8_t> bytes, size_t size = 64) {
  std::vector<uint8_t> r(bytes);
  r.resize(size, 0);
  return r;
}

// Each test gets a fresh fixture. Members are destroyed in reverse order, so the emulated bus goes
// first and the log, declared first, outlives it and the recording sleeper.
class DeviceTest : public ::testing::Test {
 protected:
  bool readerStopped() const {
    // The reader writes this line after leaving its loop, so once it is there no further read is
    // submitted by that reader.
    return log.hasLine(
        "DEVLINK: readThreadLoop has stopped. No IN transactions will be processed.");
  }

  RecordingLog log;
  RecordingSleeper sleeper;
  UsbTestbed testbed;
};

// A device's URL reads bus/address-vendor-product-class-subclass, decimal for the first two and
// lower-case hex for the rest, so the tablet becomes 003/007-08ca-0010-ef-02.
TEST_F(DeviceTest, DiscoveryListsListedVendorsInTheUrlFormat) {
  DeviceSpec board;  // bus 1, address 2
  DeviceSpec tablet;
  tablet.bus = 3;
  tablet.address = 7;
  tablet.vid = 0x08CA;
  tablet.pid = 0x0010;
  tablet.deviceClass = 0xEF;
  tablet.deviceSubClass = 0x02;
  DeviceSpec other;  // the hot-plug side's extra vendor is not listed
  other.address = 4;
  other.vid = 0x0403;
  testbed.add(board);
  testbed.add(tablet);
  testbed.add(other);

  std::string found = devlink::discoverDevices();

  // libusb lists newest first; either order joins with one bar.
  EXPECT_TRUE(found == "001/002-078c-0700-00-00|003/007-08ca-0010-ef-02" ||
              found == "003/007-08ca-0010-ef-02|001/002-078c-0700-00-00")
      << found;
  // 1027 is 0x0403: the unlisted vendor is still logged as seen, though it is left out of the
  // result.
  EXPECT_TRUE(log.hasLine("DEVLINK: Found VID: 1027"));
  EXPECT_TRUE(log.hasLine("DEVLINK: Found: " + found));
}

TEST_F(DeviceTest, DiscoveryPrintsVendorIdsAsSignedAndFindsNothingElse) {
  DeviceSpec odd;
  odd.vid = 0x8086;
  testbed.add(odd);
  EXPECT_EQ(devlink::discoverDevices(), "");
  // The ID is printed as a signed 16-bit number: 0x8086 is 32902, and 32902 - 65536 = -32634.
  EXPECT_TRUE(log.hasLine("DEVLINK: Found VID: -32634"));
  EXPECT_EQ(log.console().back(), "DEVLINK: Found: \n");
}

TEST_F(DeviceTest, OpenReadsIdentityClaimsInterfaceAndStartsReader) {
  DeviceSpec spec;
  spec.inPacketSize = 32;
  EmulatedDevice& emu = testbed.add(spec);
  USBDevice device;

  // The device's URL only has to occur somewhere inside the given text, and the whole text becomes
  // the device name. The registry's getUSBDevice searches the other way, for its argument inside
  // that name.
  ASSERT_TRUE(device.open_Device("ignored:" + emu.url() + ":ignored"));

  EXPECT_TRUE(emu.interfaceClaimed());
  EXPECT_EQ(device.getVID(), static_cast<short>(0x078C));
  EXPECT_EQ(device.getPID(), 0x0700);
  EXPECT_EQ(device.GetManufactureName(), "Maker");
  EXPECT_EQ(device.GetProductName(), "Board");
  EXPECT_EQ(device.GetSerialNumber(), "SN0001");
  EXPECT_EQ(device.GetFirmwareVersion(), "1.02");  // the interface string
  EXPECT_EQ(device.reportLength(), 32);
  EXPECT_EQ(device.outReportLength(), 32);
  EXPECT_EQ(device.getDeviceName(), "ignored:" + emu.url() + ":ignored");
  // The reader runs on its own thread, so its first read may be submitted only after open_Device
  // has returned.
  EXPECT_TRUE(eventually([&] { return emu.pendingInReads() == 1; }));
  // The sleeper records the wait instead of sleeping, so exactly one wait of a second is expected
  // from an ordinary open.
  EXPECT_EQ(RecordingSleeper::recorded(), std::vector<std::chrono::milliseconds>{1000ms});
  auto lines = log.console();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "DEVLINK: open_Device() Looking For : ignored:" + emu.url() + ":ignored\n");
  EXPECT_EQ(lines[1], "DEVLINK: Found VID: 1932\n");
  EXPECT_EQ(lines[2], "DEVLINK: open_Device() Found : " + emu.url() + "\n");
  // A prefix check, because the handle's address after it differs from run to run.
  EXPECT_EQ(lines[3].rfind("DEVLINK: m_usb_handle == 0x", 0), 0u) << lines[3];
  // 160 is 0xA0, the attribute byte of the emulated configuration.
  EXPECT_EQ(lines[4], "DEVLINK:libusb_get_active_config_descriptor bmAttributes=160\n");
  // Waited for apart from the numbered lines, as the reader thread can write it at any point after
  // it starts.
  EXPECT_TRUE(eventually(
      [&] { return log.hasLine("DEVLINK: Read thread is starting for device: Board 1.02"); }));
  device.close_Device();
}

// A failed search still costs the one-second wait and still stores the requested URL as the name,
// so the name alone does not say that a device is open.
TEST_F(DeviceTest, UrlMatchingNoDeviceFailsAfterTheWaitAndKeepsTheName) {
  testbed.add(DeviceSpec{});
  USBDevice device;
  EXPECT_FALSE(device.open_Device("001/009-078c-0700-00-00"));
  EXPECT_EQ(device.getDeviceName(), "001/009-078c-0700-00-00");
  EXPECT_EQ(RecordingSleeper::recorded(), std::vector<std::chrono::milliseconds>{1000ms});
  EXPECT_FALSE(log.hasText("DEVLINK: open_Device() Found : "));
}

TEST_F(DeviceTest, SecondOpenReportsAlreadyOpenAndLeavesTheDeviceOpen) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  // The refused call changes the name to its own argument but leaves the handle, the claim and the
  // reader alone, which the checks below confirm with a working write.
  EXPECT_FALSE(device.open_Device("again " + emu.url()));
  EXPECT_TRUE(log.hasText("DEVLINK: m_usb_handle is not NULL.  Device is already open."));
  EXPECT_EQ(device.getDeviceName(), "again " + emu.url());
  EXPECT_TRUE(emu.interfaceClaimed());
  uint8_t bytes[1] = {1};
  EXPECT_TRUE(device.write_Device(bytes, 1, 5000));
  device.close_Device();
  EXPECT_FALSE(emu.interfaceClaimed());
}

TEST_F(DeviceTest, SecondOpenOfOneDeviceFailsCleanlyAndTheFirstGoesOn) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  USBDevice first;
  ASSERT_TRUE(first.open_Device(emu.url()));
  ASSERT_TRUE(eventually([&] { return emu.pendingInReads() == 1; }));
  USBDevice second;  // another object on the same device: its claim is refused
  EXPECT_FALSE(second.open_Device(emu.url()));
  EXPECT_TRUE(log.hasLine("DEVLINK: Unable to claim interface."));
  EXPECT_FALSE(log.hasLine("DEVLINK: Kernel Driver Active on device, attempting to detach."));
  // The single read belongs to the first object; a second would mean that the refused open had
  // started a reader too.
  EXPECT_EQ(emu.inReadsSubmitted(), 1);  // no second reader
  // Closing the object whose claim was refused must not release the interface that the first one
  // holds.
  second.close_Device();

  // The first still holds the interface, reads and writes.
  EXPECT_TRUE(emu.interfaceClaimed());
  emu.injectReport(report({0x33}));
  ASSERT_TRUE(eventually([&] { return first.queuedReports() == 1; }));
  const uint8_t bytes[1] = {1};
  EXPECT_TRUE(first.write_Device(bytes, 1, 5000));
  first.close_Device();
  EXPECT_FALSE(emu.interfaceClaimed());
  // A refused open followed by a close leaves the object usable, so the same one succeeds once the
  // interface is released.
  EXPECT_TRUE(second.open_Device(emu.url()));  // free again
  second.close_Device();
}

TEST_F(DeviceTest, ActiveKernelDriverIsDetachedBeforeClaiming) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  // Makes open_Device take its detach path. The log line only announces the attempt, so the
  // emulator is asked as well whether the detach took place.
  emu.setKernelDriverActive(true);
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  EXPECT_TRUE(emu.detached());
  EXPECT_TRUE(log.hasLine("DEVLINK: Kernel Driver Active on device, attempting to detach."));
  device.close_Device();
}

// After a failed detach open_Device returns false yet keeps the handle, so a new attempt is
// answered with "already open" until close_Device is called. A failed claim differs: there the
// device is closed at once.
TEST_F(DeviceTest, FailedDetachLeavesTheDeviceOpenUntilClosed) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  emu.setKernelDriverActive(true);
  emu.setDetachFails(true);
  USBDevice device;
  EXPECT_FALSE(device.open_Device(emu.url()));
  EXPECT_TRUE(log.hasLine("DEVLINK: Failed to detach active Kernel Driver."));
  EXPECT_FALSE(emu.interfaceClaimed());
  EXPECT_FALSE(device.open_Device(emu.url()));
  EXPECT_TRUE(log.hasText("DEVLINK: m_usb_handle is not NULL.  Device is already open."));

  device.close_Device();
  emu.setDetachFails(false);
  EXPECT_TRUE(device.open_Device(emu.url()));
  device.close_Device();
}

TEST_F(DeviceTest, ClaimFailureClosesTheDevice) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  emu.setClaimFails(true);
  USBDevice device;
  EXPECT_FALSE(device.open_Device(emu.url()));
  EXPECT_TRUE(log.hasLine("DEVLINK: Unable to claim interface."));
  EXPECT_FALSE(emu.interfaceClaimed());
  // Cleared so that the comparison below covers just what close_Device writes. The handle prints
  // as 0x0 because the failed open has already let it go.
  log.clear();
  device.close_Device();  // already closed: only its first line
  EXPECT_EQ(log.console(), std::vector<std::string>{"DEVLINK: close_Device on handle 0x0\n"});
}

// One row of the identity table. An empty reportDescriptor stands for a device whose descriptor
// cannot be retrieved, and tabletAnswers decides whether the vendor queries get replies that
// replace the descriptor's values.
struct IdentityCase {
  const char* name;
  uint16_t vid;
  uint16_t pid;
  std::vector<uint8_t> reportDescriptor;
  bool tabletAnswers;
  const char* firmware;
  int maxX;
  int maxY;
};

// Usage page 1, usage X, Physical Maximum 4000; usage Y, Physical Maximum 3000.
const std::vector<uint8_t> kExtents = {0x05, 0x01, 0x09, 0x30, 0x46, 0xA0,
                                       0x0F, 0x09, 0x31, 0x46, 0xB8, 0x0B};
// Physical Maxima whose double does not fit an int (X) and just fits (Y).
const std::vector<uint8_t> kLarge = {0x05, 0x01, 0x09, 0x30, 0x47, 0x00, 0x00, 0x00,
                                     0x40, 0x09, 0x31, 0x47, 0xFF, 0xFF, 0xFF, 0x3F};

// Vendor 0x5543 has its extents doubled. In kLarge, X is 0x40000000, whose double 2147483648 is
// one above INT_MAX and so is held at INT_MAX; Y is 0x3FFFFFFF, whose double 2147483646 is INT_MAX
// - 1.
TEST_F(DeviceTest, IdentityAndExtentsByVendor) {
  // clang-format off
  const IdentityCase cases[] = {
      {"descriptor only",        0x078C, 0x0700, kExtents, false, "1.02",  4000, 3000},
      {"vendor 5543 doubles",    0x5543, 0x0001, kExtents, false, "1.02",  8000, 6000},
      {"doubling saturates",     0x5543, 0x0001, kLarge,   false, "1.02",  INT_MAX, INT_MAX - 1},
      {"tablet answers",         0x08CA, 0x0010, kExtents, true,  "01.05", 3999, 2999},
      {"tablet silent",          0x172F, 0x0031, kExtents, false, "1.02",  4000, 3000},
      {"no report descriptor",   0x078C, 0x0700, {},       false, "1.02",  0,    0},
  };
  // clang-format on
  int address = 2;
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceSpec spec;
    // Earlier devices stay on the emulated bus, so each case needs its own address to get a URL
    // that matches just one device.
    spec.address = address++;
    spec.vid = c.vid;
    spec.pid = c.pid;
    spec.reportDescriptor = c.reportDescriptor;
    EmulatedDevice& emu = testbed.add(spec);
    if (c.tabletAnswers) {
      // The two arguments are the second and third bytes of the tablet command being answered. The
      // reply's last two bytes are low then high: 05 01 becomes firmware "01.05", and A0 0F is
      // 0x0FA0 = 4000, reported as a largest X of 3999.
      emu.setFeatureAnswer(0x04, 0x00, {0x02, 0x05, 0x01});
      emu.setFeatureAnswer(0x01, 0x00, {0x02, 0xA0, 0x0F});
      emu.setFeatureAnswer(0x01, 0x01, {0x02, 0xB8, 0x0B});
    }
    USBDevice device;
    ASSERT_TRUE(device.open_Device(emu.url()));
    EXPECT_EQ(device.GetFirmwareVersion(), c.firmware);
    EXPECT_EQ(device.GetMaxX(), c.maxX);
    EXPECT_EQ(device.GetMaxY(), c.maxY);
    // The error line must appear exactly in the case without a descriptor, so its absence is
    // checked in the others.
    EXPECT_EQ(log.hasLine("DEVLINK ERROR: Retrieving Report descriptor failed!"),
              c.reportDescriptor.empty());
    device.close_Device();
    // Without this, an error line from one case would still be found in the next.
    log.clear();
  }
}

TEST_F(DeviceTest, TabletQuerySendsNineCommandsWithPauses) {
  DeviceSpec spec;
  spec.vid = 0x08CA;
  EmulatedDevice& emu = testbed.add(spec);
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  device.close_Device();
  std::vector<std::vector<uint8_t>> commands;
  // Keeps only the Set_Report requests for feature report 2, since opening a device can cause
  // other control requests as well.
  for (const ControlRequest& r : emu.controlRequests())
    if (r.requestType == 0x21 && r.request == 9 && r.value == 0x0302) commands.push_back(r.data);
  // Order counts as well as content, and {2, 0x18, 4} is sent twice, as the second command and
  // again as the last.
  const std::vector<std::vector<uint8_t>> expected = {{2, 2, 0}, {2, 0x18, 4}, {2, 3, 0},
                                                      {2, 4, 0}, {2, 1, 0},    {2, 1, 1},
                                                      {2, 8, 0}, {2, 0x10, 1}, {2, 0x18, 4}};
  EXPECT_EQ(commands, expected);
  auto waits = RecordingSleeper::recorded();
  // Nine pauses for nine commands. Only the 50 ms entries are counted, because the wait of the
  // open itself lands in the same list.
  EXPECT_EQ(std::count(waits.begin(), waits.end(), 50ms), 9);
}

TEST_F(DeviceTest, MissingStringsStayEmpty) {
  DeviceSpec spec;
  spec.serial = "";
  EmulatedDevice& emu = testbed.add(spec);
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  EXPECT_EQ(device.GetSerialNumber(), "");
  device.close_Device();

  // Now every string request fails, not just one string being absent; the open must still succeed
  // with empty names.
  emu.setStringsFail(true);
  USBDevice second;
  ASSERT_TRUE(second.open_Device(emu.url()));
  EXPECT_EQ(second.GetProductName(), "");
  EXPECT_EQ(second.GetFirmwareVersion(), "");
  second.close_Device();
}

// Covers an interface with no endpoints and a configuration with no interface. In both the report
// length must stay 0 and no read may be submitted, as there is no input endpoint to read from.
TEST_F(DeviceTest, InterfaceWithoutEndpointsOrSettingsIsNeverReadPast) {
  DeviceSpec noEndpoints;
  noEndpoints.noEndpoints = true;
  DeviceSpec noInterface;
  noInterface.address = 3;
  noInterface.noInterface = true;
  for (const DeviceSpec& spec : {noEndpoints, noInterface}) {
    EmulatedDevice& emu = testbed.add(spec);
    USBDevice device;
    // The result is left unchecked; the lengths and the read count below are what matter here.
    device.open_Device(emu.url());
    EXPECT_EQ(device.reportLength(), 0);
    EXPECT_EQ(emu.inReadsSubmitted(), 0);
    device.close_Device();
  }
}

// Three devices, told apart by product, vendor and manufacturer text. Product 0xDF11 under the
// default vendor and vendor 0x0483 without the marker are both logged as not ours, while vendor
// 0x0483 with the marker in its manufacturer string opens and stays claimed, without a reader.
TEST_F(DeviceTest, DfuDevicesOpenWithoutReaderOnlyWhenTheyAreOurs) {
  DeviceSpec runtimeDfu;
  runtimeDfu.pid = 0xDF11;
  runtimeDfu.inPacketSize = 16;
  DeviceSpec foreignLoader;
  foreignLoader.address = 3;
  foreignLoader.vid = 0x0483;
  foreignLoader.manufacturer = "Someone";
  DeviceSpec ourLoader = foreignLoader;
  ourLoader.address = 4;
  ourLoader.manufacturer = std::string("Maker ") + kDeviceIdentityMarker;
  EmulatedDevice& dfu = testbed.add(runtimeDfu);
  EmulatedDevice& foreign = testbed.add(foreignLoader);
  EmulatedDevice& ours = testbed.add(ourLoader);

  USBDevice a;
  a.open_Device(dfu.url());
  // The length is 64 although the device declares packets of 16, so it does not come from the
  // endpoint here.
  EXPECT_EQ(a.reportLength(), 64);
  EXPECT_TRUE(log.hasLine("DEVLINK: DFU device isn't ours. Closing device."));
  // The next device must write the same line, so the one from this device has to go first.
  log.clear();

  USBDevice b;
  EXPECT_FALSE(b.open_Device(foreign.url()));
  EXPECT_TRUE(log.hasLine("DEVLINK: DFU device isn't ours. Closing device."));
  EXPECT_FALSE(foreign.interfaceClaimed());

  USBDevice c;
  EXPECT_TRUE(c.open_Device(ours.url()));
  EXPECT_TRUE(ours.interfaceClaimed());
  EXPECT_EQ(ours.inReadsSubmitted(), 0);
  c.close_Device();
  // Neither rejected device may have been read from, even briefly before it was closed.
  EXPECT_EQ(dfu.inReadsSubmitted() + foreign.inReadsSubmitted(), 0);
}

TEST_F(DeviceTest, ReportsComeOutInArrivalOrderEachOnce) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  uint8_t buffer[64];
  // An empty queue answers 0 at once; read_Device does not wait for a report.
  EXPECT_EQ(device.read_Device(buffer, 64), 0);
  emu.injectReport(report({1, 1}));
  emu.injectReport({2, 2, 2});  // short: queued whole, zero after what came
  emu.injectReport(report({3}));
  // All three must be queued before reading starts, or a read could find the queue empty and
  // return 0.
  ASSERT_TRUE(eventually([&] { return device.queuedReports() == 3; }));
  for (uint8_t expected : {1, 2, 3}) {
    ASSERT_EQ(device.read_Device(buffer, 64), 64);
    EXPECT_EQ(buffer[0], expected);
    // Index 3 is the first byte past the short report {2, 2, 2}, so this checks its zero padding.
    EXPECT_EQ(buffer[3], 0);
  }
  // The last report was {3}, so a zero here shows that the 2 left in the buffer by the previous
  // read was overwritten.
  EXPECT_EQ(buffer[1], 0);
  EXPECT_EQ(device.read_Device(buffer, 64), 0);
  device.close_Device();
}

// One vendor and product pair with the endpoint and the transfer length expected for it; outLength
// is what goes over the bus, not what the caller passes.
struct EndpointCase {
  uint16_t vid;
  uint16_t pid;
  uint8_t endpoint;
  int outLength;
};

TEST_F(DeviceTest, WritesGoToTheEndpointAndLengthOfTheProduct) {
  // clang-format off
  const EndpointCase cases[] = {
      {0x078C, 0x0700, 2, 8},
      {0x078C, 0x0701, 2, 8},
      {0x078C, 0x0702, 2, 8},
      {0x078C, 0x0703, 1, 8},
      {0x08CA, 0x0701, 1, 8},
      {0x5543, 0x040A, 1, 9},
  };
  // clang-format on
  int address = 2;
  // Endpoint 2 needs both vendor 0x078C and a product from 0x0700 to 0x0702: product 0x0703 of
  // that vendor and product 0x0701 of another both get endpoint 1. Product 0x040A sends 9 bytes
  // with input packets of 8, so its eight data bytes are followed by one zero.
  for (const EndpointCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.vid << "/" << c.pid);
    DeviceSpec spec;
    spec.address = address++;
    spec.vid = c.vid;
    spec.pid = c.pid;
    spec.inPacketSize = 8;
    spec.outEndpoint = c.endpoint;
    EmulatedDevice& emu = testbed.add(spec);
    USBDevice device;
    ASSERT_TRUE(device.open_Device(emu.url()));
    const uint8_t bytes[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    // Several cases expect the same success line, so each one starts with an empty log.
    log.clear();
    EXPECT_TRUE(device.write_Device(bytes, 8, 5000));
    ASSERT_EQ(emu.writes().size(), 1u);
    EXPECT_EQ(emu.writes()[0].endpoint, c.endpoint);
    std::vector<uint8_t> expected(bytes, bytes + 8);
    expected.resize(static_cast<size_t>(c.outLength), 0);
    EXPECT_EQ(emu.writes()[0].data, expected);
    EXPECT_TRUE(log.hasLine("DEVLINK: write_Device Succeeded.  Bytes written (" +
                            std::to_string(c.outLength) + ")"));
    device.close_Device();
  }
}

TEST_F(DeviceTest, TooLongWritesFailSilentlyAndClosedDevicesSayWhy) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  // One byte more than the 64-byte report length, the smallest count that is refused.
  std::vector<uint8_t> tooLong(65, 1);
  ASSERT_TRUE(eventually([&] { return device.readInFlight(); }));  // its start line is out
  log.clear();
  EXPECT_FALSE(device.write_Device(tooLong.data(), 65, 5000));
  EXPECT_FALSE(device.writeToControlTransfer(tooLong.data(), 65));
  EXPECT_TRUE(log.console().empty());
  device.close_Device();
  log.clear();
  // Two bytes pass the length check, so these calls get as far as the missing handle and log it,
  // unlike the silent refusals above.
  EXPECT_FALSE(device.write_Device(tooLong.data(), 2, 5000));
  EXPECT_FALSE(device.writeToControlTransfer(tooLong.data(), 2));
  EXPECT_EQ(log.console(), (std::vector<std::string>{
                               "DEVLINK: write_Device failed.  m_usb_handle was NULL.\n",
                               "DEVLINK: Control Transfer Failed. m_usb_handle was NULL.\n"}));
  EXPECT_TRUE(emu.writes().empty());
}

TEST_F(DeviceTest, ControlTransferSendsOutputReportZero) {
  DeviceSpec spec;
  spec.inPacketSize = 16;
  EmulatedDevice& emu = testbed.add(spec);
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  const uint8_t bytes[3] = {0x11, 0x22, 0x33};
  EXPECT_TRUE(device.writeToControlTransfer(bytes, 3));
  // The count is the padded report length of 16, not the 3 bytes passed in.
  EXPECT_TRUE(log.hasLine("DEVLINK: Control Transfer Succeeded.  Bytes written (16)"));
  // The last request is the one just sent; those made while opening come before it.
  const ControlRequest r = emu.controlRequests().back();
  EXPECT_EQ(r.requestType, 0x21);
  EXPECT_EQ(r.request, 9);
  EXPECT_EQ(r.value, 0x0200);
  EXPECT_EQ(r.index, 0);
  std::vector<uint8_t> expected = {0x11, 0x22, 0x33};
  expected.resize(16, 0);
  EXPECT_EQ(r.data, expected);
  device.close_Device();
}

TEST_F(DeviceTest, StopReportEndsTheReaderAfterItsCurrentRead) {
  DeviceSpec spec;
  spec.pid = 0x040A;
  spec.inPacketSize = 8;
  EmulatedDevice& emu = testbed.add(spec);
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  ASSERT_TRUE(eventually([&] { return emu.pendingInReads() == 1; }));
  const uint8_t stop[2] = {0x06, 0x6B};
  EXPECT_TRUE(device.write_Device(stop, 2, 5000));
  // Two bytes were given, but this product sends reports of 9, padded with zeros.
  EXPECT_EQ(emu.writes().back().data.size(), 9u);
  // The stop report lowers the flag without cancelling anything, so the reader is still blocked in
  // the read that was pending.
  EXPECT_FALSE(readerStopped());

  emu.injectReport(report({0x42}, 8));  // what the current read brings is still queued
  ASSERT_TRUE(eventually([&] { return readerStopped(); }));
  emu.injectReport(report({0x43}, 8));
  // Still the first read: the report injected after the stop finds no reader, which is why the
  // second read_Device below returns 0.
  EXPECT_EQ(emu.inReadsSubmitted(), 1);
  uint8_t buffer[8];
  ASSERT_EQ(device.read_Device(buffer, 8), 8);
  EXPECT_EQ(buffer[0], 0x42);
  EXPECT_EQ(device.read_Device(buffer, 8), 0);
  device.close_Device();
}

TEST_F(DeviceTest, CloseCancelsABlockedReadAndWaitsForTheReader) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  ASSERT_TRUE(eventually([&] { return emu.pendingInReads() == 1; }));
  emu.injectReport(report({5}));
  ASSERT_TRUE(eventually([&] { return device.queuedReports() == 1; }));
  // Waits until the second read is really in flight, so that close_Device meets a blocked read and
  // not a reader between two reads.
  ASSERT_TRUE(eventually([&] { return emu.inReadsSubmitted() == 2 && device.readInFlight(); }));

  device.close_Device();

  EXPECT_TRUE(readerStopped());  // before close returned
  // A cancelled transfer has no code of its own in the reader's mapping and shows up as
  // LIBUSB_ERROR_OTHER.
  EXPECT_TRUE(log.hasLine(
      "DEVLINK: libusb_interrupt_transfer failed. Bytes read (0) Error Code (LIBUSB_ERROR_OTHER)"));
  // The report injected above was never taken; closing discards it.
  EXPECT_EQ(device.queuedReports(), 0u);
  EXPECT_FALSE(emu.interfaceClaimed());
  auto lines = log.console();
  // Gives the position of the first line with this prefix; the lines are matched by prefix because
  // some go on with an address.
  auto at = [&](const std::string& prefix) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
           lines.begin();
  };
  // The order is cancel, reader stopped, queue cleared, handle closed. The reader must be gone
  // before the queue is emptied, or it could add another report, and before the handle is closed,
  // as its transfer uses that handle.
  EXPECT_LT(at("DEVLINK: close_Device on handle 0x"),
            at("JAR-DEBUG ONLY DEVLINK: cancel_read: About to cancel transfer 0x"));
  EXPECT_LT(at("JAR-DEBUG ONLY DEVLINK: cancel_read: About to cancel transfer 0x"),
            at("DEVLINK: readThreadLoop has stopped"));
  EXPECT_LT(at("DEVLINK: readThreadLoop has stopped"),
            at("JAR-DEBUG ONLY DEVLINK: close_Device: About to clear queue 0x"));
  EXPECT_LT(at("JAR-DEBUG ONLY DEVLINK: close_Device: About to clear queue 0x"),
            at("JAR-DEBUG ONLY DEVLINK: close_Device: About to release interface and close 0x"));

  // Closed devices can be opened again.
  EXPECT_TRUE(device.open_Device(emu.url()));
  device.close_Device();
}

TEST_F(DeviceTest, UnplugEndsTheReaderAndTheDeviceStillCloses) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  ASSERT_TRUE(eventually([&] { return emu.pendingInReads() == 1; }));
  emu.unplug();
  // No close has been called yet: the failed read reports LIBUSB_ERROR_NO_DEVICE, one of the codes
  // that end the reader by themselves.
  ASSERT_TRUE(eventually([&] { return readerStopped(); }));
  EXPECT_TRUE(
      log.hasLine("DEVLINK: libusb_interrupt_transfer failed. Bytes read (0) Error Code "
                  "(LIBUSB_ERROR_NO_DEVICE)"));
  const uint8_t bytes[1] = {1};
  EXPECT_FALSE(device.write_Device(bytes, 1, 5000));
  device.close_Device();
}

TEST_F(DeviceTest, RemovalStopsTheReaderAfterTheWaitOfTheProduct) {
  DeviceSpec spec;
  spec.pid = 0x040A;
  EmulatedDevice& emu = testbed.add(spec);
  USBDevice device;
  ASSERT_TRUE(device.open_Device(emu.url()));
  device.cancel_read();
  // Product 0x040A gets the longer wait of 5 seconds where most products get 2; it is recorded, so
  // the test does not take that long.
  EXPECT_EQ(RecordingSleeper::recorded().back(), 5000ms);
  // cancel_read leaves a pending read in flight, so a report is needed to complete it; the reader
  // then finds the flag down. A reader that had not submitted yet stops without it.
  emu.injectReport(report({1}));
  ASSERT_TRUE(eventually([&] { return readerStopped(); }));
  device.close_Device();
}

TEST_F(DeviceTest, DestroyWhileOtherThreadsWriteAndReadIsSafe) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  std::shared_ptr<USBDevice> created = devlink::createUSBDevice();
  const jlong handle = devlink::handleOf(created.get());
  // Leaves the registry as the sole owner, so the handle is from here on the only way to reach the
  // device.
  created.reset();
  ASSERT_TRUE(devlink::findUSBDevice(handle)->open_Device(emu.url()));

  std::atomic<bool> go{false};
  std::atomic<int> writes{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 3; ++t) {
    callers.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 200; ++i) {
        // As a native does: copy the reference under the registry lock, use it after.
        std::shared_ptr<USBDevice> device = devlink::findUSBDevice(handle);
        // The lookup gives nothing once the device has been taken, which ends this caller's loop
        // early.
        if (!device) break;
        uint8_t bytes[2] = {1, 2};
        // Failed writes are expected once the device is closing, so only successes are counted.
        if (device->write_Device(bytes, 2, 5000)) ++writes;
        uint8_t buffer[64];
        device->read_Device(buffer, 64);
      }
    });
  }
  go = true;
  // Ensures that writes are under way before the destroy starts, so that it meets calls in
  // progress.
  eventually([&] { return writes.load() > 10; });
  std::shared_ptr<USBDevice> device = devlink::takeUSBDevice(handle);
  ASSERT_TRUE(device);
  EXPECT_FALSE(devlink::takeUSBDevice(handle));  // removed once
  device->close_Device();
  // A caller may still hold a reference, so the object can outlive this line and is then destroyed
  // by whichever thread drops the last one.
  device.reset();
  // Joined before the final checks, so no caller holds a reference or uses the device any more.
  for (auto& t : callers) t.join();
  // The object may already be freed; that is fine because the address is only compared, never
  // followed.
  EXPECT_FALSE(devlink::doesUSBDeviceExist(reinterpret_cast<void*>(handle)));
  EXPECT_FALSE(emu.interfaceClaimed());
}

TEST_F(DeviceTest, CallInProgressCannotReopenADestroyedDevice) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  std::shared_ptr<USBDevice> inProgress = devlink::createUSBDevice();
  // Both pointers name the same device; taking it removes the entry, while inProgress plays a call
  // that fetched its reference earlier.
  std::shared_ptr<USBDevice> destroyed =
      devlink::takeUSBDevice(devlink::handleOf(inProgress.get()));
  // After retire, an open must fail even through a reference obtained before, or the interface
  // would be claimed for a device the registry no longer knows.
  destroyed->retire();
  EXPECT_FALSE(inProgress->open_Device(emu.url()));
  EXPECT_FALSE(emu.interfaceClaimed());
}

TEST_F(DeviceTest, InvalidatedHandlesStillCloseCleanly) {
  EmulatedDevice& emu = testbed.add(DeviceSpec{});
  std::shared_ptr<USBDevice> device = devlink::createUSBDevice();
  ASSERT_TRUE(device->open_Device(emu.url()));
  ASSERT_TRUE(eventually([&] { return emu.pendingInReads() == 1; }));
  // Writes race with the invalidation on purpose. Their results are ignored, since those before it
  // may succeed and those after it fail.
  std::thread writer([&] {
    for (int i = 0; i < 50; ++i) {
      uint8_t bytes[1] = {1};
      device->write_Device(bytes, 1, 5000);
    }
  });
  // Reaches the device through the registry, which is why it was made with createUSBDevice and not
  // as a local object.
  InvalidateDeviceHandles();
  writer.join();
  const uint8_t bytes[1] = {1};
  EXPECT_FALSE(device->write_Device(bytes, 1, 5000));
  EXPECT_TRUE(log.hasLine("DEVLINK: write_Device failed.  m_usb_handle was NULL."));

  device->close_Device();  // the reader is stopped and the handle released all the same
  EXPECT_TRUE(readerStopped());
  EXPECT_FALSE(emu.interfaceClaimed());
  // The registry outlives a single test, so the entry is removed here to keep later tests from
  // finding this device.
  devlink::takeUSBDevice(devlink::handleOf(device.get()));
}

}  // namespace
