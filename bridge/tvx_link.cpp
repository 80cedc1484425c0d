// The Votarium link: waiting for Votarium, connecting, polling and the incoming messages.
#include <array>

#include "bridge/shared_files.h"
#include "bridge/tvx_comm.h"

namespace bridge {
namespace {

// Exact compares the whole trimmed line with the name. Contains accepts the name anywhere in the
// line, which the snapshot requests need because a path follows their name.
enum class Match { Exact, Contains };
enum class Action {
  None,
  QuestionData,
  SnapshotVotes,
  Snapshot,
  Press,
  StopPresentation,
  Ok,
  ActivatePP,
  PromptInsert,
  StartQuestion,
};

// A null logLine is allowed only for a row that dispatchLine finishes before its common Log call,
// and a null button only for an action that presses nothing.
struct Incoming {
  const char* name;
  Match match;
  const char* logLine;
  Action action;
  const char* button;  // for Press, and the button pressed before the row's other steps
};

// Tried in this order; the first match acts.
// clang-format off
constexpr std::array<Incoming, 16> kIncoming = {{
    {"TVX_READY",              Match::Exact,    "Votarium sent TVX_READY",                          Action::None,             nullptr},
    {"TVX_GET_QUESTION_DATA",  Match::Exact,    "Asked by Votarium for question data",              Action::QuestionData,     "SendQuestionDataButton"},
    {"TVX_SNAPSHOT_VOTES",     Match::Contains, "Asked by Votarium for snapshot votes",             Action::SnapshotVotes,    "SnapShotVotes"},
    {"TVX_SNAPSHOT",           Match::Contains, nullptr,                                            Action::Snapshot,         nullptr},
    {"TVX_Start_Presentation", Match::Exact,    "Told by Votarium to start the presentation",       Action::Press,            "ResumeShow"},
    {"TVX_RESUME_SHOW",        Match::Contains, "Told by TVX to resume the presentation",           Action::Press,            "ResumeShow"},
    {"TVX_PAUSE",              Match::Contains, "Told by Votarium to pause the presentation",       Action::Press,            "Pause"},
    {"TVX_CONTINUE",           Match::Contains, "Told by Votarium to continue the presentation",    Action::Press,            "Continue"},
    {"TVX_QUESTION_DONE",      Match::Exact,    "Told by Votarium that the question is done",       Action::Press,            "QuestionDone"},
    {"TVX_CANCEL",             Match::Exact,    "Told by Votarium that we can't abort the question", Action::Press,           "CancelAbort"},
    {"TVX_ADVANCE",            Match::Exact,    "Told by Votarium to advance the slide",            Action::Press,            "AdvanceSlide"},
    {"TVX_STOP_PRESENTATION",  Match::Exact,    "Told by Votarium to stop the presentation",        Action::StopPresentation, "StopPresentation"},
    {"TVX_OK",                 Match::Exact,    "Votarium sent TVX_OK",                             Action::Ok,               nullptr},
    {"TVX_ACTIVATEPP",         Match::Exact,    "Asked by Votarium to activate PP",                 Action::ActivatePP,       nullptr},
    {"TVX_PROMPT_INSERT",      Match::Exact,    "Asked by Votarium to insert question",             Action::PromptInsert,     "InsertQuestion"},
    {"TVX_START_QUESTION",     Match::Exact,    "Told by Votarium that the question was started",   Action::StartQuestion,    "StartQuestion"},
}};
// clang-format on

bool isLineSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Narrows the range from both ends, so a line of nothing but spaces gives an empty string.
// "TVX_OK\r" becomes "TVX_OK"; without this an Exact row would miss a line that ends in a carriage
// return.
std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && isLineSpace(s[b])) ++b;
  while (e > b && isLineSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Works on its own copy, so takeSnapshotRequest can still return the argument with its slashes.
std::string slashesToColons(std::string s) {
  for (char& c : s) {
    if (c == '/') c = ':';
  }
  return s;
}

}  // namespace

// Assigning the new timer drops any earlier one, so no two polls run side by side. The callback
// holds a bare `this`; the timer must not outlive the object.
void TVXComm::startPoll() {
  IPCTimer_ = std::make_unique<gui::ClockTimer>(clock_, [this] { checkIPCStatus(); });
  IPCTimer_->set_period(kPollMs);
  IPCTimer_->set_mode(gui::ClockTimer::Mode::Repeat);
}

// An empty IPCTimer_ is also the sign by which checkIPCStatus knows that polling is off.
void TVXComm::stopPoll() {
  IPCTimer_.reset();
}

// The held tail goes with the socket; otherwise half a line from the old connection would be put
// in front of the first line of the next one.
void TVXComm::closeConnection() {
  dataSocket_.reset();
  heldTail_.clear();
}

// Only launches the process and records its pid; the waiting until it can be reached is done by
// establishIPCConnection.
void TVXComm::startVotarium() {
  auto started = services_.processes.launch(
      config_.bundleFolder + "/Votarium.app/Contents/MacOS/Votarium", {"/PPA"});
  if (started.ok()) {
    TVXPI = started.pid;
  } else {
    Log("Was unable to start Votarium");
  }
}

// Without a connection the text is dropped silently, so a wait limit that runs out after TVX_OK
// has closed the link does no harm here.
void TVXComm::sendLine(const std::string& text) {
  if (!dataSocket_ || text.empty()) return;
  // A failed write leaves the client not connected; the next poll takes the dead-link path.
  dataSocket_->write(text);
}

// Blocks the caller through two bounded loops, first for the process and then for the socket. The
// poll starts only when both succeed; on either failure the method returns with no timer running.
void TVXComm::establishIPCConnection() {
  Log("Attempting to establish connection to Votarium");
  closeConnection();

  for (int waits = 0; !getTVXPSN() && waits < kVotariumWaits; ++waits) {
    Log("Checking to see if Votarium is running yet");
    clock_.sleep(kEstablishWaitMs);
  }
  // Looks once more after the loop, so a process that appeared during the last sleep still counts.
  if (!getTVXPSN()) {
    Log("Timed out waiting for Votarium to launch");
    return;
  }
  Log("Votarium is running");

  dataSocket_ = std::make_unique<TcpClient>();
  for (int attempts = 0; !dataSocket_->connected() && attempts < kConnectAttempts; ++attempts) {
    Log("Attempting to open socket to Votarium");
    if (!dataSocket_->connect(config_.host, config_.port)) {
      Log("Error opening socket to Votarium");
      // A failed client is thrown away, so each further attempt connects with a fresh one and the
      // loop condition asks that one.
      dataSocket_ = std::make_unique<TcpClient>();
    }
    clock_.sleep(kEstablishWaitMs);
  }
  if (!dataSocket_->connected()) return;
  Log("Socket connection opened");
  // The poll reads from a timer callback, so the socket is made non-blocking before the first tick
  // can come.
  dataSocket_->set_nonblocking();
  startPoll();
}

// One poll tick. It ends in one of three ways: a dead link is handled, a held line is flushed
// because nothing more came, or new data goes to handleLines. The poll is stopped before any of
// these, and restarted by handleLines or by a successful reconnection.
void TVXComm::checkIPCStatus() {
  if (!IPCTimer_) return;

  if (dataSocket_ && !dataSocket_->connected()) {
    Log("We have a valid socket but no connection. This shouldn't have happened. TVX went dead "
        "after we started talking to it");
    stopPoll();
    // Relaunching is only for a process that is gone. While Votarium still runs, the link stays
    // down and polling stays off.
    if (getTVXPSN()) return;
    startVotarium();
    Log("Starting Votarium from checkIPCStatus");
    bringToFront(getPowerPointPSN());
    establishIPCConnection();
    return;
  }
  if (!dataSocket_) return;

  if (dataSocket_->read_available(socketBuffer_, kReadSize) == 0) {
    // Nothing came to complete the held end of a line (or the peer closed): it is a line as it is.
    if (!heldTail_.empty()) {
      stopPoll();
      handleLines({}, true);
    }
    return;
  }
  Log("Got data on socket");
  stopPoll();
  // The buffer is emptied before the lines are handled. A moved-from string has no guaranteed
  // content, hence the explicit clear.
  std::string data = std::move(socketBuffer_);
  socketBuffer_.clear();
  handleLines(std::move(data), false);
}

// Splits what arrived at newlines. A line is never handled in halves: the text after the last
// newline is held and completed by the next read, or handled alone when `flushTail` says nothing
// completed it. The poll restarts afterwards unless TVX_OK ended the connection.
void TVXComm::handleLines(std::string data, bool flushTail) {
  std::string text = std::move(heldTail_);
  heldTail_.clear();
  text += data;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      // With "TVX_PAUSE\nTVX_CON" the first line is handled and "TVX_CON" is held; a next read of
      // "TINUE\n" completes it to TVX_CONTINUE. A tail longer than kMaxHeldLine is handled as it
      // stands, which bounds what is kept between reads.
      if (!flushTail && text.size() - start <= kMaxHeldLine) {
        heldTail_ = text.substr(start);
        break;
      }
      // Treats the end of the text as a newline; start then becomes size + 1 and the loop ends.
      nl = text.size();
    }
    std::string line = text.substr(start, nl - start);
    start = nl + 1;
    if (line.empty()) continue;
    // After TVX_OK the rest of the text is dropped and the poll is not restarted, since the socket
    // is already gone.
    if (!dispatchLine(trim(line))) return;
  }
  startPoll();
}

// A snapshot request's path starts two characters after the message name (", " in Votarium's
// lines); the bundle's file gets it with every "/" turned into ":".
std::string TVXComm::takeSnapshotRequest(const std::string& line, const std::string& name,
                                         const char* file) {
  // For "TVX_SNAPSHOT, tmp/a.png" the name is found at 0 and is 12 long, so the path starts at 14:
  // the file gets "tmp:a.png" and the caller "tmp/a.png". A line that ends at the name gives an
  // empty argument. The name must occur in the line, which the match has already ensured.
  size_t from = line.find(name) + name.size() + 2;
  std::string argument = from < line.size() ? line.substr(from) : std::string();
  if (is_readable_file(bundlePath(file)) && !remove_file(bundlePath(file))) {
    Log(std::string("Was unable to delete ") + file + " file");
  }
  write_file_replacing(bundlePath(file), slashesToColons(argument));
  return argument;
}

// Returns false only when the connection was closed, which tells handleLines to stop. A line that
// matches no row is ignored and returns true.
bool TVXComm::dispatchLine(const std::string& line) {
  // TVX_SNAPSHOT_VOTES has to stand before TVX_SNAPSHOT in the table: both use Contains, and the
  // shorter name is also found in the longer one, so the reverse order would take each votes
  // request for a single snapshot.
  for (const auto& row : kIncoming) {
    bool hit =
        row.match == Match::Exact ? line == row.name : line.find(row.name) != std::string::npos;
    if (!hit) continue;

    // Handled ahead of the switch because its row has no logLine to pass to Log and its log text
    // depends on the state.
    if (row.action == Action::Snapshot) {
      // TVX_PROMPT_INSERT opens the insertion; TVX_START_QUESTION or an expired wait limit ends
      // it. Outside that span the request is refused and no file is touched.
      if (!waitInsertSnapshot) {
        Log("Asked by Votarium for a snapshot, but PowerPoint isn't expecting that request");
        return true;
      }
      Log("Asked by Votarium for a snapshot");
      filenameCopy = "/" + takeSnapshotRequest(line, row.name, "SnapShot");
      waitInsertSnapshot = true;
      // The button press is delayed by a timer, so the request file and filenameCopy are already
      // in place when it happens.
      startSnapshotOrder();
      startWaitLimit();
      return true;
    }

    Log(row.logLine);
    switch (row.action) {
      case Action::None:
      case Action::Snapshot:
        break;
      case Action::QuestionData:
        pressButton(row.button);
        // The wait flag, not the timer, tells abortWait which answer is still owed when the limit
        // runs out.
        waitQuestionData = true;
        startWaitLimit();
        break;
      case Action::SnapshotVotes:
        // The request file is written before the button is pressed, so the press never runs ahead
        // of the path.
        takeSnapshotRequest(line, row.name, "SnapShotVotes");
        pressButton(row.button);
        waitSnapshot = true;
        startWaitLimit();
        break;
      case Action::Press:
        pressButton(row.button);
        break;
      case Action::StopPresentation:
        pressButton(row.button);
        sendLine("TVX_PRESENTATION_STOPPED\n");
        break;
      case Action::Ok:
        closeConnection();
        return false;
      case Action::ActivatePP:
        bringToFront(getPowerPointPSN());
        break;
      case Action::PromptInsert:
        waitInsertSnapshot = true;
        pressButton(row.button);
        break;
      case Action::StartQuestion:
        pressButton(row.button);
        // Ends the insertion: a snapshot order still pending will press nothing, and a held
        // question will not be sent by a later timeout.
        waitInsertSnapshot = false;
        newQuestionHolding = false;
        break;
    }
    return true;
  }
  return true;
}

}  // namespace bridge
