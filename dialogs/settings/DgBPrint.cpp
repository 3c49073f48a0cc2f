#include "dialogs/settings/DgBPrint.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/SettingsTexts.h"
#include "model/lines/ScBPrinterLayout.h"
#include "platform/msgbox/MsgBox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

using namespace dialog_kit;

namespace {

constexpr int kMinCells = 10;
constexpr int kMaxCells = 60;
constexpr int kMinLines = 10;
constexpr int kMaxLines = 40;

const BPrinterModel* modelAt(int model)
{
    for (const BPrinterModel& entry : bPrinterPaperTable())
        if (entry.model == model)
            return &entry;
    return nullptr;
}

} // namespace

DgBPrint::DgBPrint(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("点字印刷の設定", "Set Braille Printer"));
    m_model = form.combo(1547, text("点字プリンタの選択", "Select Braille Printer"));
    for (const BPrinterModel& entry : bPrinterPaperTable())
        m_model->addItem(fromUtf8(japanese() ? entry.listTextJa : entry.listTextEn));
    m_paper = form.combo(1536, text("用紙の選択", "Select Paper Size"));
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == m_paper)
            m_paperLabel = label;
    m_sizeNote = form.note(text("用紙サイズ(プリンタ未定時のみ）", "Paper Size(When Printer not set)"));
    m_cells = form.spin(1014, text("マス数", "Column Number"), 0, kMaxCells);
    m_lines = form.spin(1065, text("行数", "Line Number"), 0, kMaxCells);
    m_port = form.combo(1594, text("出力ポートの選択", "Select Port"));
    for (int com = 1; com <= DgCom::kPortCount; ++com)
        m_port->addItem(QStringLiteral("COM%1").arg(com));
    m_port->addItem(text("プリンタポート", "PRINTER PORT"));
    m_com = form.button(1052, text("COMの設定", "Set COM Port"));
    const qsizetype marker = m_com->text().indexOf(QLatin1Char('&'));
    m_comMnemonic = marker >= 0 ? m_com->text().at(marker + 1).toUpper() : QLatin1Char('T');
    auto [ok, cancel] = form.closeButtons(text("設 定", "Setup"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;
    connect(m_model, &QComboBox::activated, this, &DgBPrint::onModel);
    connect(m_port, &QComboBox::activated, this, &DgBPrint::showPort);
    connect(m_com, &QPushButton::clicked, this, &DgBPrint::onCom);
    connect(ok, &QPushButton::clicked, this, &DgBPrint::onOk);
}

void DgBPrint::fillPapers(int chosenModel)
{
    m_paper->clear();
    if (const BPrinterModel* entry = modelAt(chosenModel))
        for (const BraillePaperSize& paper : entry->papers)
            m_paper->addItem(fromUtf8(paper.label));
}

void DgBPrint::enableFor(int chosenModel)
{
    const bool typed = chosenModel == kNoModel;
    if (m_paperLabel)
        m_paperLabel->setEnabled(!typed);
    m_paper->setEnabled(!typed);
    for (QWidget* control : std::initializer_list<QWidget*>{m_sizeNote, m_cells, m_lines})
        control->setEnabled(typed);
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == m_cells || label->buddy() == m_lines)
            label->setEnabled(typed);
}

void DgBPrint::onInitDialog()
{
    selectPosition(m_model, model);
    m_paper->clear();
    if (model == kNoModel) {
        m_cells->setValue(static_cast<int>(cells));
        m_lines->setValue(static_cast<int>(lines));
    } else if (const BPrinterModel* entry = modelAt(model)) {
        fillPapers(model);
        int chosen = 0;
        for (std::size_t i = 0; i < entry->papers.size(); ++i) {
            const BraillePaperSize& paper = entry->papers[i];
            if (paper.paperKind == paperKind && paper.cells == static_cast<int>(cells) &&
                paper.lines == static_cast<int>(lines)) {
                chosen = static_cast<int>(i);
                break;
            }
        }
        m_paper->setCurrentIndex(chosen);
    }
    enableFor(model);
    selectPosition(m_port, port);
    showPort(m_port->currentIndex());
}

void DgBPrint::showPort(int chosenPort)
{
    const bool serial = chosenPort >= 0 && chosenPort < DgCom::kPortCount;
    m_com->setEnabled(serial);
    if (!serial)
        return;
    const QString label =
        fromUtf8(settings_texts::load(settings_texts::kComSetting)).replace(QStringLiteral("%1"), QString::number(chosenPort + 1));
    // The button keeps the mnemonic letter it was given.
    const qsizetype at = label.indexOf(m_comMnemonic, 0, Qt::CaseInsensitive);
    m_com->setText(at >= 0 ? label.left(at) + QLatin1Char('&') + label.mid(at)
                           : label + QStringLiteral("(&") + m_comMnemonic + QLatin1Char(')'));
    m_com->setAccessibleName(label);
}

void DgBPrint::onModel(int chosenModel)
{
    fillPapers(chosenModel);
    m_paper->setCurrentIndex(m_paper->count() > 0 ? 0 : -1);
    enableFor(chosenModel);
}

void DgBPrint::onCom()
{
    const int chosenPort = m_port->currentIndex();
    if (chosenPort < 0 || chosenPort >= DgCom::kPortCount)
        return;
    DgCom dialog(this);
    dialog.portIndex = chosenPort;
    if (actions.loadLine)
        dialog.line = actions.loadLine(chosenPort);
    dialog.store = actions.storeLine;
    dialog.exec();
}

void DgBPrint::onOk()
{
    cells = static_cast<unsigned>(spinValue(m_cells));
    lines = static_cast<unsigned>(spinValue(m_lines));
    const int chosenModel = m_model->currentIndex();
    int chosenKind = 0;
    int chosenCells = static_cast<int>(cells);
    int chosenLines = static_cast<int>(lines);
    if (chosenModel != kNoModel) {
        const BPrinterModel* entry = modelAt(chosenModel);
        const int position = m_paper->currentIndex();
        if (!entry || position < 0 || static_cast<std::size_t>(position) >= entry->papers.size())
            return;
        const BraillePaperSize& paper = entry->papers[static_cast<std::size_t>(position)];
        chosenKind = paper.paperKind;
        chosenCells = paper.cells;
        chosenLines = paper.lines;
    }
    const int chosenPort = m_port->currentIndex();
    if (chosenModel == kTen100 && chosenPort == kPrinterPort) {
        platform::MsgBox::show(settings_texts::load(settings_texts::kTen100SerialOnly));
        return;
    }
    if (chosenModel == kEsa721Ver95 && chosenPort == kPrinterPort) {
        platform::MsgBox::show(settings_texts::load(settings_texts::kEsa721SerialOnly));
        return;
    }
    if (chosenModel == kNoModel && (chosenCells < kMinCells || chosenCells > kMaxCells || chosenLines < kMinLines ||
                                       chosenLines > kMaxLines)) {
        platform::MsgBox::show(settings_texts::load(settings_texts::kCellsLinesRange));
        return;
    }
    model = chosenModel;
    paperKind = chosenKind;
    cells = static_cast<unsigned>(chosenCells);
    lines = static_cast<unsigned>(chosenLines);
    port = chosenPort;
    if (actions.storePort)
        actions.storePort(port);
    if (actions.applyLayout)
        actions.applyLayout(model, paperKind, chosenCells, chosenLines);
    accept();
}
