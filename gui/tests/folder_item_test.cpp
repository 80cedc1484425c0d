// Folder items over real files in a temporary folder: listing, text files and styled text (on a
// file system without extended attributes too).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/testing/headless_driver.h"
#include "testing/ramfs_dir.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// A shell waiting on a pipe with more than 1 MiB of arguments: its /proc cmdline is a regular file
// whose size reads 0 and that holds them all.
class LongCommandLine {
 public:
  LongCommandLine() {
    // The arguments are in place only once the shell runs, which it tells by a line.
    std::vector<std::string> args = {"sh", "-c", "echo; read line"};
    // The kernel takes at most 128 KiB in one argument.
    for (int i = 0; i < 10; ++i) args.emplace_back(128 * 1024 - 1, 'x');
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (posix_spawn(&pid_, "/bin/sh", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    hold_ = in[1];
    char line;
    ready_ = pid_ > 0 && ::read(out[0], &line, 1) == 1;
    ::close(out[0]);
  }
  ~LongCommandLine() {
    if (hold_ >= 0) ::close(hold_);  // the shell reads the end and leaves
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool ok() const { return ready_; }
  std::string path() const { return "/proc/" + std::to_string(pid_) + "/cmdline"; }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  bool ready_ = false;
};

// Restores an environment variable when the test ends.
class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    if (const char* v = getenv(name)) saved_ = v, had_ = true;
  }
  ~EnvVar() { had_ ? setenv(name_, saved_.c_str(), 1) : unsetenv(name_); }
  void Set(const char* v) { v ? setenv(name_, v, 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

TEST(FolderItem, ThePreferencesFolderIsXdgConfigHomeOrDotConfig) {
  EnvVar xdg("XDG_CONFIG_HOME"), home("HOME");
  home.Set("/home/pat");
  xdg.Set("/srv/config");
  EXPECT_EQ(gui::FolderItem::PreferencesFolder().AbsolutePath(), "/srv/config");
  xdg.Set(nullptr);
  EXPECT_EQ(gui::FolderItem::PreferencesFolder().AbsolutePath(), "/home/pat/.config");
  xdg.Set("relative/ignored");
  EXPECT_EQ(gui::FolderItem::PreferencesFolder().AbsolutePath(), "/home/pat/.config");
  xdg.Set("");
  EXPECT_EQ(gui::FolderItem::PreferencesFolder().AbsolutePath(), "/home/pat/.config");
}

TEST(FolderItem, AFolderListsItsItemsSortedByNameCountingFromOne) {
  TempDir tmp;
  gui::FolderItem root(tmp.path().string());
  gui::FolderItem groups = root.Child("Gruppi");
  EXPECT_FALSE(groups.Exists());
  EXPECT_EQ(groups.Count(), 0);
  ASSERT_TRUE(groups.CreateAsFolder());
  EXPECT_TRUE(groups.Directory());
  EXPECT_FALSE(groups.CreateAsFolder());  // already there: a failure with a reason
  EXPECT_FALSE(groups.LastError().empty());
  for (const char* name : {"zeta", ".hidden", "Alpha", "beta", "Zulu", "apple"})
    tmp.write(std::string("Gruppi/") + name, "x");
  ASSERT_EQ(groups.Count(), 6);
  std::vector<std::string> names;
  std::vector<bool> visible;
  for (int i = 1; i <= groups.Count(); ++i) {
    names.push_back(groups.Item(i)->Name());
    visible.push_back(groups.Item(i)->Visible());
  }
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "Alpha", "apple", "beta", "zeta", "Zulu"}));
  EXPECT_EQ(visible, (std::vector<bool>{false, true, true, true, true, true}));
  EXPECT_FALSE(groups.Item(0));
  EXPECT_FALSE(groups.Item(7));
}

TEST(FolderItem, RenameMoveAndDeleteReportTheirFailures) {
  TempDir tmp;
  gui::FolderItem root(tmp.path().string());
  tmp.write("a/label", "text");
  gui::FolderItem label = root.Child("a").Child("label");
  ASSERT_TRUE(label.SetName("renamed"));
  EXPECT_EQ(label.Name(), "renamed");
  EXPECT_EQ(tmp.read("a/renamed"), "text");
  EXPECT_FALSE(label.SetName("../escape"));  // a name, not a path
  ASSERT_TRUE(root.Child("b").CreateAsFolder());
  ASSERT_TRUE(label.MoveFileTo(root.Child("b")));
  EXPECT_EQ(tmp.read("b/renamed"), "text");
  EXPECT_FALSE(root.Child("b").Delete());  // not empty
  EXPECT_TRUE(root.Child("b").Child("renamed").Delete());
  EXPECT_TRUE(root.Child("b").Delete());
  EXPECT_FALSE(root.Child("b").Exists());
}

TEST(FolderItem, DeletingALinkRemovesTheLinkNeverWhatItPointsTo) {
  TempDir tmp;
  tmp.write("folder/inside", "kept");
  tmp.write("file", "kept too");
  fs::create_directory_symlink(tmp / "folder", tmp / "to folder");
  fs::create_symlink(tmp / "file", tmp / "to file");
  fs::create_symlink(tmp / "gone", tmp / "dangling");
  gui::FolderItem root(tmp.path().string());
  for (const char* link : {"to folder", "to file", "dangling"}) {
    EXPECT_TRUE(root.Child(link).Delete()) << link << ": " << root.Child(link).LastError();
  }
  EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"file", "folder"}));
  EXPECT_EQ(tmp.read("folder/inside"), "kept");
  EXPECT_EQ(tmp.read("file"), "kept too");
}

TEST(TextFiles, LinesEndInLfCrOrCrlf) {
  // clang-format off
  const std::pair<const char*, std::vector<std::string>> cases[] = {
    {"a\nb\nc",          {"a", "b", "c"}},
    {"a\r\nb\r\nc\r\n",  {"a", "b", "c"}},
    {"a\rb\rc\r",        {"a", "b", "c"}},
    {"a\r\n\nb\r\rc",    {"a", "", "b", "", "c"}},
    {"\n\n",             {"", ""}},
    {"",                 {}},
  };
  // clang-format on
  TempDir tmp;
  for (auto& [bytes, lines] : cases) {
    tmp.write("prefs", bytes);
    auto in = gui::FolderItem((tmp / "prefs").string()).OpenAsTextFile();
    ASSERT_TRUE(in);
    std::vector<std::string> got;
    while (!in->EndOfFile()) got.push_back(in->ReadLine());
    EXPECT_EQ(got, lines) << testing::PrintToString(std::string(bytes));
  }
  EXPECT_FALSE(gui::FolderItem((tmp / "missing").string()).OpenAsTextFile());
}

TEST(TextFiles, OnlyOrdinaryFilesOfAShowableSizeOpenAndNothingWaitsOrGrows) {
  // Were a named pipe waited on, the test would hang: the alarm ends it instead.
  ::alarm(60);
  TempDir tmp;
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
  fs::create_symlink(tmp / "pipe", tmp / "link to a pipe");
  fs::create_symlink("/dev/zero", tmp / "link to zero");
  fs::create_directories(tmp / "folder");
  const size_t max = gui::TextInputStream::kMaxBytes;
  tmp.write("largest", std::string(max, 'x'));
  tmp.write("too large", std::string(max + 1, 'x'));
  tmp.write("sparse", "");
  ASSERT_EQ(::truncate((tmp / "sparse").c_str(), off_t{1} << 40), 0);  // a terabyte of nothing
  fs::create_symlink(tmp / "largest", tmp / "link to a file");
  LongCommandLine long_args;
  ASSERT_TRUE(long_args.ok());
  fs::create_symlink(long_args.path(), tmp / "link to cmdline");

  struct Case {
    const char* name;
    bool opens;
  };
  // clang-format off
  const Case cases[] = {
      {"pipe",            false},
      {"link to a pipe",  false},
      {"link to zero",    false},
      {"folder",          false},
      {"too large",       false},
      {"sparse",          false},
      {"link to cmdline", false},  // a /proc file, longer than its size says
      {"largest",         true},
      {"link to a file",  true},
  };
  // clang-format on
  gui::EditField field;
  field.SetStyled(true);
  for (const auto& c : cases) {
    gui::FolderItem item((tmp / c.name).string());
    auto in = item.OpenAsTextFile();
    ASSERT_EQ(in.has_value(), c.opens) << c.name;
    if (in) {
      EXPECT_EQ(in->ReadAll().size(), max) << c.name;
    } else {
      EXPECT_FALSE(item.LastError().empty()) << c.name;
    }
    // A styled load that fails leaves the field as it was.
    field.SetText("before");
    EXPECT_EQ(item.OpenStyledEditField(field), c.opens) << c.name;
    EXPECT_EQ(field.Text().size(), c.opens ? max : 6) << c.name;
  }
  ::alarm(0);
}

TEST(TextFiles, WritingReplacesTheFileWholeOrLeavesItAsItWas) {
  TempDir tmp;
  gui::FolderItem file((tmp / "notes").string());
  {
    auto out = file.CreateTextFile();
    ASSERT_TRUE(out);
    out->WriteLine("one");
    out->Write("two");
    EXPECT_TRUE(out->Close());
  }
  EXPECT_EQ(tmp.read("notes"), "one\ntwo");
  // The file is replaced whole when the stream closes; until then the old text stays.
  auto out = file.CreateTextFile();
  out->Write("three");
  EXPECT_EQ(tmp.read("notes"), "one\ntwo");
  // The rename fails when the target became a folder: reported, old state kept, no leftovers.
  fs::remove(tmp / "notes");
  tmp.write("notes/inside", "x");
  EXPECT_FALSE(out->Close());
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
  // A folder that does not exist cannot take a file.
  auto lost = gui::FolderItem((tmp / "no/such/file").string()).CreateTextFile();
  ASSERT_TRUE(lost);
  EXPECT_FALSE(lost->Close());
  EXPECT_FALSE(gui::FolderItem(tmp.path().string()).CreateTextFile());
}

class App : public gui::Application {
 public:
  using Application::Application;
};
class Notes : public gui::Window {
 protected:
  void CreateControls() override {
    New<gui::EditField>("A").SetTextSize(14);
    New<gui::EditField>("B").SetTextSize(14);
  }
};
// Two 14-point fields of a window, A to save from and B to open into.
class StyledText : public ::testing::Test {
 protected:
  gui::testing::HeadlessDriver ui;
  App app{ui, ui.clock};
  gui::EditField& a = gui::Instance<Notes>().Get<gui::EditField>("A");
  gui::EditField& b = gui::Instance<Notes>().Get<gui::EditField>("B");
};

TEST_F(StyledText, SavedTextReadsPlainAndLoadsBackWithItsStyles) {
  TempDir tmp;
  a.SetText("Dear\tall,\nhello");
  a.SetSelStart(0);
  a.SetSelLength(4);
  a.SetSelBold(true);
  a.SetSelTextFont("Font\twith%tab");
  gui::FolderItem file((tmp / "label").string());
  ASSERT_TRUE(file.SaveStyledEditField(a));
  EXPECT_EQ(tmp.read("label"), "Dear\tall,\nhello");
  ASSERT_TRUE(file.OpenStyledEditField(b));
  EXPECT_EQ(b.StyledText(), a.StyledText());
  // Styles that no longer fit the text (the file was rewritten plainly) are dropped.
  tmp.write("plain", "just text");
  ASSERT_TRUE(gui::FolderItem((tmp / "plain").string()).OpenStyledEditField(b));
  ASSERT_EQ(b.StyledText().size(), 1u);
  EXPECT_EQ(b.StyledText()[0].style.size, 14);
  // An empty field saves an empty document.
  a.SetText("");
  ASSERT_TRUE(file.SaveStyledEditField(a));
  ASSERT_TRUE(file.OpenStyledEditField(b));
  EXPECT_EQ(b.Text(), "");
  EXPECT_FALSE(gui::FolderItem((tmp / "missing").string()).OpenStyledEditField(b));
  // Hundreds of runs fit; beyond what the file system keeps, the text alone is saved, and that is
  // a save that worked.
  std::string many(2000, 'x');
  for (int runs : {300, 2000}) {
    a.SetText(many);
    for (int i = 0; i < runs; i += 2) {
      a.SetSelStart(i);
      a.SetSelLength(1);
      a.SetSelBold(true);
    }
    EXPECT_TRUE(file.SaveStyledEditField(a)) << runs << ": " << file.LastError();
    EXPECT_EQ(tmp.read("label"), many);
    ASSERT_TRUE(file.OpenStyledEditField(b));
    EXPECT_EQ(b.StyledText().size(), runs == 300 ? a.StyledText().size() : 1u);
  }
  EXPECT_FALSE(gui::FolderItem(tmp.path().string()).SaveStyledEditField(a));
}

TEST_F(StyledText, WhatIsSavedReadsBackWholeAndALongerTextIsNotSaved) {
  TempDir tmp;
  const size_t max = gui::TextInputStream::kMaxBytes;
  gui::FolderItem file((tmp / "label").string());
  a.SetText(std::string(max, 'x'));
  ASSERT_TRUE(file.SaveStyledEditField(a)) << file.LastError();
  ASSERT_TRUE(file.OpenStyledEditField(b));
  EXPECT_EQ(b.Text(), a.Text());
  // One byte more, or fewer characters of two bytes each: refused, the saved file kept.
  std::string two_bytes;
  for (size_t i = 0; i < max / 2 + 1; ++i) two_bytes += "\xC3\xA9";
  for (const std::string& longer : {std::string(max + 1, 'y'), two_bytes}) {
    a.SetText(longer);
    EXPECT_FALSE(file.SaveStyledEditField(a)) << longer.size();
    EXPECT_NE(file.LastError().find(std::strerror(EFBIG)), std::string::npos) << file.LastError();
    EXPECT_EQ(tmp.read("label"), std::string(max, 'x'));
  }
  EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"label"}));
}

TEST_F(StyledText, WithoutExtendedAttributesTheTextAloneIsSavedAndThatIsASuccess) {
  testing_support::RamfsDir ramfs;
  ASSERT_TRUE(ramfs.ok()) << ramfs.error();
  gui::FolderItem file((ramfs.path() / "label").string());
  for (const char* text : {"first", "second, over the first"}) {
    a.SetText(text);
    a.SetSelStart(0);
    a.SetSelLength(3);
    a.SetSelBold(true);
    EXPECT_TRUE(file.SaveStyledEditField(a)) << file.LastError();
    ASSERT_TRUE(file.OpenStyledEditField(b));
    EXPECT_EQ(b.Text(), text);
    ASSERT_EQ(b.StyledText().size(), 1u);  // in the field's own style
    EXPECT_FALSE(b.StyledText()[0].style.bold);
  }
  EXPECT_EQ(Names(ramfs.path()), (std::vector<std::string>{"label"}));
}

TEST_F(StyledText, AStyleSizeIsSavedExactlyAsReadAndOutsideOneToAThousandReadsAsTheFieldsSize) {
  // clang-format off
  const std::pair<const char*, double> cases[] = {
    {"12", 12},     {"1", 1},        {"1000", 1000}, {"9.5", 9.5},
    {"9.1234567", 9.1234567},        {"1.0000000000000002", 1.0000000000000002},
    {"999.99999999999989", 999.99999999999989},      {"1.5e2", 150},
    {"0.5", 14},    {"0", 14},       {"-12", 14},    {"1000.5", 14},
    {"1e308", 14},  {"-1e308", 14},  {"1e999", 14},  {"nan", 14},    {"inf", 14},
  };
  // clang-format on
  TempDir tmp;  // B is a 14-point field
  const std::string path = (tmp / "label").string();
  const gui::FolderItem saved((tmp / "saved").string());
  tmp.write("label", "hello");
  for (auto& [size, read] : cases) {
    std::string runs = "Times\n5\t0\t" + std::string(size) + "\tb--\n";
    ASSERT_EQ(::setxattr(path.c_str(), "user.gui.styles", runs.data(), runs.size(), 0), 0);
    ASSERT_TRUE(gui::FolderItem(path).OpenStyledEditField(b));
    ASSERT_EQ(b.StyledText().size(), 1u) << size;
    EXPECT_EQ(b.StyledText()[0].style.size, read) << size;
    EXPECT_TRUE(b.StyledText()[0].style.bold) << size;  // the rest of the run is kept
    // Saved and read again, the size is the very one read.
    ASSERT_TRUE(saved.SaveStyledEditField(b)) << size;
    ASSERT_TRUE(saved.OpenStyledEditField(b)) << size;
    ASSERT_EQ(b.StyledText().size(), 1u) << size;
    EXPECT_EQ(b.StyledText()[0].style.size, read) << size;
  }
}

}  // namespace
