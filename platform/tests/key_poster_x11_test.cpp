#include <gtest/gtest.h>

#include <sstream>

#include "platform/key_codes.h"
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

// The keypad's digits and decimal point type what their captions show whatever the Num Lock and a
// latched Shift (on the default keymap Shift turns them into cursor keys either way): the keys'
// own events type the digit, Shift still holds for the key typed next, and Num Lock ends as found.
TEST_F(X11KeyPosterTest, KeypadTypesItsDigitsWithShiftLatchedAndNumLockOffOrOn) {
  struct Key {
    int32_t code;
    const char* typed;
  };
  const Key keypad[] = {{0x52, "KP_0"}, {0x53, "KP_1"}, {0x54, "KP_2"},      {0x55, "KP_3"},
                        {0x56, "KP_4"}, {0x57, "KP_5"}, {0x58, "KP_6"},      {0x59, "KP_7"},
                        {0x5B, "KP_8"}, {0x5C, "KP_9"}, {0x41, "KP_Decimal"}};
  for (const bool num_lock : {false, true}) {
    for (const bool shift : {false, true}) {
      for (const Key& key : keypad) {
        SCOPED_TRACE(std::string(key.typed) + (num_lock ? ", Num Lock on" : ", Num Lock off") +
                     (shift ? ", Shift latched" : ""));
        test_support::set_num_lock(x_.display(), num_lock);
        // As the keyboard types it: Shift latched, the key, another key, Shift released; then
        // Return ends the case.
        KeyPosting latch(*poster_);
        latch.Keycode = kMacShift;
        if (shift) latch.PressRaw(true);
        KeyPosting typing(*poster_);
        typing.Keycode = key.code;
        typing.Press();
        typing.Keycode = 0x00;
        typing.Press();
        if (shift) latch.PressRaw(false);
        typing.Keycode = 0x24;
        typing.Press();
        const Events got = receiver_->take_through("up 36");

        const std::string keypad_key = std::to_string(*x_keycode_of_mac(key.code));
        int keypad_events = 0;
        for (const std::string& event : got) {
          std::istringstream words(event);
          std::string kind, keycode;
          words >> kind >> keycode;
          if (keycode == keypad_key) {
            ++keypad_events;
            EXPECT_EQ(receiver_->typed(event), key.typed) << event;
          } else if (keycode == "38") {
            EXPECT_EQ(receiver_->typed(event), shift ? "A" : "a") << event;
          }
        }
        EXPECT_EQ(keypad_events, 2);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), num_lock ? "up 36 mod2" : "up 36") << "nothing left held";
        EXPECT_EQ(test_support::num_lock(x_.display()), num_lock);
      }
    }
  }
  EXPECT_EQ(receiver_->take_all(), Events{});
}

TEST(X11KeyPoster, NoServerGivesNoPoster) {
  EXPECT_EQ(make_x11_key_poster(":4243"), nullptr);
}

}  // namespace
}  // namespace platform
