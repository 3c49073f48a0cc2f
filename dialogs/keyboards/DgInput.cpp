/*
 * Takes one line of text and converts it to symbol codes when OK is pressed. The mode picks the
 * window caption and is passed on to the conversion, which also uses the score and part if there
 * is a score. A failed conversion keeps the dialog open, so codes and codeCount change only
 * together with a successful close.
 */
#include "dialogs/keyboards/DgInput.h"

#include "dialogs/kit/DialogKit.h"
#include "model/dictionary/TextToSymbolCodes.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

namespace {

QString captionOf(int mode)
{
    switch (mode) {
    case kMusicTextInput:
        return QStringLiteral("音楽記号キー入力");
    case kLetterTextInput:
        return QStringLiteral("アルファベット入力");
    case kKanaTextInput:
        return QStringLiteral("かな入力");
    default:
        return dialog_kit::text("文字入力", "Input Text");
    }
}

} // namespace

DgInput::DgInput(int inputMode, const Score* score, const ScPart* part, QWidget* parent)
    : DgDialog(parent), mode(inputMode), m_score(score), m_part(part)
{
    // The member `text` hides the function of that name inside this class, hence the qualified
    // calls. This title is replaced in onInitDialog by the one for the mode.
    setWindowTitle(dialog_kit::text("文字入力", "Input Text"));
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('O'));
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    m_edit = new QLineEdit(this);
    QFont font = m_edit->font();
    font.setPointSize(16);
    m_edit->setFont(font);
    m_edit->setMaxLength(kMaxLength);
    layout->addWidget(buddyLabel(mnemonics, dialog_kit::text("文字", "Text"), m_edit, 1015));
    layout->addWidget(m_edit);
    const dialog_kit::OkCancel buttons = dialog_kit::okCancelButtons(this);
    QPushButton* ok = buttons.ok;
    QPushButton* cancel = buttons.cancel;
    layout->addWidget(buttons.box);
    connect(m_edit, &QLineEdit::textChanged, this, &DgInput::onTextUpdate);
    connect(ok, &QPushButton::clicked, this, &DgInput::onOk);
    connect(cancel, &QPushButton::clicked, this, &DgInput::reject);
}

void DgInput::onInitDialog()
{
    setWindowTitle(captionOf(mode));
    setAccessibleName(windowTitle());
    m_edit->setAccessibleName(windowTitle());
}

// setText emits textChanged again, so a cut makes this run a second time; the text then fits
// kMaxLength and the recursion ends.
void DgInput::onTextUpdate()
{
    if (m_edit->text().size() > kMaxLength)
        m_edit->setText(m_edit->text().left(kMaxLength));
}

void DgInput::onOk()
{
    // Stored before the conversion, so `text` holds the typed line even when the conversion fails.
    text = toUtf8(m_edit->text().left(kMaxLength));
    std::vector<SymbolCode> made;
    // Without a score a default context is used and the part is ignored.
    const int converted = m_score ? textToSymbolCodes(*m_score, m_part, mode, text, made)
                                  : textToSymbolCodes(TextInputContext{}, mode, text, made);
    if (!converted)
        return; // the conversion has shown why; the text stays for mending
    codes = std::move(made);
    codeCount = static_cast<int>(codes.size());
    accept();
}
