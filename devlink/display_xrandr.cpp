// Display reconfiguration from XRandR: screen-change events on an XCB connection of our own, when
// DISPLAY names an X server. XCB reports errors per request, so a server error never ends the JVM.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "devlink/event_sources.h"

namespace devlink {
namespace {

class XrandrDisplaySource : public DisplaySource {
 public:
  ~XrandrDisplaySource() override { stop(); }

  bool start(Handler handler) override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return false;
    int screenNumber = 0;
    conn_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn_)) return release();
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(conn_, &xcb_randr_id);
    if (randr == nullptr || !randr->present) return release();
    firstEvent_ = randr->first_event;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) return release();
    screen_ = static_cast<uint32_t>(screenNumber);
    // Selecting needs RandR's version agreed first.
    free(xcb_randr_query_version_reply(conn_, xcb_randr_query_version(conn_, 1, 2), nullptr));
    xcb_randr_select_input(conn_, it.data->root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
    xcb_flush(conn_);
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) return release();
    handler_ = std::move(handler);
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      return release();
    }
    return true;
  }

  void stop() override {
    if (thread_.joinable()) {
      uint64_t one = 1;
      (void)!write(stopFd_, &one, sizeof one);
      thread_.join();
    }
    release();
  }

 private:
  void run() {
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
        // A screen change is a finished reconfiguration of the screen: its mode and its shape.
        if ((event->response_type & 0x7F) == firstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY)
          handler_(screen_, kDisplaySetMode | kDisplayDesktopShapeChanged);
        free(event);
      }
      if (xcb_connection_has_error(conn_)) return;  // the server went away: no more events
      pollfd fds[2] = {{xcb_get_file_descriptor(conn_), POLLIN, 0}, {stopFd_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
    }
  }

  bool release() {
    if (conn_) xcb_disconnect(conn_);
    conn_ = nullptr;
    if (stopFd_ >= 0) close(stopFd_);
    stopFd_ = -1;
    return false;
  }

  xcb_connection_t* conn_ = nullptr;
  uint8_t firstEvent_ = 0;
  uint32_t screen_ = 0;
  int stopFd_ = -1;
  std::thread thread_;
  Handler handler_;
};

}  // namespace

std::unique_ptr<DisplaySource> makeXrandrDisplaySource() {
  return std::make_unique<XrandrDisplaySource>();
}

}  // namespace devlink
