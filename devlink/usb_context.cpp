#include "devlink/usb_context.h"

#include <atomic>
#include <mutex>

namespace devlink {
namespace {

std::mutex contextMutex;
std::weak_ptr<libusb_context> libraryContext;
// Library contexts made and not yet through libusb_exit: the weak pointer expires before its
// deleter runs, so it cannot say that an old context's exit has ended.
std::atomic<int> contextsNotExited{0};

libusb_context* newContext() {
  libusb_context* ctx = nullptr;
  if (libusb_init(&ctx) != LIBUSB_SUCCESS || ctx == nullptr) return nullptr;
  libusb_set_option(ctx, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_NONE);
  return ctx;
}

}  // namespace

UsbContext makePrivateContext() {
  libusb_context* ctx = newContext();
  if (ctx == nullptr) return {};
  return UsbContext(ctx, [](libusb_context* c) { libusb_exit(c); });
}

bool libraryContextAlive() {
  return contextsNotExited > 0;
}

UsbContext acquireLibraryContext() {
  std::lock_guard lock(contextMutex);
  UsbContext ctx = libraryContext.lock();
  if (ctx) return ctx;
  libusb_context* fresh = newContext();
  if (fresh == nullptr) return {};
  ++contextsNotExited;
  ctx = UsbContext(fresh, [](libusb_context* c) {
    libusb_exit(c);
    --contextsNotExited;
  });
  libraryContext = ctx;
  return ctx;
}

}  // namespace devlink
