// The add-in's script commands as the controller handles them.
#include <filesystem>

#include "agent_fixture.h"
#include "bridge/ipc_channel.h"

namespace bridge_test {
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs commands straight through the channel, without socket or sender, against the agent of the
// base fixture.
class CommandTest : public AgentTest {
 protected:
  // The command has run to its end when this returns, so a test can check log, flags and sent
  // bytes at once. Every command tried through it must give back an empty result.
  void command(const std::string& name, const bridge::CommandArguments& args = {}) {
    auto result = bridge::IPCChannel(*agent, name, args).performDefaultImplementation();
    EXPECT_THAT(result, IsEmpty());
  }
};

// A quote switches protection on or off, and a comma met while it is on becomes one blank. In
// 1,"a,b",2 the two separators stay and only the comma between a and b changes, so the length
// stays the same.
TEST(CommaProtection, CommasInsideQuotesBecomeBlanks) {
  struct Row {
    const char* in;
    const char* out;
  };
  // clang-format off
  const Row rows[] = {
      {"1,\"a,b\",2",          "1,\"a b\",2"},
      {"1,2,\"a,b,c",          "1,2,\"a b c"},   // a lone quote protects every later comma
      {"\"x\",\"y,z\",w,\"\"", "\"x\",\"y z\",w,\"\""},
      {"no quotes, at, all",   "no quotes, at, all"},
      {"",                     ""},
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(bridge::protectCommas(r.in), r.out) << r.in;
}

// Each command with the link open and without one: the same log lines and state, sends only on a
// link.
TEST_F(CommandTest, EveryCommandLogsSendsAndSetsItsWaits) {
  // The agent's waitInsertSnapshot, waitSnapshot, newQuestionHolding and waitQuestionData, in this
  // order. The defaulted comparison lets a row check all four at once.
  struct Flags {
    bool insert, snapshot, holding, data;
    bool operator==(const Flags&) const = default;
  };
  // One command with the state it starts from and everything it should leave behind. `sent` is
  // compared only on a link, while the log, the flags and the removed files must be the same
  // without one.
  struct Row {
    const char* name;
    bridge::CommandArguments args;
    Flags before;
    std::vector<std::string> logged;
    const char* sent;
    Flags after;
    std::vector<const char*> removed;
  };
  // Starting with every flag set shows which ones a command clears and which it leaves:
  // PPCancelSnapshots, for example, goes from all to {true, false, true, true}, so it touches only
  // waitSnapshot. Starting from none shows what a command sets.
  const Flags all{true, true, true, true}, none{false, false, false, false};
  // clang-format off
  const std::vector<Row> rows = {
      {"TVXPresentationEnded", {}, all, {"Notified by PP that presentation ended"}, "TVX_CLOSE_SESSION\n", none, {}},
      {"NewTVXSlide", {{"Question", "1,\"a,b\",2"}}, {false, true, true, true},
       {"Notified by PP that new Votarium slide displayed"}, "1,\"a b\",2", none, {}},
      {"NewTVXSlide", {}, none, {"Notified by PP that new Votarium slide displayed"}, "", none, {}},
      {"InsertQuestion", {{"Question", "Q,\"x,y\""}}, none, {"Sent insert question data"}, "Q,\"x y\"",
       {true, false, false, false}, {}},
      {"AbortQuestion", {}, all, {"Notified by PP that slide changed during voting"}, "TVX_ABORT_QUESTION\n", all, {}},
      {"NoQuestion", {}, all, {"Notified by PP that we switched to a slide without a Votarium question on it"},
       "TVX_NO_QUESTION\n", none, {}},
      {"PPCancelSnapshots", {}, all, {"Notified by PP that it's not in a state that can accept snapshot requests"},
       "", {true, false, true, true}, {}},
      {"SnapShotDone", {}, all, {"Notified by PP that it finished writing snapshot"}, "TVX_SNAPSHOT_DONE\n",
       {true, false, true, true}, {"SnapShotVotes"}},
      {"SnapShotInsertDone", {}, {true, false, false, false},
       {"Notified by PP that it finished writing snapshot", "Sending TVX_NEW_QUESTION to TVX"},
       "TVX_SNAPSHOT_INSERT_DONE, //Users/a/s.png\n", none, {"SnapShot"}},
      {"QuestionList", {{"Questions", "\"a,b\",c\n"}}, {false, false, false, true},
       {"Received question data from PP", "Done writing question data"}, "\"a b\",c\nTVX_QUESTION_DATA_DONE\n",
       none, {}},
      {"Hello", {}, all, {"Got unknown command from PP:", "Hello"}, "", all, {}},
      {"newtvxslide", {}, none, {"Got unknown command from PP:", "newtvxslide"}, "", none, {}},
  };
  // clang-format on
  for (bool linked : {true, false}) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (linked ? " on a link" : " without a link"));
      VotariumPeer peer;
      if (linked) {
        connect_to(peer);
      } else {
        launch();
        mark_log();
      }
      // The state is set by hand, so no row depends on an earlier command or on a request from the
      // peer.
      agent->waitInsertSnapshot = r.before.insert;
      agent->waitSnapshot = r.before.snapshot;
      agent->newQuestionHolding = r.before.holding;
      agent->waitQuestionData = r.before.data;
      // SnapShotInsertDone repeats this name in the line it sends.
      agent->filenameCopy = "//Users/a/s.png";
      // Both files exist for every row, so a command that deletes the wrong one, or deletes one
      // when it should not, is caught below.
      tmp.write("bundle/SnapShot", ":Users:a:s.png");
      tmp.write("bundle/SnapShotVotes", ":Users:a:v.png");

      command(r.name, r.args);

      EXPECT_EQ(new_log(), r.logged);
      if (linked) {
        EXPECT_EQ(peer.received(), r.sent);
      }
      Flags after{agent->waitInsertSnapshot, agent->waitSnapshot, agent->newQuestionHolding,
                  agent->waitQuestionData};
      EXPECT_TRUE(after == r.after);
      for (const char* f : {"SnapShot", "SnapShotVotes"}) {
        bool removed =
            std::find(r.removed.begin(), r.removed.end(), std::string(f)) != r.removed.end();
        EXPECT_EQ(fs::exists(bundle() + "/" + f), !removed) << f;
      }
      EXPECT_TRUE(agent->polling());  // every command restarts the poll, link or not
      // Ends this agent before the next row launches another one.
      agent->applicationWillTerminate();
    }
  }
}

TEST_F(CommandTest, QuestionOfASlideShownDuringAnInsertionGoesOutWholeAfterTheInsertDoneLine) {
  VotariumPeer peer;
  connect_to(peer);
  // 3 + 300 + 5 = 308 characters, with one comma inside the quotes. It shows that a long question
  // is held and sent without being cut.
  const std::string question = "7,\"" + std::string(300, 'w') + ",x\",3";
  // Sets waitInsertSnapshot, and that is what makes the agent hold the slide's question below.
  command("InsertQuestion", {{"Question", "I,\"n\""}});
  peer.send("TVX_SNAPSHOT, /Users/a/s.png\n");
  // One poll interval, enough for the agent to read the request.
  clock.advance(250);
  command("NewTVXSlide", {{"Question", question}});
  // Only the inserted question has gone out. The slide's question is kept back until the snapshot
  // is reported done.
  EXPECT_EQ(peer.received(), "I,\"n\"");
  EXPECT_TRUE(agent->newQuestionHolding);

  command("SnapShotInsertDone");
  // The order matters: first the line that ends the insertion, then the held question with its
  // quoted comma blanked. The path comes back with one more slash in front than the peer sent.
  EXPECT_EQ(peer.received(),
            "TVX_SNAPSHOT_INSERT_DONE, //Users/a/s.png\n" + bridge::protectCommas(question));
  EXPECT_EQ(bridge::protectCommas(question).size(), question.size());
  EXPECT_THAT(new_log(),
              ElementsAre("Sent insert question data", "Got data on socket",
                          "Asked by Votarium for a snapshot",
                          "Notified by PP that new Votarium slide displayed",
                          "Holding posting new question to Votarium till we finish snapshot",
                          "Notified by PP that it finished writing snapshot",
                          "Sending TVX_NEW_QUESTION to TVX"));
  EXPECT_FALSE(agent->hasWaitLimit());
  EXPECT_FALSE(fs::exists(bundle() + "/SnapShot"));
}

TEST_F(CommandTest, InsertDoneWithoutAHeldQuestionDoesNotSendTheLastOneAgain) {
  VotariumPeer peer;
  connect_to(peer);
  agent->filenameCopy = "//s.png";
  command("InsertQuestion", {{"Question", "Q1"}});
  // Q1's insertion is still open, so this question is held and not sent.
  command("NewTVXSlide", {{"Question", "held"}});
  command("SnapShotInsertDone");
  // received hands over the raw bytes since the last call. These questions have no line end of
  // their own, so Q1 runs straight into the next line.
  EXPECT_EQ(peer.received(), "Q1TVX_SNAPSHOT_INSERT_DONE, //s.png\nheld");
  command("InsertQuestion", {{"Question", "Q2"}});
  command("SnapShotInsertDone");
  // The held question went out once with the first insertion. The second one has nothing held, so
  // its done line must stand alone, without a repeat of the earlier text.
  EXPECT_EQ(peer.received(), "Q2TVX_SNAPSHOT_INSERT_DONE, //s.png\n");
}

TEST_F(CommandTest, NewPresentationOnAnOpenLinkSaysHelloAgainWithoutReconnecting) {
  VotariumPeer peer;
  connect_to(peer);
  command("NewTVXPresentation");
  EXPECT_THAT(new_log(), ElementsAre("Notified by PP that presentation started",
                                     "Votarium is running", "Saying HELLO to Votarium"));
  EXPECT_EQ(peer.received(), "TVX_HELLO,0\n");
  // Connecting sleeps once, so a second entry here would mean the command had connected anew.
  EXPECT_TRUE(clock.sleeps().size() == 1u);  // only the first connection's
  EXPECT_TRUE(agent->polling());
}

TEST_F(CommandTest, NewPresentationWithoutVotariumStartsItConnectsAndPollsOnce) {
  VotariumPeer peer;
  launch("en-US", peer.port());
  // Gives the launched process the name the agent looks for; without a process of that name the
  // agent would wait for Votarium in vain.
  processes.launched_name = "Votarium";
  mark_log();
  command("NewTVXPresentation");
  ASSERT_EQ(processes.launches().size(), 1u);
  EXPECT_EQ(processes.launches()[0].program, bundle() + "/Votarium.app/Contents/MacOS/Votarium");
  EXPECT_THAT(processes.launches()[0].args, ElementsAre("/PPA"));
  // The agent keeps the process id of the Votarium it started.
  EXPECT_EQ(agent->TVXPI, processes.launches()[0].pid);
  auto lines = new_log();
  // Only the first three and the last two lines are compared; what is logged in between, while the
  // agent waits and connects, is left open.
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              ElementsAre("Notified by PP that presentation started",
                          "Starting Votarium from IPCChannelMessage",
                          "Attempting to establish connection to Votarium"));
  EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
              ElementsAre("Socket connection opened", "Saying HELLO to Votarium"));
  // The kernel completes a TCP connection to a listening port before accept is called. The command
  // could therefore connect and say hello on this same thread, and its bytes are waiting here.
  ASSERT_TRUE(peer.accept());
  EXPECT_EQ(peer.received(), "TVX_HELLO,0\n");

  // One poll: a line is read once per 250 ms, never twice.
  mark_log();
  // Each line is sent just before an interval ends. Every step of the clock must give exactly one
  // pair of log lines.
  peer.send("TVX_READY\n");
  clock.advance(250);
  peer.send("TVX_READY\n");
  clock.advance(250);
  EXPECT_THAT(new_log(), ElementsAre("Got data on socket", "Votarium sent TVX_READY",
                                     "Got data on socket", "Votarium sent TVX_READY"));
}

TEST_F(CommandTest, NewPresentationWithVotariumRunningButNoLinkActivatesItAndConnects) {
  VotariumPeer peer;
  // Added before the command runs, so the agent finds Votarium running and brings it to the front
  // instead of starting a second one.
  int votarium = processes.add("Votarium");
  launch("en-US", peer.port());
  mark_log();
  command("NewTVXPresentation");
  auto lines = new_log();
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              ElementsAre("Notified by PP that presentation started", "Votarium is running",
                          "Activating Votarium", "Votarium is running",
                          "Attempting to establish connection to Votarium"));
  EXPECT_THAT(front.brought, ElementsAre(votarium));
  EXPECT_TRUE(processes.launches().empty());
  ASSERT_TRUE(peer.accept());
  EXPECT_EQ(peer.received(), "TVX_HELLO,0\n");
}

TEST_F(CommandTest, NewPresentationAfterTheLinkDiedConnectsAgain) {
  VotariumPeer peer;
  connect_to(peer);
  peer.close_connection();
  clock.advance(250);  // the closed link is noticed
  clock.advance(250);  // the dead-link path: Votarium runs, so the poll stops
  // Both the link and the poll are gone at this point, so the command has to bring back the
  // connection by itself.
  ASSERT_FALSE(agent->polling());
  command("NewTVXPresentation");
  EXPECT_TRUE(agent->connected());
  ASSERT_TRUE(peer.accept());
  EXPECT_EQ(peer.received(), "TVX_HELLO,0\n");
  EXPECT_EQ(new_log().back(), "Saying HELLO to Votarium");
}

TEST_F(CommandTest, NewPresentationThatCannotConnectSaysSoAndStillPolls) {
  launch();
  processes.fail_launches = true;
  mark_log();
  command("NewTVXPresentation");
  auto lines = new_log();
  EXPECT_EQ(lines.back(),
            "Tried to start new presentation with Votarium but failed to establish communications");
  EXPECT_THAT(lines, ::testing::Contains("Timed out waiting for Votarium to launch"));
  // The agent looks for the new process again after each sleep and gives up after thirty of them.
  EXPECT_EQ(clock.sleeps().size(), 30u);
  // The failure does not stop the poll, and no unfinished connection is kept.
  EXPECT_TRUE(agent->polling());
  EXPECT_FALSE(agent->hasConnection());
}

TEST_F(CommandTest, CancelledSnapshotsLeaveTheWaitLimitToRunOutQuietly) {
  VotariumPeer peer;
  connect_to(peer);
  // The request starts the wait limit once the next poll has read it.
  peer.send("TVX_SNAPSHOT_VOTES, /v.png\n");
  clock.advance(250);
  command("PPCancelSnapshots");
  // Cancelling clears waitSnapshot but leaves the timer running. When the thirty seconds end, the
  // agent must find nothing waiting, and so neither logs nor sends.
  EXPECT_TRUE(agent->hasWaitLimit());
  mark_log();
  clock.advance(30'000);
  EXPECT_THAT(new_log(), IsEmpty());
  EXPECT_EQ(peer.received(), "");
}

TEST_F(CommandTest, SnapshotDoneAfterTheWaitLimitAnsweredIsSentASecondTime) {
  VotariumPeer peer;
  connect_to(peer);
  peer.send("TVX_SNAPSHOT_VOTES, /v.png\n");
  clock.advance(250);
  // Here nothing was cancelled, so the limit itself answers Votarium in PowerPoint's place. It is
  // moved on separately because it counts from the poll that read the request.
  clock.advance(30'000);
  EXPECT_EQ(peer.received(), "TVX_SNAPSHOT_DONE\n");
  mark_log();
  command("SnapShotDone");
  // The first line was already taken by the call above, so this is a second one: the command sends
  // its line even though the limit has answered, and even though the file could not be deleted.
  EXPECT_EQ(peer.received(), "TVX_SNAPSHOT_DONE\n");
  EXPECT_THAT(new_log(), ElementsAre("Notified by PP that it finished writing snapshot",
                                     "Was unable to delete SnapShotVotes file"));
}

TEST_F(CommandTest, UnknownCommandNameCannotForgeLogLines) {
  launch();
  mark_log();
  command("Hello\n2009-03-05 14:22:01 -0800 Votarium sent TVX_OK");
  // The line break is written as the four characters \x0a, so the date and the text after it stay
  // inside the same entry. Written raw, the rest would look like a log line of its own.
  EXPECT_THAT(new_log(), ElementsAre("Got unknown command from PP:",
                                     "Hello\\x0a2009-03-05 14:22:01 -0800 Votarium sent TVX_OK"));
}

}  // namespace bridge_test
