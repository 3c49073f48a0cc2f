#pragma once

// The program as it ships, from the toolkit's start to its end: the Qt
// backends, every room's texts, the dialogs and the application object with
// the services it installs. `main` makes one; so do the tests that start the
// program exactly as a user does, with real services and no stand-ins.

#include <QStringList>

#include <memory>

class CDotwenApp;
class DialogServices;
class QTranslator;

class Program {
public:
    // Needs the QApplication. Installs the Qt backends, registers the texts
    // and makes the dialogs; the application object does not exist yet.
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The application's start-up on this command line (the program's name
    // first): its services, settings, dictionary and first document. False
    // when the program cannot go on.
    bool start(const QStringList& arguments);
    // After the event loop (or a failed start): the application's end, which
    // deletes the current backup at a normal exit. Answers the exit code.
    int finish(int exitCode);

    CDotwenApp& app() { return *m_app; }
    DialogServices& dialogs() { return *m_dialogs; }

private:
    // Qt's own texts (the buttons of its boxes, its file dialog) in the
    // interface's language.
    void translateQtTexts();

    std::unique_ptr<DialogServices> m_dialogs;
    std::unique_ptr<CDotwenApp> m_app;
    std::unique_ptr<QTranslator> m_qtTexts;
};
