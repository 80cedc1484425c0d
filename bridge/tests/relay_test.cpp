// Button scripts, process look-ups, the PowerPoint check, wait limits and the snapshot order.
#include <filesystem>

#include "agent_fixture.h"

namespace bridge_test {
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ButtonScript, IsTheFiveLineToolbarScriptWithTheButtonsName) {
  const std::string script = bridge::buttonScript("SendQuestionDataButton");
  EXPECT_EQ(
      script,
      "tell application \"Microsoft PowerPoint\" \n set cBar to command bar \"TVX ToolBar\" \n"
      " set button to command bar control \"SendQuestionDataButton\" of cBar \n"
      " execute button \n end tell");
  // The button name gives 22 of these 176 characters and the fixed text 154, so the count guards
  // the blanks around each line feed, which are easy to lose when the literal is edited.
  EXPECT_EQ(script.size(), 176u);
}

TEST_F(AgentTest, WithoutPowerPointTheAgentQuitsAtTheFirstCheckAndCleansUp) {
  launch();
  // The check repeats every 5000 ms counted from launch, so 4999 ms stops just short of the first
  // one and the next millisecond reaches it. With no PowerPoint in the process list, that single
  // check is enough to quit.
  clock.advance(4999);
  EXPECT_EQ(quits, 0);
  clock.advance(1);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(log().back(), "PowerPoint is no longer running, abort");
  agent->applicationWillTerminate();  // what the application runs as it quits
  EXPECT_FALSE(fs::exists(bundle() + "/HomeDir.txt"));
  EXPECT_FALSE(fs::exists(bundle() + "/TVXLanguageFile"));
}

TEST_F(AgentTest, PowerPointCheckLogsEveryProcessOfExactlyThatName) {
  processes.add("Microsoft PowerPoint 2008");
  processes.add("microsoft powerpoint");
  processes.add("Microsoft PowerPoint");
  launch();
  mark_log();
  // Ten seconds hold two checks, and each logs one line for the one exact match. The name with
  // "2008" behind it and the lower-case one add nothing.
  clock.advance(10'000);
  auto all = log();
  EXPECT_THAT(std::vector<std::string>(all.begin() + static_cast<long>(log_mark), all.end()),
              ElementsAre("PowerPoint is running", "PowerPoint is running"));
  processes.add("Microsoft PowerPoint");
  clock.advance(5000);
  auto after = log();
  // Two processes now bear the name and one more check has run. It logs a line for each of them,
  // hence 2 more over the whole log.
  EXPECT_EQ(std::count(all.begin(), all.end(), "PowerPoint is running") + 2,
            std::count(after.begin(), after.end(), "PowerPoint is running"));
  EXPECT_EQ(quits, 0);
}

TEST_F(AgentTest, LookupsMatchTheWholeNameExactlyAndLogEachFind) {
  launch();
  processes.add("Votarium 2");
  processes.add("Microsoft PowerPoint 2008");
  mark_log();
  // A look-up that finds nothing gives 0 and leaves no line, although both names added above begin
  // with the one sought.
  EXPECT_EQ(agent->getTVXPSN(), 0);
  EXPECT_EQ(agent->getPowerPointPSN(), 0);
  EXPECT_THAT(new_log(), IsEmpty());
  int v = processes.add("Votarium");
  EXPECT_EQ(agent->getTVXPSN(), v);
  // The second call logs again, so callers that look up twice also get two lines.
  EXPECT_EQ(agent->getTVXPSN(), v);
  EXPECT_THAT(new_log(), ElementsAre("Votarium is running", "Votarium is running"));
}

// A wait limit answers the first pending wait, and only that one.
TEST_F(AgentTest, WaitLimitAnswersTheFirstPendingWaitInItsOrder) {
  VotariumPeer peer;
  connect_to(peer);
  agent->waitInsertSnapshot = agent->waitSnapshot = agent->waitQuestionData = true;
  tmp.write("bundle/SnapShotVotes", "x");
  tmp.write("bundle/SnapShot", "y");
  agent->filenameCopy = "//Users/a/s.png";
  // Starting a limit does not replace those already running: all three stay in the count and fall
  // due together.
  for (int i = 0; i < 3; ++i) agent->startWaitLimit();
  EXPECT_EQ(agent->runningWaitLimits(), 3u);

  // Each limit picks its wait when it runs out, not when it is started. The first takes question
  // data, the second the snapshot and the third the insertion, whatever order the flags were set
  // in.
  clock.advance(30'000);
  EXPECT_THAT(
      new_log(),
      ElementsAre("Timed out waiting for question data - still sending TVX_QUESTION_DATA_DONE",
                  "Done writing question data",
                  "Timed out waiting for snapshots to finish writing - still sending "
                  "TVX_SNAPSHOT_DONE",
                  "Snapshots done",
                  "Timed out waiting for snapshot to finish writing - still sending "
                  "TVX_SNAPSHOT_INSERT_DONE",
                  "Sending TVX_SNAPSHOT_INSERT_DONE to Votarium",
                  "Sending TVX_NEW_QUESTION to Votarium"));
  // No question follows the third line, because newQuestionHolding was left false.
  EXPECT_EQ(
      peer.received(),
      "TVX_QUESTION_DATA_DONE\nTVX_SNAPSHOT_DONE\nTVX_SNAPSHOT_INSERT_DONE, //Users/a/s.png\n");
  EXPECT_FALSE(fs::exists(bundle() + "/SnapShotVotes"));
  EXPECT_FALSE(fs::exists(bundle() + "/SnapShot"));
  EXPECT_FALSE(agent->waitInsertSnapshot || agent->waitSnapshot || agent->waitQuestionData);
  EXPECT_EQ(agent->runningWaitLimits(), 0u);
  EXPECT_FALSE(agent->hasWaitLimit());
}

TEST_F(AgentTest, InsertionWaitLimitSendsTheQuestionHeldDuringItOnly) {
  VotariumPeer peer;
  connect_to(peer);
  agent->filenameCopy = "//s.png";
  agent->NQBuffer = "1,\"old question\"";  // sent earlier: must not go out again
  agent->waitInsertSnapshot = true;
  agent->startWaitLimit();
  clock.advance(30'000);
  EXPECT_EQ(peer.received(), "TVX_SNAPSHOT_INSERT_DONE, //s.png\n");

  agent->waitInsertSnapshot = agent->newQuestionHolding = true;
  agent->NQBuffer = "2,\"held question\"";
  agent->startWaitLimit();
  clock.advance(30'000);
  // The held question goes out after the insertion's answer and exactly as NQBuffer stores it,
  // with no line end added.
  EXPECT_EQ(peer.received(), "TVX_SNAPSHOT_INSERT_DONE, //s.png\n2,\"held question\"");
  EXPECT_FALSE(agent->newQuestionHolding);
}

// This happens in practice: PPCancelSnapshots, for one, clears waitSnapshot without stopping the
// limit, which then runs out with no flag set and must stay silent.
TEST_F(AgentTest, WaitLimitWithNothingPendingDoesNothing) {
  VotariumPeer peer;
  connect_to(peer);
  agent->startWaitLimit();
  clock.advance(30'000);
  EXPECT_THAT(new_log(), IsEmpty());
  EXPECT_EQ(peer.received(), "");
}

TEST_F(AgentTest, QuestionDataRequestUnansweredIsClosedAfterThirtySeconds) {
  VotariumPeer peer;
  connect_to(peer);
  peer.send("TVX_GET_QUESTION_DATA\n");
  // One poll period of 250 ms lets the agent read the request. The thirty seconds count from that
  // poll, not from the send, so 29,999 ms below is still one short.
  clock.advance(250);
  EXPECT_TRUE(agent->waitQuestionData);
  mark_log();
  clock.advance(29'999);
  EXPECT_EQ(peer.received(), "");
  clock.advance(1);
  EXPECT_EQ(peer.received(), "TVX_QUESTION_DATA_DONE\n");
  EXPECT_THAT(
      new_log(),
      ElementsAre("Timed out waiting for question data - still sending TVX_QUESTION_DATA_DONE",
                  "Done writing question data"));
}

TEST_F(AgentTest, WaitLimitsWithoutAConnectionStillClearTheirWait) {
  launch();
  agent->waitSnapshot = true;
  // There is no peer to send to, yet the flag must fall all the same, or the agent would go on
  // treating the snapshot as pending.
  agent->startWaitLimit();
  clock.advance(30'000);
  EXPECT_FALSE(agent->waitSnapshot);
  EXPECT_THAT(log(), ::testing::Contains("Snapshots done"));
}

}  // namespace bridge_test
