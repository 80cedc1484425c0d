// DFU requests against an emulated device: the setup packets on the wire and the lines.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "devlink/USBDevice.h"
#include "devlink/tests/recording.h"
#include "devlink/tests/usb_emulator.h"

using namespace devlink_test;

namespace {

// Every test starts with one emulated device already opened and an empty log, so a comparison with
// the whole console sees just the lines its own calls wrote. Members are destroyed in reverse
// order of declaration: device goes first, while the testbed, sleeper and log declared above it
// still exist. Keep device last.
class DfuTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so the tests can use emu and device
  // without checking them again. The log is cleared last to drop whatever opening the device
  // wrote.
  void SetUp() override {
    DeviceSpec spec;
    spec.vid = 0x0483;  // a loader of ours, open without a reader
    spec.pid = 0xDF11;
    spec.manufacturer = std::string("Maker ") + kDeviceIdentityMarker;
    emu = &testbed.add(spec);
    ASSERT_TRUE(device.open_Device(emu->url()));
    log.clear();
  }
  // This also runs after tests that have closed or retired the device themselves, so close_Device
  // must accept a device that is already closed.
  void TearDown() override { device.close_Device(); }

  // Returns a copy of the newest request. With none recorded it gives a default ControlRequest,
  // because back() on an empty vector is undefined; the expectations then fail instead of the
  // process.
  ControlRequest lastRequest() const {
    auto all = emu->controlRequests();
    return all.empty() ? ControlRequest{} : all.back();
  }

  RecordingLog log;
  RecordingSleeper sleeper;
  UsbTestbed testbed;
  // Points at the device that testbed.add returned; the fixture never deletes it.
  EmulatedDevice* emu = nullptr;
  USBDevice device;
};

// The block filled from `data`, as the native fills it from Java's characters.
USBDevice::BlockFiller copyOf(const uint8_t* data) {
  // The lambda keeps the pointer, not the bytes, so `data` must live until the download call
  // returns. The check on n lets a caller pass nullptr for an empty block, since memcpy must not
  // be given a null pointer even for zero bytes.
  return [data](uint8_t* bytes, size_t n) {
    if (n > 0) std::memcpy(bytes, data, n);
    return true;
  };
}

// `name` is both the trace label and the word in the expected console line; `request` is the code
// expected in the setup packet.
struct NoDataCase {
  const char* name;
  std::function<bool(USBDevice&)> call;
  uint8_t request;
};

const NoDataCase kNoData[] = {
    {"Detach", [](USBDevice& d) { return d.dfuDetach(); }, 0},
    {"ClearStatus", [](USBDevice& d) { return d.dfuClearStatus(); }, 4},
    {"Abort", [](USBDevice& d) { return d.dfuAbort(); }, 6},
};

// 0x21 marks a class request from host to interface, and index 0 is the interface number. Value
// must be 0 for all three, Detach included.
TEST_F(DfuTest, RequestsWithoutDataSendTheirSetupPacketToInterfaceZero) {
  for (const NoDataCase& c : kNoData) {
    SCOPED_TRACE(c.name);
    // Without this, the second pass would find the Detach line in front of its own and the exact
    // comparison would fail.
    log.clear();
    EXPECT_TRUE(c.call(device));
    const ControlRequest r = lastRequest();
    EXPECT_EQ(r.requestType, 0x21);
    EXPECT_EQ(r.request, c.request);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.index, 0);
    EXPECT_TRUE(r.data.empty());
    EXPECT_EQ(log.console(),
              std::vector<std::string>{std::string("DEVLINK: DFU ") + c.name + " Succeeded.\n"});
  }
}

// Stalls are set per pair of request type and request code, so each command is made to fail by
// itself. A stall has to come back as false or 0 together with a line naming the command.
TEST_F(DfuTest, StalledRequestsFailWithTheirLine) {
  for (const NoDataCase& c : kNoData) {
    SCOPED_TRACE(c.name);
    emu->setControlStalls(0x21, c.request);
    log.clear();
    EXPECT_FALSE(c.call(device));
    EXPECT_EQ(log.console(),
              std::vector<std::string>{std::string("DEVLINK: DFU ") + c.name + " Failed.\n"});
  }
  emu->setControlStalls(0x21, 1);
  const uint8_t block[2] = {1, 2};
  EXPECT_FALSE(device.dfuDownload(0, 2, copyOf(block)));
  EXPECT_TRUE(log.hasLine("DEVLINK: DFU Download Failed."));
  // 0xA1 is 0x21 with the direction bit 0x80 set, as these two requests read from the device. A
  // stall set for 0x21 would not match them.
  emu->setControlStalls(0xA1, 3);
  emu->setControlStalls(0xA1, 5);
  uint8_t out[6] = {};
  EXPECT_EQ(device.dfuGetStatus(out), 0);
  EXPECT_EQ(device.dfuGetState(out), 0);
  EXPECT_TRUE(log.hasLine("DEVLINK: DFU GetStatus Failed."));
  EXPECT_TRUE(log.hasLine("DEVLINK: DFU GetState Failed."));
}

// The block number travels in the value field of the setup packet. 0x1234 has two different bytes,
// so a swapped or shortened number would show.
TEST_F(DfuTest, DownloadSendsTheBlockNumberAndData) {
  const uint8_t block[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  EXPECT_TRUE(device.dfuDownload(0x1234, 4, copyOf(block)));
  ControlRequest r = lastRequest();
  EXPECT_EQ(r.requestType, 0x21);
  EXPECT_EQ(r.request, 1);
  EXPECT_EQ(r.value, 0x1234);
  EXPECT_EQ(r.index, 0);
  EXPECT_EQ(r.data, std::vector<uint8_t>(block, block + 4));
  EXPECT_TRUE(log.hasLine("DEVLINK: DFU Download Succeeded.  Bytes written (4)"));

  // The empty block that ends a download succeeds with nothing sent.
  log.clear();
  EXPECT_TRUE(device.dfuDownload(9, 0, copyOf(nullptr)));
  r = lastRequest();
  EXPECT_EQ(r.value, 9);
  EXPECT_TRUE(r.data.empty());
  EXPECT_EQ(log.console(),
            std::vector<std::string>{"DEVLINK: DFU Download Succeeded.  Bytes written (0)\n"});
}

// The length field of a setup packet has 16 bits, so 0xFFFF is the largest block. 0x10000 is the
// first value past it and would be cut to 0, which looks like the empty block that ends a
// download. The range must be checked before the filler is asked for bytes.
TEST_F(DfuTest, TheBlockIsMadeOnlyForAnOpenDeviceAndALengthAControlTransferCarries) {
  std::vector<size_t> made;  // the length of each block asked for
  auto fill = [&](uint8_t* bytes, size_t n) {
    made.push_back(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    return true;
  };
  // The count is compared with this starting point and not with 0, so requests made before it do
  // not matter.
  const size_t before = emu->controlRequests().size();
  for (int length : {-1, 0x10000, 0x7FFFFFFF}) {
    SCOPED_TRACE(length);
    log.clear();
    EXPECT_FALSE(device.dfuDownload(1, length, fill));
    EXPECT_EQ(log.console(), std::vector<std::string>{"DEVLINK: DFU Download Failed.\n"});
  }
  EXPECT_EQ(emu->controlRequests().size(), before);
  EXPECT_TRUE(made.empty());

  // A block that cannot be made (a Java exception) is not sent, and the device says nothing.
  log.clear();
  EXPECT_FALSE(device.dfuDownload(2, 3, [](uint8_t*, size_t) { return false; }));
  EXPECT_EQ(emu->controlRequests().size(), before);
  EXPECT_TRUE(log.console().empty());

  // The earlier failures leave the device usable. The filler is asked exactly once, for 3 bytes,
  // and its 1, 2, 3 arrive unchanged.
  EXPECT_TRUE(device.dfuDownload(3, 3, fill));
  EXPECT_EQ(made, std::vector<size_t>{3});
  EXPECT_EQ(lastRequest().data, (std::vector<uint8_t>{1, 2, 3}));

  device.close_Device();
  made.clear();
  EXPECT_FALSE(device.dfuDownload(4, 3, fill));
  EXPECT_TRUE(made.empty());
}

TEST_F(DfuTest, AnswerAfterASecondIsWithinTheTimeOut) {
  // Real time: a device slow to answer, well inside the five seconds a request may take.
  emu->setControlDelay(0xA1, 3, std::chrono::milliseconds(1000));
  // Bytes 1 to 3 are the poll time-out, low byte first: 0x10, 0x27, 0x00 is 0x002710, or 10000
  // milliseconds. Byte 4 is the device state.
  emu->setControlAnswer(0xA1, 3, {0x00, 0x10, 0x27, 0x00, 0x05, 0x00});
  uint8_t status[6] = {};
  EXPECT_EQ(device.dfuGetStatus(status), 6);
  EXPECT_EQ(status[4], 0x05);
  EXPECT_EQ(log.console(),
            std::vector<std::string>{"DEVLINK: DFU GetStatus Succeeded.  Bytes received (6)\n"});
}

// Retiring must wait for a request that another thread has in progress. The delay keeps that
// request open long enough for retire() to overlap it.
TEST_F(DfuTest, DestroyWaitsForTheRequestInProgress) {
  emu->setControlDelay(0xA1, 3, std::chrono::milliseconds(1000));
  emu->setControlAnswer(0xA1, 3, {0x00, 0x10, 0x27, 0x00, 0x05, 0x00});
  // Written by the caller thread and read only after join(), so it needs no lock.
  int received = 0;
  std::thread caller([&] {
    uint8_t status[6];
    received = device.dfuGetStatus(status);
  });
  // The device holds the request while the device is destroyed (as destroyNativeUsbInstance
  // does, on another Java thread).
  ASSERT_TRUE(emu->waitForDelayedRequest());
  device.retire();
  caller.join();
  EXPECT_EQ(received, 6);
  // The interface was let go, and the file closed, only once the answer had come.
  EXPECT_FALSE(emu->releasedUnderARequest());
  EXPECT_FALSE(emu->interfaceClaimed());
}

TEST_F(DfuTest, StatusAndStateAreCopiedOnlyWhenComplete) {
  emu->setControlAnswer(0xA1, 3, {0x00, 0x10, 0x27, 0x00, 0x05, 0x00});
  emu->setControlAnswer(0xA1, 5, {0x02});
  uint8_t status[6] = {};
  ASSERT_EQ(device.dfuGetStatus(status), 6);
  EXPECT_EQ(std::vector<uint8_t>(status, status + 6),
            (std::vector<uint8_t>{0x00, 0x10, 0x27, 0x00, 0x05, 0x00}));
  ControlRequest r = lastRequest();
  EXPECT_EQ(r.requestType, 0xA1);
  EXPECT_EQ(r.request, 3);
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(r.index, 0);
  // Starts at a value the device does not send, so reading 0x02 proves that the byte was stored.
  uint8_t state = 0xFF;
  ASSERT_EQ(device.dfuGetState(&state), 1);
  EXPECT_EQ(state, 0x02);
  EXPECT_EQ(lastRequest().request, 5);
  EXPECT_EQ(log.console(),
            (std::vector<std::string>{"DEVLINK: DFU GetStatus Succeeded.  Bytes received (6)\n",
                                      "DEVLINK: DFU GetState Succeeded.  Bytes received (1)\n"}));

  // Five bytes of status are a failure, and the destination is left alone.
  emu->setControlAnswer(0xA1, 3, {0x0A, 0, 0, 0, 0x0A});
  // Sevens differ from the first byte of the short answer, 0x0A, so a partial copy would show in
  // untouched[0].
  uint8_t untouched[6] = {7, 7, 7, 7, 7, 7};
  log.clear();
  EXPECT_EQ(device.dfuGetStatus(untouched), 0);
  EXPECT_EQ(untouched[0], 7);
  EXPECT_EQ(log.console(), std::vector<std::string>{"DEVLINK: DFU GetStatus Failed.\n"});
  emu->setControlAnswer(0xA1, 5, {});
  EXPECT_EQ(device.dfuGetState(&state), 0);
  EXPECT_TRUE(log.hasLine("DEVLINK: DFU GetState Failed."));
}

// Eight calls give eight lines in call order. An open device answers a bad length with a plain
// "Failed."; here the last two calls must name the null handle instead, which fixes the order of
// the two checks.
TEST_F(DfuTest, ClosedDeviceSendsNothingAndSaysWhy) {
  device.close_Device();
  const size_t before = emu->controlRequests().size();
  log.clear();
  uint8_t out[6];
  EXPECT_FALSE(device.dfuDetach());
  EXPECT_FALSE(device.dfuDownload(1, 1, copyOf(out)));
  EXPECT_EQ(device.dfuGetStatus(out), 0);
  EXPECT_FALSE(device.dfuClearStatus());
  EXPECT_EQ(device.dfuGetState(out), 0);
  EXPECT_FALSE(device.dfuAbort());
  // The missing handle is named before a length is looked at.
  EXPECT_FALSE(device.dfuDownload(2, -1, copyOf(nullptr)));
  EXPECT_FALSE(device.dfuDownload(2, 0x10000, copyOf(nullptr)));
  EXPECT_EQ(log.console(),
            (std::vector<std::string>{"DEVLINK: DFU Detach Failed. m_usb_handle was NULL.\n",
                                      "DEVLINK: DFU Download Failed. m_usb_handle was NULL.\n",
                                      "DEVLINK: DFU GetStatus Failed. m_usb_handle was NULL.\n",
                                      "DEVLINK: DFU ClearStatus Failed. m_usb_handle was NULL.\n",
                                      "DEVLINK: DFU GetState Failed. m_usb_handle was NULL.\n",
                                      "DEVLINK: DFU Abort Failed. m_usb_handle was NULL.\n",
                                      "DEVLINK: DFU Download Failed. m_usb_handle was NULL.\n",
                                      "DEVLINK: DFU Download Failed. m_usb_handle was NULL.\n"}));
  EXPECT_EQ(emu->controlRequests().size(), before);
}

// Detach goes to the device this USBDevice opened, a second board with the default identity, and
// not to the fixture's. ASSERT stops the test if the open fails.
TEST_F(DfuTest, DetachReachesADeviceInRunTimeMode) {
  DeviceSpec runtime;
  runtime.address = 5;
  EmulatedDevice& board = testbed.add(runtime);
  USBDevice open;
  ASSERT_TRUE(open.open_Device(board.url()));
  EXPECT_TRUE(open.dfuDetach());
  const ControlRequest r = board.controlRequests().back();
  EXPECT_EQ(r.requestType, 0x21);
  EXPECT_EQ(r.request, 0);
  open.close_Device();
}

}  // namespace
