/*
 * Shows the lines of a global check in a window that stays open beside the score. openModeless
 * shows the window or only refreshes its list, depending on m_open, and the check button calls
 * back through globalCheck for a new run. Close, Escape and the close box all end in reject, which
 * either tells the owner through closed or resets m_open itself. The option button stores its
 * result both in the running settings and in the profile.
 */
#include "dialogs/translation/DgTransResult.h"

#include "dialogs/translation/DgTransGrobalCheckOption.h"
#include "dialogs/kit/DialogKit.h"
#include "platform/profile/Profile.h"
#include "translate/TranslateServices.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

using namespace dialog_kit;

namespace {

constexpr int kMargin = 10;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 22;
constexpr int kInitialWidth = 420;
constexpr int kInitialHeight = 300;

} // namespace

DgTransResult::DgTransResult(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("グローバル・チェック結果", "Result Of Global Check"));
    setAccessibleName(windowTitle());
    setModal(false);
    setSizeGripEnabled(true);
    Mnemonics mnemonics;
    m_list = new QListWidget(this);
    m_options = new QPushButton(this);
    labelButton(mnemonics, m_options, 10152, text("詳細設定...", "Options..."));
    // In a dialog a focused push button takes over the Enter key unless autoDefault is off; this
    // keeps Close as the default.
    m_options->setAutoDefault(false);
    m_check = new QPushButton(this);
    labelButton(mnemonics, m_check, 10153, text("グローバルチェック", "Global Check"));
    m_check->setAutoDefault(false);
    m_close = new QPushButton(this);
    labelButton(mnemonics, m_close, 10154, text("閉じる", "Close"));
    m_close->setDefault(true);
    name(m_list, 1036, windowTitle());
    for (QPushButton* button : {m_options, m_check, m_close})
        button->resize(kButtonWidth, kButtonHeight);
    setTabOrder(m_list, m_options);
    setTabOrder(m_options, m_check);
    setTabOrder(m_check, m_close);
    resize(kInitialWidth, kInitialHeight);
    m_options->move(kMargin, kInitialHeight - 25);
    // Qt holds back the resize event of a hidden window until it is shown, so the first placement
    // is made directly.
    layoutFor(kInitialWidth, kInitialHeight);

    connect(m_list, &QListWidget::currentTextChanged, this,
        [this](const QString& line) { selectedLine = toUtf8(line); });
    connect(m_options, &QPushButton::clicked, this, &DgTransResult::onOptions);
    connect(m_check, &QPushButton::clicked, this, [this] {
        if (globalCheck)
            globalCheck();
    });
    connect(m_close, &QPushButton::clicked, this, &DgTransResult::reject);
}

int DgTransResult::openModeless()
{
    // m_open, not visibility, decides here: after a close reported through closed, the owner must
    // call onModelessClosed, or the next call only refreshes the hidden window.
    if (m_open) {
        fillList();
        return 1;
    }
    m_open = true;
    fillList();
    show();
    raise();
    activateWindow();
    return 0;
}

void DgTransResult::onInitDialog()
{
    fillList();
}

void DgTransResult::fillList()
{
    // Clearing first lets openModeless and onInitDialog both fill the list without doubling the
    // lines.
    m_list->clear();
    for (const std::string& line : resultLines)
        m_list->addItem(fromUtf8(line));
}

void DgTransResult::layoutFor(int width, int height)
{
    // At 420 by 300 the list is 400 by 260 and ends at 270, five pixels above the buttons at 275.
    // The two buttons keep a gap of four pixels around the middle.
    m_list->setGeometry(kMargin, kMargin, width - 2 * kMargin, height - 40);
    m_check->move(width / 2 - m_check->width() - 2, height - 25);
    m_close->move(width / 2 + 2, height - 25);
}

void DgTransResult::resizeEvent(QResizeEvent* event)
{
    layoutFor(event->size().width(), event->size().height());
    DgDialog::resizeEvent(event);
}

void DgTransResult::onOptions()
{
    DgTransGrobalCheckOption option(this);
    if (option.exec() != QDialog::Accepted)
        return;
    // Choice 1 is stored as 5, under the same profile key that the option dialog reads when it
    // opens.
    const int notes = option.doubleSlurChoice + DgTransGrobalCheckOption::kFewestNotes;
    if (EditorSettings* settings = TranslateServices::settings.get())
        settings->setDoubleSlurOption(notes);
    platform::Profile::WriteProfileInt("Settings", "GrobalCheckOptionDoubleSlurNotes", notes);
}

void DgTransResult::reject()
{
    if (closed) {
        hide();
        closed();
    } else {
        m_open = false;
        QDialog::reject();
    }
}

void DgTransResult::closeEvent(QCloseEvent* event)
{
    // The event is ignored so that Qt does not close the window on its own and reject decides what
    // happens.
    event->ignore();
    reject();
}
