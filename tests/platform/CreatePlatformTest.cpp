/*
 * Checks the messages CreatePlatform gives when DISPLAY is unset, empty or unusable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "imaging/Exceptions.h"
#include "platform/Platform.h"

namespace snaplark {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied at once, because the storage getenv points to may change when the
    // variable is set again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Just the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

// The product's backend without a display to open.
TEST(CreatePlatform, NoDisplayIsAClearError) {
  // A null display unsets the variable and "" sets it to nothing; both must give the same message.
  struct Case {
    const char* display;
    const char* message;
  } cases[] = {{nullptr, "Cannot open display (DISPLAY is not set)"},
               {"", "Cannot open display (DISPLAY is not set)"},
               {"not a display", "Cannot open display not a display"}};
  for (const auto& c : cases) {
    ScopedEnv display("DISPLAY", c.display);
    try {
      CreatePlatform();
      ADD_FAILURE() << "no error for DISPLAY=" << (c.display ? c.display : "(unset)");
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace snaplark
