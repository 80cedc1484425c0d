#pragma once
#include <chrono>
#include <string>
#include <string_view>

// The device manager's message port; the command line may change it.
extern int DM_SOCKET;

// Answers on TCP while the device manager runs.
inline constexpr int kProbePort = 30101;

// Shared with the device manager's Java side: sent alone by UDP, with a line feed by TCP.
inline constexpr std::string_view kShutdownMessage =
    R"(<shutdownDm class="quorvalentix.dm.deviceapi.xml.messages.ShutdownDmMessage" serviceid="0"/>)";

// Waits between attempts; tests record the pauses instead of taking them.
class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void Sleep(std::chrono::milliseconds pause) = 0;
};

class ThreadSleeper : public Sleeper {
 public:
  void Sleep(std::chrono::milliseconds pause) override;
};

// Where and how often the tool knocks. The defaults are the tool's own.
struct ShutdownTarget {
  std::string host = "127.0.0.1";  // the device manager runs on this computer
  int probePort = kProbePort;
  int dmPort = 9999;
  int attempts = 3;
  std::chrono::milliseconds pause{500};
};

// While the probe port answers, sends the message by UDP and by TCP to the device manager's port,
// at most target.attempts times with target.pause between attempts. Reports nothing.
void ShutdownDM(const ShutdownTarget& target, Sleeper& sleeper);

// The tool's run: the default target on DM_SOCKET, real pauses.
void ShutdownDM();
