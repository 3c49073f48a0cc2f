/*
 * Connects the braille print command to the score view, passing each request to the view's
 * translator, layout or braille display. The one state kept here is m_progress, which is set while
 * a progress window is open and ties showProgress, pagesSent and hideProgress together.
 */
#include "app/score/ViewEmbossing.h"

#include "app/score/CDotwenView.h"
#include "dialogs/kit/CommandDialogs.h"
#include "layout/page/BrailleDevice.h"
#include "layout/page/GlLayout.h"
#include "model/score/CurrentScore.h"
#include "platform/locale/Locale.h"
#include "translate/check/TestGlobal.h"

ViewEmbossing::~ViewEmbossing()
{
    // Closes a progress window that is still open when the command ends early.
    hideProgress();
}

bool ViewEmbossing::announce(std::string_view japanese, std::string_view english)
{
    const int inquiry = m_view.keyInquiry;
    m_view.trans().talk(platform::isJapaneseLocale() ? japanese : english, inquiry);
    // During a key inquiry the command is only spoken. True reports that and uses up the inquiry,
    // so the next command runs normally.
    if (!inquiry)
        return false;
    m_view.keyInquiry = 0;
    return true;
}

bool ViewEmbossing::checkBeforeEmbossing()
{
    TestGlobal& checker = m_view.trans().getTestGlobal();
    checker.setScore(CurrentScore::score());
    checker.setLayout(CurrentScore::layout());
    return checker.check(1) != 0;
}

int ViewEmbossing::pageCount() const
{
    const GlLayout* layout = m_view.layout();
    return layout ? layout->getPageCount() : 0;
}

void ViewEmbossing::showProgress(int pages)
{
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs || m_progress)
        return;
    m_progress = &dialogs->beginEmbossing(pages);
}

void ViewEmbossing::hideProgress()
{
    if (!m_progress)
        return;
    m_progress = nullptr;
    if (CommandDialogs* dialogs = CommandDialogs::slot.get())
        dialogs->endEmbossing();
}

bool ViewEmbossing::pagesSent(int sent)
{
    // Without a progress window nobody can cancel, so the answer is to go on.
    return !m_progress || m_progress->pagesSent(sent);
}

int ViewEmbossing::paint(gdi::DrawContext& printer, const std::function<bool(int sent)>& afterPage)
{
    GlLayout* layout = m_view.layout();
    // Pages are drawn on a braille device only; another kind of printer, or a missing layout,
    // gives 0.
    auto* device = dynamic_cast<BrailleDevice*>(&printer);
    return layout && device ? layout->draw(*device, afterPage) : 0;
}

void ViewEmbossing::stopBrailleDisplay()
{
    m_view.pin().stop();
}

void ViewEmbossing::restartBrailleDisplay()
{
    m_view.pin().restart(m_view.caret());
}
