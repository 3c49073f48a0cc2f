/*
 * Holds the closing and focus steps shared by the palettes, which fetch the caret through a
 * callback at each use.
 */
#include "dialogs/palettes/DgModelessPalette.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"

#include <QBoxLayout>
#include <QPushButton>

DgModelessPalette::DgModelessPalette(CaretSource caret, std::function<void()> focusOwner, QWidget* parent)
    : DgDialog(parent), m_caret(std::move(caret)), m_focusOwner(std::move(focusOwner))
{
    setModal(false);
}

void DgModelessPalette::reject()
{
    DgDialog::reject();
    // A direct delete would destroy the close button while its clicked signal is still being
    // delivered.
    deleteLater();
}

void DgModelessPalette::giveFocusBack()
{
    if (m_focusOwner)
        m_focusOwner();
}

QPushButton* DgModelessPalette::addCloseButton(QBoxLayout* layout)
{
    auto* close = new QPushButton(this);
    labelReservedButton(close, 1301, dialog_kit::text("閉じる", "Close"), QLatin1Char('C'));
    // Keeps Enter from pressing Close when it has the focus.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &DgModelessPalette::reject);
    layout->addWidget(close, 0, Qt::AlignRight);
    return close;
}
