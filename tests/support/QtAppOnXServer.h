#pragma once
// A test environment for window tests: a private X server first, then
// Snaplark's application object on it through Qt's xcb platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/TApplication.h"
#include "tests/support/XServer.h"

namespace snaplark::testing {

class QtAppOnXServer : public ::testing::Environment {
 public:
  explicit QtAppOnXServer(XServerOptions options = {}) : options_(options) {}

  void SetUp() override {
    server_ = std::make_unique<XServer>(options_);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    app_ = std::make_unique<TApplication>(argc_, argv_);
  }
  void TearDown() override {
    app_.reset();
    server_.reset();
  }

 private:
  XServerOptions options_;
  int argc_ = 1;
  char name_[16] = "snaplark_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<XServer> server_;
  std::unique_ptr<TApplication> app_;
};

}  // namespace snaplark::testing
