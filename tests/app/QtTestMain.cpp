// The window's tests run inside Snaplark's own application object, so that
// errors escaping handlers take the same road as in the program.
#include <gtest/gtest.h>

#include "app/TApplication.h"

namespace {

class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = new snaplark::TApplication(argc_, argv_); }
  void TearDown() override { delete app_; }

 private:
  int argc_ = 1;
  char name_[16] = "app_tests";
  char* argv_[2] = {name_, nullptr};
  snaplark::TApplication* app_ = nullptr;
};

[[maybe_unused]] auto* const kApplication = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
