#pragma once

// A question with Yes and No that also carries one check box (typically "do
// not ask again"). Yes ends with Accepted, No, Escape and the close box with
// Rejected; the box counts as ticked only after Yes or No.

#include "dialogs/kit/DgDialog.h"

#include <string>
#include <string_view>

class QCheckBox;
class QLabel;

class DgMessageBoxWithCheckYesNo : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kYes = 6;
    static constexpr int kNo = 7;

    explicit DgMessageBoxWithCheckYesNo(QWidget* parent = nullptr);

    void setMessage(std::string_view message, std::string_view check);
    int isChecked() const { return checked; }

    std::string messageText;
    std::string checkText;
    int checked = 0;
    int answer = 0; // kYes or kNo once pressed

    QCheckBox* checkBox() const { return m_check; }

protected:
    void onInitDialog() override;

private:
    void answerWith(int value);

    QLabel* m_message;
    QCheckBox* m_check;
};
