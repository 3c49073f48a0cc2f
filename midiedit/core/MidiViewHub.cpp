/*
 * Keeps unowned pointers to the attached views in attach order and hands each update to a copy of
 * that list, so handlers may change the list during delivery.
 */
#include "midiedit/core/MidiViewHub.h"

#include <algorithm>

MidiViewHub::~MidiViewHub()
{
    // The member list is emptied before the first call, so a view that calls detach from
    // onDocumentGone does not disturb this loop.
    const std::vector<MidiViewObserver*> views = std::move(m_views);
    m_views.clear();
    for (MidiViewObserver* view : views)
        view->onDocumentGone();
}

void MidiViewHub::attach(MidiViewObserver& view)
{
    if (!isAttached(view))
        m_views.push_back(&view);
}

void MidiViewHub::detach(MidiViewObserver& view)
{
    std::erase(m_views, &view);
}

bool MidiViewHub::isAttached(const MidiViewObserver& view) const
{
    return std::find(m_views.begin(), m_views.end(), &view) != m_views.end();
}

void MidiViewHub::updateAllViews(MidiViewObserver* sender, int hint, const CGraphUpd* request)
{
    fanOut(sender, hint, request, true);
}

void MidiViewHub::updateOtherViews(MidiViewObserver* sender, int hint, const CGraphUpd* request)
{
    fanOut(sender, hint, request, false);
}

void MidiViewHub::fanOut(MidiViewObserver* sender, int hint, const CGraphUpd* request, bool includeSender)
{
    // A snapshot, checked against the live list before each call: a view
    // may detach itself or another one while it handles the update.
    const std::vector<MidiViewObserver*> snapshot = m_views;
    for (MidiViewObserver* view : snapshot) {
        if (!includeSender && view == sender)
            continue;
        // The lookup compares addresses only, so a view destroyed after detaching is skipped
        // without being called.
        if (isAttached(*view))
            view->OnUpdate(sender, hint, request);
    }
}
