/*
 * Builds a row of slur buttons from a table and enters the clicked slur at the caret. The table's
 * column and the state of the start box together select the symbol code at the moment of the
 * click. The caret is asked for anew each time, and the focus goes back to its owner after every
 * click.
 */
#include "dialogs/palettes/DgBackSlu.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"
#include "dialogs/kit/SignPicture.h"
#include "model/score/ConstantTables.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

namespace {

struct SlurButton {
    int id;
    TextPair caption;
    int column;
};

// The column must exist in both rows of eDSlur, since the start box switches the row only.
constexpr SlurButton kSlurs[] = {
    {1399, {"スラー", "Slur"}, 0},
    {1406, {"装飾音スラー", "Appoggiatura Note Slur"}, 1},
    {1400, {"他声部へのスラー", "Slur to other melody"}, 2},
    {1407, {"他の手へのスラー", "Slur to another hand"}, 3},
};
constexpr int kPictureSize = 32;

} // namespace

DgBackSlu::DgBackSlu(CaretSource caret, std::function<void()> focusOwner, QWidget* parent)
    : DgModelessPalette(std::move(caret), std::move(focusOwner), parent)
{
    setWindowTitle(text("スラー", "Slur"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    for (const SlurButton& slur : kSlurs) {
        auto* button = new QPushButton(this);
        const QString label = fromUtf8(pickText(slur.caption));
        const SymbolCode code = makeSymbolCode(eDSlur, 0, slur.column);
        // A code without a picture shows its caption as text, so no button is blank.
        if (sign_picture::hasPicture(code)) {
            button->setIcon(sign_picture::icon(code));
            button->setIconSize(QSize(kPictureSize, kPictureSize));
        } else {
            button->setText(label);
        }
        name(button, slur.id, label);
        button->setToolTip(label);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, column = slur.column] { enter(column); });
        row->addWidget(button);
    }
    layout->addLayout(row);
    m_start = new QCheckBox(text("ｽﾗｰ開始(&S)", "Slur &Start"), this);
    name(m_start, 1413, plainLabel(m_start->text()));
    layout->addWidget(m_start);
    addCloseButton(layout);
}

// With the start box checked, the appoggiatura slur is row 1, column 1; unchecked, row 0, column
// 1. Without a caret nothing is entered, but the focus still goes back.
void DgBackSlu::enter(int column)
{
    if (auto entry = caret())
        entry->inputSymbol(makeSymbolCode(eDSlur, m_start->isChecked() ? 1 : 0, column));
    giveFocusBack();
}

void DgBackSlu::keyPressEvent(QKeyEvent* event)
{
    // Enter does nothing here: each slur has its own button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    DgModelessPalette::keyPressEvent(event);
}
