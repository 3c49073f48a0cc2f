#pragma once

// A message box with OK that also carries one check box (typically "do not
// ask again").

#include "dialogs/kit/DgDialog.h"

#include <string>
#include <string_view>

class QCheckBox;
class QLabel;

class DgMessageBoxWithCheck : public DgDialog {
    Q_OBJECT
public:
    explicit DgMessageBoxWithCheck(QWidget* parent = nullptr);

    void setMessage(std::string_view message, std::string_view check);
    int isChecked() const { return checked; }

    std::string messageText;
    std::string checkText;
    int checked = 0;

    QCheckBox* checkBox() const { return m_check; }

protected:
    void onInitDialog() override;

private:
    QLabel* m_message;
    QCheckBox* m_check;
};
