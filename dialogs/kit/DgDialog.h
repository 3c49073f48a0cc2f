#pragma once

// The base of the dialogs whose caller presets fields before showing them:
// the first time the dialog is shown, onInitDialog fills the controls from
// the fields (as a dialog's initialisation does before it appears).

#include <QDialog>

class DgDialog : public QDialog {
    Q_OBJECT
public:
    explicit DgDialog(QWidget* parent = nullptr) : QDialog(parent) {}

    // Runs the initialisation now when it has not run yet (also on show).
    void ensureInitialised();

protected:
    virtual void onInitDialog() {}
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
