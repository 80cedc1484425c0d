/*
 * Checks ShutdownDM against real loopback sockets, with a sleeper that records pauses instead of
 * waiting. Each test builds a DeviceManager, whose listeners take ports of their own, hands its
 * Target to ShutdownDM and then counts what reached the UDP and TCP listeners. The sleeper's hook
 * lets a test change the listeners between two attempts. Messages are read after ShutdownDM
 * returns, so the listeners must stay open until then unless their absence is what is tested.
 */
#include "dmshutdown/shutdown.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dmshutdown/arguments.h"
#include "testing/loopback.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LoopbackListener;

// Records each pause and may act during it (as a device manager that quits meanwhile would).
class RecordingSleeper : public Sleeper {
 public:
  void Sleep(std::chrono::milliseconds pause) override {
    pauses.push_back(pause);
    // The pause is recorded first, so the hook gets a count from 1: the first pause passes 1.
    if (during_pause) during_pause(pauses.size());
  }
  std::vector<std::chrono::milliseconds> pauses;
  std::function<void(size_t)> during_pause;
};

// A device manager on loopback: the probe port and its message port on TCP and UDP.
struct DeviceManager {
  LoopbackListener probe{LoopbackListener::Kind::Tcp};
  LoopbackListener tcp{LoopbackListener::Kind::Tcp};
  // Takes its port number from tcp, so tcp must stay declared above it: members are initialized in
  // declaration order.
  LoopbackListener udp{LoopbackListener::Kind::Udp, tcp.port()};

  // Sets just the two ports; the other fields, such as attempts, keep their defaults.
  ShutdownTarget Target() const {
    ShutdownTarget t;
    t.probePort = probe.port();
    t.dmPort = tcp.port();
    return t;
  }
  // The messages that arrived: waits (bounded) for the expected ones, then takes any extra that
  // is already there.
  static std::vector<std::string> Received(LoopbackListener& l, size_t expected) {
    // If 3 are expected and 2 arrive, the third receive fails and 2 come back, so the caller's
    // comparison fails. With 0 expected the waiting loop is skipped and only the zero-wait one
    // runs.
    std::vector<std::string> got;
    std::string one;
    while (got.size() < expected && l.receive(one)) got.push_back(one);
    while (l.receive(one, 0)) got.push_back(one);
    return got;
  }
};

const std::string kDatagram(kShutdownMessage);
// Built from kDatagram, which must stay defined above it in this file.
const std::string kLine = kDatagram + "\n";

TEST(ShutdownDM, MessageIsNinetyTwoBytesOfXml) {
  EXPECT_EQ(kShutdownMessage.size(), 92u);
  EXPECT_EQ(kShutdownMessage,
            "<shutdownDm class=\"quorvalentix.dm.deviceapi.xml.messages.ShutdownDmMessage\" "
            "serviceid=\"0\"/>");
}

TEST(ShutdownDM, ProbeThatKeepsAnsweringGetsThreeOfEachExactBytesAndTwoPauses) {
  DeviceManager dm;
  ASSERT_TRUE(dm.probe.ok() && dm.tcp.ok() && dm.udp.ok());
  RecordingSleeper sleeper;
  ShutdownDM(dm.Target(), sleeper);

  EXPECT_EQ(DeviceManager::Received(dm.udp, 3), std::vector<std::string>(3, kDatagram));
  EXPECT_EQ(DeviceManager::Received(dm.tcp, 3), std::vector<std::string>(3, kLine));
  // Three attempts make two pauses: one between each pair, none after the last.
  EXPECT_EQ(sleeper.pauses, (std::vector<std::chrono::milliseconds>{500ms, 500ms}));
  EXPECT_EQ(dm.probe.drain_count(), 3);
}

TEST(ShutdownDM, ProbeThatClosesAfterTheFirstAttemptGetsOneOfEach) {
  DeviceManager dm;
  ASSERT_TRUE(dm.probe.ok() && dm.tcp.ok() && dm.udp.ok());
  RecordingSleeper sleeper;
  // The listener goes away during the first pause, so the second probe fails and ends the run
  // before a second message or pause.
  sleeper.during_pause = [&](size_t) { dm.probe.close(); };
  ShutdownDM(dm.Target(), sleeper);

  EXPECT_EQ(DeviceManager::Received(dm.udp, 1), std::vector<std::string>{kDatagram});
  EXPECT_EQ(DeviceManager::Received(dm.tcp, 1), std::vector<std::string>{kLine});
  EXPECT_EQ(sleeper.pauses, std::vector<std::chrono::milliseconds>{500ms});
}

TEST(ShutdownDM, NoProbeListenerSendsNothingAndEndsAtOnce) {
  DeviceManager dm;
  ASSERT_TRUE(dm.tcp.ok() && dm.udp.ok());
  // Taken while the probe is still open, so the target names a real port that nobody answers once
  // it is closed.
  ShutdownTarget target = dm.Target();
  dm.probe.close();
  RecordingSleeper sleeper;
  ShutdownDM(target, sleeper);

  EXPECT_EQ(dm.udp.drain_count(), 0);
  EXPECT_EQ(dm.tcp.drain_count(), 0);
  EXPECT_TRUE(sleeper.pauses.empty());
}

TEST(ShutdownDM, OnlyAUdpListenerStillGetsItsDatagrams) {
  DeviceManager dm;
  ASSERT_TRUE(dm.probe.ok() && dm.tcp.ok() && dm.udp.ok());
  ShutdownTarget target = dm.Target();
  // Refused TCP connections must neither end the attempts nor hold back the datagrams: all three
  // still go out, with both pauses.
  dm.tcp.close();
  RecordingSleeper sleeper;
  ShutdownDM(target, sleeper);

  EXPECT_EQ(DeviceManager::Received(dm.udp, 3), std::vector<std::string>(3, kDatagram));
  EXPECT_EQ(sleeper.pauses.size(), 2u);
}

// A port argument is read as an int; one that lies 65536 away from a listener must not be cut
// down to 16 bits and reach it.
TEST(ShutdownDM, PortArgumentReachesItsPortAndNeverWrapsIntoAnother) {
  struct Row {
    int offset;
    bool arrives;
  };
  // With a listener on 40000, the rows give 40000, 105536 and -25536. Cut to 16 bits, the last two
  // would both become 40000 and reach it.
  for (Row row : {Row{0, true}, Row{65536, false}, Row{-65536, false}}) {
    DeviceManager dm;
    ASSERT_TRUE(dm.probe.ok() && dm.tcp.ok() && dm.udp.ok());
    // The message must arrive for offset 0, so the parser has to accept the leading space too.
    const std::string argument = " " + std::to_string(dm.tcp.port() + row.offset);
    const char* argv[] = {"dmshutdown", argument.c_str(), nullptr};
    ShutdownTarget target = dm.Target();
    target.dmPort = PortFromCommandLine(2, argv, 9999);
    // One attempt is enough to show where the messages go, and makes the expected count 0 or 1.
    target.attempts = 1;
    RecordingSleeper sleeper;
    ShutdownDM(target, sleeper);

    const size_t expected = row.arrives ? 1 : 0;
    EXPECT_EQ(DeviceManager::Received(dm.udp, expected).size(), expected) << argument;
    EXPECT_EQ(DeviceManager::Received(dm.tcp, expected).size(), expected) << argument;
  }
}

}  // namespace
