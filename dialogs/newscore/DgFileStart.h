#pragma once

// First page of the new-score wizard: a new score, open a file, or end the program.

#include <QDialog>

class DgFileStart : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNew = 0;
    static constexpr int kOpen = 1;
    static constexpr int kExit = 2;

    explicit DgFileStart(QWidget* parent = nullptr);

    // -1 until a button was pressed.
    int choice = -1;

    void reject() override;

private:
    void choose(int value);
};
