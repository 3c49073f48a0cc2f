#pragma once

// The modeless, resizable window that lists the errors and warnings of the
// last global check, with buttons for the check's option, for running the
// check again and for closing. The global check fills `resultLines` and
// opens (or refreshes) it; the view hears when it closes.

#include "dialogs/kit/DgDialog.h"

#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class DgTransResult : public DgDialog {
    Q_OBJECT
public:
    explicit DgTransResult(QWidget* parent = nullptr);

    std::vector<std::string> resultLines;
    int resultLineCount() const { return static_cast<int>(resultLines.size()); }
    // The line selected in the list.
    std::string selectedLine;

    // Shows the window with `resultLines`, or refreshes its list when it is
    // open already; 1 when it was refreshed.
    int openModeless();
    // The view has taken note that the window closed.
    void onModelessClosed() { m_open = false; }
    bool isOpen() const { return m_open; }

    // Runs the global check of the current score, which refills this window.
    std::function<void()> globalCheck;
    // Tells the view that the window closes (Close, Escape, the close box);
    // without it the window simply hides.
    std::function<void()> closed;

    QListWidget* list() const { return m_list; }
    QPushButton* optionsButton() const { return m_options; }
    QPushButton* checkButton() const { return m_check; }
    QPushButton* closeButton() const { return m_close; }

    // Places the list and the two lower buttons for a client size.
    void layoutFor(int width, int height);
    void reject() override;

protected:
    void onInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillList();
    void onOptions();

    bool m_open = false;
    QListWidget* m_list;
    QPushButton* m_options;
    QPushButton* m_check;
    QPushButton* m_close;
};
