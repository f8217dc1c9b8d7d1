/*
 * Builds a Notify call for a written file and sends it over the session bus without blocking.
 * FileWritten shrinks the picture into a hint and either sends the call or, when it must replace a
 * notice whose id is still pending, parks it. Send's reply handler stores the id and then releases
 * the parked call with that id filled in, so replacements go out one after another.
 */
#include "app/DesktopNotifier.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QImage>
#include <QVariantMap>

#include "app/BitmapImage.h"

namespace snaplark {

namespace {

constexpr int kThumbnailSide = 256;
constexpr int kShownMilliseconds = 5000;

// The "image-data" hint: width, height, row stride, alpha, bits per sample,
// channels, then the RGB bytes.
struct NotificationImage {
  QImage rgb;  // Format_RGB888
};

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image) {
  argument.beginStructure();
  // The receiver expects the fields in this order. QImage pads rows to four bytes, so a 255-pixel
  // row has a stride of 768 rather than 765, and the stride is needed to find the next row.
  argument << image.rgb.width() << image.rgb.height() << static_cast<int>(image.rgb.bytesPerLine()) << false
           << 8 << 3
           << QByteArray(reinterpret_cast<const char*>(image.rgb.constBits()),
                         static_cast<qsizetype>(image.rgb.sizeInBytes()));
  argument.endStructure();
  return argument;
}

// Registering the type takes both stream operators; nothing here reads an image back, so this one
// extracts nothing.
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage&) { return argument; }

NotificationImage Thumbnail(const TBitmap& picture) {
  QImage image = ImageOfBitmap(picture);
  // Only shrinks: 1920 x 1080 becomes 256 x 144, while a 100 x 80 picture keeps its size.
  if (image.width() > kThumbnailSide || image.height() > kThumbnailSide)
    image = image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return NotificationImage{image.convertToFormat(QImage::Format_RGB888)};
}

// Names in a Notify call the notification it replaces.
void ReplaceOf(QDBusMessage& call, std::uint32_t id) {
  QList<QVariant> arguments = call.arguments();
  // Index 1 is the 0u that FileWritten put after the application name; arguments() returned a
  // copy, hence setArguments below.
  arguments[1] = QVariant::fromValue(id);
  call.setArguments(arguments);
}

}  // namespace

}  // namespace snaplark

Q_DECLARE_METATYPE(snaplark::NotificationImage)

namespace snaplark {

void DesktopNotifier::FileWritten(const QString& fileName, const TBitmap& picture, bool replacePrevious) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  static const QMetaType registered = qDBusRegisterMetaType<NotificationImage>();
  (void)registered;

  QVariantMap hints;
  if (!picture.Empty()) hints.insert(QStringLiteral("image-data"), QVariant::fromValue(Thumbnail(picture)));
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("snaplark"));
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call << QStringLiteral("Snaplark") << 0u << QStringLiteral("snaplark") << QStringLiteral("Capture saved")
       << fileName << QStringList() << hints << kShownMilliseconds;
  if (replacePrevious && awaitingId_) {
    // The notice to replace has no id yet: this one follows its reply.
    waitingReplacement_ = call;
    return;
  }
  if (replacePrevious) ReplaceOf(call, lastId_);
  Send(call);
}

void DesktopNotifier::Send(QDBusMessage call) {
  awaitingId_ = true;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
    const QDBusPendingReply<std::uint32_t> reply = *finished;
    if (!reply.isError()) lastId_ = reply.value();
    finished->deleteLater();
    awaitingId_ = false;
    // An error reply leaves lastId_ as it was, so the parked call then names the older id, or 0 if
    // none has arrived.
    if (waitingReplacement_) {
      QDBusMessage next = *waitingReplacement_;
      waitingReplacement_.reset();
      ReplaceOf(next, lastId_);
      Send(next);
    }
  });
}

}  // namespace snaplark
