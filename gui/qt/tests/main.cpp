// One QApplication for the whole test binary, on Qt's offscreen platform (set by the test's
// environment): nothing reaches a real display.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication qapp(argc, argv);
  return RUN_ALL_TESTS();
}
