/*
 * Fills a combo box with the dictionary's sign kinds and, on each OK, hands the chosen kind's
 * number to the callback given at construction; the search itself is the callback's work.
 */
#include "dialogs/palettes/DgEditFind.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/palettes/DgDictionary.h"
#include "model/dictionary/SymbolDictionary.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace dialog_kit;

DgEditFind::DgEditFind(FindNext findNext, QWidget* parent) : QDialog(parent), m_findNext(std::move(findNext))
{
    setWindowTitle(QStringLiteral("Find"));
    setAccessibleName(windowTitle());
    setModal(false);
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('O'));
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_kinds = new QComboBox(this);
    const int kinds = SymbolDictionary::instance().kindCount();
    for (int kind = 0; kind < kinds; ++kind)
        m_kinds->addItem(dictionaryKindName(kind), kind);
    // Starts with no kind chosen, so that OK does nothing until the user picks one.
    m_kinds->setCurrentIndex(-1);
    form->addRow(buddyLabel(mnemonics, QStringLiteral("Symbol Type"), m_kinds, kKindList), m_kinds);
    layout->addLayout(form);
    const OkCancel buttons = okCancelButtons(this);
    layout->addWidget(buttons.box);
    connect(buttons.ok, &QPushButton::clicked, this, &DgEditFind::onOk);
    connect(buttons.cancel, &QPushButton::clicked, this, &DgEditFind::reject);
}

void DgEditFind::onOk()
{
    // Index -1 means no choice, and calling an empty std::function would throw, so both end here.
    if (m_kinds->currentIndex() < 0 || !m_findNext)
        return;
    m_findNext(m_kinds->currentData().toInt());
}
