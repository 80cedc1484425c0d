// Services through the headless backend: dialogs, message box, beep, clipboard, screens, fonts,
// sounds and pictures by resource id.
#include <gtest/gtest.h>

#include <string>

#include "gui/gui.h"
#include "gui/testing/headless_driver.h"
#include "testing/temp_dir.h"

namespace {

class App : public gui::Application {
 public:
  using Application::Application;
};

class ServicesTest : public ::testing::Test {
 protected:
  // Declared before app, which is constructed from it: members are built in this order and
  // destroyed in reverse, so the driver and its clock outlive the application.
  gui::testing::HeadlessDriver ui;
  App app{ui, ui.clock};
};

TEST_F(ServicesTest, DialogsAnswerWhatTheScriptSaysAndAreRecorded) {
  gui::RegisterFileType({"text", "TEXT", "R*ch", ""});
  ASSERT_NE(gui::FindFileType("text"), nullptr);
  EXPECT_EQ(gui::FindFileType("text")->mac_creator, "R*ch");
  ui.AnswerSaveDialog("/tmp/Doc QBKeyboard");
  auto chosen = gui::GetSaveFolderItem("text", "Doc QBKeyboard");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Name(), "Doc QBKeyboard");
  EXPECT_FALSE(gui::GetOpenFolderItem("text"));  // nothing scripted: cancelled
  // The cancelled open request is recorded as well, so index 0 is the save dialog and index 1 the
  // open one.
  ASSERT_EQ(ui.Dialogs().size(), 2u);
  EXPECT_TRUE(ui.Dialogs()[0].save);
  EXPECT_EQ(ui.Dialogs()[0].default_name, "Doc QBKeyboard");
  EXPECT_EQ(ui.Dialogs()[1].file_type, "text");
}

TEST_F(ServicesTest, MessagesBeepsClipboardScreensAndFontsGoThroughTheBackend) {
  gui::MsgBox("You have not selected the group you want to cancel!");
  gui::Beep();
  gui::Clipboard::SetText("label text");
  EXPECT_EQ(ui.Messages(),
            std::vector<std::string>{"You have not selected the group you want to cancel!"});
  EXPECT_EQ(ui.Beeps(), 1);
  EXPECT_EQ(ui.clipboard, "label text");
  EXPECT_EQ(gui::Clipboard::Text(), "label text");
  ui.SetScreens({gui::ScreenInfo{0, 0, 1920, 1080, 0, 25, 1920, 1055}});
  EXPECT_EQ(gui::ScreenCount(), 1);
  // The sixth value of the ScreenInfo, 25, comes back here; the available height of 1055 is the
  // full 1080 less those 25.
  EXPECT_EQ(gui::Screen(0).available_top, 25);
  ui.SetFonts({"Courier", "Helvetica"});
  EXPECT_EQ(gui::System::FontCount(), 2);
  EXPECT_EQ(gui::System::Font(1), "Helvetica");
  // With two fonts the valid indexes are 0 and 1; one past the end answers an empty string, not an
  // error.
  EXPECT_EQ(gui::System::Font(2), "");
}

TEST_F(ServicesTest, SoundsAndPicturesLoadByResourceIdAndSoundsPlayAtTheirVolume) {
  testing_support::TempDir res;
  // Sound and PNG share the id 168, so each loader has to pick its file by kind as well as by
  // number. The PNG string below is given its length of 24 because it contains zero bytes that
  // would otherwise end it early.
  res.write("168.wav", "RIFF....WAVE");
  // A PNG header saying 20 x 15, with the same id as the sound.
  res.write("168.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x14\0\0\0\x0f", 24));
  // The line starting with # stands between the magic and the size, so the reader must skip it to
  // find 12 and 34.
  res.write("170.ppm", "P6\n# made by hand\n12 34\n255\n");
  app.SetResourceFolder(res.path().string());
  auto click = gui::LoadSoundResource(168);
  ASSERT_TRUE(click);
  click->SetVolume(130);
  // A volume above 100 is held at 100, while 40 below is kept and reaches the output unchanged.
  EXPECT_EQ(click->Volume(), 100);
  click->SetVolume(40);
  EXPECT_TRUE(click->Play());
  ASSERT_EQ(ui.SoundsPlayed().size(), 1u);
  EXPECT_EQ(ui.SoundsPlayed()[0].volume, 40);
  EXPECT_EQ(ui.SoundsPlayed()[0].path, (res / "168.wav").string());
  auto up = gui::LoadPictureResource(168);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->Width(), 20);
  EXPECT_EQ(up->Height(), 15);
  EXPECT_EQ(up->Format(), "PNG");
  auto left = gui::LoadPictureResource(170);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->Width(), 12);
  EXPECT_EQ(left->Height(), 34);
  EXPECT_EQ(left->Format(), "PPM");
  // No file was written for 169 or 171, and a missing resource gives an empty result.
  EXPECT_FALSE(gui::LoadSoundResource(169));
  EXPECT_FALSE(gui::LoadPictureResource(171));
  // Without a sound output nothing plays, and the caller is told.
  app.SetSoundOutput(nullptr);
  // The same sound played earlier, so the output is looked up at each Play and not fixed when the
  // sound is loaded.
  EXPECT_FALSE(click->Play());
}

}  // namespace
