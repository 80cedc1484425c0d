#include "devlink/usb_context.h"

#include <mutex>

namespace devlink {
namespace {

std::mutex contextMutex;
std::weak_ptr<libusb_context> libraryContext;

}  // namespace

UsbContext makePrivateContext() {
  libusb_context* ctx = nullptr;
  if (libusb_init(&ctx) != LIBUSB_SUCCESS || ctx == nullptr) return {};
  libusb_set_option(ctx, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_NONE);
  return UsbContext(ctx, [](libusb_context* c) { libusb_exit(c); });
}

bool libraryContextAlive() {
  std::lock_guard lock(contextMutex);
  return !libraryContext.expired();
}

UsbContext acquireLibraryContext() {
  std::lock_guard lock(contextMutex);
  UsbContext ctx = libraryContext.lock();
  if (!ctx) {
    ctx = makePrivateContext();
    libraryContext = ctx;
  }
  return ctx;
}

}  // namespace devlink
