#pragma once

// The base of the palettes that stay open beside a score view: each input
// goes to the caret the view has at that moment, and then the view gets the
// keyboard focus back so that typing goes on at once. Close and Escape close
// the window; Enter does only what the palette gives it.

#include "dialogs/kit/DgDialog.h"
#include "dialogs/kit/SignEntry.h"

#include <functional>
#include <memory>

class DgModelessPalette : public DgDialog {
    Q_OBJECT
public:
    using CaretSource = std::function<std::unique_ptr<SignEntry>()>;

    DgModelessPalette(CaretSource caret, std::function<void()> focusOwner, QWidget* parent = nullptr);

protected:
    // The view's caret now; null when the view has none.
    std::unique_ptr<SignEntry> caret() const { return m_caret ? m_caret() : nullptr; }
    void giveFocusBack();
    // The close button (template id 1301) at the bottom of the layout.
    class QPushButton* addCloseButton(class QBoxLayout* layout);

public:
    // Closing hides the window and lets it go once its handler has returned.
    void reject() override;

private:
    CaretSource m_caret;
    std::function<void()> m_focusOwner;
};
