#pragma once

// The update fan-out of a MIDI song document: every view of the document
// attaches itself, and an update reaches each attached view in the order they
// attached, the sender included unless the sender asks to be left out. A view
// may send further updates, attach or detach views while it handles one: a
// view detached meanwhile gets nothing more, a view attached meanwhile joins
// from the next update on.

#include <cstddef>
#include <vector>

class CGraphUpd;

class MidiViewObserver {
public:
    virtual ~MidiViewObserver() = default;
    // `sender` is the view that sent the update, or null; `request` is set for
    // the hints that carry a request.
    virtual void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) = 0;
    // The document goes while the view is still attached: forget it.
    virtual void onDocumentGone() {}
};

class MidiViewHub {
public:
    MidiViewHub() = default;
    // Tells the views still attached that their document is gone.
    ~MidiViewHub();
    MidiViewHub(const MidiViewHub&) = delete;
    MidiViewHub& operator=(const MidiViewHub&) = delete;

    void attach(MidiViewObserver& view);
    void detach(MidiViewObserver& view);
    std::size_t viewCount() const { return m_views.size(); }
    bool isAttached(const MidiViewObserver& view) const;

    // Every view, the sender included.
    void updateAllViews(MidiViewObserver* sender, int hint, const CGraphUpd* request = nullptr);
    // Every view but the sender.
    void updateOtherViews(MidiViewObserver* sender, int hint, const CGraphUpd* request = nullptr);

private:
    void fanOut(MidiViewObserver* sender, int hint, const CGraphUpd* request, bool includeSender);

    std::vector<MidiViewObserver*> m_views;
};
