/*
 * Prepares exception messages for display.
 */
#include "pages/ErrorText.h"

#include <exception>

namespace snaplark {

std::string ErrorBoxText(const std::string& message) {
  // Compared unsigned, so a UTF-8 ending gets a full stop too; "Done!" stays unchanged, while
  // "Failed?" becomes "Failed?.".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string CurrentExceptionMessage() {
  try {
    // Rethrows to recover the type; with no exception in flight this would terminate the program.
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return {};  // not an exception object
  }
}

}  // namespace snaplark
