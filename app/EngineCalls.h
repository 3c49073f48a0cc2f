#pragma once

// The editing engine's operations that the score view calls but the engine
// may not offer yet (caret moves, line attributes, the translate command,
// page breaks, the jump). Each call is made when the engine has the operation
// with these arguments; otherwise it answers false and the command tells the
// user it is not available. Everything else the view calls on Trans directly.

#include <string>
#include <vector>

class CaretMan;
class Score;

namespace engine_calls {

template <class Engine>
bool toggleNoTranslateBraille(Engine& trans, Score* score, CaretMan* caret)
{
    if constexpr (requires { trans.toggleNoTranslateBraille(score, caret); }) {
        trans.toggleNoTranslateBraille(score, caret);
        return true;
    }
    return false;
}

template <class Engine>
bool toggleNoTranslateLine(Engine& trans, Score* score, CaretMan* caret)
{
    if constexpr (requires { trans.toggleNoTranslateLine(score, caret); }) {
        trans.toggleNoTranslateLine(score, caret);
        return true;
    }
    return false;
}

template <class Engine>
bool toggleNonOutputBraille(Engine& trans, Score* score, CaretMan* caret)
{
    if constexpr (requires { trans.toggleNonOutputBraille(score, caret); }) {
        trans.toggleNonOutputBraille(score, caret);
        return true;
    }
    return false;
}

template <class Engine>
bool toggleNonOutputLine(Engine& trans, Score* score, CaretMan* caret)
{
    if constexpr (requires { trans.toggleNonOutputLine(score, caret); }) {
        trans.toggleNonOutputLine(score, caret);
        return true;
    }
    return false;
}

template <class Engine>
bool jump(Engine& trans)
{
    if constexpr (requires { trans.jump(); }) {
        trans.jump();
        return true;
    }
    return false;
}

template <class Engine>
bool togglePageBreak(Engine& trans)
{
    if constexpr (requires { trans.togglePageBreak(); }) {
        trans.togglePageBreak();
        return true;
    }
    return false;
}

// Translates every changed part; with `speak` the result is spoken. Until the
// engine has its translate command, the score's own translation runs.
template <class Engine>
void translateAll(Engine& trans, int speak, Score* score)
{
    if constexpr (requires { trans.translateAll(speak); })
        trans.translateAll(speak);
    else
        trans.translateScore(score);
}

template <class Engine>
bool setLinePartAssignment(Engine& trans, const std::vector<int>& parts)
{
    if constexpr (requires { trans.setLinePartAssignment(parts); }) {
        trans.setLinePartAssignment(parts);
        return true;
    }
    return false;
}

template <class Engine>
bool clearLinePartAssignment(Engine& trans)
{
    if constexpr (requires { trans.clearLinePartAssignment(); }) {
        trans.clearLinePartAssignment();
        return true;
    }
    return false;
}

// The four caret moves of the wheel: `samePart` keeps the caret in its part,
// the line is not read.
template <class Engine>
bool moveVertically(Engine& trans, bool down, bool samePart)
{
    if constexpr (requires { trans.moveUp(samePart, false); trans.moveDown(samePart, false); }) {
        if (down)
            trans.moveDown(samePart, false);
        else
            trans.moveUp(samePart, false);
        return true;
    }
    return false;
}

template <class Engine>
bool moveHorizontally(Engine& trans, bool right, bool samePart)
{
    if constexpr (requires { trans.moveLeft(samePart); trans.moveRight(samePart); }) {
        if (right)
            trans.moveRight(samePart);
        else
            trans.moveLeft(samePart);
        return true;
    }
    return false;
}

// The engine's check that the repeats of the score can be printed as staff
// notation; true when it agrees (or has no such check yet: nothing to refuse).
template <class Engine>
bool checkRepeatsForStaffPrint(Engine& trans)
{
    if constexpr (requires { trans.checkRepeatsForStaffPrint(); })
        return trans.checkRepeatsForStaffPrint();
    return true;
}

template <class Engine>
void setKeyEchoOff(Engine& trans)
{
    if constexpr (requires { trans.setKeyEchoOff(); })
        trans.setKeyEchoOff();
}

} // namespace engine_calls

namespace engine_calls {

// The MusicXML export of a converter, once the converter writes files.
template <class Converter>
bool exportMusicXml(Converter& converter, const std::string& path)
{
    if constexpr (requires { converter.exportMusicXml(path); }) {
        converter.exportMusicXml(path);
        return true;
    }
    return false;
}

} // namespace engine_calls
