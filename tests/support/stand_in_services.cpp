/*
 * Provides two QObjects whose slots are exported over D-Bus as the notification and file-manager
 * services; each records what callers send under a mutex, since slots run on the services' thread
 * while tests read from their own. StandInServices starts the private bus, moves both objects to
 * its worker thread, starts that thread, then registers each on a connection named after its
 * service. The destructor drops those connections before stopping the thread.
 */
#include "support/stand_in_services.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <mutex>
#include <stdexcept>

namespace testsupport {

class FakeNotifications final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    std::vector<std::pair<QString, QString>> Received() const {
        std::lock_guard lock(mutex_);
        // Returns a copy taken under the lock, so the caller's list does not change afterwards.
        return received_;
    }

  public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        std::lock_guard lock(mutex_);
        received_.emplace_back(summary, body);
        // The returned id is the count so far: the first notification gets 1, the second 2.
        return static_cast<uint>(received_.size());
    }
    // QtDBus sends the non-const reference arguments back as output values beside the returned
    // name.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("stand-in");
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<QString, QString>> received_;
};

class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

  public:
    QStringList Shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }

  public slots:
    void ShowItems(const QStringList& uris, const QString&) {
        std::lock_guard lock(mutex_);
        // Every URI of the call is appended, in the order given.
        shown_ << uris;
    }

  private:
    mutable std::mutex mutex_;
    QStringList shown_;
};

namespace {

void Serve(const QString& address, QObject& object, const QString& service, const QString& path) {
    // The connection name equals the service name, which the destructor uses to disconnect it.
    QDBusConnection connection = QDBusConnection::connectToBus(address, service);
    if (!connection.isConnected() || !connection.registerService(service) ||
        !connection.registerObject(path, &object, QDBusConnection::ExportAllSlots))
        throw std::runtime_error("cannot serve " + service.toStdString());
}

} // namespace

StandInServices::StandInServices(BusClients clients)
    : bus_(clients), notifications_(std::make_unique<FakeNotifications>()),
      fileManager_(std::make_unique<FakeFileManager>()) {
    // Calls reach an object on the thread it lives on.
    notifications_->moveToThread(&thread_);
    fileManager_->moveToThread(&thread_);
    // The thread runs before registration, so a call arriving right after it is handled.
    thread_.start();
    Serve(bus_.Address(), *notifications_, QStringLiteral("org.freedesktop.Notifications"),
          QStringLiteral("/org/freedesktop/Notifications"));
    Serve(bus_.Address(), *fileManager_, QStringLiteral("org.freedesktop.FileManager1"),
          QStringLiteral("/org/freedesktop/FileManager1"));
}

StandInServices::~StandInServices() {
    // Connections go before the thread stops, so no call is delivered to objects whose thread has
    // ended.
    for (const char* service : {"org.freedesktop.Notifications", "org.freedesktop.FileManager1"})
        QDBusConnection::disconnectFromBus(QString::fromLatin1(service));
    thread_.quit();
    thread_.wait();
}

std::vector<std::pair<QString, QString>> StandInServices::Notifications() const {
    return notifications_->Received();
}

QStringList StandInServices::ShownItems() const {
    return fileManager_->Shown();
}

} // namespace testsupport

#include "stand_in_services.moc"
