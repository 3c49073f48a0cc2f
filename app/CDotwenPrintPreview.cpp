/*
 * Extends Qt's print preview with a settings button and keeps the application's preview flag at 1
 * from construction until the dialog is done or destroyed.
 */
#include "app/CDotwenPrintPreview.h"

#include "app/CDotwenApp.h"
#include "app/CommandTexts.h"
#include "platform/strings/StringTable.h"

#include <QAction>
#include <QToolBar>

namespace {

void setPreviewActive(int active)
{
    if (CDotwenApp* app = CDotwenApp::instance())
        app->setPreviewActive(active);
}

} // namespace

CDotwenPrintPreview::CDotwenPrintPreview(QPrinter* printer, std::function<void()> onSettings, QWidget* parent)
    : QPrintPreviewDialog(printer, parent), m_onSettings(std::move(onSettings))
{
    setPreviewActive(1);
    setAccessibleName(windowTitle().isEmpty() ? QStringLiteral("Print preview") : windowTitle());
    // The button goes on the first tool bar found among Qt's own children; without one the preview
    // works unextended.
    if (auto* bar = findChild<QToolBar*>()) {
        const bool japanese = platform::StringTable::language() == platform::UiLanguage::Japanese;
        QAction* settings = bar->addAction(japanese ? QStringLiteral("設定(&U)...") : QStringLiteral("Settings(&U)..."));
        connect(settings, &QAction::triggered, this, [this] {
            // The preview ends before the callback runs, so the settings do not open on top of it.
            done(QDialog::Rejected);
            if (m_onSettings)
                m_onSettings();
        });
    }
}

CDotwenPrintPreview::~CDotwenPrintPreview()
{
    // Covers a dialog destroyed without done; clearing twice does no harm.
    setPreviewActive(0);
}

void CDotwenPrintPreview::done(int result)
{
    setPreviewActive(0);
    QPrintPreviewDialog::done(result);
}
