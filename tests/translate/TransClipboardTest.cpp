/*
 * Runs copy, cut and paste on a small score and checks the clipboard bytes, the score, the undo
 * history and the messages. Clipboard data is a sequence of 32-bit words: the number of parts,
 * then for each part a symbol count and its codes, with a closing 0 word in the blocks of several
 * parts. The helpers turn such words into bytes and back, so that tests can state blocks as plain
 * numbers. A test builds its score and starts the engine before it places the caret, and reads the
 * result back as codes per measure.
 */
#include "TransFixture.h"

#include "platform/clipboard/Clipboard.h"
#include "translate/engine/ClipboardBlock.h"

using namespace trans_test;

namespace {

// The lowest byte goes first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
std::vector<std::uint8_t> wordsToBytes(const std::vector<std::uint32_t>& words)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(w >> shift));
    return bytes;
}

// The inverse of wordsToBytes. One to three bytes left over at the end are dropped, so tests check
// the byte count separately where it matters. Each byte is widened to unsigned before shifting,
// because a shift by 24 could otherwise reach the sign bit of an int.
std::vector<std::uint32_t> bytesToWords(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        words.push_back(static_cast<std::uint32_t>(bytes[i]) | static_cast<std::uint32_t>(bytes[i + 1]) << 8
            | static_cast<std::uint32_t>(bytes[i + 2]) << 16 | static_cast<std::uint32_t>(bytes[i + 3]) << 24);
    return words;
}

// Contents with a single format, passed straight to paste without going through the platform
// clipboard.
platform::ClipboardContents offered(const char* format, const std::vector<std::uint32_t>& words)
{
    return platform::ClipboardContents{{{format, wordsToBytes(words)}}};
}

} // namespace

class TransClipboardTest : public TransFixture {
protected:
    // Three parts: c d e | and f | with a line change, then an empty last measure.
    void startThreeParts()
    {
        begin({0, 0, 0});
        builder()
            .measure({{c8, d8, e8, bar}, {c8, bar}, {d8, bar}})
            .measure({{f8, bar, codes::LineChange}, {f8, bar, codes::LineChange}, {g8, bar, codes::LineChange}})
            .measure({});
        start();
    }

    // Symbols are selected by their ids, and the caret then moves behind the third one, so a cut
    // has to bring it back to column 0. A failing ASSERT leaves this helper but not the test that
    // called it.
    void selectFirstThree()
    {
        caretAt(0, 0);
        for (int i = 0; i < 3; ++i)
            trans->addToSelection(caret(), score().getSymbol(0, 0, i)->m_id, 1);
        ASSERT_TRUE(caret().moveByCells(3));
    }
};

// The words are one part, three symbols and the three codes: 5 x 4 = 20 bytes, with no closing 0
// word. The clipboard count and the spoken message give the symbols, not the words.
TEST_F(TransClipboardTest, CopyingThreeSymbolsGivesASymbolListOfFiveWords)
{
    startThreeParts();
    selectFirstThree();
    const platform::ClipboardData data = trans->copyToClipboard(false);
    EXPECT_EQ(data.format, "DotwenTenji");
    EXPECT_EQ(data.bytes.size(), 20U);
    EXPECT_EQ(bytesToWords(data.bytes), (std::vector<std::uint32_t>{1, 3, c8, d8, e8}));
    EXPECT_EQ(trans->getClipboardCount(), 3);
    EXPECT_EQ(talker.last(), "copy: 3");
}

TEST_F(TransClipboardTest, CutPutsTheListOnTheClipboardAndOneUndoBringsItBack)
{
    startThreeParts();
    selectFirstThree();
    trans->cut();
    // Exactly one entry shows that the cut wrote to the clipboard once, and makes front() valid
    // below.
    ASSERT_EQ(clipboard->clipboard->set.size(), 1U);
    EXPECT_EQ(bytesToWords(clipboard->clipboard->set.front().bytes), (std::vector<std::uint32_t>{1, 3, c8, d8, e8}));
    EXPECT_EQ(partCodes(0)[0], (Codes{bar}));
    EXPECT_EQ(caret().getColumn(), 0);
    EXPECT_FALSE(trans->hasSelection());
    EXPECT_TRUE(editor.modified);
    trans->undo();
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, d8, e8, bar}));
}

// Parts 1 and 2 over measures 0 and 1. Each part's symbols run on across the measures under one
// count: c8, bar from measure 0 and f8, bar, line change from measure 1 make 5.
TEST_F(TransClipboardTest, CopyingMeasuresWritesEveryWordOfTheBlock)
{
    startThreeParts();
    const auto data = trans->copyRange(1, 2, 0, 1);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->format, "DotwenTenji");
    // (symbols + parts) x 4 + 8 bytes, the spare word written as 0.
    EXPECT_EQ(data->bytes.size(), static_cast<std::size_t>((10 + 2) * 4 + 8));
    EXPECT_EQ(bytesToWords(data->bytes),
        (std::vector<std::uint32_t>{2, 5, c8, bar, f8, bar, codes::LineChange, 5, d8, bar, g8, bar, codes::LineChange, 0}));
    EXPECT_EQ(trans->getClipboardCount(), 10);

    // This copy is marked with the second format name, which lets a later paste tell it from a
    // copied range.
    const auto all = trans->easyCopy(0, 0);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->format, "DotwenTenjiAP");
    EXPECT_FALSE(trans->copyRange(0, 3, 0, 0).has_value()) << "part outside the score";
    EXPECT_FALSE(trans->copyRange(0, 0, 1, 0).has_value()) << "measures reversed";
}

// The result is 1 although two symbols go in, so it reports success and is not a count. Contents
// without any format give 0.
TEST_F(TransClipboardTest, PastingAListInsertsItAtTheCaret)
{
    startThreeParts();
    caretAt(0, 1);
    EXPECT_EQ(trans->paste(offered("DotwenTenji", {1, 2, g8, g8})), 1);
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, g8, g8, d8, e8, bar}));
    EXPECT_EQ(talker.last(), "lang: paste");
    EXPECT_EQ(trans->paste(platform::ClipboardContents{}), 0);
}

// Parts count from 0, so the caret stands in the last one and the block's second and third parts
// have nowhere to go. They are left out rather than wrapped round to the top of the score.
TEST_F(TransClipboardTest, AThreePartBlockInTheLastPartPastesOnlyIntoIt)
{
    startThreeParts();
    caretAt(2, 0);
    EXPECT_EQ(trans->paste(offered("DotwenTenjiAP", {3, 1, c8, 1, d8, 1, e8, 0})), 1);
    EXPECT_EQ(partCodes(2)[0], (Codes{c8, d8, bar})) << "the block's first part";
    EXPECT_EQ(partCodes(0)[0], (Codes{c8, d8, e8, bar}));
    EXPECT_EQ(partCodes(1)[0], (Codes{c8, bar}));
    // Counts the symbols of the whole block, including the two that were not pasted.
    EXPECT_EQ(trans->getClipboardCount(), 3);
}

// easyPaste takes no contents, so the block has to be on the platform clipboard first. Each part's
// code goes in twice at the front of measure 0, the block's first part into part 1 and its second
// into part 2.
TEST_F(TransClipboardTest, EasyPasteRepeatsEachPartsCodes)
{
    startThreeParts();
    platform::Clipboard::setData({"DotwenTenjiAP", wordsToBytes({2, 1, g8, 1, e8, 0})});
    EXPECT_TRUE(trans->easyPaste(2, 0, 1));
    EXPECT_EQ(partCodes(1)[0], (Codes{g8, g8, c8, bar}));
    EXPECT_EQ(partCodes(2)[0], (Codes{e8, e8, d8, bar}));
    EXPECT_EQ(talker.last(), "plain: 貼りつけ");
    // A single undo must take back the insertions in both parts.
    trans->undo();
    EXPECT_EQ(partCodes(1)[0], (Codes{c8, bar}));
    EXPECT_EQ(partCodes(2)[0], (Codes{d8, bar}));
}

// The answer depends on the format, the number of parts and the score. A one-part list gives 2 and
// a two-part block 1; the three-part AP block, matching the score's three parts, gives 0, but with
// two parts it falls back to 1. An unknown format or a count beyond the data gives 3.
TEST_F(TransClipboardTest, ClipboardKindTellsWhatAPasteWouldDo)
{
    startThreeParts();
    struct Case {
        const char* format;
        std::vector<std::uint32_t> words;
        int kind;
    };
    const Case cases[] = {
        {"DotwenTenji", {1, 1, c8}, 2},
        {"DotwenTenji", {2, 1, c8, 1, d8, 0}, 1},
        {"DotwenTenjiAP", {3, 1, c8, 1, d8, 1, e8, 0}, 0},
        {"DotwenTenjiAP", {2, 1, c8, 1, d8, 0}, 1},
        {"text/plain", {1, 1, c8}, 3},
        {"DotwenTenji", {1, 9, c8}, 3},
    };
    for (const Case& c : cases) {
        platform::Clipboard::setData({c.format, wordsToBytes(c.words)});
        EXPECT_EQ(trans->getClipboardKind(), c.kind) << c.format << " " << c.words.size();
    }
}

// Each block must be refused twice over: by decodeBlock itself, and by paste with one message and
// no change to score, history or modified flag.
TEST_F(TransClipboardTest, AMalformedBlockIsRefusedAndChangesNothing)
{
    startThreeParts();
    // Six bytes are one and a half words, which wordsToBytes cannot produce.
    const std::vector<std::uint8_t> oddSize{1, 0, 0, 0, 1, 0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The first five are wrong in their counts or size; the last three have a sound layout around
    // a code that must not enter a score. 0xFFFFFFFF is -1 when read as signed, so a check against
    // the upper limit alone would let it through.
    const Case cases[] = {
        {"count beyond the block", wordsToBytes({1, 5, c8})},
        {"part count beyond the block", wordsToBytes({7, 1, c8})},
        {"negative count", wordsToBytes({1, 0xFFFFFFFF, c8})},
        {"no part", wordsToBytes({0})},
        {"half a word", oddSize},
        {"empty", {}},
        {"kind above the signs", wordsToBytes({1, 1, makeSymbolCode(71, 0, 0)})},
        {"no such entry", wordsToBytes({1, 1, makeSymbolCode(22, 9, 9)})},
        {"a dummy entry", wordsToBytes({1, 1, makeSymbolCode(20, 0, 3)})},
    };
    caretAt(0, 0);
    const auto before = partCodes(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the boxes are emptied to count the messages of this case
        // alone.
        prompter->boxes.clear();
        EXPECT_FALSE(decodeBlock(c.bytes).has_value());
        EXPECT_EQ(trans->paste(platform::ClipboardContents{{{"DotwenTenji", c.bytes}}}), 0);
        ASSERT_EQ(prompter->boxes.size(), 1U);
        EXPECT_EQ(prompter->lastText(), "The braille data on the clipboard is broken, so it cannot be pasted.");
        EXPECT_EQ(partCodes(0), before);
        EXPECT_TRUE(historyEmpty());
        EXPECT_FALSE(editor.modified);
    }
}

// The refusal covers the whole paste: the history stays empty, so no part received its symbol
// before the message came.
TEST_F(TransClipboardTest, PastingIntoANonOutputLineIsRefused)
{
    startThreeParts();
    score().getPart(1, 1)->getSymbol(2)->m_output_mask = 0;
    for (int i = 0; i < 2; ++i)
        score().getPart(0, 1)->getSymbol(i)->m_output_mask = 0;
    // Laid out again after the masks change and before the caret is placed, so that the lines
    // reflect the new masks.
    editor.relayout();
    caretAt(0, 0);
    EXPECT_EQ(trans->pasteRange(1, *decodeBlock(wordsToBytes({2, 1, g8, 1, g8, 0}))), 0);
    EXPECT_EQ(prompter->lastText(), "非出力の行は編集できません");
    EXPECT_TRUE(historyEmpty());
}

// A result of 0 does not mean that nothing changed. Part 0 has its g8 by the time the paste stops,
// so the modified flag, the layout and the undo entry must cover that half.
TEST_F(TransClipboardTest, APasteThatStopsPartWayKeepsItsLayoutAndModifiedFlagRight)
{
    begin({0, 0});
    builder()
        .measure({{c8, bar, codes::LineChange}, {}})
        .measure({{d8, bar, codes::LineChange}, {e8, bar, codes::LineChange}})
        .measure({});
    start();
    // Measure 1 of part 0, on its second line; part 1 has nothing in measure 0.
    const ViewLine* second = editor.nextLineOfKind(*editor.findLineOfKind(ViewLine::MusicKind, 0));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(caret().moveTo(second->getLineNumber(), 0));
    ASSERT_EQ(caret().getMeasure(), 1);
    // Taken just before the paste, so that the layouts made while setting up do not count towards
    // the check below.
    const int relayouts = editor.relayouts;
    EXPECT_EQ(trans->pasteRange(1, *decodeBlock(wordsToBytes({2, 1, g8, 1, g8, 0}))), 0);
    EXPECT_EQ(partCodes(0)[1], (Codes{g8, d8, bar, codes::LineChange}));
    EXPECT_EQ(partCodes(1)[1], (Codes{e8, bar, codes::LineChange})) << "the paste stopped before part 1";
    EXPECT_TRUE(editor.modified);
    EXPECT_GT(editor.relayouts, relayouts);
    trans->undo();
    EXPECT_EQ(partCodes(0)[1], (Codes{d8, bar, codes::LineChange}));
}
