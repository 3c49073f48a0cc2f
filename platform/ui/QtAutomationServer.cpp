/*
 * Claims a name on the session bus and puts one empty object there until the server is destroyed.
 * registerServer() needs the connection, the name and the object in that order, and sets
 * m_registered when all three succeeded; the destructor goes by that flag.
 */
#include "platform/ui/QtAutomationServer.h"

#include <QDBusConnection>
#include <QObject>

namespace platform {

namespace {

// The document's interface: it exposes nothing; clients only keep the program alive.
class AutomationDocument : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.dotwen.Dotwen.Document")
};

} // namespace

QtAutomationServer::QtAutomationServer() = default;

QtAutomationServer::~QtAutomationServer()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Members are destroyed after this body, so m_object is still alive while the bus lets go of
    // it.
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
    bus.unregisterService(QString::fromLatin1(kServiceName));
}

bool QtAutomationServer::registerServer()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!bus.registerService(QString::fromLatin1(kServiceName)))
        return false;
    m_object = std::make_unique<AutomationDocument>();
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), m_object.get(), QDBusConnection::ExportAllContents)) {
        // The destructor skips a server that is not registered, so the name has to be given back
        // here.
        bus.unregisterService(QString::fromLatin1(kServiceName));
        return false;
    }
    m_registered = true;
    return true;
}

} // namespace platform

#include "QtAutomationServer.moc"
