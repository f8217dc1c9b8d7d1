#pragma once
// The line protocol between AtspiObjectLocator and its helper process
// snaplark-atspi-query. One request line per query, one answer line back:
//   request  "<x> <y> <pid>\n"   pid is a decimal process id or "-" for none
//   answer   "<left> <top> <width> <height>\n" | "none\n"
// The helper writes "ready\n" once it is connected to the accessibility bus.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "imaging/TRect.h"

namespace snaplark::atspi {

struct QueryRequest {
  TPoint point;
  std::optional<std::uint32_t> pid;
  friend bool operator==(const QueryRequest&, const QueryRequest&) = default;
};

enum class AnswerKind : std::uint8_t { Ready, None, Rect, Malformed };

struct Answer {
  AnswerKind kind = AnswerKind::Malformed;
  TRect rect;  // meaningful for AnswerKind::Rect only
};

inline constexpr std::string_view kReadyLine = "ready";
inline constexpr std::string_view kNoneLine = "none";

// The request line, line feed included.
std::string FormatRequest(const QueryRequest& request);
// A request line without its line feed; nullopt when it is not one.
std::optional<QueryRequest> ParseRequest(std::string_view line);

// The answer line for an object's extents, line feed included. Extents that
// cannot form a rectangle on screen (no area, or beyond 32-bit coordinates)
// are answered as "none".
std::string FormatAnswer(std::int64_t left, std::int64_t top, std::int64_t width,
                         std::int64_t height);
std::string FormatNoneAnswer();
// An answer line without its line feed. Anything but the three forms above,
// including a rectangle without area, is Malformed.
Answer ParseAnswer(std::string_view line);

}  // namespace snaplark::atspi
