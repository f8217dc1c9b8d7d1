#pragma once
// Watches for modal message boxes while a test runs, records what each showed
// and closes it with its OK button.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace snaplark::testing {

struct SeenBox {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  bool okButton = false;
};

class ModalCloser {
 public:
  ModalCloser() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      SeenBox seen;
      seen.caption = box->windowTitle();
      seen.text = box->text();
      seen.icon = box->icon();
      seen.buttons = static_cast<int>(box->buttons().size());
      seen.okButton = box->button(QMessageBox::Ok) != nullptr;
      boxes.push_back(seen);
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
      else box->reject();
    });
    timer_.start();
  }

  std::vector<SeenBox> boxes;

 private:
  QTimer timer_;
};

}  // namespace snaplark::testing
