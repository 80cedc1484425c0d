// A tiny program on the real desktop backend for the X11 end-to-end test: one floating window
// ("Tiny", Frame 7) with one key; what the key's handlers see goes to standard output.
#include <cstdio>

#include "gui/gui.h"
#include "gui/qt/run.h"

namespace {

class DemoApp : public gui::Application {
 public:
  using Application::Application;
};

class DemoWindow : public gui::Window {
 protected:
  void Layout() override {
    SetTitle("Tiny");
    SetFrame(7);
    SetLeft(200);
    SetTop(150);
    SetWidth(200);
    SetHeight(100);
  }
  void CreateControls() override {
    auto& key = New<gui::BevelButton>("Key");
    key.SetBounds(10, 10, 60, 40);
    key.SetCaption("&&a");
    for (const char* event : {"MouseDown", "Action"}) {
      key.Handlers().Bind(event, [event](gui::Control&, const gui::EventArgs&) {
        std::printf("%s\n", event);
        std::fflush(stdout);
        return false;
      });
    }
  }
  void Open() override { Show(); }
};

}  // namespace

int main(int argc, char** argv) {
  return gui::qt::RunDesktop(argc, argv, [](gui::qt::Desktop& desktop, gui::Clock& clock) {
    DemoApp app(desktop, clock);
    gui::Create<DemoWindow>();
    return app.Run();
  });
}
