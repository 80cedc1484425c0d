// Launch, shut-down, shared files, the log and the language choice.
#include <sys/stat.h>

#include <filesystem>

#include "agent_fixture.h"
#include "bridge/agent_log.h"
#include "bridge/language.h"
#include "bridge/shared_files.h"

namespace bridge_test {
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST_F(AgentTest, LaunchClearsLeftOversWritesSharedFilesAndLogsInOrder) {
  // All five names the launch looks for are planted, so each removal line must show up once.
  for (const char* f :
       {"HomeDir.txt", "SnapShot", "SnapShotDone", "SnapShotVotes", "TVXLanguageFile"})
    tmp.write(std::string("bundle/") + f, "old");
  tmp.write("home/Library/Logs/TVXComm.log", "a line of an earlier run\n");
  tmp.write("home/Library/Logs/TVXAddIn.log", "the add-in's earlier lines\n");

  launch("en-GB");

  // The first four lines follow the order of the launch's table. TVXLanguageFile has its own check
  // after HomeDir.txt is rewritten, so it comes fifth. The empty last entry stems from the line
  // feed that the locale text carries in addition to the log's own.
  EXPECT_THAT(log(), ElementsAre("Removing HomeDir file that never should have been there",
                                 "Removing SnapShot file that never should have been there",
                                 "Removing SnapShotDone file that never should have been there",
                                 "Removing SnapShotVotes file that never should have been there",
                                 "Removing TVXLanguageFile file", "Locale string is: en-GB", ""));
  EXPECT_EQ(file(bundle() + "/HomeDir.txt"), home());
  EXPECT_EQ(file(bundle() + "/TVXLanguageFile"), "MacStrings.txt");
  for (const char* f : {"SnapShot", "SnapShotDone", "SnapShotVotes"})
    EXPECT_FALSE(fs::exists(bundle() + "/" + f)) << f;
  // The add-in's log is emptied but still exists. The agent's own log lost its earlier line too,
  // or the exact list above would have failed.
  EXPECT_EQ(file(home() + "/Library/Logs/TVXAddIn.log"), "");
}

TEST_F(AgentTest, LaunchCreatesTheWholeLogsPathInAFreshHome) {
  fs::create_directories(tmp / "home");  // with no Library in it
  launch("fr-FR");
  // Clearing the logs also creates them, so the add-in's log is there before the add-in has
  // written anything.
  EXPECT_TRUE(fs::is_regular_file(home() + "/Library/Logs/TVXAddIn.log"));
  EXPECT_THAT(log(), ElementsAre("Locale string is: fr-FR", ""));
  EXPECT_EQ(file(bundle() + "/TVXLanguageFile"), "MacStrings_FRA.TXT");
}

TEST_F(AgentTest, LanguageMatchingNoRowWritesEnglishAndSaysSo) {
  // None of these contains a language of the table, not even zh-Hans, whose letters come close to
  // "en" without forming it. The empty identifier takes the same path.
  for (const char* language : {"ja", "zh-Hans", "C", "POSIX", ""}) {
    fs::remove_all(tmp / "home");
    launch(language);
    EXPECT_THAT(log(), ElementsAre(std::string("Locale string is: ") + language, "",
                                   "Defaulting language to English"))
        << language;
    EXPECT_EQ(file(bundle() + "/TVXLanguageFile"), "MacStrings.txt") << language;
    // Quitting removes HomeDir.txt and TVXLanguageFile. Left in place, they would be logged as
    // left-overs in the next round and break its exact list.
    agent->applicationWillTerminate();
  }
}

// The rows are searched for anywhere in the identifier, in table order and with case counting.
// "Zenith" holds "en" and gives English, "pt-BR-en" gives English because that row comes before
// the Portuguese ones, and "es-mx" misses "es-MX" and falls to the general Spanish row.
TEST(Language, FirstRowFoundInTheIdentifierWins) {
  struct Row {
    const char* language;
    const char* file;  // "" for no row
  };
  // clang-format off
  const Row rows[] = {
      {"en-GB", "MacStrings.txt"},      {"es-MX", "MacStrings_MEX.TXT"}, {"es-ES", "MacStrings_EUSPA.TXT"},
      {"pt-PT", "MacStrings_PT.TXT"},   {"pt-BR", "MacStrings_BP.TXT"},  {"fr-CA", "MacStrings_FRA.TXT"},
      {"de-AT", "MacStrings_GER.TXT"},  {"it-IT", "MacStrings_ITA.TXT"}, {"Zenith", "MacStrings.txt"},
      {"pt-BR-en", "MacStrings.txt"},   {"es-mx", "MacStrings_EUSPA.TXT"},
      {"ja", ""}, {"zh-Hans", ""}, {"C", ""}, {"POSIX", ""}, {"", ""},
  };
  // clang-format on
  for (const auto& r : rows) {
    auto file = bridge::strings_file_for(r.language);
    // No match comes back as an empty optional, which value_or turns into the "" used in the table
    // above.
    EXPECT_EQ(file.value_or(""), r.file) << r.language;
  }
  // The MEX, FRA, GER and ITA names have this length, 10 + 1 + 3 + 4. The English name has 14
  // characters, PT and BP have 17 and EUSPA has 20, so moving one of those into the second place
  // fails here.
  EXPECT_EQ(std::string(bridge::kLanguageTable[1].strings_file).size(), 18u);
}

// The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and a variable set to empty text counts as
// unset. LANGUAGE may be a list, of which the first non-empty entry is used: ":it_IT" gives it-IT.
// What follows a dot or an at sign is cut and the underscore becomes a hyphen, so "de_DE@euro"
// gives de-DE.
TEST(Language, IdentifierComesFromTheFirstSetVariableWithoutEncodingOrModifier) {
  struct Row {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* expected;
  };
  // clang-format off
  const Row rows[] = {
      {nullptr,        nullptr,       nullptr,       "es_MX.UTF-8",  "es-MX"},
      {"pt_BR:en_US",  "de_DE.UTF-8", nullptr,       "fr_FR.UTF-8",  "pt-BR"},
      {":it_IT",       nullptr,       nullptr,       nullptr,        "it-IT"},
      {"",             "de_DE@euro",  "fr_FR",       "en_US",        "de-DE"},
      {nullptr,        nullptr,       "fr_CA.UTF-8", "en_US.UTF-8",  "fr-CA"},
      {nullptr,        nullptr,       nullptr,       "C.UTF-8",      "C"},
      {nullptr,        nullptr,       nullptr,       "POSIX",        "POSIX"},
      {nullptr,        nullptr,       nullptr,       nullptr,        ""},
  };
  // clang-format on
  for (const auto& r : rows) {
    // The look-up is passed in, so the rows need not change the environment of the test process. A
    // null pointer stands for an unset variable.
    auto env = [&](const char* name) -> const char* {
      std::string n = name;
      if (n == "LANGUAGE") return r.language;
      if (n == "LC_ALL") return r.lc_all;
      if (n == "LC_MESSAGES") return r.lc_messages;
      if (n == "LANG") return r.lang;
      return nullptr;
    };
    EXPECT_EQ(bridge::language_identifier(env), r.expected) << r.expected;
  }
}

TEST_F(AgentTest, OutsideTextCannotForgeLogLines) {
  // The identifier holds a line feed followed by a complete, well-formed log line. Written raw, it
  // would read as a message from Votarium.
  launch("en\n2009-03-05 14:22:01 -0800 Votarium sent TVX_OK");
  EXPECT_THAT(log(), ElementsAre("Locale string is: en\\x0a2009-03-05 14:22:01 -0800 Votarium sent "
                                 "TVX_OK",
                                 ""));
  // Control characters, including 0x7f, become a backslash, x and two hex digits, while the two
  // UTF-8 bytes of the accented letter pass unchanged.
  EXPECT_EQ(bridge::sanitize_for_log("a\r\tb\x7f\xc3\xa9"), "a\\x0d\\x09b\\x7f\xc3\xa9");
}

TEST_F(AgentTest, PlantedLinksDoNotRedirectSharedFilesOrLogs) {
  tmp.write("victim", "precious");
  fs::create_directories(tmp / "home/Library/Logs");
  fs::create_symlink(tmp / "victim", tmp / "bundle/HomeDir.txt");
  fs::create_symlink(tmp / "victim", tmp / "bundle/TVXLanguageFile");
  fs::create_symlink(tmp / "victim", tmp / "home/Library/Logs/TVXComm.log");
  fs::create_symlink(tmp / "victim", tmp / "home/Library/Logs/TVXAddIn.log");

  launch("en-US");

  // Launch empties both logs and writes both shared files. Following even one of the four links
  // would have emptied or overwritten this text.
  EXPECT_EQ(tmp.read("victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(tmp / "bundle/HomeDir.txt"));
  EXPECT_EQ(file(bundle() + "/HomeDir.txt"), home());
  EXPECT_EQ(file(bundle() + "/TVXLanguageFile"), "MacStrings.txt");
  EXPECT_FALSE(fs::is_symlink(log_path()));
  // The links are taken for left-overs like ordinary files, and removing them takes away the link,
  // not its target.
  EXPECT_THAT(log(), ElementsAre("Removing HomeDir file that never should have been there",
                                 "Removing TVXLanguageFile file", "Locale string is: en-US", ""));
  // No temporary file is left beside the shared files.
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(tmp / "bundle")) ++entries;
  // The two are HomeDir.txt and TVXLanguageFile.
  EXPECT_EQ(entries, 2);
}

TEST_F(AgentTest, ShutDownRemovesItsFilesAndReportsWhatItCouldNotRemove) {
  launch();
  agent->applicationWillTerminate();
  EXPECT_FALSE(fs::exists(bundle() + "/HomeDir.txt"));
  EXPECT_FALSE(fs::exists(bundle() + "/TVXLanguageFile"));
  EXPECT_FALSE(agent->logging());

  fs::remove_all(tmp / "home");
  launch();
  // Both files are deleted behind the agent's back, so its own removal fails and has something to
  // report.
  fs::remove(bundle() + "/HomeDir.txt");
  fs::remove(bundle() + "/TVXLanguageFile");
  agent->applicationWillTerminate();
  auto lines = log();
  // These are the last two lines because the log is closed only after both removals were tried.
  EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
              ElementsAre("Was unable to delete HomeDir file",
                          "Was unable to delete TVXLanguageFile file"));
}

TEST_F(AgentTest, LeftOverThatCannotBeRemovedIsReportedAndLaunchGoesOn) {
  tmp.write("bundle/SnapShot/inside", "x");  // a non-empty folder: unlink fails, even for root
  launch();
  // The first line announces the attempt and the second its failure. A folder passes the readable
  // check, so it is reported rather than passed over.
  EXPECT_THAT(log(),
              ElementsAre("Removing SnapShot file that never should have been there",
                          "Was unable to delete SnapShot file", "Locale string is: en-US", ""));
  EXPECT_EQ(file(bundle() + "/HomeDir.txt"), home());
}

// Three levels are dropped only when a folder ending in .app stands above Contents/MacOS. Without
// it, as in the third case, the program's own folder counts. A program in the root gives "/", not
// empty text.
TEST(SharedFiles, BundleFolderIsTheFolderHoldingTheProgramOrItsAppBundle) {
  EXPECT_EQ(bridge::bundle_folder_of("/opt/qb/TVXComm"), "/opt/qb");
  EXPECT_EQ(bridge::bundle_folder_of("/opt/qb/TVXComm.app/Contents/MacOS/TVXComm"), "/opt/qb");
  EXPECT_EQ(bridge::bundle_folder_of("/opt/qb/Contents/MacOS/TVXComm"), "/opt/qb/Contents/MacOS");
  EXPECT_EQ(bridge::bundle_folder_of("/TVXComm"), "/");
}

TEST(AgentLog, LineIsLocalDateTimeOffsetTextAndNewline) {
  // This zone is eight hours behind UTC, and summer time has not begun in early March, so 22:22:01
  // becomes 14:22:01 with offset -0800.
  setenv("TZ", "PST8PDT", 1);
  tzset();
  // 2009-03-05 22:22:01 UTC
  EXPECT_EQ(bridge::format_log_line(1236291721, "Votarium sent TVX_READY"),
            "2009-03-05 14:22:01 -0800 Votarium sent TVX_READY\n");
  // A text that ends in a line feed keeps it and gets the usual one too, which leaves an empty
  // line in the log.
  EXPECT_EQ(bridge::format_log_line(1236291721, "Locale string is: en\n"),
            "2009-03-05 14:22:01 -0800 Locale string is: en\n\n");
  // The zone belongs to the whole process and would carry over into tests that run later.
  unsetenv("TZ");
  tzset();
}

}  // namespace bridge_test
