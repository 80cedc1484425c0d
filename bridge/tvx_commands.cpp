// The presentation add-in's script commands.
#include "bridge/agent_log.h"
#include "bridge/tvx_comm.h"

namespace bridge {
namespace {

// A missing argument reads as empty text.
std::string argument(const CommandArguments& arguments, const char* key) {
  auto it = arguments.find(key);
  return it == arguments.end() ? std::string() : it->second;
}

}  // namespace

// Votarium's lines are separated by commas, so 1,"a,b",2 becomes 1,"a b",2 and keeps its length
// and its outer commas. After a quote without a partner, each later comma turns into a blank.
std::string protectCommas(const std::string& text) {
  std::string out = text;
  bool inside = false;
  for (char& c : out) {
    if (c == '"') {
      inside = !inside;
    } else if (c == ',' && inside) {
      c = ' ';
    }
  }
  return out;
}

void TVXComm::IPCChannelMessage(const std::string& name, const CommandArguments& arguments) {
  // Polling rests while a command is handled and resumes at the end of the function. A branch that
  // returned early would leave the agent deaf to Votarium.
  stopPoll();

  if (name == "TVXPresentationEnded") {
    Log("Notified by PP that presentation ended");
    // Wait limits already running are not stopped here. With the flags down they find nothing
    // pending when they run out.
    waitInsertSnapshot = waitSnapshot = newQuestionHolding = waitQuestionData = false;
    sendLine("TVX_CLOSE_SESSION\n");
  } else if (name == "NewTVXPresentation") {
    Log("Notified by PP that presentation started");
    if (!getTVXPSN()) {
      Log("Starting Votarium from IPCChannelMessage");
      startVotarium();
      establishIPCConnection();
    } else if (!connected()) {
      // Also when a connection object is left from a link that died: connect again rather than
      // leave the agent without a link until it restarts.
      Log("Activating Votarium");
      bringToFront(getTVXPSN());
      establishIPCConnection();
    }
    // Asked anew because the branches above may have failed to connect. A link that was already up
    // skips both of them and comes straight here.
    if (connected()) {
      sendLine("TVX_HELLO,0\n");
      Log("Saying HELLO to Votarium");
    } else {
      Log("Tried to start new presentation with Votarium but failed to establish communications");
    }
  } else if (name == "NewTVXSlide") {
    Log("Notified by PP that new Votarium slide displayed");
    // waitInsertSnapshot is left out on purpose of this reset: the next step depends on it to know
    // whether an insertion is still under way.
    waitSnapshot = newQuestionHolding = waitQuestionData = false;
    std::string question = protectCommas(argument(arguments, "Question"));
    if (!waitInsertSnapshot) {
      sendLine(question);
    } else {
      newQuestionHolding = true;
      // There is room for one question, so a further slide shown during the same insertion
      // replaces the one held before.
      NQBuffer = question;
      Log("Holding posting new question to Votarium till we finish snapshot");
    }
  } else if (name == "InsertQuestion") {
    std::string question = argument(arguments, "Question");
    waitInsertSnapshot = true;
    sendLine(protectCommas(question));
    Log("Sent insert question data");
  } else if (name == "AbortQuestion") {
    Log("Notified by PP that slide changed during voting");
    sendLine("TVX_ABORT_QUESTION\n");
  } else if (name == "NoQuestion") {
    waitInsertSnapshot = waitSnapshot = newQuestionHolding = waitQuestionData = false;
    Log("Notified by PP that we switched to a slide without a Votarium question on it");
    sendLine("TVX_NO_QUESTION\n");
  } else if (name == "PPCancelSnapshots") {
    Log("Notified by PP that it's not in a state that can accept snapshot requests");
    waitSnapshot = false;
  } else if (name == "SnapShotDone") {
    Log("Notified by PP that it finished writing snapshot");
    // Stopped before the answer goes out, so the limit cannot run out later and answer the same
    // wait again.
    stopWaitLimit();
    sendLine("TVX_SNAPSHOT_DONE\n");
    waitSnapshot = false;
    removeBundleFile("SnapShotVotes", "Was unable to delete SnapShotVotes file");
  } else if (name == "SnapShotInsertDone") {
    Log("Notified by PP that it finished writing snapshot");
    stopWaitLimit();
    sendLine("TVX_SNAPSHOT_INSERT_DONE, " + filenameCopy + "\n");
    Log("Sending TVX_NEW_QUESTION to TVX");
    // Only a question held during this insertion goes out, never one sent before.
    if (newQuestionHolding) sendLine(NQBuffer);
    // Cleared only after the held question was sent, because the flag decides that. NQBuffer keeps
    // its old text, so the flag alone tells whether it is due.
    waitInsertSnapshot = newQuestionHolding = false;
    removeBundleFile("SnapShot", "Was unable to delete SnapShot file");
  } else if (name == "QuestionList") {
    Log("Received question data from PP");
    stopWaitLimit();
    sendLine(protectCommas(argument(arguments, "Questions")));
    waitQuestionData = false;
    // Must follow the list, as it tells Votarium that the question data is complete.
    sendLine("TVX_QUESTION_DATA_DONE\n");
    Log("Done writing question data");
  } else {
    Log("Got unknown command from PP:");
    // The name comes from outside the agent, so control characters in it are escaped before it
    // reaches the log.
    Log(sanitize_for_log(name));
  }

  startPoll();
}

}  // namespace bridge
