/*
 * Repeats a probe, a UDP send and a TCP send until the probe fails or the attempts run out. Each
 * step opens its own Socket, and a failed UDP step does not stop the TCP one. The overload without
 * parameters copies DM_SOCKET into the target when called.
 */
#include "dmshutdown/shutdown.h"

#include <thread>

#include "dmshutdown/socket.h"

int DM_SOCKET = 9999;

void ThreadSleeper::Sleep(std::chrono::milliseconds pause) {
  std::this_thread::sleep_for(pause);
}

void ShutdownDM(const ShutdownTarget& target, Sleeper& sleeper) {
  const std::string datagram(kShutdownMessage);
  const std::string line = datagram + "\n";
  for (int attempt = 1; attempt <= target.attempts; ++attempt) {
    Socket probe;
    if (!probe.Create() || !probe.Connect(target.host, target.probePort)) return;
    probe.Close();

    // Send results are not looked at: the device manager answers nothing.
    Socket udp;
    if (udp.CreateUDP() && udp.ConnectUDP(target.host, target.dmPort)) udp.Send(datagram);
    udp.Close();

    Socket tcp;
    if (tcp.Create() && tcp.Connect(target.host, target.dmPort)) tcp.Send(line);
    tcp.Close();

    // No pause follows the last attempt: 3 attempts wait at most twice.
    if (attempt < target.attempts) sleeper.Sleep(target.pause);
  }
}

void ShutdownDM() {
  ShutdownTarget target;
  target.dmPort = DM_SOCKET;
  ThreadSleeper sleeper;
  ShutdownDM(target, sleeper);
}
