#pragma once

// The ink print preview of the score, with the Settings and Close buttons of
// its toolbar. While it is shown the application's file commands are
// disabled; however it ends (Close, Settings, the window's own close or its
// destruction) the application learns that it ended.

#include <QPrintPreviewDialog>

#include <functional>

class CDotwenPrintPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    static constexpr int kSettingsCommand = 42657;

    // `onSettings` runs after the preview closed through Settings: the print
    // layout dialog, then the preview again.
    explicit CDotwenPrintPreview(QPrinter* printer, std::function<void()> onSettings = {}, QWidget* parent = nullptr);
    ~CDotwenPrintPreview() override;

    void done(int result) override;

private:
    void nameControls(bool japanese);

    std::function<void()> m_onSettings;
};
