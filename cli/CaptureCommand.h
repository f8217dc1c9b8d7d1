#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/WindowId.h"

namespace snaplark {

// snaplark capture desktop|window <id> [-d SECONDS] [-f bmp|jpg|gif] -o FILE
int RunCaptureCommand(int argc, char** argv);

// A window id in 0x hexadecimal or decimal; nullopt for anything else.
std::optional<WindowId> ParseWindowId(const std::string& text);

}  // namespace snaplark
