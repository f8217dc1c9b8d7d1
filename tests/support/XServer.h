#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/support/Subprocess.h"

// Usage in a test program registered with snaplark_x11_test():
//   class CaptureTest : public snaplark::testing::XServerFixture {};
//   TEST_F(CaptureTest, ...) { TestClient client; auto w = client.Window("window title=A"); ... }
// Include GoogleTest before any X11 header: Xlib's macros (None, Bool, Status)
// break gtest's headers.
namespace snaplark::testing {

struct XServerOptions {
  bool windowManager = true;  // openbox with tests/support/openbox-rc.xml (no key bindings)
  int width = 1920;
  int height = 1080;
};

// A private Xvfb on a free display number (chosen by Xvfb through -displayfd),
// optionally with openbox. While it lives, DISPLAY names it for this process
// and every child; the destructor stops both servers and restores DISPLAY.
// It never touches a display it did not start.
class XServer {
 public:
  explicit XServer(const XServerOptions& options = {});
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& DisplayName() const { return display_; }
  bool HasWindowManager() const { return wm_ != nullptr; }
  int Width() const { return options_.width; }
  int Height() const { return options_.height; }

 private:
  void StartXvfb();
  void StartOpenbox();
  std::string LogText(const std::string& path) const;

  XServerOptions options_;
  std::string display_;
  std::string xvfbLog_;
  std::string wmLog_;
  std::optional<std::string> previousDisplay_;
  std::unique_ptr<Subprocess> xvfb_;
  std::unique_ptr<Subprocess> wm_;
};

// One X server (with openbox) for all tests of a suite:
//   class MyTest : public snaplark::testing::XServerFixture {};
class XServerFixture : public ::testing::Test {
 public:
  static void SetUpTestSuite() { StartServer(XServerOptions{}); }
  static void TearDownTestSuite() { StopServer(); }

 protected:
  static XServer& Server() { return *server_; }
  static void StartServer(const XServerOptions& options);
  static void StopServer();

 private:
  inline static std::unique_ptr<XServer> server_;
};

// The same without a window manager.
class XServerNoWmFixture : public XServerFixture {
 public:
  static void SetUpTestSuite() { StartServer(XServerOptions{.windowManager = false}); }
};

// One X server for the whole test program:
//   ::testing::AddGlobalTestEnvironment(new XServerEnvironment({...}));
class XServerEnvironment : public ::testing::Environment {
 public:
  explicit XServerEnvironment(const XServerOptions& options = {}) : options_(options) {}
  void SetUp() override { server_ = std::make_unique<XServer>(options_); }
  void TearDown() override { server_.reset(); }
  XServer* Server() { return server_.get(); }

 private:
  XServerOptions options_;
  std::unique_ptr<XServer> server_;
};

}  // namespace snaplark::testing
