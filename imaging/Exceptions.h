#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace snaplark {

// Base of every error Snaplark reports to the user: its message is what the
// error box (or the command line) shows.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A file that cannot be created: "Cannot create file <name>". The system's
// reason ("No such file or directory"), when known, is kept apart: the error
// box shows the message alone, the command line adds the reason.
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& fileName, std::string cause = std::string())
      : Exception("Cannot create file " + fileName), cause_(std::move(cause)) {}
  const std::string& Cause() const { return cause_; }

 private:
  std::string cause_;
};

// A stream that took fewer bytes than it was given: "Stream write error".
class EWriteError : public Exception {
 public:
  EWriteError() : Exception("Stream write error") {}
};

// An operation a stream does not support ("Invalid stream operation").
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

// A text that is not a number of the expected form.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A picture that cannot be handled by a graphic class.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// Memory for a picture or a working buffer could not be had.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};

}  // namespace snaplark
