#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"

namespace snaplark {

// Tests that link the fake backend get a fresh scripted desktop wherever the
// code asks for the platform.
std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<FakePlatform>(); }

}  // namespace snaplark
