#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "cli/WindowIdArgument.h"
#include "platform/WindowId.h"

namespace snaplark {

// snaplark capture desktop [--monitor …]|window <id>|pointer [window|region|object]
//                  [-d SECONDS] [-f FORMAT] [-o FILE]
int RunCaptureCommand(int argc, char** argv);

// The capture mode for the word after "pointer": window (also when there is
// none) 1, region 2, object 3; nothing for any other word.
std::optional<std::uint8_t> PointerCaptureMode(const std::string& word);

}  // namespace snaplark
