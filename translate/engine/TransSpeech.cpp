// The speech commands of the braille view. Each does nothing while speech is off.

#include "translate/engine/Trans.h"

#include "model/lines/CaretMan.h"
#include "platform/speech/Zorod.h"
#include "translate/TranslateServices.h"

void Trans::changeSpeechLineMode()
{
    // changeLineMode is called on Zorod itself, so m_talker plays no part in the call; it serves
    // as the sign that speech is on.
    if (m_talker)
        platform::Zorod::changeLineMode();
}

void Trans::toggleKeyEchoReading()
{
    if (m_talker)
        m_talker->toggleEchoDots();
}

void Trans::toggleDetailReading()
{
    if (m_talker)
        m_talker->toggleReadDots();
}

void Trans::setPositionReadingMode(int mode)
{
    if (m_talker)
        m_talker->setPositionMode(mode);
}

void Trans::cancelSpeech()
{
    if (m_talker)
        platform::Zorod::cancel();
}

void Trans::speakSymbolDetail()
{
    const BrailleLayout* layout = TranslateServices::layout.get();
    const CaretMan* caret = viewCaret();
    // The talker, the layout and the caret can each be missing, and the caret is dereferenced for
    // symbolAtCaret, so the three are tested before the call.
    if (m_talker && layout && caret)
        m_talker->talkSymbol(layout->symbolAtCaret(*caret), 1, "");
}

void Trans::speakLineByMode()
{
    const CaretMan* caret = viewCaret();
    // caretLine needs a real caret, so without one the line is null as well. A line that is not
    // null therefore proves the caret, and testing the line is enough before the caret is
    // dereferenced below.
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    if (m_talker && line)
        m_talker->talkLine(*line, *caret);
}

void Trans::speakCaretToLineEnd()
{
    const CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    if (m_talker && line)
        m_talker->talkLineFromCaret(*line, *caret);
}

void Trans::speakLineHeadToCaret()
{
    const CaretMan* caret = viewCaret();
    const ViewLine* line = caret ? caretLine(*caret) : nullptr;
    if (m_talker && line)
        m_talker->talkLineToCaret(*line, *caret);
}

void Trans::speakCaretLine()
{
    const CaretMan* caret = viewCaret();
    const EditorView* view = TranslateServices::view.get();
    // The view is optional, unlike the caret: without one the position is still spoken, with 0 for
    // both reading options.
    if (m_talker && caret)
        m_talker->talkCaretPosition(*caret, view ? view->readingOption(0) : 0, view ? view->readingOption(1) : 0);
}

void Trans::resetKeyEcho()
{
    if (m_talker)
        platform::Zorod::resetKeyEcho();
}

void Trans::setKeyEchoOff()
{
    if (m_talker)
        platform::Zorod::setKeyEchoOFF();
}

void Trans::speakBlank()
{
    // A single blank cuts off the phrase in progress.
    if (m_talker)
        m_talker->talk(" ", 0);
}
