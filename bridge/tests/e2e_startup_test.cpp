// The real agent with a stand-in PowerPoint: its start-up files and log, and its two ways of
// quitting.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "testing/temp_dir.h"

namespace {
namespace fs = std::filesystem;

class AgentProcess : public ::testing::Test {
 protected:
  testing_support::TempDir tmp;
  fs::path bundle = tmp / "qb";
  fs::path home = tmp / "home";
  fs::path logs = home / "Library/Logs";
  pid_t powerpoint = 0;
  pid_t agent = 0;
  std::vector<std::string> env = {"HOME=" + home.string(), "LANG=es_MX.UTF-8",
                                  "PATH=/usr/bin:/bin"};

  void SetUp() override {
    e2e::install(TVXCOMM_BIN, bundle / "TVXComm.app/Contents/MacOS/TVXComm");
    e2e::install(STAND_IN_BIN, tmp / "apps/Microsoft PowerPoint");
    fs::create_directories(home);
    // Written before the agent starts, because expect_start_up checks both that this file is gone
    // and that its removal was logged.
    std::ofstream(bundle / "SnapShot") << "left by a crashed run";
    powerpoint = e2e::start((tmp / "apps/Microsoft PowerPoint").string(), {}, {});
    ASSERT_GT(powerpoint, 0);
    agent = e2e::start((bundle / "TVXComm.app/Contents/MacOS/TVXComm").string(), {}, env);
    ASSERT_GT(agent, 0);
    ASSERT_TRUE(e2e::wait_for([&] { return fs::exists(bundle / "TVXLanguageFile"); }));
  }
  void TearDown() override {
    e2e::end(agent);
    e2e::end(powerpoint);
  }

  std::string log() { return e2e::read_file(logs / "TVXComm.log"); }

  void expect_start_up() {
    EXPECT_EQ(e2e::read_file(bundle / "HomeDir.txt"), home.string());
    // The LANG value es_MX.UTF-8 shows up in two forms: MacStrings_MEX.TXT here and es-MX in the
    // log.
    EXPECT_EQ(e2e::read_file(bundle / "TVXLanguageFile"), "MacStrings_MEX.TXT");
    EXPECT_FALSE(fs::exists(bundle / "SnapShot"));
    EXPECT_TRUE(fs::exists(logs / "TVXAddIn.log"));
    EXPECT_NE(log().find(" Removing SnapShot file that never should have been there\n"),
              std::string::npos);
    EXPECT_NE(log().find(" Locale string is: es-MX\n\n"), std::string::npos);
  }
  void expect_cleaned_up() {
    EXPECT_FALSE(fs::exists(bundle / "HomeDir.txt"));
    EXPECT_FALSE(fs::exists(bundle / "TVXLanguageFile"));
  }
};

TEST_F(AgentProcess, QuitsAndCleansUpOncePowerPointHasEnded) {
  expect_start_up();
  ASSERT_TRUE(
      e2e::wait_for([&] { return log().find(" PowerPoint is running\n") != std::string::npos; }));
  e2e::end(powerpoint);
  // Already reaped by end, so TearDown must not signal a number the system may have given to
  // another process.
  powerpoint = 0;
  auto status = e2e::wait_exit(agent);
  ASSERT_TRUE(status.has_value()) << "the agent did not quit";
  agent = 0;
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  std::string text = log();
  EXPECT_TRUE(text.ends_with(" PowerPoint is no longer running, abort\n")) << text;
  expect_cleaned_up();
}

TEST_F(AgentProcess, QuitRequestRunsTheSameShutDown) {
  expect_start_up();
  kill(agent, SIGTERM);
  auto status = e2e::wait_exit(agent);
  ASSERT_TRUE(status.has_value()) << "the agent did not quit";
  agent = 0;
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  expect_cleaned_up();
  // PowerPoint still runs here, so the missing abort line is what tells this way of quitting from
  // the other.
  EXPECT_EQ(log().find("abort"), std::string::npos);
}

// A runtime folder whose name carries a newline and what looks like a line of the log's own.
class AgentWithForgedRuntimeFolder : public AgentProcess {
 protected:
  static constexpr const char* kForged =
      "/nowhere\n2009-03-05 14:22:01 -0800 PowerPoint is no longer running, abort";
  // The constructor runs before SetUp, so the variable is in env by the time the agent is started
  // with it.
  AgentWithForgedRuntimeFolder() { env.push_back(std::string("XDG_RUNTIME_DIR=") + kForged); }
};

TEST_F(AgentWithForgedRuntimeFolder, OutsideTextInALogLineCannotStartAnotherLine) {
  expect_start_up();
  const std::string line =
      " Unable to receive the add-in's commands: /nowhere\\x0a2009-03-05 14:22:01 -0800 "
      "PowerPoint is no longer running, abort/tvxcomm.sock: No such file or directory\n";
  ASSERT_TRUE(e2e::wait_for([&] { return log().find(line) != std::string::npos; })) << log();
  // The newline must come out as the four characters \x0a. A raw one would put the forged date at
  // the start of a line, which is what this search looks for.
  EXPECT_EQ(log().find("\n2009-03-05"), std::string::npos) << log();
}

}  // namespace
