#pragma once

// The six-key input method: one of eight fixed layouts of six letter keys
// for the six dots, or six letters of the user's own.

#include "dialogs/kit/DgDialog.h"

#include <string>

class QButtonGroup;
class QLineEdit;

class Dg6Dots : public DgDialog {
    Q_OBJECT
public:
    explicit Dg6Dots(QWidget* parent = nullptr);

    // Presets the method by its code and the user's own keys.
    void setInputMethod(int code, const std::string& keys);
    // The code of the chosen method.
    int getInputMethod() const;
    // Checks the keys typed under "other"; true when they were accepted and stored.
    bool validateKeys();

    int position() const { return m_position; }
    const std::string& userKeys() const { return m_userKeys; }

    QButtonGroup* methodGroup() const { return m_methods; }
    QLineEdit* keysEdit() const { return m_keys; }

protected:
    void onInitDialog() override;

private:
    void onMethodClicked(int position);
    void onOk();

    int m_position = -1;
    std::string m_userKeys;
    QButtonGroup* m_methods;
    QLineEdit* m_keys;
};
