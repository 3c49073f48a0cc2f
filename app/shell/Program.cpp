#include "app/shell/Program.h"

#include "app/common/AppStrings.h"
#include "app/shell/AppState.h"
#include "app/shell/CDotwenApp.h"
#include "dialogs/DialogServices.h"
#include "libs/dwmms/CGlobal.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/QtBackends.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

Program::Program()
{
    platform::installQtBackends();
    // Every room's texts are there before anything can show one.
    app_state::registerStrings();
    // The dialogs answer the engine, the score document and the view from here on.
    m_dialogs = installDialogServices();
    QApplication::setApplicationName(QStringLiteral("Dotwen"));
    // The song store was joined when the library loaded; without it every
    // song operation would fail without a word.
    if (!mms.IsAvailable())
        platform::MsgBox::show(app_strings::load(app_strings::kSongStoreUnavailable), platform::MbButtons::Ok,
                               platform::MbIcon::Warning);
    m_app = std::make_unique<CDotwenApp>();
}

Program::~Program()
{
    // The application's windows go before the dialogs they may still hold.
    m_app.reset();
    m_dialogs.reset();
    if (m_qtTexts)
        QCoreApplication::removeTranslator(m_qtTexts.get());
}

void Program::translateQtTexts()
{
    if (m_qtTexts) {
        QCoreApplication::removeTranslator(m_qtTexts.get());
        m_qtTexts.reset();
    }
    if (platform::StringTable::language() != platform::UiLanguage::Japanese)
        return;
    auto translator = std::make_unique<QTranslator>();
    // Without the translations installed Qt's texts stay in English; the
    // program's own texts are unaffected.
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator.get()))
        m_qtTexts = std::move(translator);
}

bool Program::start(const QStringList& arguments)
{
    // The interface's language is settled by now (a test fixes it after
    // the program is made).
    translateQtTexts();
    return m_app->InitInstance(arguments);
}

int Program::finish(int exitCode)
{
    return m_app->ExitInstance(exitCode);
}
