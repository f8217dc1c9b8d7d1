#include "app/ErrorBox.h"

#include <QMessageBox>

#include "pages/ErrorText.h"

namespace snaplark {

QString ErrorBoxText(const QString& message) {
  return QString::fromStdString(ErrorBoxText(message.toStdString()));
}

void ShowErrorBox(const QString& message) {
  QMessageBox box(QMessageBox::Critical, kApplicationTitle, ErrorBoxText(message), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.exec();
}

void ShowCurrentException() {
  QString message;
  try {
    throw;
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  } catch (...) {
    // Not an exception object: shown with an empty message.
  }
  ShowErrorBox(message);
}

}  // namespace snaplark
