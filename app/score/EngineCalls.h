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
