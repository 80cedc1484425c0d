// Report reading and writing: the cancellable transfer, the reader thread, the queue and writes.
#include <atomic>
#include <cstring>

#include "devlink/USBDevice.h"
#include "devlink/console.h"
#include "devlink/sleeper.h"

using devlink::consoleLine;

// Codes outside the table, 0 included, give an empty string and not null, so callers can append
// the result to a log line directly.
const char* getLibUSBErrorString(int code) {
  switch (code) {
    case -1:
      return "LIBUSB_ERROR_IO";
    case -2:
      return "LIBUSB_ERROR_INVALID_PARAM";
    case -3:
      return "LIBUSB_ERROR_ACCESS";
    case -4:
      return "LIBUSB_ERROR_NO_DEVICE";
    case -5:
      return "LIBUSB_ERROR_NOT_FOUND";
    case -6:
      return "LIBUSB_ERROR_BUSY";
    case -7:
      return "LIBUSB_ERROR_TIMEOUT";
    case -8:
      return "LIBUSB_ERROR_OVERFLOW";
    case -9:
      return "LIBUSB_ERROR_PIPE";
    case -10:
      return "LIBUSB_ERROR_INTERRUPTED";
    case -11:
      return "LIBUSB_ERROR_NO_MEM";
    case -12:
      return "LIBUSB_ERROR_NOT_SUPPORTED";
    case -99:
      return "LIBUSB_ERROR_OTHER";
    default:
      return "";
  }
}

namespace {

// libusb reads the flag under its own lock to decide whether to wait; our side is atomic.
void LIBUSB_CALL transferDone(libusb_transfer* transfer) {
  // The release store pairs with the acquire load in isDone: a thread that sees 1 also sees the
  // status and length libusb wrote before the callback.
  std::atomic_ref<int>(*static_cast<int*>(transfer->user_data)).store(1, std::memory_order_release);
}

bool isDone(int& completed) {
  return std::atomic_ref<int>(completed).load(std::memory_order_acquire) != 0;
}

struct TransferFree {
  void operator()(libusb_transfer* t) const { libusb_free_transfer(t); }
};

}  // namespace

// Returned when the reader was told to stop before its transfer went out.
constexpr int kNotSubmitted = LIBUSB_ERROR_INTERRUPTED;

// Submits one interrupt transfer and handles libusb events on the calling thread until its
// callback has run. With a slot, the transfer is published so that closing can cancel it; with a
// null slot, as for writes, only the timeout, an error or completion ends the wait.
int cancellable_interrupt_transfer(libusb_context* ctx, libusb_device_handle* handle,
                                   USBDevice::TransferSlot* slot, unsigned char endpoint,
                                   unsigned char* data, int length, int* transferred,
                                   unsigned int timeout) {
  std::unique_ptr<libusb_transfer, TransferFree> transfer(libusb_alloc_transfer(0));
  if (!transfer) return LIBUSB_ERROR_NO_MEM;
  *transferred = 0;
  auto clearSlot = [&] {
    if (!slot) return;
    std::lock_guard lock(*slot->lock);
    *slot->transfer = nullptr;
    *slot->submitted = false;
  };
  if (slot) {
    // The flags are checked and the transfer published under one hold of the lock, so a close sees
    // either no transfer or the one about to go out.
    std::lock_guard lock(*slot->lock);
    if (!slot->reading->load() || slot->closing->load()) return kNotSubmitted;
    *slot->transfer = transfer.get();
    *slot->submitted = false;
  }
  int completed = 0;
  libusb_fill_interrupt_transfer(transfer.get(), handle, endpoint, data, length, transferDone,
                                 &completed, timeout);
  int rc = libusb_submit_transfer(transfer.get());
  // A refused submit never reaches the callback, so waiting for completion here would not end.
  if (rc != LIBUSB_SUCCESS) {
    clearSlot();
    return rc;
  }
  if (slot) {
    // Whoever comes second cancels: close_Device when the transfer was already out, else we do,
    // so a read submitted while close_Device looked is never missed.
    std::lock_guard lock(*slot->lock);
    *slot->submitted = true;
    if (slot->closing->load()) libusb_cancel_transfer(transfer.get());
  }
  while (!isDone(completed)) {
    // Passing the flag lets libusb return at once when another thread, such as a concurrent
    // writer, has already handled this transfer's completion.
    rc = libusb_handle_events_completed(ctx, &completed);
    if (rc < 0 && rc != LIBUSB_ERROR_INTERRUPTED) {
      // Cancelling only asks; the transfer belongs to libusb until its callback runs, so events
      // are handled further before it may be freed.
      libusb_cancel_transfer(transfer.get());
      while (!isDone(completed))
        if (libusb_handle_events_completed(ctx, &completed) < 0) break;
      if (!isDone(completed)) {
        // The transfer may still be in flight: leaking it is safer than freeing it under libusb.
        clearSlot();
        (void)transfer.release();
        return rc;
      }
      clearSlot();
      return rc;
    }
  }
  *transferred = transfer->actual_length;
  switch (transfer->status) {
    case LIBUSB_TRANSFER_COMPLETED:
      rc = 0;
      break;
    case LIBUSB_TRANSFER_TIMED_OUT:
      rc = LIBUSB_ERROR_TIMEOUT;
      break;
    case LIBUSB_TRANSFER_STALL:
      rc = LIBUSB_ERROR_PIPE;
      break;
    case LIBUSB_TRANSFER_NO_DEVICE:
      rc = LIBUSB_ERROR_NO_DEVICE;
      break;
    case LIBUSB_TRANSFER_OVERFLOW:
      rc = LIBUSB_ERROR_OVERFLOW;
      break;
    // A cancelled transfer lands here too, so a read cut short by closing is reported as
    // LIBUSB_ERROR_OTHER.
    default:
      rc = LIBUSB_ERROR_OTHER;
      break;
  }
  // Must come before the return frees the transfer, or the slot would still point at it.
  clearSlot();
  return rc;
}

void USBDevice::readThreadLoop() {
  consoleLine("DEVLINK: Read thread is starting for device: " + GetProductName() + " " +
              GetFirmwareVersion());
  // Transfers go through m_OwnedHandle; m_usb_handle is only tested, under the lock, to decide
  // whether another read may start.
  libusb_device_handle* handle = m_OwnedHandle;
  libusb_context* ctx = m_Context.get();
  const int length = m_ReportLength;
  TransferSlot slot{&m_DeviceMutex, &m_ReadTransfer, &m_ReadSubmitted, &m_Reading, &m_Closing};
  for (;;) {
    {
      std::lock_guard lock(m_DeviceMutex);
      if (!m_usb_handle) break;
    }
    // A new zeroed buffer for each read, because a good one is moved into the queue whole: 3 bytes
    // received with a length of 64 are queued as 64 bytes, the last 61 zero.
    std::vector<uint8_t> buffer(static_cast<size_t>(length), 0);
    int count = 0;
    int rc =
        cancellable_interrupt_transfer(ctx, handle, &slot, 0x81, buffer.data(), length, &count, 0);
    // The code equals LIBUSB_ERROR_INTERRUPTED, so the flag is checked as well; a requested stop
    // then ends the loop without a failure line.
    if (rc == kNotSubmitted && !m_Reading) break;
    if (rc == 0 && count > 0) {
      queueReport(std::move(buffer));
    } else {
      consoleLine("DEVLINK: libusb_interrupt_transfer failed. Bytes read (" +
                  std::to_string(count) + ")" + " Error Code (" + getLibUSBErrorString(rc) + ")");
    }
    // These codes end the reader. Others, such as a timeout or an overflow, and empty reads are
    // logged and the next read follows.
    if (rc == LIBUSB_ERROR_IO || rc == LIBUSB_ERROR_ACCESS || rc == LIBUSB_ERROR_NO_DEVICE ||
        rc == LIBUSB_ERROR_PIPE || rc == LIBUSB_ERROR_OTHER)
      break;
    // Tested after queueing, so a report that arrived during the last read is kept.
    if (!m_Reading) break;
  }
  consoleLine("DEVLINK: readThreadLoop has stopped. No IN transactions will be processed.");
}

int USBDevice::read_Device(uint8_t* buffer, int length) {
  // Gives the requested length, not the report's own size: an 8-byte report read into 64 bytes
  // returns 64. An empty queue returns 0 at once.
  return takeReport(buffer, length) ? length : 0;
}

bool USBDevice::takeReport(uint8_t* buffer, int length) {
  std::vector<uint8_t> report;
  {
    std::lock_guard lock(m_QueueMutex);
    if (m_ReportQueue.empty()) return false;
    report = std::move(m_ReportQueue.front());
    m_ReportQueue.pop_front();
  }
  // A report queued before a reopen may be of another size: copy what both hold.
  size_t n = std::min(report.size(), static_cast<size_t>(std::max(length, 0)));
  std::memcpy(buffer, report.data(), n);
  // With an 8-byte report and a length of 64, the other 56 bytes are zeroed. A longer report is
  // cut, and its rest is lost because it has already left the queue.
  if (n < static_cast<size_t>(std::max(length, 0))) std::memset(buffer + n, 0, length - n);
  return true;
}

void USBDevice::queueReport(std::vector<uint8_t> report) {
  std::lock_guard lock(m_QueueMutex);
  m_ReportQueue.push_back(std::move(report));
}

void USBDevice::clearQueue() {
  std::lock_guard lock(m_QueueMutex);
  m_ReportQueue.clear();
}

void USBDevice::cancel_read() {
  // Only lowers the flag: a read already in flight is not cancelled, and the reader ends once that
  // read returns.
  m_Reading = false;
  const uint16_t pid = m_PID;
  devlink::sleepFor(pid == 0x040A || pid == 0xDF11 ? std::chrono::seconds(5)
                                                   : std::chrono::seconds(2));
}

int USBDevice::get_Out_Endpoint() const {
  const uint16_t pid = m_PID;
  if (m_VID == 0x078C && (pid == 0x0700 || pid == 0x0701 || pid == 0x0702)) return 2;
  return 1;
}

bool USBDevice::write_Device(const uint8_t* bytes, int count, unsigned int timeoutMs) {
  // The limit is the input report length, while the bytes sent are always m_OutReportLength,
  // padded with zeros; the two can differ, as with 8 in and 9 out.
  if (count > m_ReportLength) return false;
  const int outLength = m_OutReportLength;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::max(outLength, 0)), 0);
  std::memcpy(buffer.data(), bytes, static_cast<size_t>(std::max(std::min(count, outLength), 0)));
  HandleUse use(*this);
  if (!use.handle()) {
    consoleLine("DEVLINK: write_Device failed.  m_usb_handle was NULL.");
    return false;
  }
  // This report tells the reader to stop after its current read. The flag drops before the
  // transfer, so it stays down even if the write fails.
  if (m_PID == 0x040A && buffer.size() >= 2 && buffer[0] == 0x06 && buffer[1] == 0x6B)
    m_Reading = false;
  int written = 0;
  int rc = cancellable_interrupt_transfer(m_Context.get(), use.handle(), nullptr,
                                          static_cast<unsigned char>(get_Out_Endpoint()),
                                          buffer.data(), outLength, &written, timeoutMs);
  // A short write counts as failure even when libusb reports no error.
  if (rc == 0 && written == outLength) {
    consoleLine("DEVLINK: write_Device Succeeded.  Bytes written (" + std::to_string(written) +
                ")");
    return true;
  }
  consoleLine("DEVLINK: write_Device failed.  Bytes written (" + std::to_string(written) + ")" +
              " Error Code (" + getLibUSBErrorString(rc) + ")");
  return false;
}

bool USBDevice::writeToControlTransfer(const uint8_t* bytes, int count) {
  const int length = m_ReportLength;
  if (count > length) return false;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::max(length, 0)), 0);
  std::memcpy(buffer.data(), bytes, static_cast<size_t>(std::max(count, 0)));
  HandleUse use(*this);
  if (!use.handle()) {
    consoleLine("DEVLINK: Control Transfer Failed. m_usb_handle was NULL.");
    return false;
  }
  // A HID Set_Report request for output report 0 on interface 0, limited to 5000 ms. The whole
  // padded buffer goes out, so 3 bytes with a report length of 16 are logged as 16 written.
  int rc = libusb_control_transfer(use.handle(), 0x21, 9, 0x0200, 0, buffer.data(),
                                   static_cast<uint16_t>(length), 5000);
  if (rc > 0) {
    consoleLine("DEVLINK: Control Transfer Succeeded.  Bytes written (" + std::to_string(rc) + ")");
    return true;
  }
  consoleLine("DEVLINK: Control Transfer Failed.");
  return false;
}
