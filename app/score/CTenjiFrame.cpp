/*
 * Joins the score view and the caret line's staff pane in one splitter, tells the main frame by
 * posted events when the window comes and goes, and answers a small set of commands. runCommand
 * asks commandState first, so a disabled command does nothing; an enabled one goes to the score
 * view or to the shared dialogs. Caret moves in the view come out again as statusChanged, and the
 * status texts are worked out afresh from the view at each call.
 */
#include "app/score/CTenjiFrame.h"

#include "app/common/AppStrings.h"
#include "app/score/CDWSplitter.h"
#include "app/common/ApplicationShell.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/score/CSubView.h"
#include "midiedit/frames/FrameMessages.h"
#include "app/common/ViewDialogs.h"
#include "layout/page/GlLayout.h"
#include "model/lines/CaretMan.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "platform/locale/Locale.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// These ids have no row in the table of ScoreCommands.cpp, so find() gives null for them there and
// the frame has to answer them.
constexpr int kDictionaryCommand = 42406;
constexpr int kChordPalette = 42480;
constexpr int kTransInfoCommand = ViewDialogs::kTranslationWindow;
constexpr int kOctavePalette = 42503;
constexpr int kSlurPalette = 42510;

std::string format(int id, int value)
{
    return formatMessage(app_strings::load(id), {std::to_string(value)});
}

} // namespace

CTenjiFrame::CTenjiFrame(CDotwenDoc& document, QObject* mainFrame, QWidget* parent)
    : QMdiSubWindow(parent), m_mainFrame(mainFrame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // No close button: the score window stays while the program runs.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    // The system menu's close entry is known by the platform's close shortcut or by its text;
    // either match is enough to disable it.
    for (QAction* action : systemMenu()->actions())
        if (action->shortcut() == QKeySequence(QKeySequence::Close) || action->text().contains(QStringLiteral("Close")))
            action->setEnabled(false);
    const QString title = QString::fromStdString(app_strings::load(app_strings::kScoreWindow));
    setWindowTitle(title);
    setAccessibleName(title);
    m_splitter = new CDWSplitter(this);
    m_splitter->setAccessibleName(title);
    // The view comes first because the lower pane takes it in its constructor; the view then
    // learns of the pane through setSubView.
    m_view = new CDotwenView(document, m_splitter);
    m_subView = new CSubView(m_view, m_splitter);
    m_view->setSubView(m_subView);
    m_splitter->addWidget(m_view);
    m_splitter->addWidget(m_subView);
    setWidget(m_splitter);
    setFocusProxy(m_view);
    connect(m_view, &CDotwenView::caretMoved, this, &CTenjiFrame::statusChanged);
    // A window of Ctrl+Tab's rotation while it exists.
    if (m_mainFrame)
        QApplication::postEvent(m_mainFrame, new FrameMessageEvent(kWindowList, handle(), kWindowAdded));
}

CTenjiFrame::~CTenjiFrame()
{
    // The main frame may be destroyed first; the QPointer is then null and nothing is posted.
    // Posted events arrive after this object is gone, so the handle serves only to identify the
    // window and must not be dereferenced.
    if (m_mainFrame) {
        QApplication::postEvent(m_mainFrame, new FrameMessageEvent(kWindowList, handle(), kWindowRemoved));
        QApplication::postEvent(m_mainFrame, new FrameMessageEvent(kScoreFrameDestroyed, 0, 0));
    }
}

void CTenjiFrame::showEvent(QShowEvent* event)
{
    QMdiSubWindow::showEvent(event);
    if (ApplicationShell* application = AppServices::shell.get())
        application->setFrameMenu(frame_menus::kScore);
}

void CTenjiFrame::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    // Runs after the base class has handled the new size.
    m_splitter->applyState();
}

// True wherever the focus is except on the lower pane itself, so also when no widget has it.
bool CTenjiFrame::isScoreViewActive() const
{
    return QApplication::focusWidget() != m_subView;
}

// Returns false for an id the frame does not know and then leaves `enabled` as the caller set it.
// With the preview shown and the focus in the score view, the dictionary is disabled while the
// chord palette stays enabled.
bool CTenjiFrame::commandState(int id, bool& enabled, bool& checkable, bool& checked) const
{
    checkable = false;
    checked = false;
    const ApplicationShell* application = AppServices::shell.get();
    const bool noPreview = !application || application->getPreviewActive() == 0;
    switch (id) {
    case kDictionaryCommand:
        // The application's rule too: not while the print preview is shown.
        enabled = isScoreViewActive() && noPreview;
        return true;
    case kChordPalette:
    case kOctavePalette:
    case kSlurPalette:
        enabled = isScoreViewActive();
        return true;
    case kTransInfoCommand: {
        enabled = noPreview;
        const ViewDialogs* dialogs = AppServices::dialogs.get();
        checkable = true;
        // The tick is read from the dialogs at each call, so no flag here can fall out of step
        // with the window.
        checked = dialogs && dialogs->isModelessShown(kTransInfoCommand);
        return true;
    }
    default:
        return false;
    }
}

// The result says whether the id belongs to the frame, not whether anything ran: a disabled
// command also returns true.
bool CTenjiFrame::runCommand(int id)
{
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
    if (!commandState(id, enabled, checkable, checked))
        return false;
    if (!enabled)
        return true;
    if (id == kTransInfoCommand) {
        toggleTransInfo();
        return true;
    }
    if (id == kChordPalette || id == kOctavePalette || id == kSlurPalette || id == kDictionaryCommand) {
        if (!m_view->openModelessPalette(id))
            CDotwenView::tellServiceNotStarted();
        return true;
    }
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!dialogs || dialogs->modeless(id) == DialogOutcome::NotAvailable)
        CDotwenView::tellServiceNotStarted();
    return true;
}

// Makes no check of the enabled state; that rule applies only on the way through runCommand.
void CTenjiFrame::toggleTransInfo()
{
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!dialogs || dialogs->modeless(kTransInfoCommand) == DialogOutcome::NotAvailable)
        CDotwenView::tellServiceNotStarted();
}

std::string CTenjiFrame::caretPositionText() const
{
    const CaretMan* caret = m_view->caret();
    if (!caret || !m_view->layout() || !m_view->layout()->findLine(caret->getLine()))
        return {};
    const int measure = caret->getMeasure();
    std::string label;
    // Negative measures stand for lines outside the music, which get a label of their own in place
    // of the part's.
    if (measure == -1)
        label = app_strings::load(app_strings::kHeaderLineLabel);
    else if (measure == -2)
        label = app_strings::load(app_strings::kTopLineLabel);
    else if (measure == -3)
        label = app_strings::load(app_strings::kBlankLineLabel);
    else
        label = CaretMan::getPartLabel(caret->getPart());
    const std::string page = format(app_strings::kPagePosition, caret->getPage() + 1);
    const std::string line = format(app_strings::kLinePosition, caret->getLineInPage() + 1);
    const std::string column = format(app_strings::kColumnPosition, caret->getColumn() + 1);
    if (measure < 0)
        return page + line + label + ", " + column;
    return page + line + column + ", " + label + ", "
         + format(app_strings::kMeasurePosition, CaretMan::displayMeasureNumber(measure))
         + format(app_strings::kCellInMeasure, caret->getCellInPart());
}

std::string CTenjiFrame::chordMethodText() const
{
    const Score* score = m_view->document().score.get();
    if (!score)
        return {};
    std::string text;
    switch (score->getChordWritingMethod()) {
    case 0:
        text = app_strings::load(app_strings::kIntervalsMethod);
        break;
    case 1:
        text = app_strings::load(app_strings::kLowerNoteMethod1);
        break;
    case 2:
        text = app_strings::load(app_strings::kLowerNoteMethod2);
        break;
    // Another method adds no name; the language still follows.
    default:
        break;
    }
    // The score's language picks which word is shown, the program's locale the language it is
    // written in.
    const bool japaneseScore = score->getLanguage() == 1;
    if (platform::isJapaneseLocale())
        text += japaneseScore ? " 日本語" : " 英語";
    else
        text += japaneseScore ? " Japanese" : " English";
    return text;
}
