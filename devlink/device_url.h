#pragma once
// The device URL, "%03i/%03i-%04x-%04x-%02x-%02x", and the vendors the suite's devices use.
#include <libusb.h>

#include <cstdint>
#include <string>

namespace devlink {

std::string deviceURL(int bus, int address, const libusb_device_descriptor& desc);
std::string deviceURL(libusb_device* device, const libusb_device_descriptor& desc);

// The vendors that discovery lists and open_Device considers.
bool isListedVendor(uint16_t vid);

// The descriptor of `device`, writing the "cannot validate" line when it cannot be read.
bool readDescriptorOrSkip(libusb_device* device, libusb_device_descriptor& desc);

// The URLs of the attached devices of the listed vendors, joined with "|", on a context of its
// own; writes the lines of each device looked at and "DEVLINK: Found: " with the result.
std::string discoverDevices();

}  // namespace devlink
