#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/TBitmap.h"

namespace snaplark {

// What the window module (libsnaplark_window.so, the Qt part of Snaplark)
// offers the Qt-free `snaplark` program. Both sides link the same core
// library, so C++ calls and exceptions pass between them as within one
// program; only the one lookup function has C linkage, and it never throws.
struct WindowModuleInterface {
  // Opens the window and runs it until it closes; the process exit code.
  int (*runWindow)(int argc, char** argv);
  // Reads a whole picture file's bytes, of any format Qt reads, into
  // `picture` as 32-bit pixels (B, G, R, 0), a fresh capture's format.
  // Raises Exception ("Cannot read image <name>: <reason>").
  void (*readImage)(const std::string& name, const std::uint8_t* data, std::size_t size,
                    TBitmap& picture);
};

// The name of the module's lookup function, of type WindowModuleLookup.
inline constexpr const char* kWindowModuleLookup = "snaplark_window_module";
using WindowModuleLookup = const WindowModuleInterface* (*)() noexcept;

}  // namespace snaplark
