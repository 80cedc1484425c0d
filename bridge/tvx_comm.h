#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bridge/tcp_client.h"
#include "gui/clock_timer.h"
#include "gui/event_loop.h"
#include "platform/front_process.h"
#include "platform/processes.h"
#include "platform/script_runner.h"

namespace bridge {

// Where the agent's files lie and where Votarium listens.
struct TVXCommConfig {
  std::string bundleFolder;
  std::string homeFolder;
  std::string language;  // the language identifier, as language_identifier() gives it
  std::string host = "localhost";
  uint16_t port = 14555;
};

// What the agent uses of the system.
struct TVXCommServices {
  gui::EventLoop& loop;
  platform::Processes& processes;
  platform::FrontProcess& front;
  platform::ScriptRunner& scripts;
  std::function<void()> requestQuit;  // the application quits, then calls applicationWillTerminate
};

// A script command's arguments, texts by key.
using CommandArguments = std::map<std::string, std::string>;

// The agent's one controller: between the presentation add-in (script commands), Votarium (a TCP
// line protocol) and PowerPoint (button scripts). Everything runs on one loop, one thing at a time.
class TVXComm {
 public:
  TVXComm(TVXCommServices services, TVXCommConfig config);
  ~TVXComm();
  TVXComm(const TVXComm&) = delete;
  TVXComm& operator=(const TVXComm&) = delete;

  // Launch and quit.
  void awakeFromNib();
  void applicationDidFinishLaunching();
  void applicationWillTerminate();
  void TVXExited(int pid);

  // The log.
  void Log(const std::string& text);
  void ClearLogs();
  void StartLog();
  void StopLog();

  // The Votarium link.
  void establishIPCConnection();
  void checkIPCStatus();
  void startVotarium();
  void sendLine(const std::string& text);

  // The add-in's script commands.
  void IPCChannelMessage(const std::string& name, const CommandArguments& arguments);

  // PowerPoint relay and watchdogs.
  void pressButton(const std::string& button);
  int getTVXPSN();         // pid of "Votarium", 0 when none runs
  int getPowerPointPSN();  // pid of "Microsoft PowerPoint", 0 when none runs
  void checkForPP();
  void startWaitLimit();
  void stopWaitLimit();
  void startSnapshotOrder();
  void orderSnapshot();

  // State (the fields the other parts of the agent read and write).
  int32_t TVXPI = 0;
  bool waitInsertSnapshot = false;
  bool newQuestionHolding = false;
  bool waitSnapshot = false;
  bool waitQuestionData = false;
  std::string NQBuffer;
  std::string filenameCopy;

  // For tests and the program: what runs now.
  bool polling() const { return IPCTimer_ != nullptr; }
  bool hasConnection() const { return dataSocket_ != nullptr; }
  bool connected() const { return dataSocket_ && dataSocket_->connected(); }
  bool hasWaitLimit() const { return abortTimer_ != 0; }
  size_t runningWaitLimits() const { return waitLimits_.size(); }
  size_t runningSnapshotOrders() const { return snapshotOrders_.size(); }
  bool logging() const { return logFile_ >= 0; }
  std::string bundlePath(const std::string& name) const {
    return config_.bundleFolder + "/" + name;
  }
  std::string logsFolder() const { return config_.homeFolder + "/Library/Logs"; }

  static constexpr gui::Millis kPollMs = 250;
  static constexpr gui::Millis kPowerPointCheckMs = 5000;
  static constexpr gui::Millis kWaitLimitMs = 30'000;
  static constexpr gui::Millis kSnapshotOrderMs = 1000;
  static constexpr gui::Millis kEstablishWaitMs = 1000;
  static constexpr int kVotariumWaits = 30;
  static constexpr int kConnectAttempts = 120;
  static constexpr size_t kReadSize = 255;
  // An unended line longer than this is handled as it stands rather than held further.
  static constexpr size_t kMaxHeldLine = 64 * 1024;

 private:
  int findProcess(const std::string& name, const char* foundLine);
  void bringToFront(int pid);
  void startPoll();
  void stopPoll();
  void closeConnection();
  void handleLines(std::string data, bool flushTail);
  bool dispatchLine(const std::string& line);  // false: stop handling this read (TVX_OK)
  std::string takeSnapshotRequest(const std::string& line, const std::string& name,
                                  const char* file);
  void removeBundleFile(const char* file, const char* failLine);
  void abortWait(uint64_t serial);

  TVXCommServices services_;
  TVXCommConfig config_;
  gui::Clock& clock_;

  int logFile_ = -1;
  std::unique_ptr<TcpClient> dataSocket_;
  std::string socketBuffer_;
  std::string heldTail_;  // the unended end of the last read, completed by the next one
  std::unique_ptr<gui::ClockTimer> IPCTimer_;
  std::unique_ptr<gui::ClockTimer> PPCheckTimer_;
  std::map<uint64_t, std::unique_ptr<gui::ClockTimer>> waitLimits_;
  uint64_t abortTimer_ = 0;  // the latest wait limit, 0 for none
  std::map<uint64_t, std::unique_ptr<gui::ClockTimer>> snapshotOrders_;
  uint64_t nextTimerSerial_ = 1;
};

// The add-in's texts before they are sent or held: a comma inside double quotes becomes a blank.
std::string protectCommas(const std::string& text);

// The script that runs one control of the add-in's toolbar in PowerPoint.
std::string buttonScript(const std::string& button);

}  // namespace bridge
