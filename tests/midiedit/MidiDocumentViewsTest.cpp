// The MIDI song document as its views see it: updates reach the MIDI views,
// their notices reach the main window, and the undo ring goes with the song.

#include "midiedit/CMothView.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/document/CDwScrDoc.h"
#include "midiedit/frames/FrameMessages.h"
#include "support/SongStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>

namespace {

// Attaches small recording views to a real document and checks the traffic in both directions. The
// document's updates arrive in OnUpdate() as hints; what the views report comes out as posted
// messages at a plain object standing in for the main window. The posted messages lie in the event
// queue until a test delivers them.
class HintView : public CMothView {
public:
    explicit HintView(CDwScrDoc& document) : CMothView(kEventList) { setDocument(&document); }
    // Detaches while the object is still a whole HintView, so no update can reach it half
    // destroyed.
    ~HintView() override { setDocument(nullptr); }
    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override
    {
        hints.push_back(hint);
        if (hint == MidiHint::Request && request) {
            // Takes over the requested position and makes the old set equal to it, so the base
            // class then finds no move left between the two.
            NewViewPosition(*request);
            oldSet = newSet;
        }
        CMothView::OnUpdate(sender, hint, request);
    }
    std::vector<int> hints;
};

struct MainFrame : QObject {
    bool event(QEvent* e) override
    {
        if (e->type() != FrameMessageEvent::eventType())
            return QObject::event(e);
        const auto* m = static_cast<FrameMessageEvent*>(e);
        received.push_back({m->message, m->wParam});
        return true;
    }
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> received;
};

class MidiDocumentViewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        store.emplace("MidiDocumentViewsTest");
        ASSERT_TRUE(store->available());
        doc.emplace();
        doc->OnNewDocument();
    }
    void TearDown() override
    {
        // The document goes before the store it was opened with.
        doc.reset();
        store.reset();
    }
    std::optional<ScopedSongStore> store;
    std::optional<CDwScrDoc> doc;
};

TEST_F(MidiDocumentViewsTest, UpdatesReachTheMidiViewsButTheSender)
{
    HintView a(*doc);
    HintView b(*doc);
    doc->updateAllViews(&a, MidiHint::BeatMap);
    EXPECT_TRUE(a.hints.empty());
    EXPECT_EQ(b.hints, (std::vector<int>{MidiHint::BeatMap}));
    doc->updateAllViews(nullptr, MidiHint::ContentsChanged);
    // A null sender leaves nobody out, so the view skipped before now gets its first hint.
    EXPECT_EQ(a.hints, (std::vector<int>{MidiHint::ContentsChanged}));
}

TEST_F(MidiDocumentViewsTest, TheViewsReportToTheMainWindow)
{
    MainFrame frame;
    doc->setMainFrame(&frame);
    HintView view(*doc);
    view.gotoTick(960);
    doc->setRegionStart(480, 0);
    view.postRegion();
    // Delivers the queued notices in the order they were posted, which the comparison relies on.
    QCoreApplication::sendPostedEvents(&frame);
    using Message = std::pair<std::uint32_t, std::uintptr_t>;
    EXPECT_EQ(frame.received, (std::vector<Message>{{MainFrameNotice::CursorTick, 960},
                                  {MainFrameNotice::RegionStart, 480}, {MainFrameNotice::RegionEnd, 0}}));
    // Going to a tick moves the document's edit position too, not just the view's cursor.
    EXPECT_EQ(doc->editTick, 960);
}

TEST_F(MidiDocumentViewsTest, ANewSongEmptiesTheUndoRing)
{
    HintView view(*doc);
    ASSERT_EQ(view.editSpace(480), 0);  // on an empty song: nothing moves, and that is no failure
    EXPECT_TRUE(doc->isModified());
    // The empty edit still leaves an undo step, which is what gives the new song something to
    // clear.
    EXPECT_TRUE(doc->midiUndo().canUndo());
    doc->OnNewDocument();
    EXPECT_FALSE(doc->midiUndo().canUndo());
}

} // namespace
