#pragma once

// The language of the score: 0 English, 1 Japanese. The braille already
// written is not changed.

#include "dialogs/kit/DgDialog.h"

class QComboBox;

class DgEditLanguage : public DgDialog {
    Q_OBJECT
public:
    explicit DgEditLanguage(QWidget* parent = nullptr);

    int language = 0;

    QComboBox* languageBox() const { return m_language; }

protected:
    void onInitDialog() override;

private:
    QComboBox* m_language;
};
