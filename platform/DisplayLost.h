#pragma once
#include "imaging/Exceptions.h"

namespace snaplark {

// The connection to the display server broke (the server ended or the
// connection was cut): nothing more can be asked of it. Not a vanished
// window: every later request would fail too.
class EDisplayLost : public Exception {
 public:
  EDisplayLost() : Exception("The connection to the display was lost") {}
};

}  // namespace snaplark
