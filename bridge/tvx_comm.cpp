// Start-up, shut-down, the shared files and the log.
#include "bridge/tvx_comm.h"

#include <unistd.h>

#include <ctime>

#include "bridge/agent_log.h"
#include "bridge/language.h"
#include "bridge/shared_files.h"

namespace bridge {

// The clock is taken from services_, not from the parameter, which has been moved from by then.
// This relies on services_ being declared before clock_, since members are initialised in the
// order of declaration.
TVXComm::TVXComm(TVXCommServices services, TVXCommConfig config)
    : services_(std::move(services)), config_(std::move(config)), clock_(services_.loop.clock()) {}

TVXComm::~TVXComm() {
  StopLog();
}

void TVXComm::awakeFromNib() {
  services_.processes.set_exit_listener([this](int pid) { TVXExited(pid); });
}

void TVXComm::applicationDidFinishLaunching() {
  const std::string& language = config_.language;

  // The whole path, not one level: a home without Library would otherwise never get a log.
  if (::chdir(config_.homeFolder.c_str()) != 0) {
    // Logging then does nothing; everything else goes on.
  }
  // This has to come before the logs are opened, as opening a file does not create the folders
  // above it.
  make_folders(logsFolder());

  ClearLogs();
  StartLog();

  struct LeftOver {
    const char* file;
    const char* removing;
    const char* failed;
  };
  // clang-format off
  static constexpr LeftOver kLeftOvers[] = {
      {"HomeDir.txt",   "Removing HomeDir file that never should have been there",       "Was unable to delete HomeDir file"},
      {"SnapShot",      "Removing SnapShot file that never should have been there",      "Was unable to delete SnapShot file"},
      {"SnapShotDone",  "Removing SnapShotDone file that never should have been there",  "Was unable to delete SnapShotDone file"},
      {"SnapShotVotes", "Removing SnapShotVotes file that never should have been there", "Was unable to delete SnapShotVotes file"},
  };
  // clang-format on
  for (const auto& f : kLeftOvers) {
    // An absent file is the normal case and gets no log line.
    if (!is_readable_file(bundlePath(f.file))) continue;
    Log(f.removing);
    if (!remove_file(bundlePath(f.file))) Log(f.failed);
  }

  // This must follow the loop above, which would otherwise delete the new file as a left-over.
  write_file_replacing(bundlePath("HomeDir.txt"), config_.homeFolder);

  if (is_readable_file(bundlePath("TVXLanguageFile"))) {
    Log("Removing TVXLanguageFile file");
    if (!remove_file(bundlePath("TVXLanguageFile")))
      Log("Was unable to delete TVXLanguageFile file");
  }

  Log("Locale string is: " + sanitize_for_log(language) + "\n");

  auto strings = strings_file_for(language);
  // The file is written even when no row matches, with the default name in it.
  write_file_replacing(bundlePath("TVXLanguageFile"), strings.value_or(kDefaultStringsFile));
  if (!strings) Log("Defaulting language to English");

  PPCheckTimer_ = std::make_unique<gui::ClockTimer>(clock_, [this] { checkForPP(); });
  PPCheckTimer_->set_period(kPowerPointCheckMs);
  PPCheckTimer_->set_mode(gui::ClockTimer::Mode::Repeat);
}

// The poll timer goes first, so no poll can meet the socket being taken down. The log closes last,
// so that failed removals can still be reported.
void TVXComm::applicationWillTerminate() {
  IPCTimer_.reset();
  dataSocket_.reset();
  socketBuffer_.clear();
  heldTail_.clear();
  if (!remove_file(bundlePath("HomeDir.txt"))) Log("Was unable to delete HomeDir file");
  if (!remove_file(bundlePath("TVXLanguageFile"))) Log("Was unable to delete TVXLanguageFile file");
  StopLog();
}

void TVXComm::TVXExited(int pid) {
  // Exits of processes other than the one recorded in TVXPI leave the link alone.
  if (pid != TVXPI) return;
  IPCTimer_.reset();
  closeConnection();
  Log("Notified that Votarium exited");
}

// Without an open log this does nothing, so callers need not check. The text goes in as given:
// outside text has to pass through sanitize_for_log first, or a line feed in it would begin a line
// of its own.
void TVXComm::Log(const std::string& text) {
  if (logFile_ < 0) return;
  write_all(logFile_, format_log_line(std::time(nullptr), text));
}

void TVXComm::ClearLogs() {
  for (const char* name : {"TVXComm.log", "TVXAddIn.log"}) {
    int fd = open_emptied_no_follow(logsFolder() + "/" + name);
    // Opening has already emptied the file, so the descriptor is not needed further.
    if (fd >= 0) ::close(fd);
  }
}

void TVXComm::StartLog() {
  // A log still open is closed first, so a second start does not leak its descriptor. If opening
  // then fails, logFile_ is negative and Log stays quiet.
  StopLog();
  int fd = open_emptied_no_follow(logsFolder() + "/TVXComm.log");
  logFile_ = fd;
}

void TVXComm::StopLog() {
  if (logFile_ >= 0) ::close(logFile_);
  // Resetting to -1 lets this run twice, as it does when the destructor follows
  // applicationWillTerminate. Otherwise the second close could hit a descriptor since given to
  // something else.
  logFile_ = -1;
}

void TVXComm::removeBundleFile(const char* file, const char* failLine) {
  if (!remove_file(bundlePath(file))) Log(failLine);
}

}  // namespace bridge
