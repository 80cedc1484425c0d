/*
 * Builds device URLs from a bus position and descriptor fields, and scans the bus for listed
 * vendors. The scan reads each descriptor, skips the unreadable and the unlisted, and joins the
 * URLs of the rest. Both overloads end in one format string, so their texts agree.
 */
#include "devlink/device_url.h"

#include <array>

#include "devlink/console.h"
#include "devlink/usb_context.h"

namespace devlink {

namespace {
constexpr std::array<uint16_t, 5> kVendors = {0x078C, 0x0483, 0x08CA, 0x5543, 0x172F};
}

std::string deviceURL(int bus, int address, const libusb_device_descriptor& desc) {
  // Bus 1, address 5, vendor 0x0483, product 0x5740 and class 0/0 give "001/005-0483-5740-00-00".
  return format("%03i/%03i-%04x-%04x-%02x-%02x", bus, address, desc.idVendor, desc.idProduct,
                desc.bDeviceClass, desc.bDeviceSubClass);
}

std::string deviceURL(libusb_device* device, const libusb_device_descriptor& desc) {
  return deviceURL(libusb_get_bus_number(device), libusb_get_device_address(device), desc);
}

bool isListedVendor(uint16_t vid) {
  for (uint16_t v : kVendors)
    if (v == vid) return true;
  return false;
}

bool readDescriptorOrSkip(libusb_device* device, libusb_device_descriptor& desc) {
  if (libusb_get_device_descriptor(device, &desc) != LIBUSB_SUCCESS) {
    consoleLine(
        "DEVLINK: Unable to retrieve device descriptor so we cannot validate a device match.  "
        "Moving on to next device.");
    return false;
  }
  // The vendor is printed as a signed 16-bit decimal, so 0xFFFF shows as -1.
  consoleLine("DEVLINK: Found VID: " + std::to_string(static_cast<short>(desc.idVendor)));
  return true;
}

std::string discoverDevices() {
  std::string result;
  if (UsbContext ctx = makePrivateContext()) {
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(ctx.get(), &list);
    for (ssize_t i = 0; i < count; ++i) {
      libusb_device_descriptor desc{};
      if (!readDescriptorOrSkip(list[i], desc)) continue;
      if (!isListedVendor(desc.idVendor)) continue;
      if (!result.empty()) result += '|';
      result += deviceURL(list[i], desc);
    }
    // A negative count means libusb made no list. The 1 also drops the reference held on each
    // device, so no list entry may be used afterwards.
    if (count >= 0) libusb_free_device_list(list, 1);
  }
  consoleLine("DEVLINK: Found: " + result);
  return result;
}

}  // namespace devlink
