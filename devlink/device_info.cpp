// Identity strings and digitiser extents of a freshly claimed device.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "devlink/USBDevice.h"
#include "devlink/console.h"
#include "devlink/sleeper.h"

namespace {

// clang-format off
// Feature report 2: report ID, command, argument.
constexpr std::array<uint8_t, 3> arAPTCommand1 = {0x02, 0x02, 0x00};
constexpr std::array<uint8_t, 3> arAPTCommand2 = {0x02, 0x18, 0x04};
constexpr std::array<uint8_t, 3> arAPTCommand3 = {0x02, 0x03, 0x00};
constexpr std::array<uint8_t, 3> arAPTCommand4 = {0x02, 0x04, 0x00};  // then the firmware version
constexpr std::array<uint8_t, 3> arAPTCommand5 = {0x02, 0x01, 0x00};  // then the X extent
constexpr std::array<uint8_t, 3> arAPTCommand6 = {0x02, 0x01, 0x01};  // then the Y extent
constexpr std::array<uint8_t, 3> arAPTCommand7 = {0x02, 0x08, 0x00};
constexpr std::array<uint8_t, 3> arAPTCommand8 = {0x02, 0x10, 0x01};
constexpr std::array<uint8_t, 3> arAPTCommand9 = {0x02, 0x18, 0x04};
// clang-format on

void send(libusb_device_handle* handle, const std::array<uint8_t, 3>& command) {
  // libusb takes a non-const buffer even for outgoing data, so the constant command is copied
  // first.
  std::array<uint8_t, 3> bytes = command;
  // HID SET_REPORT to interface 0, with the report type (3, feature) in the high byte of 0x0302
  // and the report ID in the low byte. The timeout is 5 ms.
  libusb_control_transfer(handle, 0x21, 9, 0x0302, 0, bytes.data(), 3, 5);
  // The pause follows each command, so the nine sends of one tabletQuery ask for 450 ms in total.
  devlink::sleepFor(std::chrono::milliseconds(50));
}

// The answer's bytes 1 and 2 as a little-endian number, when one byte or more came.
std::optional<unsigned> ask(libusb_device_handle* handle) {
  // Zero-filled, so bytes missing from a short answer count as 0.
  std::array<uint8_t, 256> answer{};
  int rc = libusb_control_transfer(handle, 0xA1, 1, 0x0302, 0, answer.data(), 256, 5);
  if (rc < 1) return std::nullopt;
  // An answer of 02 34 12 gives 0x1234, which is 4660.
  return static_cast<unsigned>(answer[1]) | static_cast<unsigned>(answer[2]) << 8;
}

// Extents are unsigned in a report descriptor and doubled for one vendor: worked out in 64 bits,
// they saturate to what a Java int holds instead of wrapping.
int javaInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Expects m_OwnedHandle to be set already. The order matters: the vendor steps at the end double
// or replace the extents that the report descriptor gave, and tabletQuery may replace the firmware
// version read from the interface string.
void USBDevice::get_Device_Info() {
  libusb_device_handle* handle = m_OwnedHandle;
  const std::pair<uint16_t, std::string USBDevice::*> strings[] = {
      {m_iManufacturer, &USBDevice::m_ManufactureName},
      {m_iProduct, &USBDevice::m_ProductName},
      {m_iInterface, &USBDevice::m_FirmwareVersion},
      {m_iSerialNumber, &USBDevice::m_SerialNumber},
  };
  for (const auto& [index, field] : strings) {
    // In USB, string index 0 means the device has no such string, so the field is left as it was.
    if (index == 0) continue;
    std::array<unsigned char, 256> buffer{};
    int rc = libusb_get_string_descriptor_ascii(handle, static_cast<uint8_t>(index), buffer.data(),
                                                buffer.size());
    std::string value;
    if (rc > 0)
      value.assign(reinterpret_cast<const char*>(buffer.data()),
                   strnlen(reinterpret_cast<const char*>(buffer.data()),
                           std::min<size_t>(rc, buffer.size())));
    setText(field, value);
  }

  std::array<uint8_t, 256> descriptor{};
  // Standard GET_DESCRIPTOR request for the report descriptor of interface 0. At most 256 bytes
  // are taken; a longer descriptor is cut, and the parser stops at the item that no longer fits.
  int rc = libusb_control_transfer(handle, 0x81, 6, 0x2200, 0, descriptor.data(), 256, 5000);
  if (rc < 0)
    devlink::consoleLine("DEVLINK ERROR: Retrieving Report descriptor failed!");
  else
    parse_Report_Data(descriptor.data(), rc);

  const uint16_t vid = m_VID;
  if (vid == 0x5543) {
    m_MaxX = javaInt(static_cast<int64_t>(m_MaxX.load()) * 2);
    m_MaxY = javaInt(static_cast<int64_t>(m_MaxY.load()) * 2);
  } else if (vid == 0x08CA || vid == 0x172F) {
    tabletQuery(handle);
  }
}

// Each ask reads the answer to the command sent just before it, so the sequence must not be
// reordered. A query without an answer keeps the value the field already had.
void USBDevice::tabletQuery(libusb_device_handle* handle) {
  send(handle, arAPTCommand1);
  send(handle, arAPTCommand2);
  send(handle, arAPTCommand3);
  send(handle, arAPTCommand4);
  // The high byte is the major part: 0x0105 becomes "01.05".
  if (auto version = ask(handle))
    setText(&USBDevice::m_FirmwareVersion,
            devlink::format("%2.2d.%2.2d", static_cast<int>(*version >> 8),
                            static_cast<int>(*version & 0xFF)));
  send(handle, arAPTCommand5);
  // The stored maximum is one less than the answer, so 5000 gives 4999.
  if (auto x = ask(handle)) m_MaxX = static_cast<int>(*x) - 1;
  send(handle, arAPTCommand6);
  if (auto y = ask(handle)) m_MaxY = static_cast<int>(*y) - 1;
  send(handle, arAPTCommand7);
  send(handle, arAPTCommand8);
  send(handle, arAPTCommand9);
}

// Walks the HID short items one after another. The usage page and usage stay in force until a
// later item changes them, and each extent is filed under the pair current at that point; a later
// match overwrites an earlier one.
void USBDevice::parse_Report_Data(const uint8_t* data, int length) {
  // The start values match none of the pairs tested below, so an extent that comes before its
  // usage is ignored.
  uint32_t usagePage = 0xFFFF;
  uint32_t usage = 0xFFFF;
  int pos = 0;
  while (pos < length) {
    const uint8_t prefix = data[pos];
    const int sizeCode = prefix & 0x03;
    // HID codes the data size in two bits, where 3 stands for four bytes.
    const int size = sizeCode == 3 ? 4 : sizeCode;
    const uint8_t tag = prefix & 0xFC;
    // A truncated last item ends the walk before its missing bytes are read.
    if (pos + 1 + size > length) break;
    uint32_t value = 0;
    // Data is little-endian: the item 46 10 27 has tag 0x44, size 2 and value 0x2710, which is
    // 10000.
    for (int i = 0; i < size; ++i) value |= static_cast<uint32_t>(data[pos + 1 + i]) << (8 * i);
    pos += 1 + size;
    const int extent = javaInt(value);
    switch (tag) {
      case 0x04:
        usagePage = value;
        break;
      case 0x08:
        usage = value;
        break;
      // Physical minimum and maximum. Usages 0x30 and 0x31 on page 1 are X and Y; usage 0x30 on
      // page 0x0D is tip pressure, for which only the maximum is kept.
      case 0x34:
      case 0x44: {
        const bool isMax = tag == 0x44;
        if (usagePage == 1 && usage == 0x30)
          (isMax ? m_MaxX : m_MinX) = extent;
        else if (usagePage == 1 && usage == 0x31)
          (isMax ? m_MaxY : m_MinY) = extent;
        else if (usagePage == 0x0D && usage == 0x30 && isMax)
          m_MaxPressure = extent;
        break;
      }
      // A unit exponent of 0x0D puts the walk back on X of page 1, so a physical extent that
      // follows it goes to X whatever usage came before.
      case 0x54:
        if (value == 0x0D) {
          usagePage = 1;
          usage = 0x30;
        }
        break;
      default:
        break;
    }
  }
}
