/*
 * Registers the message for a cancelled line-name assignment, in Japanese and English, with the
 * platform string table the first time load runs, then answers each load from that table.
 */
#include "model/score/ScoreStrings.h"

#include "platform/strings/StringTable.h"

#include <array>

namespace score_strings {
namespace {

constexpr std::array<platform::StringEntry, 1> kStrings{{
    {kAssignmentCancelled, "パート割当て中に行の増減はできません。割当てを中止します。",
     "While changing line name, increasing or decreasing lines are not allowed. Changing line name is canceled."},
}};

} // namespace

std::string load(int id)
{
    static const bool registered = [] {
        platform::StringTable::registerStrings(kStrings);
        return true;
    }();
    (void)registered;
    return platform::StringTable::load(id);
}

} // namespace score_strings
