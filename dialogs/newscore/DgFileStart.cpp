/*
 * Shows three buttons and closes with the pressed one's value in `choice`. Buttons and reject()
 * alike go through choose(), so the dialog ends as accepted each time and the caller must look at
 * `choice`, not at the dialog's return code.
 */
#include "dialogs/newscore/DgFileStart.h"

#include "dialogs/kit/DialogKit.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgFileStart::DgFileStart(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(text("楽譜の初期設定(1)", "Initialization 1"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    auto* layout = new QVBoxLayout(this);
    struct Button {
        int id;
        int value;
        std::string_view japaneseText;
        std::string_view englishText;
    };
    for (const Button& b : {Button{1690, kNew, "新規作成", "New"}, Button{1691, kOpen, "ファイルを開く", "Open"},
             Button{1076, kExit, "ドットウェン(X)の終了", "Exit"}}) {
        auto* button = new QPushButton(this);
        labelButton(mnemonics, button, b.id, text(b.japaneseText, b.englishText));
        // Leaves Enter to New, the default button, wherever the focus is.
        button->setAutoDefault(false);
        const int value = b.value;
        connect(button, &QPushButton::clicked, this, [this, value] { choose(value); });
        layout->addWidget(button);
        if (b.value == kNew)
            button->setDefault(true);
    }
}

void DgFileStart::reject()
{
    // Closing the page ends the program, as the Exit button does.
    choose(kExit);
}

// Stores the value before closing, so it is ready when the caller resumes.
void DgFileStart::choose(int value)
{
    choice = value;
    accept();
}
