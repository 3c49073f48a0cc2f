/*
 * Offers a check box per part of the score and accepts only a selection whose parts can stand
 * together. onInitDialog enables and labels the boxes that have a part, and partSelected follows
 * the boxes from then on through readBoxes. onOk reads them once more, then reports the first
 * broken rule and leaves the dialog open.
 */
#include "dialogs/settings/DgTrackSelect.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/SettingsTexts.h"
#include "model/score/PartKind.h"
#include "model/score/Score.h"
#include "platform/msgbox/MsgBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace dialog_kit;

// The score is kept by reference and read again in later calls, so it has to outlive the dialog.
DgTrackSelect::DgTrackSelect(const Score& score, QWidget* parent) : DgDialog(parent), m_score(score)
{
    DialogForm form(this, text("印刷パート選択", "Select Print Part"));
    auto* grid = new QGridLayout;
    constexpr int kRows = 10;
    for (int part = 0; part < kMaxParts; ++part) {
        auto* box = new QCheckBox(this);
        const QString label = text(" 第%1パート", " Part %1").arg(part + 1);
        name(box, 1741 + part, label);
        box->setText(label);
        // Fills column by column, ten to a column: part index 23 lands in row 3, column 2.
        grid->addWidget(box, part % kRows, part / kRows);
        m_boxes[static_cast<std::size_t>(part)] = box;
        connect(box, &QCheckBox::clicked, this, [this] { readBoxes(); });
    }
    form.layout()->addLayout(grid);
    QPushButton* all = form.button(1782, text("全てのパートを選択", "Select All"));
    QPushButton* invert = form.button(1781, text("選択パートと非選択パートを逆転", "Invert"));
    auto [ok, cancel] = form.closeButtons(QStringLiteral("OK"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;
    // Changing a box from code does not emit clicked, so readBoxes is called once after the loop.
    // Boxes beyond the score's parts are left alone.
    connect(all, &QPushButton::clicked, this, [this] {
        for (int part = 0; part < shownParts(); ++part)
            m_boxes[static_cast<std::size_t>(part)]->setChecked(true);
        readBoxes();
    });
    connect(invert, &QPushButton::clicked, this, [this] {
        for (int part = 0; part < shownParts(); ++part)
            m_boxes[static_cast<std::size_t>(part)]->toggle();
        readBoxes();
    });
    connect(ok, &QPushButton::clicked, this, &DgTrackSelect::onOk);
}

// Limits loops to the boxes that exist: a score of 45 parts gives 40.
int DgTrackSelect::shownParts() const
{
    return std::clamp(m_score.getPartCount(), 0, kMaxParts);
}

void DgTrackSelect::onInitDialog()
{
    for (QCheckBox* box : m_boxes)
        box->setEnabled(false);
    partSelected.fill(0);
    for (int part = 0; part < shownParts(); ++part) {
        QCheckBox* box = m_boxes[static_cast<std::size_t>(part)];
        const ScPartType* type = m_score.getPartType(part);
        // A part without a type can still be chosen and keeps its numbered label.
        box->setEnabled(true);
        if (!type)
            continue;
        box->setText(fromUtf8(type->m_label));
        box->setAccessibleName(fromUtf8(type->m_label));
        box->setChecked(type->m_staffPrint == 1);
        partSelected[static_cast<std::size_t>(part)] = type->m_staffPrint == 1 ? 1 : 0;
    }
    if (titleMode == 1) {
        setWindowTitle(QStringLiteral("パート選択"));
        setAccessibleName(windowTitle());
    }
    if (m_score.getPartCount() > kMaxParts)
        platform::MsgBox::show(toUtf8(fromUtf8(settings_texts::load(settings_texts::kTooManyPartsToSelect))
                                          .arg(m_score.getPartCount())
                                          .arg(kMaxParts)),
            platform::MbButtons::Ok, platform::MbIcon::Information);
}

void DgTrackSelect::readBoxes()
{
    // Covers the whole array; boxes without a part stay unchecked and give 0.
    for (int part = 0; part < kMaxParts; ++part)
        partSelected[static_cast<std::size_t>(part)] = m_boxes[static_cast<std::size_t>(part)]->isChecked() ? 1 : 0;
}

void DgTrackSelect::onOk()
{
    readBoxes();
    // Accepts an index outside the array and answers false, since a neighbouring, attached or
    // first music part may lie beyond it.
    const auto selected = [this](int part) {
        return part >= 0 && part < kMaxParts && partSelected[static_cast<std::size_t>(part)] == 1;
    };
    for (int part = 0; part < shownParts(); ++part) {
        const ScPartType* type = m_score.getPartType(part);
        if (!type)
            continue;
        // The other hand is taken to be the next part. This test comes before unselected parts are
        // skipped, so that choosing only the second hand is refused too: flags 0 and 1 differ just
        // as 1 and 0 do.
        if (type->m_kind == kPianoRightHand && selected(part + 1) != selected(part)) {
            platform::MsgBox::show(settings_texts::load(settings_texts::kPianoBothHands));
            return;
        }
        if (!selected(part))
            continue;
        // m_attached_part is the index of the part this lyric line belongs to; an index out of
        // range counts as not selected and is refused.
        if (type->m_kind == kLyricPart && !selected(type->m_attached_part)) {
            platform::MsgBox::show(settings_texts::load(settings_texts::kLyricNeedsMelody));
            return;
        }
        if (type->m_kind == kChordNamePart && !selected(m_score.getFirstMusicPart())) {
            platform::MsgBox::show(settings_texts::load(settings_texts::kChordNeedsStaff));
            return;
        }
    }
    // The loop above lets an empty selection pass, so it is caught here.
    if (std::none_of(partSelected.begin(), partSelected.end(), [](std::int16_t flag) { return flag == 1; })) {
        platform::MsgBox::show(settings_texts::load(settings_texts::kSelectOnePart));
        return;
    }
    accept();
}
