#pragma once

// The find window beside the score: the user picks a sign kind of the
// dictionary and OK asks for the next sign of that kind after the caret. The
// window stays open for the next search; Cancel closes it.

#include <QDialog>

#include <functional>

class QComboBox;

class DgEditFind : public QDialog {
    Q_OBJECT
public:
    static constexpr int kKindList = 1313;

    // Called with the chosen dictionary kind.
    using FindNext = std::function<void(int kind)>;

    explicit DgEditFind(FindNext findNext, QWidget* parent = nullptr);

    QComboBox* kindBox() const { return m_kinds; }

private:
    void onOk();

    FindNext m_findNext;
    QComboBox* m_kinds;
};
