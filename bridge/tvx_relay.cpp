// The PowerPoint relay: button scripts, process look-ups, the PowerPoint check, wait limits and the
// snapshot order.
#include "bridge/tvx_comm.h"

namespace bridge {

// The name is placed between quotes as it stands, so it must contain no quote or backslash.
std::string buttonScript(const std::string& button) {
  return "tell application \"Microsoft PowerPoint\" \n set cBar to command bar \"TVX ToolBar\" \n"
         " set button to command bar control \"" +
         button + "\" of cBar \n execute button \n end tell";
}

void TVXComm::pressButton(const std::string& button) {
  // Only the fixed button names ever reach a script; its result and errors are not used.
  services_.scripts.run(buttonScript(button));
}

// Gives the pid of the first process whose name is exactly equal, or 0. Callers rely on 0 for "not
// running": it ends no wait in establishIPCConnection, and bringToFront ignores it.
int TVXComm::findProcess(const std::string& name, const char* foundLine) {
  for (const auto& p : services_.processes.list()) {
    if (p.name == name) {
      Log(foundLine);
      return p.pid;
    }
  }
  return 0;
}

int TVXComm::getTVXPSN() {
  return findProcess("Votarium", "Votarium is running");
}

int TVXComm::getPowerPointPSN() {
  return findProcess("Microsoft PowerPoint", "Got PowerPoint PSN");
}

void TVXComm::bringToFront(int pid) {
  if (pid > 0) services_.front.bring_to_front(pid);
}

// Walks the whole list, logging each match, and asks to quit only when there was none. The quit
// callback may be unset.
void TVXComm::checkForPP() {
  bool found = false;
  for (const auto& p : services_.processes.list()) {
    if (p.name != "Microsoft PowerPoint") continue;
    Log("PowerPoint is running");
    found = true;
  }
  if (found) return;
  Log("PowerPoint is no longer running, abort");
  if (services_.requestQuit) services_.requestQuit();
}

// Each wait gets a timer of its own under a new serial, and an earlier one keeps running. After
// serials 4 and 5, abortTimer_ is 5; when 4 fires, abortWait leaves abortTimer_ alone.
void TVXComm::startWaitLimit() {
  uint64_t serial = nextTimerSerial_++;
  auto timer = std::make_unique<gui::ClockTimer>(clock_, [this, serial] { abortWait(serial); });
  timer->set_period(kWaitLimitMs);
  timer->set_mode(gui::ClockTimer::Mode::Once);
  waitLimits_[serial] = std::move(timer);
  abortTimer_ = serial;
}

void TVXComm::stopWaitLimit() {
  // Zero means that no limit is current, so a serial must never be zero.
  if (abortTimer_ == 0) return;
  waitLimits_.erase(abortTimer_);
  abortTimer_ = 0;
}

// Chooses by the wait flags, not by which timer fired, and settles one wait per call: question
// data first, then votes, then the insertion. With no flag set it sends nothing, so a limit left
// over from a finished wait is harmless.
void TVXComm::abortWait(uint64_t serial) {
  waitLimits_.erase(serial);  // the timer has fired; releasing it here is safe
  if (abortTimer_ == serial) abortTimer_ = 0;

  if (waitQuestionData) {
    Log("Timed out waiting for question data - still sending TVX_QUESTION_DATA_DONE");
    sendLine("TVX_QUESTION_DATA_DONE\n");
    Log("Done writing question data");
    waitQuestionData = false;
  } else if (waitSnapshot) {
    Log("Timed out waiting for snapshots to finish writing - still sending TVX_SNAPSHOT_DONE");
    sendLine("TVX_SNAPSHOT_DONE\n");
    Log("Snapshots done");
    removeBundleFile("SnapShotVotes", "Was unable to delete SnapShotVotes file");
    waitSnapshot = false;
  } else if (waitInsertSnapshot) {
    Log("Timed out waiting for snapshot to finish writing - still sending "
        "TVX_SNAPSHOT_INSERT_DONE");
    Log("Sending TVX_SNAPSHOT_INSERT_DONE to Votarium");
    // With filenameCopy "/tmp/a.png" the line sent is "TVX_SNAPSHOT_INSERT_DONE, /tmp/a.png". It
    // goes out before a held question.
    sendLine("TVX_SNAPSHOT_INSERT_DONE, " + filenameCopy + "\n");
    Log("Sending TVX_NEW_QUESTION to Votarium");
    // Only a question held during this insertion goes out, never one sent before.
    if (newQuestionHolding) sendLine(NQBuffer);
    removeBundleFile("SnapShot", "Was unable to delete SnapShot file");
    newQuestionHolding = false;
    waitInsertSnapshot = false;
  }
}

// Orders are kept in a map separate from the wait limits, so stopWaitLimit does not cancel one.
void TVXComm::startSnapshotOrder() {
  uint64_t serial = nextTimerSerial_++;
  auto timer = std::make_unique<gui::ClockTimer>(clock_, [this, serial] {
    snapshotOrders_.erase(serial);
    orderSnapshot();
  });
  timer->set_period(kSnapshotOrderMs);
  timer->set_mode(gui::ClockTimer::Mode::Once);
  snapshotOrders_[serial] = std::move(timer);
}

// The insertion may have ended during the delay; the flag is checked again so that no stale press
// reaches PowerPoint.
void TVXComm::orderSnapshot() {
  if (waitInsertSnapshot) pressButton("SnapShot");
}

}  // namespace bridge
