#pragma once
#include <string>

namespace snaplark {

// The text the error box shows for an exception's message: a full stop is
// appended unless the message is empty or already ends in "." or a character
// that sorts before it.
std::string ErrorBoxText(const std::string& message);

// The message of the exception in flight (call inside a catch block); empty
// for a thrown object that is not an exception.
std::string CurrentExceptionMessage();

}  // namespace snaplark
