#include "translate/edit/EditScore.h"

#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "platform/profile/Profile.h"
#include "translate/TranslateServices.h"
#include "translate/engine/Trans.h"

namespace {

constexpr int kLyricPartKind = 5;

bool isLyricPart(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type && type->m_kind == kLyricPartKind;
}

} // namespace

EditScore& EditScore::instance()
{
    static EditScore editor;
    return editor;
}

int EditScore::applyGeneralSettings(const DgEditStart&, const DgFileNew&)
{
    return 1;
}

int EditScore::changeChordMethod(int, int)
{
    return 1;
}

int EditScore::applyScoreStructure(const DgFileNew&)
{
    return 1;
}

void EditScore::setLanguage(int language)
{
    Score* score = CurrentScore::score();
    if (!score || (score->getLanguage() == 1) == (language == 1))
        return;
    score->setLanguage(language);
    if (EditorSettings* settings = TranslateServices::settings.get())
        settings->setLanguageSetting(language);
    platform::Profile::WriteProfileInt("Settings", "Language", language);
}

void EditScore::renewKanaModeOfParts()
{
    Score* score = CurrentScore::score();
    if (!score || score->getMeasureCount() == 0)
        return;
    for (int p = 0; p < score->getPartCount(); ++p)
        if (ScPart* part = score->getPart(0, p))
            part->markChanged();
}

void EditScore::markPartsChanged(bool pageTopLines, bool headerLines, bool musicParts, bool lyricParts)
{
    Score* score = CurrentScore::score();
    if (!score)
        return;
    if (pageTopLines)
        for (const auto& part : score->getHeader().getPageTopParts())
            part->markChanged();
    if (headerLines)
        for (const auto& part : score->getHeader().getHeaderParts())
            part->markChanged();
    if (!musicParts && !lyricParts)
        return;
    for (const auto& measure : score->getMeasures())
        for (const auto& part : measure->parts()) {
            const bool lyric = isLyricPart(*score, part->getPartIndex());
            if (lyric ? lyricParts : musicParts)
                part->markChanged();
        }
}

void EditScore::refresh()
{
    Score* score = CurrentScore::score();
    if (!score)
        return;
    score->updateFirstMeasureLength();
    if (m_engine)
        m_engine->translateScore(score);
    score->updateLineLayout(Score::PageTopMeasure);
    EditorView* view = TranslateServices::view.get();
    if (CaretMan* caret = view ? view->getCaret() : nullptr)
        caret->savePosition(-1, -1);
    if (BrailleLayout* layout = TranslateServices::layout.get())
        layout->relayout();
    if (view)
        view->refresh();
}
