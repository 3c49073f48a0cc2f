/*
 * Lets the user pick a message level and three confirmation switches and hands the choice back in
 * public fields. onInitDialog turns the caller's presets into widget states, onLevelChanged keeps
 * levelText and the boxes in step with the level, and onOk copies the boxes into the flags before
 * it accepts. A position in the level box is also the index into kLevels, and the check boxes,
 * their ids and their labels share one order.
 */
#include "dialogs/translation/DgShowTransLevel.h"

#include "dialogs/kit/DialogKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

// The value is not the position: Detail Message stands at position 3 but has the value 9. The
// silent level must stay first, because onInitDialog and onLevelChanged treat position 0 as no
// messages.
const std::array<DgShowTransLevel::Level, 4> DgShowTransLevel::kLevels = {{
    {"表示しない", "No Message", 0},
    {"エラー表示のみ", "Only Error Message", 1},
    {"通常表示", "Normal Message", 3},
    {"詳しく表示", "Detail Message", 9},
}};

namespace {

// Index of the kLevels entry with the value 3; it has to move with that entry.
constexpr int kNormalPosition = 2;
constexpr std::array<int, 3> kCheckIds = {1266, 1284, 1285};

} // namespace

// Compares only with the texts of the language in use: in English, "Only Error Message" gives 1
// and its Japanese text gives -1.
int DgShowTransLevel::positionOfText(std::string_view levelName)
{
    for (std::size_t i = 0; i < kLevels.size(); ++i)
        if ((japanese() ? kLevels[i].japanese : kLevels[i].english) == levelName)
            return static_cast<int>(i);
    return -1;
}

DgShowTransLevel::DgShowTransLevel(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("翻訳結果表示レベル", "Level for showing Translation Information"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('O'));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_level = new QComboBox(this);
    form->addRow(buddyLabel(mnemonics, text("表示レベル", "Level for showing"), m_level, 1451), m_level);
    layout->addLayout(form);
    const std::array<std::pair<std::string_view, std::string_view>, 3> labels = {{
        {"小節内の繰り返し記号の注意事項表示", "Show notes on repeat signs in a measure"},
        {"つながらないタイがあるときの確認表示", "Confirm ties that do not connect"},
        {" 正しい拍数の組み合わせがないときの確認表示", "Confirm when no beat combination fits"},
    }};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto* check = new QCheckBox(this);
        labelButton(mnemonics, check, kCheckIds[i], text(labels[i].first, labels[i].second));
        m_checks[i] = check;
        layout->addWidget(check);
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    name(ok, 1, QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(mnemonics.add(text("ｷｬﾝｾﾙ", "Cancel")), QDialogButtonBox::RejectRole);
    name(cancel, 2, cancel->text());
    layout->addWidget(buttons);
    connect(m_level, &QComboBox::currentIndexChanged, this, &DgShowTransLevel::onLevelChanged);
    connect(ok, &QPushButton::clicked, this, &DgShowTransLevel::onOk);
    connect(cancel, &QPushButton::clicked, this, &DgShowTransLevel::reject);
}

QCheckBox* DgShowTransLevel::checkBox(int id) const
{
    for (std::size_t i = 0; i < kCheckIds.size(); ++i)
        if (kCheckIds[i] == id)
            return m_checks[i];
    return nullptr;
}

void DgShowTransLevel::onInitDialog()
{
    // The change signal is already connected, so filling the box would run onLevelChanged for
    // passing positions. With it blocked, levelText has to be set by hand at the end.
    const QSignalBlocker blocker(m_level);
    m_level->clear();
    for (const Level& level : kLevels)
        m_level->addItem(text(level.japanese, level.english));
    // A level missing from the table falls back to the normal one: 9 gives position 3, but 5 gives
    // position 2.
    int position = kNormalPosition;
    for (std::size_t i = 0; i < kLevels.size(); ++i)
        if (kLevels[i].value == m_currentLevel)
            position = static_cast<int>(i);
    if (!m_messagesOn)
        position = 0;
    m_level->setCurrentIndex(position);
    m_checks[0]->setChecked(showRepeatNotes != 0);
    m_checks[1]->setChecked(confirmBrokenTie != 0);
    m_checks[2]->setChecked(confirmNoBeatFit != 0);
    levelText = toUtf8(m_level->currentText());
}

void DgShowTransLevel::onLevelChanged(int position)
{
    levelText = toUtf8(m_level->currentText());
    // Returning from position 0 to another level enables the boxes again but does not bring back
    // their earlier ticks.
    for (QCheckBox* check : m_checks) {
        if (position == 0)
            check->setChecked(false);
        check->setEnabled(position != 0);
    }
}

// The three flags are written only here, so Cancel leaves the caller's presets in them.
void DgShowTransLevel::onOk()
{
    levelText = toUtf8(m_level->currentText());
    showRepeatNotes = m_checks[0]->isChecked() ? 1 : 0;
    confirmBrokenTie = m_checks[1]->isChecked() ? 1 : 0;
    confirmNoBeatFit = m_checks[2]->isChecked() ? 1 : 0;
    accept();
}
