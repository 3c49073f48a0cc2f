/*
 * Returns the installed wizard dialogs through get(), or a fallback that answers at once with one
 * staff in the locale's language.
 */
#include "dialogs/newscore/NewScoreDialogs.h"

#include "platform/locale/Locale.h"

namespace {

class OneStaffScore final : public NewScoreDialogs {
public:
    int fileStart() override { return kChoiceNew; }
    EditStart editStart(bool) override
    {
        EditStart answer;
        answer.language = platform::isJapaneseLocale() ? 1 : 0;
        return answer;
    }
    FileNew fileNew() override
    {
        FileNew answer;
        answer.outcome = FileNew::Outcome::Cancel;
        return answer;
    }
};

} // namespace

seams::ServiceSlot<NewScoreDialogs> NewScoreDialogs::slot;

NewScoreDialogs& NewScoreDialogs::get()
{
    // Made on first use and kept until exit, so the returned reference stays valid.
    static OneStaffScore fallback;
    return slot.getOr(fallback);
}
