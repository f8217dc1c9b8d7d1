// Beyond the page's own buttons: Ctrl+C on the Capture Control page and a
// context menu on the preview ("Copy", "Save…") put the capture on the
// clipboard as PNG and BMP files' bytes or open the save dialog; and every
// file written from the window is announced by a desktop notification.
#include <QAction>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>

#include "app/DesktopNotifier.h"
#include "app/TVireoForm1.h"
#include "imaging/Stream.h"
#include "saving/BmpWriter.h"
#include "saving/PngWriter.h"

namespace snaplark {

namespace {

QByteArray BytesOf(const TMemoryStream& stream) {
  return QByteArray(reinterpret_cast<const char*>(stream.Bytes().data()),
                    static_cast<qsizetype>(stream.Bytes().size()));
}

}  // namespace

void TVireoForm1::ConnectPreviewActions() {
  notifier_ = new DesktopNotifier(this);

  auto* copy = new QShortcut(QKeySequence::Copy, CapturePage);
  copy->setObjectName(QStringLiteral("CopyShortcut"));
  copy->setContext(Qt::WidgetWithChildrenShortcut);
  connect(copy, &QShortcut::activated, this, Guarded(&TVireoForm1::CopyCapture));

  previewMenu_ = new QMenu(this);
  previewMenu_->setObjectName(QStringLiteral("PreviewMenu"));
  QAction* copyAction = previewMenu_->addAction(QStringLiteral("Copy"));
  copyAction->setShortcut(QKeySequence::Copy);
  QAction* saveAction = previewMenu_->addAction(QStringLiteral("Save…"));
  connect(copyAction, &QAction::triggered, this, Guarded(&TVireoForm1::CopyCapture));
  connect(saveAction, &QAction::triggered, this, Guarded(&TVireoFormLogic::SaveButtonClick));
  ScrollBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ScrollBox1, &QWidget::customContextMenuRequested, this, [this, copyAction, saveAction](const QPoint& at) {
    copyAction->setEnabled(HasPictureToCopy());
    saveAction->setEnabled(SaveButton->isEnabled() && State().FHaveCapture);
    previewMenu_->popup(ScrollBox1->mapToGlobal(at));
  });
}

bool TVireoForm1::HasPictureToCopy() const { return State().FHaveCapture && !PreviewBitmap().Empty(); }

void TVireoForm1::CopyCapture() {
  if (!HasPictureToCopy()) return;
  TMemoryStream png;
  WritePngFile(PreviewBitmap(), png);
  TMemoryStream bmp;
  WriteBitmapFile(PreviewBitmap(), bmp);
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("image/png"), BytesOf(png));
  mime->setData(QStringLiteral("image/bmp"), BytesOf(bmp));
  QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

void TVireoForm1::FileWritten(const std::string& fileName, bool partOfRepeat) {
  notifier_->FileWritten(QString::fromStdString(fileName), PreviewBitmap(), partOfRepeat);
}

}  // namespace snaplark
