#pragma once

// A line of typed text that becomes braille music signs at the caret: music
// symbols in their typed letter forms (mode 1), alphabet letters (2) or kana (3).

#include "dialogs/kit/DgDialog.h"
#include "model/dictionary/SymbolCode.h"

#include <string>
#include <vector>

class QLineEdit;
class ScPart;
class Score;

class DgInput : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 100;

    // `score` and `part` (the part-measure at the caret; either may be null)
    // decide how the text converts.
    DgInput(int mode, const Score* score, const ScPart* part, QWidget* parent = nullptr);

    int mode;
    int codeCount = 0;
    std::vector<SymbolCode> codes;
    std::string text;

    QLineEdit* edit() const { return m_edit; }

protected:
    void onInitDialog() override;

private:
    void onTextUpdate();
    void onOk();

    const Score* m_score;
    const ScPart* m_part;
    QLineEdit* m_edit;
};
