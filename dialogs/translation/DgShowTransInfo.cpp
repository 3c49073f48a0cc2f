/*
 * Wraps a window that the caller owns in a modeless dialog: setContent puts it into a layout
 * without margins, which makes it a Qt child, and the destructor takes it out again so that Qt
 * does not delete it with the dialog.
 */
#include "dialogs/translation/DgShowTransInfo.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/translation/TransInfoDlg.h"

#include <QVBoxLayout>

using namespace dialog_kit;

DgShowTransInfo::DgShowTransInfo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(text("翻訳ウインドウ", "Translation Window"));
    setAccessibleName(windowTitle());
    setModal(false);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(480, 360);
}

DgShowTransInfo::~DgShowTransInfo()
{
    // The hosted window outlives this one.
    if (m_content)
        m_content->setParent(nullptr);
}

void DgShowTransInfo::setContent(QWidget* window)
{
    m_content = window;
    if (!window)
        return;
    layout()->addWidget(window);
    window->show();
    // A TransInfoDlg needs two more steps: it adds no entries before markCreated, and its Escape
    // key reaches this dialog through toggleWindow.
    if (auto* info = qobject_cast<TransInfoDlg*>(window)) {
        info->markCreated();
        info->toggleWindow = [this] { toggle(); };
    }
}

void DgShowTransInfo::toggle()
{
    setVisible(!isVisible());
}
