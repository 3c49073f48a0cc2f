#include "app/score/ViewEmbossing.h"

#include "app/score/CDotwenView.h"
#include "dialogs/CommandDialogs.h"
#include "layout/page/GlLayout.h"
#include "model/score/CurrentScore.h"
#include "platform/locale/Locale.h"
#include "translate/check/TestGlobal.h"

ViewEmbossing::~ViewEmbossing()
{
    hideProgress();
}

bool ViewEmbossing::announce(std::string_view japanese, std::string_view english)
{
    const int inquiry = m_view.keyInquiry;
    m_view.trans().talk(platform::isJapaneseLocale() ? japanese : english, inquiry);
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

void ViewEmbossing::showProgress()
{
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs || m_progress)
        return;
    m_progress.emplace(layout_services::progress(), &dialogs->beginProgress());
}

void ViewEmbossing::hideProgress()
{
    if (!m_progress)
        return;
    m_progress.reset();
    if (CommandDialogs* dialogs = CommandDialogs::slot.get())
        dialogs->endProgress();
}

void ViewEmbossing::paint(gdi::DrawContext& printer)
{
    if (GlLayout* layout = m_view.layout())
        layout->draw(printer);
}

void ViewEmbossing::stopBrailleDisplay()
{
    m_view.pin().stop();
}

void ViewEmbossing::restartBrailleDisplay()
{
    m_view.pin().restart(m_view.caret());
}
