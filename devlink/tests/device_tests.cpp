// USBDevice against an emulated device: libusb's real code path through umockdev.
#include <gtest/gtest.h>

#include <thread>

#include "devlink/USBDevice.h"
#include "devlink/registry.h"
#include "devlink/tests/recording.h"
#include "devlink/tests/usb_emulator.h"

using namespace devlink_test;

namespace {

class DeviceTest : public ::testing::Test {
 protected:
  RecordingLog log;
  RecordingSleeper sleeper;
  UsbTestbed testbed;
};

TEST_F(DeviceTest, Smoke) {
  DeviceSpec spec;
  EmulatedDevice& emu = testbed.add(spec);
  USBDevice device;
  bool opened = device.open_Device(emu.url());
  for (auto& l : log.console()) std::printf("%s", l.c_str());
  ASSERT_TRUE(opened);
  EXPECT_EQ(device.GetProductName(), "Board");
  emu.injectReport({1, 2, 3});
  for (int i = 0; i < 1000 && device.queuedReports() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  uint8_t buf[64];
  EXPECT_EQ(device.read_Device(buf, 64), 64);
  uint8_t out[2] = {7, 8};
  EXPECT_TRUE(device.write_Device(out, 2, 5000));
  device.close_Device();
  for (auto& l : log.console()) std::printf("%s", l.c_str());
}

}  // namespace
