/*
 * Extends Qt's print preview with two toolbar buttons and names for screen readers, and keeps the
 * application's preview flag in step with the dialog. The flag is set on construction and cleared
 * both in done() and in the destructor. Both added buttons leave through done(), so the flag is
 * cleared before anything that follows.
 */
#include "app/output/CDotwenPrintPreview.h"

#include "app/common/ApplicationShell.h"
#include "app/common/CommandTexts.h"
#include "platform/strings/StringTable.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QAbstractItemView>
#include <QToolBar>
#include <QToolButton>

namespace {

void setPreviewActive(int active)
{
    // Without a shell in the slot the preview still works and no flag is kept.
    if (ApplicationShell* app = AppServices::shell.get())
        app->setPreviewActive(active);
}

} // namespace

CDotwenPrintPreview::CDotwenPrintPreview(QPrinter* printer, std::function<void()> onSettings, QWidget* parent)
    : QPrintPreviewDialog(printer, parent), m_onSettings(std::move(onSettings))
{
    setPreviewActive(1);
    setAccessibleName(windowTitle().isEmpty() ? QStringLiteral("Print preview") : windowTitle());
    const bool japanese = platform::StringTable::language() == platform::UiLanguage::Japanese;
    // If the dialog has no toolbar, both buttons are left out and the rest is still named.
    if (auto* bar = findChild<QToolBar*>()) {
        bar->setAccessibleName(japanese ? QStringLiteral("印刷プレビュー") : QStringLiteral("Print preview"));
        QAction* settings = bar->addAction(japanese ? QStringLiteral("設定(&U)...") : QStringLiteral("Settings(&U)..."));
        connect(settings, &QAction::triggered, this, [this] {
            // The preview must end first: the callback may open dialogs of its own, and by then
            // the preview flag is already 0.
            done(QDialog::Rejected);
            if (m_onSettings)
                m_onSettings();
        });
        QAction* close = bar->addAction(japanese ? QStringLiteral("閉じる(&C)") : QStringLiteral("Close(&C)"));
        connect(close, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
    }
    nameControls(japanese);
}

// The preview's own page area and its two fields say nothing to a screen
// reader until they are named.
void CDotwenPrintPreview::nameControls(bool japanese)
{
    const QString pages = japanese ? QStringLiteral("印刷するページ") : QStringLiteral("Printed pages");
    if (auto* preview = findChild<QPrintPreviewWidget*>()) {
        preview->setAccessibleName(pages);
        for (auto* view : preview->findChildren<QGraphicsView*>()) {
            view->setAccessibleName(pages);
            view->viewport()->setAccessibleName(pages);
        }
    }
    const QString zoom = japanese ? QStringLiteral("倍率") : QStringLiteral("Zoom");
    for (auto* box : findChildren<QComboBox*>()) {
        box->setAccessibleName(zoom);
        // Only an editable combo box has a line edit; for others this is null.
        if (QLineEdit* edit = box->lineEdit())
            edit->setAccessibleName(zoom);
        if (QAbstractItemView* list = box->view())
            list->setAccessibleName(zoom);
    }
    // The toolbar's button for the actions that do not fit.
    if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(japanese ? QStringLiteral("その他のボタン") : QStringLiteral("More buttons"));
    // This must run last. The search also finds the line edit inside the zoom box, which is left
    // alone only because it was named above; the fields still unnamed are taken as page numbers.
    for (auto* edit : findChildren<QLineEdit*>())
        if (edit->accessibleName().isEmpty())
            edit->setAccessibleName(japanese ? QStringLiteral("ページ番号") : QStringLiteral("Page number"));
}

// Covers a preview destroyed without done(); after done() it merely sends 0 again.
CDotwenPrintPreview::~CDotwenPrintPreview()
{
    setPreviewActive(0);
}

void CDotwenPrintPreview::done(int result)
{
    setPreviewActive(0);
    QPrintPreviewDialog::done(result);
}
