#pragma once
// The power and display events the notification thread passes to Java come from these sources:
// systemd-logind on the system bus and XRandR on the X server; tests install sources of their own.
// A source calls its handler on a thread of its own; the handler only queues the event.
#include <cstdint>
#include <functional>
#include <memory>

namespace devlink {

// Power messages, with the values the device manager's callbacks have always been given.
enum PowerMessage : uint32_t {
  kIOMessageCanSystemSleep = 0xE0000270,
  kIOMessageSystemWillSleep = 0xE0000280,
  kIOMessageSystemHasPoweredOn = 0xE0000300,
  kIOMessageSystemWillRestart = 0xE0000310,
  kIOMessageSystemWillPowerOff = 0xE0000250,
};

class PowerSource {
 public:
  using Handler = std::function<void(uint32_t messageType, long argument)>;
  virtual ~PowerSource() = default;
  // False when there is no power management to register with: no power event will come.
  virtual bool start(Handler handler) = 0;
  // The change announced with `argument` may go ahead.
  virtual void allowPowerChange(long argument) = 0;
  // Once it returns the handler is not called again; true when a registration was undone.
  virtual bool stop() = 0;
};

// Display reconfiguration flags (one bit each) as the display callback receives them.
enum DisplayFlag : uint32_t {
  kDisplayBeginConfiguration = 0x1,
  kDisplayMoved = 0x2,
  kDisplaySetMain = 0x4,
  kDisplaySetMode = 0x8,
  kDisplayAdd = 0x10,
  kDisplayRemove = 0x20,
  kDisplayEnabled = 0x100,
  kDisplayDisabled = 0x200,
  kDisplayMirror = 0x400,
  kDisplayUnMirror = 0x800,
  kDisplayDesktopShapeChanged = 0x1000,
};

class DisplaySource {
 public:
  using Handler = std::function<void(uint32_t display, uint32_t flags)>;
  virtual ~DisplaySource() = default;
  // False when the display cannot be watched (no events will come).
  virtual bool start(Handler handler) = 0;
  virtual void stop() = 0;
};

std::unique_ptr<PowerSource> makeLogindPowerSource();
std::unique_ptr<DisplaySource> makeXrandrDisplaySource();

using PowerSourceFactory = std::unique_ptr<PowerSource> (*)();
using DisplaySourceFactory = std::unique_ptr<DisplaySource> (*)();

// What the next subscribe uses (nullptr restores the real source).
void setEventSourceFactories(PowerSourceFactory power, DisplaySourceFactory display);

}  // namespace devlink
