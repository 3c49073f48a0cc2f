/*
 * Collects three options for applying the part assignment. onInitDialog takes the starting state
 * from outside the dialog's own fields: the check box is always on, the language comes from the
 * profile and the chord method from the current score. Values the caller puts in autoAssign,
 * language or chordMethod beforehand are therefore not shown; the fields are results, written by
 * onOk just before it accepts.
 */
#include "dialogs/editing/DgEditReflectPartChange.h"

#include "dialogs/kit/DialogKit.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "platform/profile/Profile.h"

#include <QLabel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgEditReflectPartChange::DgEditReflectPartChange(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("行のパート割当て反映", "Reflect Part to Line"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    // The OK button below has a fixed &O, so O is reserved before the other labels get their
    // mnemonics.
    mnemonics.reserve(QLatin1Char('O'));
    auto* layout = new QVBoxLayout(this);
    m_auto = new QCheckBox(this);
    labelButton(mnemonics, m_auto, 1266, text("行のパート自動割当て", "Automatic"));
    layout->addWidget(m_auto);
    auto* form = new QFormLayout;
    m_language = new QComboBox(this);
    // The position is the language value: 0 English, 1 Japanese.
    m_language->addItems({text("英語", "English"), text("日本語", "Japanese")});
    form->addRow(buddyLabel(mnemonics, text("言語", "Language"), m_language, 10117), m_language);
    layout->addLayout(form);
    auto* chordBox = new QGroupBox(text("和音の書き方", "Chord Type"), this);
    auto* chordLayout = new QVBoxLayout(chordBox);
    m_chord = new QButtonGroup(this);
    const std::array<std::tuple<int, std::string_view, std::string_view>, 3> radios = {{
        {10114, "音程法", "Intervals Type"},
        {10115, "音符法 1", "Lower Note Type 1"},
        {10116, "音符法 2", "Lower Note Type 2"},
    }};
    int method = 0;
    for (const auto& [id, japaneseText, englishText] : radios) {
        auto* radio = new QRadioButton(chordBox);
        labelButton(mnemonics, radio, id, text(japaneseText, englishText));
        // The ids 0, 1 and 2 follow the array order and must match the score's chord writing
        // method, because onInitDialog finds the radio by that number.
        m_chord->addButton(radio, method++);
        chordLayout->addWidget(radio);
    }
    layout->addWidget(chordBox);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    name(ok, 1, QStringLiteral("OK"));
    auto* cancel = buttons->addButton(mnemonics.add(text("キャンセル", "Cancel")), QDialogButtonBox::RejectRole);
    name(cancel, 2, cancel->text());
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &DgEditReflectPartChange::onOk);
    connect(cancel, &QPushButton::clicked, this, &DgEditReflectPartChange::reject);
}

void DgEditReflectPartChange::onInitDialog()
{
    m_auto->setChecked(true);
    // Only a stored 1 selects Japanese; a missing entry or another number gives English.
    m_language->setCurrentIndex(platform::Profile::GetProfileInt("Settings", "Language", 0) == 1 ? 1 : 0);
    const Score* score = CurrentScore::score();
    // Without a current score, or with a method that has no radio, no radio is checked here.
    if (QAbstractButton* radio = score ? m_chord->button(score->getChordWritingMethod()) : nullptr)
        radio->setChecked(true);
}

void DgEditReflectPartChange::onOk()
{
    autoAssign = m_auto->isChecked() ? 1 : 0;
    language = m_language->currentIndex();
    const int checked = m_chord->checkedId();
    // Everything but 0 and 1 becomes 2, including the -1 that checkedId() gives when no radio is
    // checked.
    chordMethod = checked == 0 ? 0 : checked == 1 ? 1 : 2;
    accept();
}
