/*
 * Tests the tree in which possible readings of a braille line are built and judged. A leaf holds
 * one word with the state reached after it; branches own the leaves and link alternatives as
 * brothers and continuations below the word they follow. Most tests let analysePath() or
 * outcomeOf() chain leaves from the shared start state, so changes to start or to the services
 * must be made before the call. Others build branches by hand to test linking and copying, and the
 * last ones look at what a chosen reading does to the score and how voices are kept.
 */
#include "TreeFixture.h"

#include "model/state/SNoteAttrMode.h"
#include "translate/tree/TrBranch.h"

namespace {

constexpr SymbolCode kOctave4 = C(eDOctave, 0, 4);
constexpr SymbolCode kQuarterC = C(eDNote, 0, 2);
constexpr SymbolCode kSpace = C(eDSpace, 0, 0);

// Wraps a leaf in the two levels the tree expects: a Branch whose child is a Path that owns the
// leaf. Continuations attached later appear as brothers of that Path, which is why the tests reach
// them by getChild()->getBrother(). Ownership of the leaf passes to the result.
std::unique_ptr<TrBranch> branchOver(std::unique_ptr<TrLeaf> leaf)
{
    auto path = std::make_unique<TrBranch>(TrBranch::Path, std::move(leaf), nullptr);
    return std::make_unique<TrBranch>(TrBranch::Branch, std::move(path), nullptr);
}

TEST_F(TreeTest, TheFirstWordStartsFromTheStartStateAndHasNoPreviousKind)
{
    start.tempoState = 0;
    // An arbitrary bit of the start state, which the leaf must carry on unchanged after its word
    // has been analysed.
    start.lineFlags = 0x2000;
    TrLeaf* leaf = analysePath({kOctave4});
    EXPECT_EQ(leaf->getPreviousKind(), Tree::kNoKind);
    EXPECT_EQ(leaf->getResult(), TrLeaf::Accepted);
    EXPECT_EQ(leaf->state.lineFlags, 0x2000U);
    EXPECT_NE(leaf->state.diMode().m_on_bits & on_bits::kOctave, 0U);

    // The octave accepted just before belongs to another path. This one starts over, so the note
    // has no octave to rely on and is refused.
    TrLeaf* note = analysePath({kQuarterC});
    EXPECT_EQ(note->getPreviousKind(), Tree::kNoKind) << "a new path, again from the start state";
    EXPECT_EQ(note->getResult(), TrLeaf::Rejected) << "no octave mark in force";
}

TEST_F(TreeTest, AWordReachesTheEndOnlyWhenAccepted)
{
    TrLeaf* octave = analysePath({kOctave4});
    // The end of a word is its column plus its number of cells. isAtEnd() wants exactly that
    // column; one further is already false.
    const int end = octave->column + static_cast<int>(octave->word->braille.size());
    EXPECT_TRUE(octave->isAtEnd(end));
    EXPECT_FALSE(octave->isAtEnd(end + 1));

    // A lone note at column 0 matches the end column in both checks below. It is still not at the
    // end, first because it has no result yet and then because it was refused for want of an
    // octave mark.
    TrLeaf lone(entry(kQuarterC), 0, 0, 1, nullptr);
    EXPECT_FALSE(lone.isAtEnd(static_cast<int>(lone.word->braille.size()))) << "not analysed yet";
    lone.analyse(nullptr, start);
    ASSERT_EQ(lone.getResult(), TrLeaf::Rejected);
    EXPECT_FALSE(lone.isAtEnd(static_cast<int>(lone.word->braille.size())));
}

TEST_F(TreeTest, ContinuationsAreAnalysedAfterTheLeafOfTheirBranch)
{
    // The empty path has no leaf, so words attached to this root have nothing before them and are
    // analysed from the start state.
    auto root = std::make_unique<TrBranch>(TrBranch::Branch,
                                           std::make_unique<TrBranch>(TrBranch::EmptyPath, nullptr, nullptr), nullptr);
    root->attachContinuations(branchOver(std::make_unique<TrLeaf>(entry(kOctave4), 0, 0, 1, nullptr)), start);
    TrBranch* first = root->getChild()->getBrother();
    ASSERT_NE(first, nullptr);
    TrLeaf* octave = first->pathLeaf();
    ASSERT_EQ(octave->getResult(), TrLeaf::Accepted);

    // Two alternatives for the same place, linked as brothers and made without a previous leaf.
    // Attaching them must set that link: both follow the octave, and the space does not follow the
    // note.
    auto notes = branchOver(std::make_unique<TrLeaf>(entry(kQuarterC), 1, 0, 1, nullptr));
    notes->setBrother(branchOver(std::make_unique<TrLeaf>(entry(kSpace), 1, 0, 1, nullptr)));
    first->attachContinuations(std::move(notes), start);
    TrBranch* note = first->getChild()->getBrother();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->pathLeaf()->getPrevious(false), octave);
    EXPECT_EQ(note->pathLeaf()->getResult(), TrLeaf::Accepted);
    ASSERT_NE(note->getBrother(), nullptr);
    EXPECT_EQ(note->getBrother()->pathLeaf()->getPrevious(false), octave);
}

TEST_F(TreeTest, AClonedBranchSharesNothingWithItsSource)
{
    auto source = branchOver(std::make_unique<TrLeaf>(entry(kOctave4), 0, 0, 1, nullptr));
    source->setBrother(branchOver(std::make_unique<TrLeaf>(entry(kSpace), 0, 0, 1, nullptr)));
    source->attachContinuations(nullptr, start);
    TrLeaf* octave = source->pathLeaf();
    // This branch hangs under no other, so its leaf is analysed by hand. That has to happen before
    // the note is attached, because the note is read from the state the octave leaves behind.
    octave->analyse(nullptr, start);
    source->attachContinuations(branchOver(std::make_unique<TrLeaf>(entry(kQuarterC), 1, 0, 1, nullptr)), start);

    std::unique_ptr<TrBranch> copy = source->cloneBranch();
    TrLeaf* copiedOctave = copy->pathLeaf();
    ASSERT_NE(copiedOctave, nullptr);
    EXPECT_NE(copiedOctave, octave);
    // The copy keeps the result of the analysis and needs no second one, but it has no symbol and
    // no note snapshots.
    EXPECT_EQ(copiedOctave->getResult(), TrLeaf::Accepted);
    EXPECT_EQ(copiedOctave->symbol, nullptr);
    EXPECT_TRUE(copiedOctave->restModes.empty());
    ASSERT_NE(copy->getBrother(), nullptr);
    EXPECT_NE(copy->getBrother()->pathLeaf(), source->getBrother()->pathLeaf());

    TrLeaf* copiedNote = copy->getChild()->getBrother()->pathLeaf();
    TrLeaf* note = source->getChild()->getBrother()->pathLeaf();
    EXPECT_NE(copiedNote, note);
    // The link back must be moved over to the copied leaf. If it still pointed into the source,
    // the copy would depend on a tree that may be gone before it.
    EXPECT_EQ(copiedNote->getPrevious(false), copiedOctave) << "the copy follows the copied leaf";

    // Changing every part of the copy's state leaves the source's alone.
    SNoteAttrMode* copiedVoice = copiedOctave->state.currentAttrMode();
    ASSERT_NE(copiedVoice, nullptr);
    EXPECT_NE(copiedVoice, octave->state.currentAttrMode());
    // The voice is reached through a pointer, so a plain copy of the pointer would show this
    // change in the source as well. The clef and the mode flags are changed too, to cover the
    // members held by value.
    copiedVoice->m_state_bits = 0x200;
    copiedOctave->state.partMode.m_clef = 3;
    copiedOctave->state.modeFlags = 0;
    EXPECT_EQ(octave->state.currentAttrMode()->m_state_bits, 0U);
    EXPECT_EQ(octave->state.partMode.m_clef, 17);
    EXPECT_EQ(octave->state.modeFlags, mode_bits::kMusicLine);
}

TEST_F(TreeTest, ReportsReachTheWindowByTheMessageLevelSetting)
{
    // Leaves of levels 1 (accepted), 2, 3 and 8 (rejected).
    const std::vector<std::vector<SymbolCode>> paths = {
        {kOctave4},
        {kOctave4, kQuarterC, kSpace, C(eDPartChord, 0, 0)},
        {kOctave4, kQuarterC, C(eDOctave, 1, 2)},
        {C(eDPrevSlur, 0, 0)},
    };
    const int levels[] = {1, 2, 3, 8};
    struct Case {
        int setting;
        std::vector<bool> reported;
    };
    // A leaf is reported when its level is not above the setting. Setting 3 lets levels 1, 2 and 3
    // through and holds back 8; setting 0 reports nothing, not even an accepted word.
    const Case cases[] = {
        {0, {false, false, false, false}},
        {1, {true, false, false, false}},
        {3, {true, true, true, false}},
        {9, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        services.level = c.setting;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const Outcome outcome = outcomeOf(paths[i]);
            // The level comes from the analysis and stays the same under each setting; the setting
            // decides about the report alone.
            EXPECT_EQ(outcome.level, levels[i]);
            EXPECT_EQ(!outcome.report.empty(), c.reported[i]) << "setting " << c.setting << " level " << levels[i];
        }
    }
}

TEST_F(TreeTest, TheReportLineNamesTheColumnKindAndWord)
{
    TrLeaf* octave = analysePath({kOctave4});
    // Columns are shown counted from 1, so the first word of the line reads 1. An accepted word
    // ends with the circle and carries no message.
    const std::string accepted = "1[" + octave->word->getKindName() + "：" + octave->word->displayName + "]  ○";
    EXPECT_EQ(octave->getText(), accepted);
    ASSERT_EQ(services.items.size(), 1U);
    EXPECT_EQ(services.items[0].parent, nullptr);

    const Outcome end = outcomeOf({kOctave4, kQuarterC, C(eDOctave, 1, 2)});
    EXPECT_TRUE(endsWith(end.report, rejection(msg::kOctaveEndExistWithoutStart))) << end.report;
    // Each report hangs under the leaf before it: the first word above had no parent, and the
    // refused octave end is listed below the note, the last leaf but one.
    EXPECT_EQ(services.items.back().parent, static_cast<Leaf*>(leaves[leaves.size() - 2].get()));
}

TEST_F(TreeTest, ACheckThatRejectsReportsOnceAndTheHandlerDoesNotRun)
{
    // On a header line the note is refused before its octave is looked at. On a music line the
    // same path fails at level 2 for the missing octave mark, so level 8 shows that the general
    // check came first.
    start.modeFlags = mode_bits::kHeaderLine;
    const Outcome outcome = outcomeOf({kQuarterC});
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.level, 8);
    ASSERT_EQ(services.items.size(), 1U);
    EXPECT_TRUE(endsWith(outcome.report, " ×:楽譜中でなければ使えない記号です")) << outcome.report;
    EXPECT_EQ(leaves.back()->state.partMode.getAttrMode(0).m_note_type, 6) << "the note handler did not run";
}

TEST_F(TreeTest, WordsOfKindSeventyAndUpAreRejectedWithoutMessage)
{
    TrLeaf leaf(entry(kOctave4), 0, 0, 1, nullptr);
    // A local copy with another code, so that the dictionary's octave word is left alone.
    DiWord old = *leaf.word;
    old.code = C(eDOldVersion, 0, 0);
    leaf.setWord(&old);
    int message = 0;
    // The handler step is called directly, without analyse() and its checks. The result 0 is a
    // refusal, and the message left at 0 means that there is no text for it.
    EXPECT_EQ(leaf.applyKindHandler(message), 0);
    EXPECT_EQ(message, 0);
}

TEST_F(TreeTest, TheDescriptionStatesTheTickUnitInUse)
{
    TrLeaf* octave = analysePath({kOctave4});
    // The description is built by this call, so it must come before getDescription() is read.
    octave->describe();
    EXPECT_NE(octave->getDescription().find("●現在の状態"), std::string::npos);
    EXPECT_NE(octave->getDescription().find("和音を書く方向が下から上へ"), std::string::npos);
    EXPECT_EQ(octave->getDescription().find("960"), std::string::npos);
}

TEST_F(TreeTest, ClosingANoteGroupKeepsOneSnapshotPerNote)
{
    TrLeaf* note = analysePath({kOctave4, kQuarterC});
    leaves.push_back(std::make_unique<TrLeaf>(entry(kSpace), 2, 0, 1, note));
    TrLeaf& after = *leaves.back();
    // The state is handed over without analysing the space, so that any change in the snapshots or
    // the pending signs comes from closeNoteGroup() itself.
    after.setState(note->state);
    after.state.diMode().pendingSigns = 0x800;
    after.closeNoteGroup();
    // The second call finds the note already recorded and adds nothing. Without that rule the list
    // would hold two snapshots of one note.
    after.closeNoteGroup();
    ASSERT_EQ(after.restModes.size(), 1U);
    EXPECT_EQ(after.restModes.newest()->leaf, note);
    EXPECT_EQ(after.state.diMode().pendingSigns, 0U);
}

} // namespace

namespace {

TEST_F(TreeTest, GlobalSettingLinesMarkTheLaterPartsOnlyThroughTheChosenReading)
{
    useScore({0, 0});
    Score& score = builder->score();
    // Cleared first, so that a mark found at the end can only have been set by applying the
    // reading.
    score.setPartChanged(1, 1, false);
    const SymbolCode line = C(eDChangeLine, 0, 0);
    // Two indented lines with nothing but a key and a time signature. The analysis just remembers
    // in the leaf that later parts are affected, because several readings may be tried and those
    // not chosen must leave no trace in the score.
    TrLeaf* end = analysePath({kSpace, kSpace, kSpace, kSpace, C(eDKey, 0, 0), line, kSpace, kSpace, kSpace, kSpace,
                               C(eDTime, 0, 3), line});
    ASSERT_EQ(end->getResult(), TrLeaf::Accepted) << end->getText();
    EXPECT_TRUE(end->marksLaterPartsUntranslated());
    EXPECT_FALSE(score.isPartChanged(1, 1)) << "analysing a reading changes nothing in the score";
    end->applyChosenReadingEffects();
    EXPECT_TRUE(score.isPartChanged(1, 1));
}

TEST_F(TreeTest, TheCurrentVoiceIsTheFirstWhenNoneIsChosen)
{
    TrState state;
    ScPartMode mode;
    // This voice (2, 1) stands in the mode the state is started from, but init() does not take it
    // over, so there is no current voice yet.
    mode.findAttrMode(2, 1, true);
    state.init(mode, 0, mode_bits::kMusicLine, 0, 0);
    EXPECT_EQ(state.currentAttrMode(), nullptr) << "the start state holds no voice";
    state.partMode.findAttrMode(3, 2, true);
    // No voice has been chosen, so the one just made is taken and the key becomes (3, 2) with it.
    SNoteAttrMode* voice = state.currentAttrMode();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(state.voiceKey1(), 3);
    EXPECT_EQ(state.voiceKey2(), 2);
    // Choosing the key (4, 0), for which no voice exists, makes one on the next request. The count
    // of two is then (3, 2) and (4, 0).
    state.voiceKey = TrState::makeVoiceKey(4, 0);
    EXPECT_EQ(state.currentAttrMode()->m_voice_key1, 4) << "made for the voice that has none";
    EXPECT_EQ(state.partMode.getAttrModeCount(), 2);
}

} // namespace
