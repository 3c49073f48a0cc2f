/*
 * Keeps the one slot for the installed services and falls back to a do-nothing object, so callers
 * of get() need no null test.
 */
#include "translate/tree/TreeServices.h"

namespace {

class SilentTreeServices final : public TreeServices {
public:
    int translationMessageLevel() const override { return 0; }
    void addTranslationItem(Leaf*, Leaf&, const std::string&, int) override {}
};

SilentTreeServices s_silent;
seams::ServiceSlot<TreeServices> s_slot;

} // namespace

seams::ServiceSlot<TreeServices>& TreeServices::slot()
{
    return s_slot;
}

TreeServices& TreeServices::get()
{
    return s_slot.getOr(s_silent);
}
