#pragma once

// The symbol palettes and keyboards of the dialogs room behind the score
// window's palette commands: each is looked up by its template number (or,
// for those that stay beside a view, by its command), made, shown and read.
// The palettes beside a view are kept per view and closed when it goes.

#include "dialogs/palettes/PaletteDialogs.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <utility>

class QtPaletteDialogs final : public PaletteDialogs {
public:
    QtPaletteDialogs() = default;
    ~QtPaletteDialogs() override;
    QtPaletteDialogs(const QtPaletteDialogs&) = delete;
    QtPaletteDialogs& operator=(const QtPaletteDialogs&) = delete;

    Result chooseSign(int templateId, SignEntry& caret, SymbolCode& code) override;
    Result chooseColumn(int templateId, int& column) override;
    Result enterSigns(int templateId, SignEntry& caret) override;
    Result changePitch(int& amount) override;
    Result showModeless(int command, const void* owner, std::function<std::unique_ptr<SignEntry>()> caret,
        std::function<void()> focusOwner) override;
    bool isModelessShown(int command, const void* owner) const override;
    void closeModeless(const void* owner) override;

    // The window of a palette beside a view, while it is open.
    QWidget* modelessWindow(int command, const void* owner) const;

private:
    std::map<std::pair<const void*, int>, QPointer<QWidget>> m_modeless;
};
