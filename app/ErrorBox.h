#pragma once
#include <QString>
#include <exception>
#include <string>

namespace snaplark {

// The application's title: the window caption and the error box caption.
inline const QString kApplicationTitle = QStringLiteral("Snaplark");

// The error box's text: the message with a full stop appended when it is not
// empty and its last character sorts after "." ("abc" -> "abc.", "abc!" stays).
QString ErrorBoxText(const QString& message);

// Shows the error box: the text above, caption "Snaplark", an error icon and
// one OK button; returns when the user has closed it.
void ShowErrorBox(const QString& message);

// Shows the error box for the exception in flight (inside a catch block); a
// thrown object that is not an exception shows an empty message.
void ShowCurrentException();

// Runs `action`; an exception escaping it is shown in the error box and the
// program goes on.
template <typename Action>
void RunGuarded(Action&& action) {
  try {
    action();
  } catch (...) {
    ShowCurrentException();
  }
}

}  // namespace snaplark
