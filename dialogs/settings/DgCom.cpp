/*
 * Edits the line settings of one serial port as positions in five lists. Opening shows `line` in
 * the lists; OK reads them back into `line`, passes it to `store` and closes. The caller sets
 * portIndex, line and store before the dialog opens; without `store` the choice stays in `line`
 * alone.
 */
#include "dialogs/settings/DgCom.h"

#include "dialogs/kit/DialogForm.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>

using namespace dialog_kit;

DgCom::DgCom(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("シリアルポートの設定", "COM Port Setting"));
    const QString same = text("システムに同じ", "same as system");
    // The position of an entry is the value stored, 9600 being 4 in this list, so inserting or
    // moving entries would change what settings already kept mean.
    m_lists[Baud] = form.combo(1655, text("ビット/秒（ボーレート）", "Baud rate(bit/sec)"),
        {same, QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600")});
    m_lists[DataBits] = form.combo(1657, text("データビット", "Data Bit"),
        {same, QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    m_lists[Parity] = form.combo(1660, text("パリティ", "Parity"),
        {same, text("奇数", "odd number"), text("偶数", "even number"), text("なし", "none"), text("マーク", "mark"),
            text("スペース", "space")});
    m_lists[StopBits] = form.combo(1662, text("ストップビット", "Stop bit"),
        {same, QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});
    m_lists[FlowControl] = form.combo(1664, text("フロー制御", "Flow Control"),
        {same, text("なし", "none"), text("ハードウェアフロー", "hardware flow"), text("ソフトウェアフロー", "software flow")});
    QPushButton* clear = form.button(1053, text("クリア", "Clear"));
    auto [ok, cancel] = form.closeButtons(QStringLiteral("OK"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;
    connect(clear, &QPushButton::clicked, this, &DgCom::onClear);
    connect(ok, &QPushButton::clicked, this, &DgCom::onOk);
}

void DgCom::onInitDialog()
{
    showLine(line);
    // The first two ports put their number in the title, so portIndex 1 reads COM2; the others
    // keep the general title.
    if (portIndex == 0 || portIndex == 1) {
        setWindowTitle(QStringLiteral("COM%1の設定").arg(portIndex + 1));
        setAccessibleName(windowTitle());
    }
}

void DgCom::showLine(const SerialLineChoice& choice)
{
    // The values stand in the order of the List enum, because one index picks both the list and
    // its position.
    const std::array<int, ListCount> positions{choice.baud, choice.dataBits, choice.parity, choice.stopBits,
        choice.flowControl};
    for (std::size_t which = 0; which < positions.size(); ++which) {
        selectPosition(m_lists[which], positions[which]);
        // A list left without a selection falls back to entry 0, the system's own setting.
        if (m_lists[which]->currentIndex() < 0)
            m_lists[which]->setCurrentIndex(0);
    }
}

void DgCom::onClear()
{
    // Stored at once, ahead of OK, so cancelling afterwards does not bring the former settings
    // back.
    line = SerialLineChoice{};
    if (store)
        store(portIndex, line);
    showLine(line);
}

void DgCom::onOk()
{
    // An empty selection is -1, which the max turns into 0.
    const auto at = [this](List which) { return std::max(m_lists[which]->currentIndex(), 0); };
    line = SerialLineChoice{at(Baud), at(DataBits), at(Parity), at(StopBits), at(FlowControl)};
    if (store)
        store(portIndex, line);
    accept();
}
