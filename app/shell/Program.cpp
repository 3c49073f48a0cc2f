#include "app/shell/Program.h"

#include "app/common/AppStrings.h"
#include "app/shell/AppState.h"
#include "app/shell/CDotwenApp.h"
#include "dialogs/DialogServices.h"
#include "libs/dwmms/CGlobal.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/ui/QtBackends.h"

#include <QApplication>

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
}

bool Program::start(const QStringList& arguments)
{
    return m_app->InitInstance(arguments);
}

int Program::finish(int exitCode)
{
    return m_app->ExitInstance(exitCode);
}
