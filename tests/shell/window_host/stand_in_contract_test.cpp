// The stand-in desktop services of the C++ tests offer what the written contract of the stand-ins
// (tests/support/desktop_services.json, which the Python stand-ins of the desktop scenarios check
// themselves against too) names: each service's name, object path, interface and methods with
// their signatures, and they record the arguments it says they record.
#include "support/qt_application.h"
#include "support/stand_in_services.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

// The D-Bus type signatures of a method's input and output arguments, each the type codes of its
// args joined in order; the defaulted == lets EXPECT_EQ compare a contract entry with an
// introspected one field by field.
struct Signature {
    QString in;
    QString out;
    bool operator==(const Signature&) const = default;
};

// Lets gtest print a Signature when an expectation fails, for example in "s", out "" for a method
// taking one string and returning nothing.
std::ostream& operator<<(std::ostream& out, const Signature& signature) {
    return out << "in \"" << signature.in.toStdString() << "\", out \""
               << signature.out.toStdString() << "\"";
}

// Reads the contract file named by HARROWMERE_DESKTOP_SERVICES_CONTRACT. When the file cannot be
// opened or does not hold a JSON object, the result is an empty object. The "services" array then
// comes out empty, so the first test's ASSERT_FALSE reports it and the second test's position
// checks fail.
QJsonObject Contract() {
    QFile file(QStringLiteral(HARROWMERE_DESKTOP_SERVICES_CONTRACT));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The methods of `interface` as the object's introspection data lists them.
std::map<QString, Signature> IntrospectedMethods(const QString& xml, const QString& interface) {
    std::map<QString, Signature> methods;
    QXmlStreamReader reader(xml);
    bool inInterface = false;
    // The name of the latest method start element inside the wanted interface; arg elements count
    // only once one has been seen, so an arg before any method is ignored.
    QString method;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString element = reader.name().toString();
        // The interface's name attribute decides whether the elements up to its end tag are read,
        // so methods of org.freedesktop.DBus.Introspectable and other interfaces on the same
        // object never enter the map.
        if (reader.isStartElement() && element == u"interface")
            inInterface = reader.attributes().value(QStringLiteral("name")) == interface;
        else if (reader.isEndElement() && element == u"interface")
            inInterface = false;
        else if (inInterface && reader.isStartElement() && element == u"method")
            methods[method = reader.attributes().value(QStringLiteral("name")).toString()];
        else if (inInterface && reader.isStartElement() && element == u"arg" && !method.isEmpty()) {
            const QString type = reader.attributes().value(QStringLiteral("type")).toString();
            // An arg with no direction, or direction "in", counts as input; types are appended in
            // document order, so two string args and then a uint give "ssu".
            if (reader.attributes().value(QStringLiteral("direction")) == u"out")
                methods[method].out += type;
            else
                methods[method].in += type;
        }
    }
    return methods;
}

// Each test starts with testsupport::EnsureApplication() having run.
class StandInContract : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureApplication(); }
};

TEST_F(StandInContract, EveryServiceOffersTheMethodsTheContractNames) {
    const QJsonArray services = Contract().value(u"services").toArray();
    ASSERT_FALSE(services.isEmpty()) << "the contract could not be read";
    testsupport::StandInServices desktop;
    const QString connectionName = QStringLiteral("contract check");
    {
        QDBusConnection connection = QDBusConnection::connectToBus(
            QString::fromStdString(desktop.Address()), connectionName);
        ASSERT_TRUE(connection.isConnected());
        for (const QJsonValue entry : services) {
            const QJsonObject service = entry.toObject();
            const QString name = service.value(u"name").toString();
            // Asks each service's object for its introspection XML through the standard
            // Introspectable interface; an error reply stops the test and names the service.
            const QDBusMessage reply = connection.call(QDBusMessage::createMethodCall(
                name, service.value(u"path").toString(),
                QStringLiteral("org.freedesktop.DBus.Introspectable"),
                QStringLiteral("Introspect")));
            ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << name.toStdString();
            const std::map<QString, Signature> offered = IntrospectedMethods(
                reply.arguments().value(0).toString(), service.value(u"interface").toString());
            for (const QJsonValue methodEntry : service.value(u"methods").toArray()) {
                const QJsonObject method = methodEntry.toObject();
                const QString methodName = method.value(u"name").toString();
                const auto found = offered.find(methodName);
                // ASSERT rather than EXPECT, because the comparison below dereferences `found`.
                ASSERT_NE(found, offered.end())
                    << name.toStdString() << "." << methodName.toStdString();
                // A contract method without an "in" or "out" key yields "", which matches a method
                // with no such arguments.
                EXPECT_EQ(found->second, (Signature{method.value(u"in").toString(),
                                                    method.value(u"out").toString()}))
                    << name.toStdString() << "." << methodName.toStdString();
            }
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
}

// The arguments the contract says a stand-in records are the ones it keeps.
TEST_F(StandInContract, TheStandInsRecordTheArgumentsTheContractNames) {
    // Keyed by method name only: a name that two services share keeps the records of the later
    // one.
    std::map<QString, QJsonObject> records;
    for (const QJsonValue entry : Contract().value(u"services").toArray())
        for (const QJsonValue method : entry.toObject().value(u"methods").toArray())
            records[method.toObject().value(u"name").toString()] =
                method.toObject().value(u"records").toObject();
    // The "records" objects map argument names to argument positions. These assertions pin the
    // positions the calls below rely on: summary 3 and body 4 of Notify, and uris 0 of ShowItems.
    ASSERT_EQ(records[QStringLiteral("Notify")].value(u"summary").toInt(), 3);
    ASSERT_EQ(records[QStringLiteral("Notify")].value(u"body").toInt(), 4);
    ASSERT_EQ(records[QStringLiteral("ShowItems")].value(u"uris").toInt(), 0);

    testsupport::StandInServices desktop;
    const QString connectionName = QStringLiteral("records check");
    {
        QDBusConnection connection = QDBusConnection::connectToBus(
            QString::fromStdString(desktop.Address()), connectionName);
        ASSERT_TRUE(connection.isConnected());
        QDBusMessage notify = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // The arguments in Notify's order: app name, replaces id (unsigned 0), icon, summary
        // "Title", body "Body", actions, hints and timeout -1. Their D-Bus types must match the
        // service's signature for the call to get a reply.
        notify << QStringLiteral("app") << 0u << QStringLiteral("icon") << QStringLiteral("Title")
               << QStringLiteral("Body") << QStringList() << QVariantMap() << -1;
        EXPECT_EQ(connection.call(notify).type(), QDBusMessage::ReplyMessage);
        QDBusMessage show = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        show << QStringList{QStringLiteral("file:///a"), QStringLiteral("file:///b")}
             << QStringLiteral("startup");
        EXPECT_EQ(connection.call(show).type(), QDBusMessage::ReplyMessage);
    }
    QDBusConnection::disconnectFromBus(connectionName);
    // Each Notify call is kept as a (summary, body) pair, so one call gives exactly one pair.
    const auto notifications = desktop.Notifications();
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0], std::make_pair(QStringLiteral("Title"), QStringLiteral("Body")));
    EXPECT_EQ(desktop.ShownItems(),
              (QStringList{QStringLiteral("file:///a"), QStringLiteral("file:///b")}));
}

} // namespace
