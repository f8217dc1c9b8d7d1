// A Qt Widgets window with push buttons at known places, for tests of the
// accessibility layer. Accessibility is always on, so the buttons are
// published over AT-SPI on the session's accessibility bus.
//
//   snaplark-qt-accessible-client [--at X Y]
//
// Once the window is shown where the window manager put it, it prints:
//   window 0x<id> <pid>
//   button <name> <x> <y> <width> <height>   (relative to the window, one per button)
//   ready
// It then reads commands on standard input: "quit" (or end of input) ends it.
#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct ButtonPlace {
  const char* name;
  int x, y, width, height;
};

constexpr ButtonPlace kButtons[] = {
    {"Alpha", 20, 20, 120, 40},
    {"Beta", 200, 30, 150, 50},
    {"Gamma", 40, 160, 90, 32},
};

void PrintReady(QWidget& window) {
  std::printf("window 0x%llx %d\n", static_cast<unsigned long long>(window.winId()),
              static_cast<int>(getpid()));
  for (const auto& place : kButtons) {
    std::printf("button %s %d %d %d %d\n", place.name, place.x, place.y, place.width,
                place.height);
  }
  std::printf("ready\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("QT_SCALE_FACTOR", "1");
  QApplication application(argc, argv);

  QWidget window;
  window.setWindowTitle("Snaplark accessible client");
  window.setFixedSize(400, 240);
  for (const auto& place : kButtons) {
    auto* button = new QPushButton(place.name, &window);
    button->setGeometry(place.x, place.y, place.width, place.height);
  }
  if (argc == 4 && std::string(argv[1]) == "--at") {
    window.move(std::atoi(argv[2]), std::atoi(argv[3]));
  }
  window.show();

  // Report once the window is on screen and the window manager had a moment
  // to place it.
  QTimer::singleShot(300, &window, [&window] { PrintReady(window); });

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &application, [&application, &input] {
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0 || std::string(buffer, static_cast<std::size_t>(got)).find("quit") == 0) {
      input.setEnabled(false);
      application.quit();
    }
  });
  return application.exec();
}
