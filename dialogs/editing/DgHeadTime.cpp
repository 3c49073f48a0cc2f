/*
 * Fills a combo box from kTimeSignatureNames in table order, so the position stored in timeIndex
 * on OK is also the position in that table. Cancel leaves timeIndex untouched.
 */
#include "dialogs/editing/DgHeadTime.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/SignatureLists.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>

using namespace dialog_kit;

DgHeadTime::DgHeadTime(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("拍子", "Time"));
    m_time = form.combo(1686, text("拍子", "Time"));
    for (const TimeSignatureName& entry : kTimeSignatureNames)
        m_time->addItem(fromUtf8(japanese() ? entry.japanese : entry.english));
    m_time->setCurrentIndex(0);
    auto [ok, cancel] = form.closeButtons(text("入力", "Input"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;
    connect(ok, &QPushButton::clicked, this, [this] {
        // currentIndex() is -1 when nothing is selected; that is stored as 0.
        timeIndex = std::max(m_time->currentIndex(), 0);
        accept();
    });
}
