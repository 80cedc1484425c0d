// The resource accessors: loaded once and kept, a missing resource gives nothing and is retried.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/gui.h"
#include "gui/testing/headless_driver.h"
#include "keyboard/construction/resources.h"
#include "keyboard/shell/Info.h"
#include "keyboard/tests/keyboard_fixture.h"
#include "testing/temp_dir.h"

namespace keyboard::tests {
namespace {

namespace fs = std::filesystem;

// Every test starts with an empty temporary directory as the resource folder, so an accessor can
// find only the files that the test has copied in.
class ResourcesTest : public ::testing::Test {
 protected:
  // Kept resources outlive a single test, so they are forgotten both before and after it;
  // otherwise a picture loaded earlier would hide a missing file.
  ResourcesTest() {
    ForgetResources();
    app_.SetResourceFolder(folder_.path().string());
  }
  ~ResourcesTest() override { ForgetResources(); }

  void Copy(const char* name) {
    fs::copy_file(fs::path(ResourceFolder()) / name, folder_ / name,
                  fs::copy_options::overwrite_existing);
  }

  testing_support::TempDir folder_;
  gui::testing::HeadlessDriver ui_;
  // Must stay below ui_, since members are built in declaration order and this one takes ui_ and
  // its clock.
  gui::Application app_{ui_, ui_.clock};
};

TEST_F(ResourcesTest, AResourceIsLoadedOnceAndKept) {
  Copy("173.png");
  Copy("168.wav");
  auto mini = IconaMINI();
  auto click = Click1();
  ASSERT_NE(mini, nullptr);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(mini->Width(), 24);
  // Gone from the folder: the kept object still answers, without reading again.
  fs::remove(folder_ / "173.png");
  fs::remove(folder_ / "168.wav");
  // The test still holds the first object, so a reloaded one would have a different address and
  // fail this pointer comparison.
  EXPECT_EQ(IconaMINI(), mini);
  EXPECT_EQ(Click1(), click);
}

TEST_F(ResourcesTest, AMissingResourceGivesNothingAndIsLookedForAgain) {
  EXPECT_EQ(QBIcon1(), nullptr);
  EXPECT_EQ(QBIcon1(), nullptr);
  EXPECT_EQ(Click1(), nullptr);
  Copy("178.png");
  // No ForgetResources() is called after the copy, so success here shows that the earlier misses
  // were not kept.
  auto icon = QBIcon1();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Width(), 128);
  EXPECT_EQ(QBIcon1(), icon);
}

TEST_F(ResourcesTest, EachPictureAccessorReadsItsOwnId) {
  // All six files are present at once, so an accessor with a wrong id would still load something;
  // only the file name comparison exposes it.
  for (const char* name : {"168.png", "169.png", "170.png", "171.png", "173.png", "178.png"}) {
    Copy(name);
  }
  const std::pair<std::shared_ptr<gui::Picture> (*)(), const char*> accessors[] = {
      {IconaSU, "168.png"},     {IconaGIU, "169.png"},  {IconaSINISTRA, "170.png"},
      {IconaDESTRA, "171.png"}, {IconaMINI, "173.png"}, {QBIcon1, "178.png"}};
  for (auto [accessor, name] : accessors) {
    auto picture = accessor();
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(fs::path(picture->Path()).filename(), name);
  }
}

// With pictures missing the keyboard and About windows are still built, without them.
using MissingPicturesTest = KeyboardTest;

TEST_F(MissingPicturesTest, WindowsAreBuiltWithoutTheMissingPictures) {
  testing_support::TempDir empty;
  // Has to come before the window is created, or pictures already kept would be used despite the
  // empty folder.
  ForgetResources();
  application().SetResourceFolder(empty.path().string());
  auto& fresh = gui::Create<KeyboardWindow>();
  EXPECT_EQ(fresh.TastoMINI->Icon(), nullptr);
  EXPECT_EQ(fresh.TastoSU->Icon(), nullptr);
  // A missing picture costs a button its icon, not its place among the controls.
  EXPECT_EQ(fresh.ControlCount(), 126);
  EXPECT_EQ(Info().ImageWell1->Image(), nullptr);
  EXPECT_EQ(Info().ControlCount(), 8);
}

}  // namespace
}  // namespace keyboard::tests
