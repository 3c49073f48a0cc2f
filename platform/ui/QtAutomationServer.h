#pragma once

// The automation server of the score document: one name and one object on the
// session bus, with an interface that offers no methods or properties. The
// name is held by one process at a time, so a second server start finds it
// taken. Without a session bus nothing is registered and nothing is said.

#include <QString>

#include <memory>

class QObject;

namespace platform {

class QtAutomationServer {
public:
    static constexpr const char* kServiceName = "org.dotwen.Dotwen";
    static constexpr const char* kObjectPath = "/Document";
    static constexpr const char* kInterfaceName = "org.dotwen.Dotwen.Document";

    QtAutomationServer();
    ~QtAutomationServer();
    QtAutomationServer(const QtAutomationServer&) = delete;
    QtAutomationServer& operator=(const QtAutomationServer&) = delete;

    // True when the name and the object were registered.
    bool registerServer();
    bool isRegistered() const { return m_registered; }

private:
    std::unique_ptr<QObject> m_object;
    bool m_registered = false;
};

} // namespace platform
