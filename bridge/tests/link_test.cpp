// The Votarium link: waiting, connecting, polling, splitting lines and every incoming message.
#include <filesystem>
#include <thread>

#include "agent_fixture.h"
#include "bridge/tcp_client.h"

namespace bridge_test {
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Checks the agent's link to Votarium by playing Votarium: a VotariumPeer holds the other end of a
// socket, while the clock and the process table are controlled by the test. Most tests follow one
// path: connect_to sets up the link, the peer sends bytes, and advancing the clock by 250 ms lets
// the next poll read them. The results are then read from the log, the scripts run, the files in
// the bundle and the peer's received text. Bytes must be sent before the clock moves, because a
// poll that finds nothing also has an effect: it completes held text.
TEST_F(AgentTest, ConnectOnTheFirstAttemptWaitsOneSecondThenPolls) {
  VotariumPeer peer;
  processes.add("Votarium");
  launch("en-US", peer.port());
  mark_log();
  agent->establishIPCConnection();
  EXPECT_THAT(new_log(),
              ElementsAre("Attempting to establish connection to Votarium", "Votarium is running",
                          "Votarium is running", "Votarium is running",
                          "Attempting to open socket to Votarium", "Socket connection opened"));
  EXPECT_THAT(clock.sleeps(), ElementsAre(1000));
  EXPECT_TRUE(agent->connected());
  EXPECT_TRUE(agent->polling());
  EXPECT_TRUE(peer.accept());
}

TEST_F(AgentTest, WaitsUpToThirtySecondsForVotariumThenGivesUp) {
  launch();
  mark_log();
  agent->establishIPCConnection();
  auto lines = new_log();
  // One opening line, 30 checks and one closing line make 32. The assertion stops the test here,
  // since the loop below indexes up to 30.
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines.front(), "Attempting to establish connection to Votarium");
  for (size_t i = 1; i <= 30; ++i)
    EXPECT_EQ(lines[i], "Checking to see if Votarium is running yet");
  EXPECT_EQ(lines.back(), "Timed out waiting for Votarium to launch");
  EXPECT_EQ(clock.sleeps(), std::vector<gui::Millis>(30, 1000));
  EXPECT_FALSE(agent->hasConnection());
  EXPECT_FALSE(agent->polling());
}

TEST_F(AgentTest, VotariumAppearingDuringTheWaitIsConnectedTo) {
  VotariumPeer peer;
  launch("en-US", peer.port());
  // The process appears during the third sleep, so the check after it succeeds and the wait ends
  // well short of its limit of 30.
  clock.on_sleep = [&](int n) {
    if (n == 3) processes.add("Votarium");
  };
  agent->establishIPCConnection();
  EXPECT_TRUE(agent->connected());
  EXPECT_EQ(clock.sleeps().size(), 4u);  // three waits for the process, one after connecting
}

TEST_F(AgentTest, FailedConnectsAreRetriedEverySecondUntilVotariumListens) {
  // The peer has a port but refuses connections until listen is called, so the process is found
  // while the socket fails.
  VotariumPeer peer(/*listening=*/false);
  processes.add("Votarium");
  launch("en-US", peer.port());
  clock.on_sleep = [&](int n) {
    if (n == 3) peer.listen();
  };
  mark_log();
  agent->establishIPCConnection();
  auto lines = new_log();
  // The first four lines are the opening one and three reports that Votarium is running, as in the
  // first test; only the socket attempts matter here.
  std::vector<std::string> tail(lines.begin() + 4, lines.end());
  EXPECT_THAT(
      tail, ElementsAre("Attempting to open socket to Votarium", "Error opening socket to Votarium",
                        "Attempting to open socket to Votarium", "Error opening socket to Votarium",
                        "Attempting to open socket to Votarium", "Error opening socket to Votarium",
                        "Attempting to open socket to Votarium", "Socket connection opened"));
  // Three seconds follow the three failed attempts and one follows the successful fourth.
  EXPECT_EQ(clock.sleeps(), std::vector<gui::Millis>(4, 1000));
  EXPECT_TRUE(agent->polling());
}

TEST_F(AgentTest, AfterOneHundredTwentyFailedConnectsAnUnconnectedClientStaysWithoutPoll) {
  VotariumPeer peer(/*listening=*/false);
  processes.add("Votarium");
  launch("en-US", peer.port());
  mark_log();
  agent->establishIPCConnection();
  auto lines = new_log();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Attempting to open socket to Votarium"), 120);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error opening socket to Votarium"), 120);
  EXPECT_EQ(lines.back(), "Error opening socket to Votarium");
  // Votarium was running from the start, so no sleep went to waiting for it: the 120 sleeps match
  // the 120 attempts, one second each.
  EXPECT_EQ(clock.sleeps().size(), 120u);
  // The client object is kept even though it never connected, so hasConnection and connected
  // answer differently. Code that needs a working link must ask connected.
  EXPECT_TRUE(agent->hasConnection());
  EXPECT_FALSE(agent->connected());
  EXPECT_FALSE(agent->polling());
}

// One line from Votarium: what is logged, which buttons are pressed, what goes back.
TEST_F(AgentTest, EveryIncomingMessageLogsAndActsAsItsRowSays) {
  // The rows also fix how a command is recognised. Blanks and a carriage return around it don't
  // count, and TVX_PAUSE may follow another word just as TVX_RESUME_SHOW may precede one. But
  // TVX_READY,1 and TVX_ADVANCE_SLIDE match nothing, so a command is not found merely because the
  // line contains its letters.
  struct Row {
    const char* line;
    std::vector<std::string> logged;
    std::vector<std::string> pressed;
    const char* sent;
  };
  // clang-format off
  const std::vector<Row> rows = {
      {"TVX_READY\n",              {"Votarium sent TVX_READY"},                           {},                         ""},
      {"  TVX_READY \t\r\n",       {"Votarium sent TVX_READY"},                           {},                         ""},
      {"TVX_READY,1\n",            {},                                                    {},                         ""},
      {"TVX_GET_QUESTION_DATA\n",  {"Asked by Votarium for question data"},               {"SendQuestionDataButton"}, ""},
      {"TVX_Start_Presentation\n", {"Told by Votarium to start the presentation"},        {"ResumeShow"},             ""},
      {"TVX_RESUME_SHOW now\n",    {"Told by TVX to resume the presentation"},            {"ResumeShow"},             ""},
      {"X TVX_PAUSE\n",            {"Told by Votarium to pause the presentation"},        {"Pause"},                  ""},
      {"TVX_CONTINUE\n",           {"Told by Votarium to continue the presentation"},     {"Continue"},               ""},
      {"TVX_QUESTION_DONE\n",      {"Told by Votarium that the question is done"},        {"QuestionDone"},           ""},
      {"TVX_CANCEL\n",             {"Told by Votarium that we can't abort the question"}, {"CancelAbort"},            ""},
      {"TVX_ADVANCE\n",            {"Told by Votarium to advance the slide"},             {"AdvanceSlide"},           ""},
      {"TVX_STOP_PRESENTATION\n",  {"Told by Votarium to stop the presentation"},         {"StopPresentation"},       "TVX_PRESENTATION_STOPPED\n"},
      {"TVX_ACTIVATEPP\n",         {"Asked by Votarium to activate PP", "Got PowerPoint PSN"}, {},                    ""},
      {"TVX_PROMPT_INSERT\n",      {"Asked by Votarium to insert question"},              {"InsertQuestion"},         ""},
      {"TVX_START_QUESTION\n",     {"Told by Votarium that the question was started"},    {"StartQuestion"},          ""},
      {"TVX_SNAPSHOT, /a.png\n",   {"Asked by Votarium for a snapshot, but PowerPoint isn't expecting that request"}, {}, ""},
      {"TVX_ADVANCE_SLIDE\n",      {},                                                    {},                         ""},
  };
  // clang-format on
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line);
    VotariumPeer peer;
    // The TVX_ACTIVATEPP row needs a PowerPoint process to find; its pid is what must be brought
    // to the front.
    int pp = processes.add("Microsoft PowerPoint");
    connect_to(peer);
    // The list outlives a row, so it is emptied after connecting to leave only what this row's
    // message brings forward.
    front.brought.clear();
    peer.send(r.line);
    clock.advance(250);
    // Each read that finds data logs this line first, so a row with nothing in its logged column
    // still expects one line: the text was read and then ignored.
    std::vector<std::string> expected = {"Got data on socket"};
    expected.insert(expected.end(), r.logged.begin(), r.logged.end());
    EXPECT_EQ(new_log(), expected);
    std::vector<std::string> pressed;
    for (const auto& b : r.pressed) pressed.push_back(script_of(b));
    EXPECT_EQ(new_scripts(), pressed);
    EXPECT_EQ(peer.received(), r.sent);
    EXPECT_TRUE(agent->polling());
    if (std::string(r.line) == "TVX_ACTIVATEPP\n") {
      EXPECT_THAT(front.brought, ElementsAre(pp));
    }
    // The agent is destroyed before PowerPoint's entry is removed and before the peer goes out of
    // scope, so it never sees either disappear. The next row starts with a new agent.
    agent.reset();
    processes.remove(pp);
  }
}

TEST_F(AgentTest, TwoMessagesInOneReadAreBothHandledAndThePollRestartsOnce) {
  VotariumPeer peer;
  connect_to(peer);
  peer.send("TVX_READY\nTVX_PAUSE\n");
  clock.advance(250);
  EXPECT_THAT(new_log(), ElementsAre("Got data on socket", "Votarium sent TVX_READY",
                                     "Told by Votarium to pause the presentation"));
  EXPECT_THAT(new_scripts(), ElementsAre(script_of("Pause")));
  // Exactly one poll: the next read happens once, 250 ms on.
  peer.send("TVX_CONTINUE\n");
  // The poll is checked from both sides: nothing at 249 ms, the message at 250. A second poll left
  // over from handling two messages could show up as an early read.
  mark_log();
  clock.advance(249);
  EXPECT_THAT(new_log(), IsEmpty());
  clock.advance(1);
  EXPECT_THAT(new_log(),
              ElementsAre("Got data on socket", "Told by Votarium to continue the presentation"));
}

TEST_F(AgentTest, TvxOkClosesTheLinkAndEndsTheReadWithoutPoll) {
  VotariumPeer peer;
  connect_to(peer);
  // Both lines arrive in one read, so the missing Pause script below shows that closing the link
  // also drops the rest of the text already read.
  peer.send("TVX_OK\nTVX_PAUSE\n");
  clock.advance(250);
  EXPECT_THAT(new_log(), ElementsAre("Got data on socket", "Votarium sent TVX_OK"));
  EXPECT_THAT(new_scripts(), IsEmpty());
  EXPECT_FALSE(agent->hasConnection());
  EXPECT_FALSE(agent->polling());
  EXPECT_TRUE(peer.closed_by_agent());
  // Closing the link does not stop the agent's watch on PowerPoint. No PowerPoint process was
  // added in this test, so within these five seconds the watch finds none and logs the abort.
  clock.advance(5000);
  EXPECT_EQ(log().back(), "PowerPoint is no longer running, abort");
}

TEST_F(AgentTest, LineSplitAcrossReadsIsHandledOnceWhole) {
  VotariumPeer peer;
  connect_to(peer);
  // The first read ends in the middle of a command. TVX_PA is held back, and the next read's USE
  // and newline complete it to TVX_PAUSE.
  peer.send("TVX_READY\nTVX_PA");
  clock.advance(250);
  peer.send("USE\n");
  clock.advance(250);
  EXPECT_THAT(new_log(),
              ElementsAre("Got data on socket", "Votarium sent TVX_READY", "Got data on socket",
                          "Told by Votarium to pause the presentation"));
  EXPECT_THAT(new_scripts(), ElementsAre(script_of("Pause")));
}

TEST_F(AgentTest, UnendedTextThatNothingCompletesIsHandledAsALineAtTheNextPoll) {
  VotariumPeer peer;
  connect_to(peer);
  peer.send("TVX_PAUSE");
  clock.advance(250);
  // The first poll reads the text but holds it, because the rest of the line could still come. The
  // second poll finds no more data and handles it, which is why the log shows only one read.
  EXPECT_THAT(new_scripts(), IsEmpty());
  clock.advance(250);
  EXPECT_THAT(new_log(),
              ElementsAre("Got data on socket", "Told by Votarium to pause the presentation"));
  EXPECT_THAT(new_scripts(), ElementsAre(script_of("Pause")));
  EXPECT_TRUE(agent->polling());
}

TEST_F(AgentTest, LongLinesArriveWholeAcrossSeveralReads) {
  VotariumPeer peer;
  connect_to(peer);
  std::string path = "/Users/a/" + std::string(600, 'p') + ".png";
  // Without this flag the snapshot request is refused, and neither the file nor filenameCopy would
  // be set.
  agent->waitInsertSnapshot = true;
  // The path has 613 characters and the whole text 648 bytes. At 255 bytes a read that takes three
  // polls, so the four below leave one to spare.
  peer.send("TVX_READY\nTVX_SNAPSHOT, " + path + "\nTVX_PAUSE\n");
  clock.advance(250 * 4);
  // The same path is kept in two forms: filenameCopy has one more slash in front, while the
  // SnapShot file has colons in place of the slashes.
  EXPECT_EQ(agent->filenameCopy, "/" + path);
  EXPECT_EQ(file(bundle() + "/SnapShot"), ":Users:a:" + std::string(600, 'p') + ".png");
  auto lines = new_log();
  // The messages are counted instead of comparing the whole log, so the number of read lines
  // between them doesn't matter. A count of 1 also rules out a piece of the long line being
  // handled on its own.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Asked by Votarium for a snapshot"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Told by Votarium to pause the presentation"),
            1);
}

// An unended line is held while reads keep coming, up to 64 KiB; one byte more and it is handled
// as it stands, so the message that follows is a line of its own.
TEST_F(AgentTest, UnendedLineIsHeldUpTo64KiBThenHandledAsItStands) {
  using bridge::TVXComm;
  // The length of the unended run, and whether the message sent after it is seen as a separate
  // line.
  struct Row {
    size_t length;
    bool followingLineAlone;
  };
  // Both lengths take 258 polls: 257 full reads make 65,535 bytes, and the last read takes the
  // remaining one or two. A further poll would find nothing and complete the held run, which would
  // spoil the first row.
  for (Row r : {Row{64 * 1024, false}, Row{64 * 1024 + 1, true}}) {
    SCOPED_TRACE(r.length);
    VotariumPeer peer;
    connect_to(peer);
    peer.send(std::string(r.length, 'x'));
    // All bytes must have arrived before the clock moves. A poll that came up empty partway would
    // have the run handled too early.
    ASSERT_TRUE(peer.delivered());
    // Each poll reads at most 255 bytes: these polls take the whole run and nothing more.
    clock.advance(TVXComm::kPollMs * static_cast<gui::Millis>((r.length + TVXComm::kReadSize - 1) /
                                                              TVXComm::kReadSize));
    peer.send("TVX_ADVANCE\n");
    ASSERT_TRUE(peer.delivered());
    clock.advance(TVXComm::kPollMs);
    std::vector<std::string> pressed;
    // At 65,536 bytes the run is still held, so TVX_ADVANCE is joined to the last x and is no
    // longer a command. At 65,537 the run has already been handled and the button is pressed.
    if (r.followingLineAlone) pressed.push_back(script_of("AdvanceSlide"));
    EXPECT_EQ(new_scripts(), pressed);
  }
}

TEST_F(AgentTest, VotesSnapshotRequestWritesItsFileAndIsAnsweredAfterThirtySeconds) {
  VotariumPeer peer;
  connect_to(peer);
  // An old file is in place so that the check below shows its content is replaced, not kept or
  // added to.
  tmp.write("bundle/SnapShotVotes", "stale");
  peer.send("TVX_SNAPSHOT_VOTES, /Users/a/v.png\n");
  clock.advance(250);
  EXPECT_THAT(new_log(), ElementsAre("Got data on socket", "Asked by Votarium for snapshot votes"));
  EXPECT_EQ(file(bundle() + "/SnapShotVotes"), ":Users:a:v.png");
  EXPECT_THAT(new_scripts(), ElementsAre(script_of("SnapShotVotes")));
  EXPECT_TRUE(agent->waitSnapshot);
  EXPECT_TRUE(agent->hasWaitLimit());

  mark_log();
  // The limit counts from the poll that handled the request: nothing is sent after 29,999 ms, and
  // the next millisecond completes the 30 seconds.
  clock.advance(29'999);
  EXPECT_EQ(peer.received(), "");
  clock.advance(1);
  EXPECT_THAT(new_log(),
              ElementsAre("Timed out waiting for snapshots to finish writing - still sending "
                          "TVX_SNAPSHOT_DONE",
                          "Snapshots done"));
  // Votarium gets its answer even though the snapshots never finished, so it isn't left waiting.
  // The request file and both wait marks are cleared with it.
  EXPECT_EQ(peer.received(), "TVX_SNAPSHOT_DONE\n");
  EXPECT_FALSE(fs::exists(bundle() + "/SnapShotVotes"));
  EXPECT_FALSE(agent->waitSnapshot);
  EXPECT_FALSE(agent->hasWaitLimit());
}

TEST_F(AgentTest, SnapshotRequestWithoutArgumentGivesAnEmptyPath) {
  VotariumPeer peer;
  connect_to(peer);
  peer.send("TVX_SNAPSHOT_VOTES\n");
  clock.advance(250);
  EXPECT_EQ(file(bundle() + "/SnapShotVotes"), "");
  // The empty text above could be read from an empty file or stand for none at all; this check
  // settles that the file was written.
  EXPECT_TRUE(fs::exists(bundle() + "/SnapShotVotes"));
}

TEST_F(AgentTest, AcceptedSnapshotRequestOrdersTheSnapshotOneSecondLater) {
  VotariumPeer peer;
  connect_to(peer);
  agent->waitInsertSnapshot = true;
  peer.send("TVX_SNAPSHOT, /Users/a/s.png\n");
  clock.advance(250);
  EXPECT_THAT(new_log(), ElementsAre("Got data on socket", "Asked by Votarium for a snapshot"));
  EXPECT_EQ(file(bundle() + "/SnapShot"), ":Users:a:s.png");
  EXPECT_EQ(agent->filenameCopy, "//Users/a/s.png");
  EXPECT_TRUE(agent->hasWaitLimit());
  // The button press is due 1000 ms after the poll that accepted the request. The file is already
  // written by then, so the script finds the path in place.
  clock.advance(999);
  EXPECT_THAT(new_scripts(), IsEmpty());
  clock.advance(1);
  EXPECT_THAT(new_scripts(), ElementsAre(script_of("SnapShot")));
}

TEST_F(AgentTest, SnapshotRequestNobodyExpectsChangesNothing) {
  VotariumPeer peer;
  connect_to(peer);
  peer.send("TVX_SNAPSHOT, /Users/a/s.png\n");
  clock.advance(250);
  EXPECT_FALSE(fs::exists(bundle() + "/SnapShot"));
  EXPECT_EQ(agent->filenameCopy, "");
  EXPECT_FALSE(agent->hasWaitLimit());
  // Moves past the second after which an accepted request would press the button, so a press that
  // was wrongly scheduled would show.
  clock.advance(1000);
  EXPECT_THAT(new_scripts(), IsEmpty());
}

TEST_F(AgentTest, QuestionStartedWithinTheSecondCancelsTheSnapshotPress) {
  VotariumPeer peer;
  connect_to(peer);
  agent->waitInsertSnapshot = true;
  peer.send("TVX_SNAPSHOT, /Users/a/s.png\n");
  clock.advance(250);
  peer.send("TVX_START_QUESTION\n");
  clock.advance(250);
  // The press was due one second after the first poll, and the question started 250 ms into that
  // second. This step runs well past the due time, so StartQuestion being the only script proves
  // the press was cancelled and not just late.
  clock.advance(1000);
  EXPECT_THAT(new_scripts(), ElementsAre(script_of("StartQuestion")));
  EXPECT_FALSE(agent->waitInsertSnapshot);
}

TEST_F(AgentTest, PeerClosingIsNoticedAndWritesNeverRaiseSigpipe) {
  VotariumPeer peer;
  connect_to(peer);
  peer.close_connection();
  clock.advance(250);  // the read of nothing from a closed peer
  EXPECT_FALSE(agent->connected());
  agent->sendLine("TVX_NO_QUESTION\n");
  agent->sendLine("TVX_NO_QUESTION\n");  // this one used to kill the agent
  // A lost peer leaves the client object in place. That is how the next poll can tell a dead link
  // from no link and log it.
  EXPECT_TRUE(agent->hasConnection());
  // Votarium still runs: the dead link is logged and the poll stops.
  clock.advance(250);
  EXPECT_THAT(new_log(),
              ElementsAre("We have a valid socket but no connection. This shouldn't have happened. "
                          "TVX went dead after we started talking to it",
                          "Votarium is running"));
  EXPECT_FALSE(agent->polling());
}

TEST_F(AgentTest, WritesToAPeerThatClosedFailWithoutKillingTheAgent) {
  VotariumPeer peer;
  connect_to(peer);
  peer.close_connection();
  // No poll runs between the close and these writes, so the agent still takes the link for a live
  // one. The failure has to be found by writing.
  agent->sendLine("TVX_NO_QUESTION\n");  // accepted by the kernel, answered by a reset
  agent->sendLine("TVX_NO_QUESTION\n");
  agent->sendLine("TVX_NO_QUESTION\n");
  EXPECT_FALSE(agent->connected());
}

TEST_F(AgentTest, DeadLinkWithVotariumGoneStartsItAndConnectsAgain) {
  VotariumPeer peer;
  connect_to(peer);
  // After starting Votarium the agent brings PowerPoint back to the front, which needs a process
  // of that name.
  processes.add("Microsoft PowerPoint");
  peer.close_connection();
  clock.advance(250);
  processes.remove(votarium_pid);
  // Gives the launched process the name the agent looks for, so its wait for Votarium can end.
  processes.launched_name = "Votarium";
  mark_log();
  clock.advance(250);
  ASSERT_EQ(processes.launches().size(), 1u);
  EXPECT_EQ(processes.launches()[0].program, bundle() + "/Votarium.app/Contents/MacOS/Votarium");
  EXPECT_THAT(processes.launches()[0].args, ElementsAre("/PPA"));
  EXPECT_EQ(agent->TVXPI, processes.launches()[0].pid);
  auto lines = new_log();
  // Only the steps up to the reconnection are compared; the lines after them are the usual
  // connection sequence.
  std::vector<std::string> head(lines.begin(), lines.begin() + 4);
  EXPECT_THAT(head, ElementsAre("We have a valid socket but no connection. This shouldn't have "
                                "happened. TVX went dead after we started talking to it",
                                "Starting Votarium from checkIPCStatus", "Got PowerPoint PSN",
                                "Attempting to establish connection to Votarium"));
  EXPECT_EQ(front.brought.size(), 1u);
  EXPECT_TRUE(agent->connected());
  // The peer closed only its accepted connection and went on listening, so this accept takes the
  // agent's second link.
  EXPECT_TRUE(peer.accept());
}

TEST_F(AgentTest, EndOfTheVotariumItStartedDropsTheLinkAndOthersChangeNothing) {
  VotariumPeer peer;
  connect_to(peer);
  // This Votarium was not launched by the agent, so the pid is set by hand. TVXExited compares
  // against it: 17 changes nothing, 4242 drops the link.
  agent->TVXPI = 4242;
  agent->waitSnapshot = true;
  processes.finish(processes.add("other"));  // not launched by the agent: never heard
  agent->TVXExited(17);
  EXPECT_TRUE(agent->connected());
  EXPECT_THAT(new_log(), IsEmpty());
  agent->TVXExited(4242);
  EXPECT_FALSE(agent->hasConnection());
  EXPECT_FALSE(agent->polling());
  // The exit drops the link and the poll but leaves a pending snapshot wait as it was.
  EXPECT_TRUE(agent->waitSnapshot);
  EXPECT_THAT(new_log(), ElementsAre("Notified that Votarium exited"));
}

TEST_F(AgentTest, StartedVotariumsExitReachesTheAgentThroughTheProcessTable) {
  launch();
  processes.launched_name = "Votarium";
  agent->startVotarium();
  mark_log();
  // Here the exit comes from the process table and not from a direct call, so this also checks
  // that the agent listens for the end of what it launched.
  processes.finish(agent->TVXPI);
  EXPECT_THAT(new_log(), ElementsAre("Notified that Votarium exited"));
}

TEST(TcpClient, LargeWritesOnANonBlockingLinkArriveWhole) {
  VotariumPeer peer;
  bridge::TcpClient client;
  ASSERT_TRUE(client.connect("localhost", peer.port()));
  client.set_nonblocking();
  ASSERT_TRUE(peer.accept());
  std::string big(16 << 20, 'q');  // far more than the socket buffers hold
  std::string got;
  // The reading has to happen on another thread. Once the socket buffers are full, write can only
  // go on as the peer takes bytes out, so one thread doing both would never finish.
  std::thread reader([&] {
    while (got.size() < big.size()) {
      std::string part = peer.received();
      got += part;
      // An empty part only means nothing has arrived yet, so the loop goes on until all 16,777,216
      // bytes are in.
      if (part.empty()) std::this_thread::yield();
    }
  });
  EXPECT_TRUE(client.write(big));
  reader.join();
  EXPECT_EQ(got.size(), big.size());
  EXPECT_TRUE(client.connected());
}

}  // namespace bridge_test
