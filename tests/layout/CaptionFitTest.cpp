// Every caption of the window fits its control at the densities people use:
// 96, 120 and 144 dpi, and 96 dpi with Qt's scale factor 2. A density is fixed
// for the life of a QApplication, so each one runs in a child process of this
// program with a private X server (and openbox) of its own, the density set
// the way a desktop sets it (the Xft.dpi resource) and the desktop's default
// font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QFontInfo>
#include <array>
#include <iostream>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "CaptionCheck.h"
#include "app/MainWindowLifetime.h"
#include "app/TApplication.h"
#include "app/TVireoForm1.h"
#include "platform/Platform.h"
#include "tests/support/XServer.h"

namespace snaplark {
namespace {

constexpr const char* kDensityVariable = "SNAPLARK_CAPTION_FIT_DPI";

struct Density {
  int dpi;
  int scaleFactor;
  // Qt turns a density above 96 dpi into a device pixel ratio (and keeps 96
  // logical dpi); without its scaling the fonts grow in pixels instead.
  bool qtScaling = true;
  std::string Name() const {
    return std::to_string(dpi) + "dpi_scale" + std::to_string(scaleFactor) + (qtScaling ? "" : "_unscaled");
  }
};

void PrintTo(const Density& density, std::ostream* out) { *out << density.Name(); }

std::string SelfPath() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

// Runs this program's in-process check at `density`; its exit status and output.
std::pair<int, std::string> RunCheckInChild(const Density& density) {
  const std::string command = "env " + std::string(kDensityVariable) + "=" + std::to_string(density.dpi) +
                              " QT_SCALE_FACTOR=" + std::to_string(density.scaleFactor) +
                              " QT_ENABLE_HIGHDPI_SCALING=" + (density.qtScaling ? "1" : "0") + " '" + SelfPath() +
                              "' --gtest_filter=CaptionsInThisProcess.* 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "could not start " + command};
  std::string output;
  std::array<char, 4096> chunk{};
  while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) output += chunk.data();
  return {::pclose(pipe), output};
}

class CaptionsFit : public ::testing::TestWithParam<Density> {};

TEST_P(CaptionsFit, OnEveryPage) {
  const auto [status, output] = RunCheckInChild(GetParam());
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Densities, CaptionsFit,
                         ::testing::Values(Density{96, 1}, Density{120, 1}, Density{144, 1}, Density{96, 2},
                                           Density{120, 1, false}, Density{144, 1, false}),
                         [](const ::testing::TestParamInfo<Density>& test) { return test.param.Name(); });

// The desktop's density for Qt programs on this display.
void SetDesktopDpi(int dpi) {
  const std::string command = "echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -merge";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(CaptionsInThisProcess, FitTheirControls) {
  const char* dpiText = std::getenv(kDensityVariable);
  if (dpiText == nullptr) GTEST_SKIP() << "runs as a child of CaptionsFit";
  const int dpi = std::atoi(dpiText);

  testing::XServer server;
  SetDesktopDpi(dpi);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  int argc = 1;
  char name[] = "layout_caption_fit_tests";
  char* argv[] = {name, nullptr};
  TApplication app(argc, argv);
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  // The density as Qt applies it: logical dpi times the device pixel ratio
  // (without the scale factor, which comes on top).
  const QScreen& screen = *QGuiApplication::primaryScreen();
  const double scaleFactor = std::atof(std::getenv("QT_SCALE_FACTOR") ? std::getenv("QT_SCALE_FACTOR") : "1");
  ASSERT_NEAR(screen.logicalDotsPerInchY() * screen.devicePixelRatio() / scaleFactor, dpi, 0.5)
      << "the density did not take: " << screen.logicalDotsPerInchY() << " dpi, device pixel ratio "
      << screen.devicePixelRatio();

  QTemporaryDir folder;
  std::unique_ptr<Platform> platform = CreatePlatform();
  std::unique_ptr<TVireoForm1> form = CreateMainWindow(*platform, folder.filePath("snaplark.INI").toStdString());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  std::cout << "logical dpi " << screen.logicalDotsPerInchY() << ", device pixel ratio "
            << screen.devicePixelRatio() << ", font " << QFontInfo(form->font()).family().toStdString() << " "
            << QFontInfo(form->font()).pixelSize() << " px, window " << form->width() << " x " << form->height()
            << "\n";

  for (QWidget* page : {form->ProcessPage, form->SettingsPage, form->CapturePage, form->AboutPage}) {
    form->PageControl1->setCurrentWidget(page);
    QApplication::processEvents();
    QTest::qWait(50);
    for (const QString& line : testing::ClippedCaptions(*page)) {
      ADD_FAILURE() << page->objectName().toStdString() << ": " << line.toStdString();
    }
  }
  DestroyMainWindow(std::move(form));
  platform.reset();
}

}  // namespace
}  // namespace snaplark
