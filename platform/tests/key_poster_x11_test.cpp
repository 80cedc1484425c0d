#include <gtest/gtest.h>

#include "platform/key_poster_x11.h"
#include "platform/tests/key_receiver.h"
#include "platform/tests/xvfb.h"

namespace platform {
namespace {

using Events = std::vector<std::string>;

// What a client of the default (US, evdev) keymap receives for postings the keyboard makes.
// X keycodes: a 38, v 55, Shift_L 50, Control_L 37, Control_R 105, ISO_Level3_Shift 92,
// Caps Lock 66.
struct Case {
  const char* name;
  std::vector<std::pair<int32_t, int>> postings;  // code, 1 down / 0 up / 2 press
  Events received;
};

class X11KeyPosterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    receiver_ = std::make_unique<test_support::KeyReceiver>(x_.display());
    ASSERT_TRUE(receiver_->ok());
    poster_ = make_x11_key_poster(x_.display().c_str());
    ASSERT_NE(poster_, nullptr);
  }

  test_support::Xvfb x_;
  std::unique_ptr<test_support::KeyReceiver> receiver_;
  std::unique_ptr<KeyPoster> poster_;
};

TEST_F(X11KeyPosterTest, KeysAndModifiersReachTheFocusedClient) {
  const Case cases[] = {
      {"press a", {{0x00, 2}}, {"down 38", "up 38"}},
      {"held Shift applies to the next key",
       {{0x38, 1}, {0x00, 2}, {0x38, 0}},
       {"down 50", "down 38 shift", "up 38 shift", "up 50 shift"}},
      {"Command posts Control_R",
       {{0x37, 1}, {0x09, 2}, {0x37, 0}},
       {"down 105", "down 55 control", "up 55 control", "up 105 control"}},
      {"Control posts Control_L",
       {{0x3b, 1}, {0x00, 2}, {0x3b, 0}},
       {"down 37", "down 38 control", "up 38 control", "up 37 control"}},
      {"Option posts the third level",
       {{0x3a, 1}, {0x00, 2}, {0x3a, 0}},
       {"down 92", "down 38 mod5", "up 38 mod5", "up 92 mod5"}},
      {"Caps Lock down locks, up unlocks",
       {{0x39, 1}, {0x00, 2}, {0x39, 0}, {0x00, 2}},
       {"down 66", "up 66 lock", "down 38 lock", "up 38 lock", "down 66 lock", "up 66 lock",
        "down 38", "up 38"}},
      {"a code with no key posts nothing", {{0x66, 2}, {0x7f, 1}, {0x00, 2}}, {"down 38", "up 38"}},
      {"return, arrow, keypad enter",
       {{0x24, 2}, {0x7e, 2}, {0x4c, 2}},
       {"down 36", "up 36", "down 111", "up 111", "down 104", "up 104"}},
  };
  for (const Case& c : cases) {
    for (const auto& [code, how] : c.postings) {
      if (how == 2)
        poster_->press_key(code);
      else
        poster_->post_key(code, how == 1);
    }
    EXPECT_EQ(receiver_->take(c.received.size()), c.received) << c.name;
  }
  EXPECT_EQ(receiver_->take_all(), Events{});
}

TEST_F(X11KeyPosterTest, MouseButtonGoesToTheWindowUnderThePointer) {
  poster_->post_mouse_button(true);
  poster_->post_mouse_button(false);
  EXPECT_EQ(receiver_->take(2), (Events{"button down 1", "button up 1"}));
}

TEST_F(X11KeyPosterTest, PostingObjectPostsThroughTheService) {
  KeyPosting t(*poster_);
  t.Keycode = 0x38;
  t.PressRaw(true);
  KeyPosting once(*poster_);
  once.Keycode = 0x00;
  once.Press();
  t.PressRaw(false);
  EXPECT_EQ(receiver_->take(4), (Events{"down 50", "down 38 shift", "up 38 shift", "up 50 shift"}));
}

TEST(X11KeyPoster, NoServerGivesNoPoster) {
  EXPECT_EQ(make_x11_key_poster(":4243"), nullptr);
}

}  // namespace
}  // namespace platform
