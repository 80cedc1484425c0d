#pragma once
// The library-wide libusb context that open devices share. It is counted: the first open creates
// it, and it goes when the last device holding it is closed, so it exists whenever a device is
// open whether or not change events were subscribed.
#include <libusb.h>

#include <memory>

namespace devlink {

using UsbContext = std::shared_ptr<libusb_context>;

// The shared context, created when none is alive; empty when libusb cannot be initialised.
UsbContext acquireLibraryContext();

// Whether a shared context exists: some device or subscription holds it, or one let go is still
// being exited (the notification thread may be the last to let go, after unsubscribe returned).
// Once this answers false, everything the context's last holder did before letting go is seen.
bool libraryContextAlive();

// A context of its own for one caller (discovery), destroyed with the last reference.
UsbContext makePrivateContext();

}  // namespace devlink
