// The yardstick: a bare FLTK window of a given size with one button,
// reporting its first drawn frame. Usage: startup_probe_bare WIDTH HEIGHT
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

#include <cstdlib>

#include "bench/fltk_startup/first_draw_report.h"

namespace {

class BareWindow : public Fl_Double_Window {
 public:
  using Fl_Double_Window::Fl_Double_Window;
  void flush() override {
    Fl_Double_Window::flush();
    if (!drawn_) {
      drawn_ = true;
      varnoth::ReportFirstDraw();
    }
  }

 private:
  bool drawn_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 630;
  const int height = argc > 2 ? std::atoi(argv[2]) : 483;
  BareWindow window(width, height, "bare");
  Fl_Button button(10, 10, 80, 25, "Button");
  window.end();
  window.show();
  return Fl::run();
}
