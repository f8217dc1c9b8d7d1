/*
 * Chooses the desktop backend at run time: SNAPLARK_PLATFORM unset, empty or "x11" gives X11,
 * "fake" gives the fake one, and another value raises Exception instead of falling back.
 */
#include <cstdlib>
#include <string>

#include "imaging/Exceptions.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Platform.h"

namespace snaplark {

std::unique_ptr<Platform> CreatePlatform() {
  const char* choice = std::getenv("SNAPLARK_PLATFORM");
  const std::string name = choice != nullptr ? choice : "";
  if (name == "fake") return std::make_unique<FakePlatform>();
  if (!name.empty() && name != "x11") {
    throw Exception("Unknown SNAPLARK_PLATFORM \"" + name + "\" (use x11 or fake)");
  }
  return std::make_unique<x11::X11Platform>();
}

}  // namespace snaplark
