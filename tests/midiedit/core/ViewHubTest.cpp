// The update fan-out of a song document to its views: requests reach every
// view, a new view takes the position of those already open, and views that
// come and go during an update are handled.

#include "MidiViewFixture.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/MmsStatus.h"

#include <memory>

namespace {

using ViewHubTest = MidiSongTest;

TEST_F(ViewHubTest, RequestsReachEveryViewAndTheMainWindow)
{
    doc->measure.OpenBeatMan(&doc->song);
    TestMidiView roll(*doc);
    TestMidiView list(*doc, MidiViewCore::kEventList);
    roll.gotoTick(1440);
    EXPECT_EQ(roll.oldSet.cursorTick, 1440);
    EXPECT_EQ(list.oldSet.cursorTick, 1440);
    EXPECT_EQ(doc->editTick, 1440);
    using Posted = MemoryMidiDocument::Posted;
    EXPECT_EQ(doc->postedOf(MainFrameNotice::CursorTick),
        (std::vector<Posted>{{MainFrameNotice::CursorTick, 1440, reinterpret_cast<std::intptr_t>(&roll)},
            {MainFrameNotice::CursorTick, 1440, reinterpret_cast<std::intptr_t>(&list)}}));
    // A request of no kind moves nothing but still reaches every view.
    CGraphUpd none;
    none.kind = 42;
    doc->posted.clear();
    list.sendRequest(none);
    EXPECT_EQ(doc->postedOf(MainFrameNotice::CursorTick).size(), 2u);
    EXPECT_EQ(roll.oldSet.cursorTick, 1440);
}

TEST_F(ViewHubTest, ANewViewTakesThePositionOfTheOpenOnes)
{
    doc->measure.OpenBeatMan(&doc->song);
    TestMidiView first(*doc);
    first.noteSized(600, 400);
    first.gotoTick(9600);
    const std::int32_t origin = first.oldSet.origin;
    TestMidiView second(*doc);
    second.noteSized(0, 0);  // an empty size does not count
    EXPECT_TRUE(second.firstSizePending);
    second.noteSized(600, 400);
    EXPECT_FALSE(second.firstSizePending);
    EXPECT_EQ(second.oldSet.cursorTick, 9600);
    // The open view put the tick at 10 % of the page; its own origin stays.
    EXPECT_EQ(first.oldSet.cursorTick, 9600);
    EXPECT_EQ(second.oldSet.origin, first.oldSet.origin);
    EXPECT_EQ(std::count(first.hints.begin(), first.hints.end(), MidiHint::FirstSized), 1);
    EXPECT_EQ(std::count(second.hints.begin(), second.hints.end(), MidiHint::FirstSized), 0);
    (void)origin;
    second.noteSized(700, 400);  // later sizes ask nothing
    EXPECT_EQ(std::count(first.hints.begin(), first.hints.end(), MidiHint::FirstSized), 1);
}

TEST_F(ViewHubTest, ViewsDetachedDuringAnUpdateGetNothingMore)
{
    struct Closing : MidiViewObserver {
        MidiViewHub* hub = nullptr;
        MidiViewObserver* victim = nullptr;
        int calls = 0;
        void OnUpdate(MidiViewObserver*, int, const CGraphUpd*) override
        {
            ++calls;
            if (victim)
                hub->detach(*victim);
        }
    };
    Closing a;
    Closing b;
    Closing c;
    MidiViewHub hub;  // goes first: it tells the views still attached
    hub.attach(a);
    hub.attach(b);
    hub.attach(c);
    a.hub = &hub;
    a.victim = &b;
    hub.updateAllViews(nullptr, MidiHint::ContentsChanged);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(c.calls, 1);
    hub.updateOtherViews(&c, MidiHint::ContentsChanged);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(hub.viewCount(), 2u);
}

TEST_F(ViewHubTest, AViewOutlivingItsDocumentForgetsIt)
{
    auto view = std::make_unique<TestMidiView>(*doc);
    doc.reset();
    EXPECT_EQ(view->document(), nullptr);
    EXPECT_EQ(view->GetPhrsClass(), nullptr);
    view->gotoTick(480);  // nothing to tell, nothing to touch
    EXPECT_EQ(view->editCut(), MmsStatus::NoStream);
    view.reset();
}

TEST_F(ViewHubTest, PlayControlMessagesAndThePositionNotice)
{
    doc->measure.OpenBeatMan(&doc->song);
    TestMidiView view(*doc);
    TestMidiView other(*doc);
    // Only the position of start play is followed; play from a tick is not.
    EXPECT_TRUE(view.WindowProc(MidiViewMessage::PlayPosition, 6, 8400));
    EXPECT_TRUE(other.hints.empty());
    EXPECT_TRUE(view.WindowProc(MidiViewMessage::PlayPosition, MidiViewMessage::kFollowedPlayMode, 8400));
    EXPECT_EQ(other.hints.back(), MidiHint::PlayPosition);
    EXPECT_TRUE(view.WindowProc(MidiViewMessage::Recorded, 12, 0));
    EXPECT_EQ(other.hints.back(), MidiHint::Recorded);
    // Without a stream attached the play controls answer -120.
    EXPECT_EQ(view.startPlay(), -120);
    EXPECT_TRUE(view.WindowProc(MidiViewMessage::StopAll, 0, 0));
    EXPECT_FALSE(view.WindowProc(0x0400, 0, 0));
}

} // namespace
