/*
 * Builds the notice with both message lines in one label, split by a newline and repeated as its
 * accessible name, and one OK button that ends the dialog through accept(); the dialog owns its
 * child widgets.
 */
#include "midiedit/CNotSupportDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CNotSupportDlg::CNotSupportDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    auto* layout = new QVBoxLayout(this);
    const QString text = QString::fromUtf8(kFirstLine) + QLatin1Char('\n') + QString::fromUtf8(kSecondLine);
    auto* label = new QLabel(text, this);
    label->setAccessibleName(text);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
