// A desktop notification server for tests: owns org.freedesktop.Notifications
// on the session bus and appends one line per Notify call to the file named
// by its first argument:
//   app_name|replaces_id|app_icon|summary|body|image WxH (or -)|expire_timeout|returned id
// A replaced notification keeps its id; a new one gets the next number. An
// optional second argument delays each reply by that many milliseconds after
// the line is written, as a slow server would.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTextStream>
#include <QThread>
#include <QVariantMap>
#include <cstdio>
#include <string>

class Recorder : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  Recorder(QString path, unsigned long replyDelay) : path_(std::move(path)), replyDelay_(replyDelay) {}

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
              const QString& body, const QStringList&, const QVariantMap& hints, int expireTimeout) {
    const uint id = replacesId != 0 ? replacesId : ++lastId_;
    QString image = QStringLiteral("-");
    if (hints.contains(QStringLiteral("image-data"))) {
      const QDBusArgument argument = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
      int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
      bool alpha = false;
      QByteArray data;
      argument.beginStructure();
      argument >> width >> height >> stride >> alpha >> bits >> channels >> data;
      argument.endStructure();
      // Only a hint whose bytes fill its rows is counted as an image.
      if (data.size() == static_cast<qsizetype>(stride) * height && stride >= width * channels)
        image = QStringLiteral("%1x%2").arg(width).arg(height);
    }
    QFile file(path_);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
      QTextStream(&file) << appName << '|' << replacesId << '|' << appIcon << '|' << summary << '|' << body << '|'
                         << image << '|' << expireTimeout << '|' << id << '\n';
    }
    if (replyDelay_ > 0) QThread::msleep(replyDelay_);
    return id;
  }
  QStringList GetCapabilities() { return {QStringLiteral("body")}; }
  void CloseNotification(uint) {}
  QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    vendor = QStringLiteral("snaplark-tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("notification_recorder");
  }

 private:
  QString path_;
  unsigned long replyDelay_ = 0;
  uint lastId_ = 0;
};

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: notification_recorder FILE [REPLY_DELAY_MS]\n");
    return 2;
  }
  Recorder recorder{QString::fromLocal8Bit(argv[1]), argc == 3 ? std::stoul(argv[2]) : 0ul};
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &recorder,
                          QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
    std::fprintf(stderr, "notification_recorder: cannot own the name on the session bus\n");
    return 1;
  }
  return application.exec();
}

#include "notification_recorder.moc"
