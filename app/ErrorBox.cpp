/*
 * Shows error messages in a modal box and returns once it is closed.
 */
#include "app/ErrorBox.h"

#include <QMessageBox>

#include "pages/ErrorText.h"

namespace snaplark {

QString ErrorBoxText(const QString& message) {
  // The std::string overload from ErrorText.h does the work, so this is no recursion.
  return QString::fromStdString(ErrorBoxText(message.toStdString()));
}

void ShowErrorBox(const QString& message) {
  QMessageBox box(QMessageBox::Critical, kApplicationTitle, ErrorBoxText(message), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.exec();
}

void ShowCurrentException() { ShowErrorBox(QString::fromStdString(CurrentExceptionMessage())); }

}  // namespace snaplark
