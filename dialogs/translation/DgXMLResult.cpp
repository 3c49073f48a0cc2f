/*
 * Shows how a MusicXML conversion ended, the name of its log file and the log itself. The setters
 * only store their values; onInitDialog copies them into the three lists, so they have to be
 * called before the dialog is initialised.
 */
#include "dialogs/translation/DgXMLResult.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/tables/DialogTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgXMLResult::DgXMLResult(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("MusicXML インポート結果", "MusicXML Import Result"));
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('O'));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_outcome = new QListWidget(this);
    // Both short lists hold a single line; a list, unlike a label, can take the keyboard focus and
    // be read there.
    m_outcome->setMaximumHeight(28);
    form->addRow(buddyLabel(mnemonics, text("結果：", "Result :"), m_outcome, 10086), m_outcome);
    m_file = new QListWidget(this);
    m_file->setMaximumHeight(28);
    form->addRow(buddyLabel(mnemonics, text("ログファイル名：", "Log File Name :"), m_file, 10085), m_file);
    layout->addLayout(form);
    m_log = new QListWidget(this);
    layout->addWidget(buddyLabel(mnemonics, text("ログ", "Log"), m_log, 10084));
    layout->addWidget(m_log);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    name(ok, 1, QStringLiteral("OK"));
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &DgXMLResult::accept);
}

void DgXMLResult::setLogLines(const std::vector<std::string>& lines)
{
    // Repeated calls add up, so the output of several steps can be handed over one after the
    // other.
    logLines.insert(logLines.end(), lines.begin(), lines.end());
}

void DgXMLResult::onInitDialog()
{
    // A tool that ended with an exit code of its own still shows its log, so
    // that the failure is not hidden.
    const int outcomeText = outcome == 0 ? dialog_texts::kConvertedNormally
        : outcome == 1                   ? dialog_texts::kConvertedWithErrors
        : outcome == 2                   ? dialog_texts::kConversionStopped
                                         : dialog_texts::kUnknownOutcome;
    // Longer texts are cut after 199 UTF-16 units.
    m_outcome->addItem(loadText(outcomeText).left(kMaxOutcomeLength));
    for (const std::string& line : logLines)
        m_log->addItem(fromUtf8(line));
    m_file->addItem(fromUtf8(logFileName));
    // An empty title keeps the one from the constructor. The accessible name is set afterwards so
    // that it matches whichever title is shown.
    if (!title.empty())
        setWindowTitle(fromUtf8(title));
    setAccessibleName(windowTitle());
}
