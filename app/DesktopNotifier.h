#pragma once
#include <QObject>
#include <QString>
#include <QDBusMessage>
#include <cstdint>
#include <optional>

#include "imaging/TBitmap.h"

namespace snaplark {

// Tells the desktop, through its notification server
// (org.freedesktop.Notifications on the session bus), that a file was
// written, with a small copy of the capture as the notification's image.
// Nothing waits for the server and nothing fails without one: no bus, no
// server or an error reply only means no notification.
class DesktopNotifier : public QObject {
 public:
  explicit DesktopNotifier(QObject* parent = nullptr) : QObject(parent) {}

  // `replacePrevious`: the notification takes the place of the last one this
  // notifier showed (one notification for a repeating sequence, not a stack).
  void FileWritten(const QString& fileName, const TBitmap& picture, bool replacePrevious);

 private:
  // Sends a Notify call; its reply gives the id the next replacement names.
  void Send(QDBusMessage call);

  std::uint32_t lastId_ = 0;  // the server's id of the last notification shown
  bool awaitingId_ = false;   // a Notify call has gone out, its id not yet back
  // A replacement asked for while the id it replaces was still on its way: it
  // goes out once the id is known (only the newest one; each replaces the last).
  std::optional<QDBusMessage> waitingReplacement_;
};

}  // namespace snaplark
