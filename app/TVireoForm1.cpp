#include "app/TVireoForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtMath>

#include "app/BitmapImage.h"
#include "app/ErrorBox.h"
#include "app/Logo.h"
#include "app/QtFormView.h"
#include "app/TTimer.h"
#include "app/ui/CaptionFit.h"
#include "app/ui/Scale.h"
#include "controls/widgets/TMultiBaseEdit.h"
#include "pages/Version.h"
#include "pages/VireoTimers.h"

namespace snaplark {

namespace {

// The desktop's font, whose size already follows the screen's density; the
// layout scales with it.
QFont FormFont() { return QApplication::font(); }

void UseFontDensity(const QFont& font) { SetLayoutScale(LayoutScaleForFont(font)); }

}  // namespace

TVireoForm1::TVireoForm1(Platform& platform, std::string settingsPath)
    : platform_(platform), settingsPath_(std::move(settingsPath)) {
  // The stored layout: window, pages, controls and timers.
  setObjectName(QStringLiteral("VireoForm1"));
  setWindowTitle(QStringLiteral("Snaplark"));
  setWindowIcon(QIcon(LogoPixmap()));
  setFont(FormFont());
  UseFontDensity(font());
  BuildPageControlToFit(*this, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl1);
  PageControl1->setCurrentWidget(ProcessPage);
  resize(Scaled(640), Scaled(600));
  setMinimumSize(Scaled(640), Scaled(352));
  PlaceOnPrimaryMonitor();

  Timer1 = new TTimer(kTimer1Setting, [this] { logic_->Timer1Timer(); }, this);
  Timer2 = new TTimer(kTimer2Setting, [this] { logic_->Timer2Timer(); }, this);
  Timer3 = new TTimer(kTimer3Setting, [this] { logic_->Timer3Timer(); }, this);
  Timer4 = new TTimer(kTimer4Setting, [this] { logic_->Timer4Timer(); }, this);
  Timer5 = new TTimer(kTimer5Setting, [this] { logic_->Timer5Timer(); }, this);

  // The logic sets the constructor's fields of the state record.
  view_ = std::make_unique<TQtFormView>(*this);
  logic_ = std::make_unique<TVireoFormLogic>(platform_, *view_);

  for (QWidget* page : {ProcessPage, SettingsPage, CapturePage, AboutPage}) page->installEventFilter(this);
  ConnectSaveSettings();
  ConnectCaptureControl();
  ConnectPreviewActions();
  ConnectWindowsControl();

  StaticText5->setText(QString::fromLatin1(kVersionPrefix) + QString::fromLatin1(VersionText));
  StaticText5->adjustSize();
}

TVireoForm1::~TVireoForm1() {
  // Qt deletes the controls after the logic is gone: from here on their
  // signals and events reach neither the logic nor the form.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  for (QWidget* page : {ProcessPage, SettingsPage, CapturePage, AboutPage}) page->removeEventFilter(this);
  qDeleteAll(findChildren<QObject*>(QString::fromLatin1(kEventHookName)));
}

bool TVireoForm1::eventFilter(QObject* watched, QEvent* event) {
  // Page shows and resizes; an error a handler raises shows the error box.
  // A page's show handler runs when it becomes the visible page, not again
  // when the hidden main window is shown with the same page on top.
  RunGuarded([&] {
    if (event->type() == QEvent::Show && !event->spontaneous() && watched != visiblePage_) {
      visiblePage_ = watched;
      if (watched == ProcessPage) logic_->ProcessPageShow();
      else if (watched == SettingsPage) logic_->SettingsPageShow();
      else if (watched == CapturePage) logic_->CapturePageShow();
      else if (watched == AboutPage) logic_->AboutPageShow();
    } else if (event->type() == QEvent::Resize && watched == AboutPage) {
      AboutPageResize();
    }
  });
  return QWidget::eventFilter(watched, event);
}

void TVireoForm1::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the program, even while message boxes are open.
  QWidget::closeEvent(event);
  if (event->isAccepted()) QCoreApplication::quit();
}

void TVireoForm1::Dispatch(TMessage& message) {
  // Entered from the event loop: a failed step is reported and the loop goes on.
  if (message.Msg == WM_HOTKEY) RunGuarded([&] { logic_->WMHotKey(static_cast<int>(message.WParam)); });
}

void TVireoForm1::ReadHotKeyPresses() {
  std::vector<int> presses = platform_.HotKeys().TakeHotKeyPresses();
  if (presses.empty()) return;
  pendingHotKeys_.insert(pendingHotKeys_.end(), presses.begin(), presses.end());
  if (hotKeyDispatchPosted_) return;
  hotKeyDispatchPosted_ = true;
  // Handled as a message of the window's own loop, one press after another.
  QMetaObject::invokeMethod(this, Guarded(&TVireoForm1::DispatchHotKeyPresses), Qt::QueuedConnection);
}

void TVireoForm1::DispatchHotKeyPresses() {
  hotKeyDispatchPosted_ = false;
  while (!pendingHotKeys_.empty()) {
    TMessage message;
    message.Msg = WM_HOTKEY;
    message.WParam = static_cast<std::uintptr_t>(pendingHotKeys_.front());
    pendingHotKeys_.pop_front();
    Dispatch(message);
  }
}

void TVireoForm1::SetMainWindowVisible(bool visible) {
  if (visible) {
    show();
    raise();
  } else {
    hide();
  }
  // Let the change reach the display server before any wait that follows.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  platform_.System().Flush();
}

// --- Drawing and layout ------------------------------------------------------

void TVireoForm1::AboutPageResize() {
  StaticText5->adjustSize();
  StaticText5->move(StaticText5->x(), AboutPage->height() - StaticText5->height() - 3);
  StaticText5->move(AboutPage->width() - StaticText5->width() - 3, StaticText5->y());
}

void TVireoForm1::SettingsPageResize() {
  GroupBox3->resize(Panel9->contentsRect().width() - 4, GroupBox3->height());
  const int inner = GroupBox3->contentsRect().width();
  PrefixEdit->resize(inner - PrefixEdit->x() - 7, PrefixEdit->height());
  DirectoryName->resize(inner - DirectoryName->x() - 7, DirectoryName->height());
}

void TVireoForm1::ShowPreview() {
  const TBitmap& picture = PreviewBitmap();
  if (picture.Empty()) {
    // An empty picture: nothing to show, and the image takes its size.
    PreviewImage->setPixmap(QPixmap());
    PreviewImage->resize(picture.Width(), picture.Height());
    return;
  }
  // One picture pixel on one device pixel: under a scale factor the image
  // is not enlarged (and blurred), it takes the picture's size on the screen.
  const qreal ratio = PreviewImage->devicePixelRatioF();
  QPixmap pixmap = QPixmap::fromImage(ImageOfBitmap(picture));
  pixmap.setDevicePixelRatio(ratio);
  PreviewImage->setPixmap(pixmap);
  PreviewImage->resize(qCeil(picture.Width() / ratio), qCeil(picture.Height() / ratio));
}

}  // namespace snaplark
