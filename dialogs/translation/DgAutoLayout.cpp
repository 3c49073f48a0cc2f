/*
 * Lets the user choose which signs, parts and printer layout an automatic layout change uses, and
 * collects the answers in option. The constructor builds and connects the controls, onInitDialog
 * gives them their starting state, and updateEnabled keeps dependent controls in step with the two
 * governing check boxes. Part flags go into option as soon as a part selection is confirmed, while
 * the sign flags and layout text are written only by onOk. The check boxes are reached by control
 * number through m_checks, which the constructor must fill first.
 */
#include "dialogs/translation/DgAutoLayout.h"

#include "dialogs/kit/DialogKit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

namespace {

// The check boxes of the sign groups: control id, option flag, texts, and
// whether the box can be used.
struct GroupBox {
    int id;
    KyOption::Flag flag;
    const char* japanese;
    const char* english;
    // Also the starting state: onInitDialog ticks exactly the usable boxes. The two unusable ones
    // stay clear, so onOk stores 0 for their flags.
    bool enabled;
};

// One table drives building, initialising and reading the boxes, so a new sign group needs only a
// row here, with a number no other check box uses.
constexpr GroupBox kGroupBoxes[] {
    { 1266, KyOption::kSlur, "スラー", "Slur", true },
    { 1267, KyOption::kStaccato, "スタッカート類", "Staccato", true },
    { 1269, KyOption::kExpression, "曲想用語･略語", "Expression, Abbrev.", true },
    { 1268, KyOption::kPedal, "ペダル･指・弦記号", "Pedal, Finger No., String No.", true },
    { 1271, KyOption::kDoubling, "3個以上の連続を略記", "Use Doubling Notation", false },
    { 1274, KyOption::kMeasureRepeat, "小節単位のくりかえし", "Measure Repeat", false },
    { 1272, KyOption::kClef, "音部記号・オクターブ記号", "Clef, Octave Mark", true },
};

// These two boxes are in m_checks but not in kGroupBoxes, so the loops over the sign groups pass
// them by.
constexpr int kAllParts = 1270;
constexpr int kUsePrinterLayout = 1273;

} // namespace

DgAutoLayout::DgAutoLayout(std::vector<PartName> parts, const Score& score, QWidget* parent)
    : DgDialog(parent), m_parts(std::move(parts))
{
    // Done before the dialog is used, because onSelectParts later asks option how many part flags
    // there are.
    option.resetForScore(score);
    setWindowTitle(text("楽譜レベル･レイアウト自動変更", "Automatic change of Score Level,Layout"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    // O and C are set aside before the first label draws on mnemonics; the OK and Cancel buttons
    // are made further down without this object.
    mnemonics.reserve(QLatin1Char('O'));
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);

    auto* signs = new QGroupBox(text("サポートする記号", "Included Symbols"), this);
    auto* signsLayout = new QVBoxLayout(signs);
    for (const GroupBox& group : kGroupBoxes) {
        auto* box = new QCheckBox(signs);
        labelButton(mnemonics, box, group.id, text(group.japanese, group.english));
        box->setEnabled(group.enabled);
        signsLayout->addWidget(box);
        m_checks.emplace_back(group.id, box);
    }
    layout->addWidget(signs);

    auto* partsGroup = new QGroupBox(text("パート選択", "Part Select"), this);
    auto* partsLayout = new QVBoxLayout(partsGroup);
    auto* all = new QCheckBox(partsGroup);
    labelButton(mnemonics, all, kAllParts, text("すべて", "All"));
    m_checks.emplace_back(kAllParts, all);
    m_select = new QPushButton(partsGroup);
    labelButton(mnemonics, m_select, 10070, text("パート選択...", "Select Part..."));
    partsLayout->addWidget(all);
    partsLayout->addWidget(m_select);
    layout->addWidget(partsGroup);

    auto* printGroup = new QGroupBox(text("点字印刷レイアウト", "Braille Printer Layout"), this);
    auto* printLayout = new QVBoxLayout(printGroup);
    auto* use = new QCheckBox(printGroup);
    labelButton(mnemonics, use, kUsePrinterLayout, text("点字印刷レイアウトを行う", "Use Braille Printer Layout"));
    m_checks.emplace_back(kUsePrinterLayout, use);
    m_printer = new QPushButton(printGroup);
    labelButton(mnemonics, m_printer, 10069, text("点字印刷設定...", "Braille Printer Setting..."));
    m_measures = new QLineEdit(printGroup);
    m_measuresLabel = buddyLabel(mnemonics, text("段の小節数指定  例）4,4,6,4,4", "Number of Measures par Line ex) 4,4,6,4,4"),
        m_measures, 1004);
    m_measuresLabel->setObjectName(QStringLiteral("10071"));
    printLayout->addWidget(use);
    printLayout->addWidget(m_printer);
    printLayout->addWidget(m_measuresLabel);
    printLayout->addWidget(m_measures);
    layout->addWidget(printGroup);

    const dialog_kit::OkCancel buttons = dialog_kit::okCancelButtons(this);
    QPushButton* ok = buttons.ok;
    QPushButton* cancel = buttons.cancel;
    layout->addWidget(buttons.box);

    connect(all, &QCheckBox::toggled, this, &DgAutoLayout::updateEnabled);
    connect(use, &QCheckBox::toggled, this, &DgAutoLayout::updateEnabled);
    connect(m_select, &QPushButton::clicked, this, &DgAutoLayout::onSelectParts);
    // The action is looked up at the click, so it may be set after the dialog is built; while it
    // is empty the button does nothing.
    connect(m_printer, &QPushButton::clicked, this, [this] {
        if (actions.printerSettings)
            actions.printerSettings();
    });
    connect(ok, &QPushButton::clicked, this, &DgAutoLayout::onOk);
    connect(cancel, &QPushButton::clicked, this, &DgAutoLayout::reject);
}

// Gives null for a number that was never added. The callers here use the result unchecked, which
// holds because they ask only for numbers the constructor has stored.
QCheckBox* DgAutoLayout::check(int id) const
{
    for (const auto& [checkId, box] : m_checks)
        if (checkId == id)
            return box;
    return nullptr;
}

void DgAutoLayout::onInitDialog()
{
    for (const GroupBox& group : kGroupBoxes)
        check(group.id)->setChecked(group.enabled);
    check(kAllParts)->setChecked(true);
    m_measures->setText(QStringLiteral("4"));
    check(kUsePrinterLayout)->setChecked(true);
    // A check box signals toggled only when its state changes, so the explicit call makes the
    // enabled states right even if the boxes were already ticked.
    updateEnabled();
}

void DgAutoLayout::updateEnabled()
{
    // Choosing single parts makes sense only while "All" is clear; the printer button and the
    // measures field need the printer layout box ticked.
    m_select->setEnabled(!check(kAllParts)->isChecked());
    const bool print = check(kUsePrinterLayout)->isChecked();
    m_printer->setEnabled(print);
    m_measuresLabel->setEnabled(print);
    m_measures->setEnabled(print);
}

void DgAutoLayout::onSelectParts()
{
    if (!actions.selectParts)
        return;
    std::vector<int> chosen;
    // A false answer leaves the earlier part flags in option as they were.
    if (!actions.selectParts(chosen))
        return;
    // One flag per part of the score; the choices reach as far as the list.
    std::vector<int> flags(static_cast<std::size_t>(option.getPartFlagCount()), 0);
    // Bounded by all three lengths: with 5 flags, 4 parts and 3 choices, the first 3 flags are
    // copied and the last 2 stay 0.
    for (std::size_t i = 0; i < flags.size() && i < m_parts.size() && i < chosen.size(); ++i)
        flags[i] = chosen[i];
    option.setPartFlags(std::move(flags));
}

void DgAutoLayout::onOk()
{
    for (const GroupBox& group : kGroupBoxes)
        option.setFlag(group.flag, check(group.id)->isChecked() ? 1 : 0);
    // With the printer layout off, an empty text is stored even though the disabled field still
    // shows its measures. Otherwise the field goes in as typed, in UTF-8.
    option.setLayoutText(check(kUsePrinterLayout)->isChecked() ? toUtf8(m_measures->text()) : std::string());
    // Closes the dialog last, when option is complete.
    accept();
}
