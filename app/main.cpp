// Dotwen: start Qt, start the application and run until it ends.
#include "app/shell/CDotwenApp.h"
#include "app/shell/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Without a display the windowing system cannot start; say so in words
// rather than let the toolkit abort.
bool displayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Logs the time from the start to the first painted main window when
// DOTWEN_STARTUP_LOG is set.
class FirstPaintLog : public QObject {
public:
    explicit FirstPaintLog(const QElapsedTimer& clock) : m_clock(clock) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QWidget* window = static_cast<QWidget*>(watched)->window();
            std::fprintf(stderr, "Dotwen: first window painted %lld ms after start (%s)\n",
                static_cast<long long>(m_clock.elapsed()), window->metaObject()->className());
            qApp->removeEventFilter(this);
        }
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    if (!displayAvailable()) {
        std::fprintf(stderr, "Dotwen needs a graphical display, and none was found (DISPLAY and WAYLAND_DISPLAY "
                             "are not set). Start it from a desktop session.\n");
        return 1;
    }
    QApplication application(argc, argv);
    FirstPaintLog log(clock);
    if (std::getenv("DOTWEN_STARTUP_LOG"))
        application.installEventFilter(&log);

    Program program;
    CDotwenApp& app = program.app();
    std::optional<int> requested;
    QObject::connect(&app, &CDotwenApp::exitRequested, &application, [&](int code) {
        requested = code;
        QCoreApplication::exit(code);
    });
    if (!program.start(QApplication::arguments()))
        return program.finish(requested.value_or(1));
    // A server started for a client runs until the client ends it.
    if (app.isAutomation())
        application.setQuitOnLastWindowClosed(false);
    const int code = requested ? *requested : QApplication::exec();
    return program.finish(code);
}
