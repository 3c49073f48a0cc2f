/*
 * Lets the user choose between a hard copy of the view and a score print, the latter with its
 * measures per line and blocks per page. The public fields carry the state: onInitDialog shows
 * them, and readControls writes them back on each click of a radio or check box and on OK.
 * updateControls then opens or locks the controls that fit the choice. Because clicks already
 * change the fields, the caller should use them only after the dialog was accepted.
 */
#include "dialogs/settings/DgFilePrintLayout.h"

#include "dialogs/kit/DialogKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace dialog_kit;

DgFilePrintLayout::DgFilePrintLayout(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("レイアウトの設定", "Print Layout Setting"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    // O is the fixed key of the OK button, so it is set aside before the other labels are given
    // keys.
    mnemonics.reserve(QLatin1Char('O'));
    auto* layout = new QVBoxLayout(this);
    m_kind = new QButtonGroup(this);
    const std::array<std::tuple<int, std::string_view, std::string_view>, 2> kinds = {{
        {1098, "画面ハードコピー", "Hard Copy of Score View"},
        {1120, "五線譜印刷", "Print as Score"},
    }};
    // The buttons are numbered 0 and 1 in table order, and these numbers, not the control ids, are
    // the values of printKind.
    int value = 0;
    for (const auto& [id, japaneseText, englishText] : kinds) {
        auto* radio = new QRadioButton(this);
        labelButton(mnemonics, radio, id, text(japaneseText, englishText));
        m_kind->addButton(radio, value++);
        layout->addWidget(radio);
    }
    auto* grid = new QGridLayout;
    m_autoMeasures = new QCheckBox(this);
    labelButton(mnemonics, m_autoMeasures, 1282, text("1行の小節数を自動設定", "Fix Measures of 1 Line Automatically"));
    m_measures = new QSpinBox(this);
    m_measures->setRange(1, kMaxMeasuresPerLine);
    auto* measuresLabel = buddyLabel(mnemonics, text("1行の小節数", "Measures of 1 Line"), m_measures, 1066);
    m_autoBlocks = new QCheckBox(this);
    labelButton(mnemonics, m_autoBlocks, 1290, text("1ページの段数を自動設定", "Fix Blocks of 1 Page Automatically"));
    m_blocks = new QSpinBox(this);
    m_blocks->setRange(1, kMaxBlocksPerPage);
    auto* blocksLabel = buddyLabel(mnemonics, text("1ページの段数", "Blocks of 1 Page"), m_blocks, 1077);
    grid->addWidget(m_autoMeasures, 0, 0);
    grid->addWidget(measuresLabel, 0, 1);
    grid->addWidget(m_measures, 0, 2);
    grid->addWidget(m_autoBlocks, 1, 0);
    grid->addWidget(blocksLabel, 1, 1);
    grid->addWidget(m_blocks, 1, 2);
    layout->addLayout(grid);
    m_selectParts = new QPushButton(this);
    labelButton(mnemonics, m_selectParts, 1705, text("パートの選択", "Select Part"));
    // Otherwise Enter would press this button while it has the focus, instead of OK; the same goes
    // for the print setting button.
    m_selectParts->setAutoDefault(false);
    auto* setup = new QPushButton(this);
    labelButton(mnemonics, setup, 57606, text("印刷設定", "Print Setting"));
    setup->setAutoDefault(false);
    layout->addWidget(m_selectParts);
    layout->addWidget(setup);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    name(ok, 1, QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(mnemonics.add(text("ｷｬﾝｾﾙ", "Cancel")), QDialogButtonBox::RejectRole);
    name(cancel, 2, cancel->text());
    layout->addWidget(buttons);

    // The fields are read first because updateControls goes by printKind. The click signals used
    // here do not fire when onInitDialog ticks a button itself; readControls would otherwise
    // overwrite fields that are not shown yet.
    connect(m_kind, &QButtonGroup::idClicked, this, [this] {
        readControls();
        updateControls();
    });
    for (QCheckBox* box : {m_autoMeasures, m_autoBlocks})
        connect(box, &QCheckBox::clicked, this, [this] {
            readControls();
            updateControls();
        });
    // Both callbacks are optional; without one, its button does nothing.
    connect(m_selectParts, &QPushButton::clicked, this, [this] {
        if (selectParts)
            selectParts();
    });
    connect(setup, &QPushButton::clicked, this, [this] {
        if (printSetup)
            printSetup();
    });
    connect(ok, &QPushButton::clicked, this, &DgFilePrintLayout::onOk);
    connect(cancel, &QPushButton::clicked, this, &DgFilePrintLayout::reject);
}

void DgFilePrintLayout::onInitDialog()
{
    // A printKind without a button leaves the radios untouched.
    if (QAbstractButton* radio = m_kind->button(printKind))
        radio->setChecked(true);
    m_autoMeasures->setChecked(autoMeasuresPerLine != 0);
    m_autoBlocks->setChecked(autoBlocksPerPage != 0);
    // The spin boxes limit what they are given, so a stored 0 is shown as 1.
    m_measures->setValue(measuresPerLine);
    m_blocks->setValue(blocksPerPage);
    updateControls();
}

// A hard copy (0) locks all layout controls. In a score print a number is open only while its
// automatic box is clear: with automatic measures ticked and automatic blocks clear, just the
// number of blocks can be edited.
void DgFilePrintLayout::updateControls()
{
    const bool layoutOn = printKind != 0;
    m_autoMeasures->setEnabled(layoutOn);
    m_autoBlocks->setEnabled(layoutOn);
    m_selectParts->setEnabled(layoutOn);
    m_measures->setEnabled(layoutOn && !m_autoMeasures->isChecked());
    m_blocks->setEnabled(layoutOn && !m_autoBlocks->isChecked());
}

void DgFilePrintLayout::readControls()
{
    printKind = m_kind->checkedId();
    autoMeasuresPerLine = m_autoMeasures->isChecked() ? 1 : 0;
    autoBlocksPerPage = m_autoBlocks->isChecked() ? 1 : 0;
    // Takes in text still being typed, so that value() does not answer the number from before the
    // edit.
    m_measures->interpretText();
    m_blocks->interpretText();
    // Read even while the boxes are locked, so the numbers are kept when the automatic choice is
    // on.
    measuresPerLine = m_measures->value();
    blocksPerPage = m_blocks->value();
}

void DgFilePrintLayout::onOk()
{
    // Typing in a spin box is not connected to the fields, so they have to be read once more
    // before closing.
    readControls();
    accept();
}
