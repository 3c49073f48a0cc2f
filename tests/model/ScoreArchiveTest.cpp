// Scores through .tdo and .tdm files: round trips of every stored class,
// hand-made files of older versions, damaged files.

#include "model/files/CDWArchive.h"

#include "model/score/CurrentScore.h"
#include "model/symbols/SNoteAttr.h"
#include "model/score/Score.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyNote.h"
#include "model/dictionary/SymbolDictionary.h"
#include "platform/msgbox/DialogResult.h"
#include "support/FixtureDictionary.h"
#include "support/MemorySong.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/ScoreBuilder.h"
#include "support/ScoreSnapshot.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Needs a live dictionary. richScore() calls it too, so each test creates its dictionary before
// the score.
const DiWord* entry(SymbolCode code)
{
    return SymbolDictionary::instance().entryForCode(code);
}

// A score using every stored class: part kinds, header lines, measures with
// notes, rests, signs and beat groups, carried states, options and texts.
std::unique_ptr<Score> richScore()
{
    using namespace codes;
    // The part indexes used below follow this list: 0 staff, 1 right hand, 2 left hand, 3 lyric, 4
    // chord names. The measures name symbols for the first three only, so empty parts are stored
    // as well.
    ScoreBuilder builder({kStaffPart, kPianoRightHand, kPianoLeftHand, kLyricPart, kChordNamePart});
    builder.header({ letter(0), letter(1), LineChange })
        .header({ NumberSign, digit(1), LineChange })
        .measure({ { note(0, 2), Dot, note(2, 3), BarLine }, { QuarterRest, LineChange }, { note(4, 1) } })
        .measure({ { note(1, 0), LineChange }, {}, { note(6, 3), BlockChange } })
        .lines(3)
        .blankLines(1)
        .layout();
    Score& score = builder.score();
    // The options and texts get values that stand out, among them a negative one, so that a field
    // lost or swapped on the way through the file shows up in the comparison.
    score.setOptionA(3);
    score.setOptionB(-7);
    score.setLanguage(1);
    score.setChannel10Allowed(1);
    // The file separates values with commas, so a comma inside a text, here and in the piano's
    // label, must not split it. The Japanese texts check that characters of several bytes survive.
    score.getTextList(0) = { "題名", "Second, title line" };
    score.getTextList(4) = { "著作権 rights" };
    score.midiRecords().push_back(std::make_unique<ScMMSRecord>());

    ScPartType& piano = *score.getPartType(1);
    piano.m_label = "ピアノ, right";
    piano.m_clef = 17;
    piano.m_sound[2] = { 5, 40 };
    piano.m_sound[9] = { 2, -12 };
    piano.m_info.m_part_name = "Piano";
    piano.m_info.m_part_name_braille = { entry(letter(15)), entry(letter(8)) };
    piano.m_info.m_sub_part_abbreviation = "R.H.";
    score.getPartType(0)->m_clef = 3;
    score.getPartType(3)->m_optionC = 9;

    // Symbols of every class with their own fields.
    ScPart& part = *score.getPart(0, 0);
    // The cast is unchecked and relies on the builder having put note(0, 2) first in this part.
    auto* first = static_cast<SyNote*>(part.getSymbol(0));
    // Halves and quarters are exact in binary, so a fraction cut off or rounded in the file shows
    // up in a plain equality check.
    first->detail().m_duration = 106.5;
    first->detail().m_start_step = 1920.25;
    first->detail().m_play_length = 90;
    first->m_note_pitch_octave = SyNotePitchOctave::fromStep(30);
    first->addChordPitch(SyNotePitchOctave::fromStep(33));
    first->addChordPitch(SyNotePitchOctave::fromStep(36));
    // Links between symbols are held as ids, not as pointers, so they can be written as they stand
    // and need no repair after reading.
    first->detail().m_linked_note = SymbolID{ 0, 1, 1 };
    first->detail().m_clef = 17;
    first->m_mark = 2;
    first->m_extra1 = -4;
    first->m_tag = -2;
    first->m_output_mask = 0x0003;
    first->detail().m_note_state.m_tuplet_number = 3;
    first->detail().m_note_state.m_tuplet_word = -1;
    // These words are pointers into the dictionary. The archive stores their codes and looks them
    // up again on reading, so the same dictionary has to be alive for both.
    first->detail().m_note_state.m_on_words = { entry(Dot), entry(NumberSign) };
    first->detail().m_note_state.m_tie_word = entry(BarLine);
    first->detail().m_note_state.m_slur_head = SymbolID{ 0, 0, 7 };
    first->detail().m_note_state.m_gliss_head = SymbolID{ 1, 2, 3 };
    first->detail().m_mms_links.push_back(std::make_unique<ScMMSRecord>());
    auto* dot = part.getSymbol(1);
    dot->m_translate = 0;
    if (auto* attribute = dynamic_cast<SNoteAttr*>(dot))
        attribute->m_carrier = first->m_id;
    auto group = std::make_unique<SyBeatGroup>(entry(BarLine), 3);
    group->m_duration = 960;
    group->m_start_step = 480;
    // Members are named by id. Taken before the group is inserted, when index 2 is still the
    // second note.
    group->m_symbols = { first->m_id, part.getSymbol(2)->m_id };
    // Index 3 puts the group in front of the bar line, and the letter follows at 4. The symbols
    // that joined last are thus not last in the list, and the file has to keep the list's order.
    part.insertSymbol(std::move(group), 3);
    part.insertSymbol(std::make_unique<Symbol>(entry(letter(3))), 4);

    // Filled by hand, with fields unlike those of the other parts, because a carried state left at
    // its defaults would not show a field that fails to be stored.
    ScPartMode& mode = score.getPart(1, 0)->getStartMode();
    mode.m_di_mode = DiMode{ 0x8001, 2, 0x10 };
    mode.m_measure_steps = 1440;
    mode.m_key_count = 2;
    mode.m_key_kind = 1;
    mode.m_beats = 3;
    mode.m_beat_type = 4;
    mode.m_clef = 5;
    // Stores a copy of the note's state, so the nested words and ids set above pass through the
    // file a second time, as part of a mode.
    mode.addAttrModeCopy(first->detail().m_note_state);
    mode.addStartSymbol(ScStartSymbolInfo(0x1F0100, 65535, SymbolID{ 0, 0, 1 }));
    score.getPart(1, 2)->setFlags(5);
    score.getHeader().getHeaderParts()[0]->setHeaderType(5);

    ScTempLineName& names = score.getTempLineNames();
    names.m_assignmentFlag = 1;
    names.m_blankLineWord = 1;
    // The line names own part types of their own. A copy goes in, since the original stays with
    // the score.
    names.m_partTypes.push_back(copyPartType(piano));
    names.m_lines.emplace_back(0, 3, 2, 1);

    // Reading fills an automatic clef of a part's carried state from its part type.
    for (const auto& measure : score.getMeasures()) {
        for (const auto& p : measure->parts()) {
            const auto clef = static_cast<std::uint16_t>(score.getPartType(p->getPartIndex())->m_clef);
            // Brings the score to the state the reader will produce; otherwise the start modes
            // would differ after the round trip. Part 0 turns from 17 to its type's clef 3, while
            // the mode given clef 5 above is left alone. The end mode follows without a check of
            // its own.
            if (p->getStartMode().m_clef == 17) {
                p->getStartMode().m_clef = clef;
                p->getEndMode().m_clef = clef;
            }
        }
    }
    score.getSPrinterLayout().m_systems_per_page = 6;
    score.getBPrinterLayout().m_page_width = 300;
    // Ownership passes to the caller, who has to keep the score alive for as long as it is the
    // current one.
    return builder.take();
}

void expectSameSymbols(const Score& a, const Score& b)
{
    // The counts are fatal checks because the loops index both scores by them. A failure leaves
    // this function only, and the calling test goes on.
    ASSERT_EQ(a.getMeasureCount(), b.getMeasureCount());
    for (int m = 0; m < a.getMeasureCount(); ++m) {
        for (int p = 0; p < a.getPartCount(); ++p) {
            const ScPart& x = *a.getPart(m, p);
            const ScPart& y = *b.getPart(m, p);
            ASSERT_EQ(x.getSymbolCount(), y.getSymbolCount());
            // The counter is compared apart from the symbols: it can be higher than any serial
            // still in the part.
            EXPECT_EQ(x.getId().m_serial, y.getId().m_serial);
            EXPECT_TRUE(x.getStartMode().equals(y.getStartMode())) << m << "/" << p;
            for (int i = 0; i < x.getSymbolCount(); ++i) {
                const Symbol& s = *x.getSymbol(i);
                const Symbol& t = *y.getSymbol(i);
                SCOPED_TRACE(testing::Message() << "measure " << m << " part " << p << " symbol " << i);
                EXPECT_EQ(s.getClassId(), t.getClassId());
                // Separate ifs, not an else chain: a symbol that fits more than one of these
                // classes has the fields of each compared.
                if (const auto* r = dynamic_cast<const SyRest*>(&s)) {
                    // A cast to a reference throws when the other symbol is of another class, so a
                    // mismatch ends the test here even though the class id check above is not
                    // fatal.
                    const auto& q = dynamic_cast<const SyRest&>(t);
                    EXPECT_EQ(r->detail().m_duration, q.detail().m_duration);
                    EXPECT_EQ(r->detail().m_play_length, q.detail().m_play_length);
                    EXPECT_TRUE(r->detail().m_note_state.equals(q.detail().m_note_state));
                    EXPECT_EQ(r->detail().m_mms_links.size(), q.detail().m_mms_links.size());
                }
                if (const auto* n = dynamic_cast<const SyNote*>(&s)) {
                    const auto& o = dynamic_cast<const SyNote&>(t);
                    EXPECT_EQ(n->m_note_pitch_octave, o.m_note_pitch_octave);
                    EXPECT_EQ(n->detail().m_chord_pitch_octave, o.detail().m_chord_pitch_octave);
                    EXPECT_EQ(n->detail().m_linked_note, o.detail().m_linked_note);
                    EXPECT_EQ(n->detail().m_clef, o.detail().m_clef);
                }
                if (const auto* g = dynamic_cast<const SyBeatGroup*>(&s)) {
                    const auto& h = dynamic_cast<const SyBeatGroup&>(t);
                    EXPECT_EQ(g->m_group_kind, h.m_group_kind);
                    EXPECT_EQ(g->m_symbols, h.m_symbols);
                }
                if (const auto* c = dynamic_cast<const SNoteAttr*>(&s)) {
                    EXPECT_EQ(c->m_carrier, dynamic_cast<const SNoteAttr&>(t).m_carrier);
                }
            }
        }
    }
}

// Reads with a fresh archive, so nothing of the writing archive can help. Reading also makes the
// new score the current one; a caller that goes on using its own score has to set that back.
std::unique_ptr<Score> load(const std::filesystem::path& file, SongServices* song = nullptr)
{
    CDWArchive in(nullptr);
    in.setSongStream(song);
    // The file name decides between the two forms: music files also carry the song's events, data
    // files hold the score alone.
    const int opened = CDWArchive::isMusicFileName(file) ? in.openMusicFile(file) : in.openDataFile(file);
    EXPECT_EQ(opened, 1);
    auto score = in.readScore();
    in.flushAndClose();
    return score;
}

void save(Score& score, const std::filesystem::path& file, SongServices* song = nullptr)
{
    CDWArchive out(nullptr);
    out.setSongStream(song);
    ASSERT_EQ(CDWArchive::isMusicFileName(file) ? out.createMusicFile(file) : out.createDataFile(file), 1);
    ASSERT_TRUE(out.writeScore(score));
    // The return value matters: a save whose writing failed reports false only here, when the file
    // is completed.
    ASSERT_TRUE(out.flushAndClose());
}

} // namespace

TEST(ScoreArchive, ScoresReadBackIntoTheSameModel)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    auto score = richScore();
    // Taken before the first save, so both files are compared with the score as it was built.
    const ScoreSnapshot before(*score);
    MemorySong song;
    song.events = { MemorySong::makeEvent(1, 0), MemorySong::makeEvent(0x4D, 480, { 'h', 'i' }) };
    for (const char* name : { "score.tdo", "score.tdm" }) {
        SCOPED_TRACE(name);
        save(*score, folder.file(name), &song);
        // Starts empty, so any event found in it after loading came from the file.
        MemorySong readSong;
        auto copy = load(folder.file(name), &readSong);
        EXPECT_EQ(CurrentScore::score(), copy.get());
        const ScoreSnapshot after(*copy);
        EXPECT_EQ(before.differenceFrom(after), std::nullopt);
        // Covers the fields of each symbol class, next to the snapshot's comparison of the score
        // as a whole.
        expectSameSymbols(*score, *copy);
        EXPECT_EQ(copy->getPartType(1)->m_clef, 17);
        EXPECT_EQ(copy->getPartType(1)->m_label, "ピアノ, right");
        EXPECT_EQ(copy->getPartType(1)->m_sound, score->getPartType(1)->m_sound);
        EXPECT_TRUE(copy->getPartType(1)->m_info.equals(score->getPartType(1)->m_info));
        EXPECT_EQ(copy->getTextList(0), score->getTextList(0));
        EXPECT_EQ(copy->getTextList(4), score->getTextList(4));
        EXPECT_EQ(copy->getMidiRecords().size(), 1u);
        EXPECT_EQ(copy->getSPrinterLayout().m_systems_per_page, 6);
        EXPECT_EQ(copy->getHeader().getHeaderParts()[0]->getHeaderType(), std::optional<std::int32_t>(5));
        // Only the .tdm file carries events; from the .tdo file the song stays empty. The name is
        // wrapped in a std::string so that its text is compared and not its address.
        EXPECT_EQ(readSong.events, std::string(name) == "score.tdm" ? song.events : std::vector<MemorySong::Event>{});
        // The copy ends with this pass, so the current score goes back to the one that lives on
        // before the next pass saves it.
        CurrentScore::set(score.get(), 1, &score->getLayout(1));
    }
    // Nothing was reported to the user: every stored code and setting was accepted on reading.
    EXPECT_TRUE(prompter->boxes.empty());
}

// Saves, loads and saves again. Equal bytes cover stored fields that no comparison of models looks
// at, as long as the reader keeps them.
TEST(ScoreArchive, AScoreReadBackWritesTheSameBytes)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    auto score = richScore();
    MemorySong song;
    song.events = { MemorySong::makeEvent(1, 0), MemorySong::makeEvent(0x4D, 480, { 'h', 'i' }) };
    for (const char* name : { "score.tdo", "score.tdm" }) {
        SCOPED_TRACE(name);
        save(*score, folder.file(std::string("first-") + name), &song);
        MemorySong readSong;
        auto copy = load(folder.file(std::string("first-") + name), &readSong);
        ASSERT_TRUE(copy);
        // Writes the events that were read, not the original ones, so a loss of events would show
        // in the second .tdm file.
        save(*copy, folder.file(std::string("second-") + name), &readSong);
        const std::string first = readFileBytes(folder.file(std::string("first-") + name));
        // Two empty files would be equal too, so the first is checked for content.
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(readFileBytes(folder.file(std::string("second-") + name)), first);
        CurrentScore::set(score.get(), 1, &score->getLayout(1));
    }
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST(ScoreArchive, EveryLayoutPartCounterAndMeasureNumberReadsBackAsWritten)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    auto score = richScore();
    // Layouts other than the current one keep lines of their own: a copy of
    // the current layout with another spare word, and one set up by hand.
    ScLayout& copyOfCurrent = score->getLayout(3);
    // Copies the lines as well; the spare word 9 then tells layout 3 from layout 1, so a reader
    // that filled it from the current layout would be noticed.
    copyOfCurrent.assign(score->getLayout(1));
    copyOfCurrent.setSpare(9);
    ScLayout& byHand = score->getLayout(0);
    byHand.setRange(1, 5, 0);
    // Layout lines name their first and last symbol by id. Real symbols of the score are used, the
    // same one for both ends.
    const SymbolID top = score->getHeader().getPageTopParts()[0]->getSymbols().front()->m_id;
    const SymbolID header = score->getHeader().getHeaderParts()[1]->getSymbols().front()->m_id;
    byHand.setPageTopLines({ ScLayoutLine(0, 0, top, top, 0), ScLayoutLine(1, 0, top, top, 30) });
    byHand.setHeaderLines({ ScLayoutLine(0, 4, header, header, 4) });
    // A condition of the test: without page top lines in layout 1, its copy in layout 3 would
    // prove nothing about storing them.
    ASSERT_FALSE(score->getLayout(1).getPageTopLines().empty());
    // A part whose last symbols were deleted: its counter runs ahead of its symbols.
    ScPart& shortened = *score->getPart(1, 0);
    // Read before the removal. The counter does not fall when the last symbol goes, so the file
    // has to store it; counting from the symbols left would give a lower number.
    const int counter = shortened.getId().m_serial;
    shortened.removeSymbolAt(shortened.getSymbolCount() - 1);
    // An arbitrary number for the second measure, so that one worked out afresh on reading would
    // differ from the stored one.
    score->getMeasure(1).setStoredDisplayNumber(7);
    const ScoreSnapshot before(*score);

    for (const char* name : { "layouts.tdo", "layouts.tdm" }) {
        SCOPED_TRACE(name);
        // Set at the start of each pass, because the load of the pass before made a copy current
        // that no longer exists.
        CurrentScore::set(score.get(), 1, &score->getLayout(1));
        save(*score, folder.file(name));
        auto copy = load(folder.file(name));
        EXPECT_EQ(before.differenceFrom(ScoreSnapshot(*copy)), std::nullopt);
        EXPECT_EQ(copy->getLayout(3).getSpare(), 9);
        EXPECT_EQ(copy->getLayout(0).getPageTopLines(), byHand.getPageTopLines());
        EXPECT_EQ(copy->getLayout(0).getHeaderLines(), byHand.getHeaderLines());
        EXPECT_EQ(copy->getMeasure(1).getStoredDisplayNumber(), 7);
        EXPECT_EQ(copy->getMeasure(0).getStoredDisplayNumber(), score->getMeasure(0).getStoredDisplayNumber());
        // The next symbol made in the part follows the stored counter.
        ScPart& part = *copy->getPart(1, 0);
        // Also shows that the serial of the deleted symbol is not handed out again after loading.
        EXPECT_EQ(part.createSymbol(entry(codes::Dot))->m_id.m_serial, counter + 1);
    }
}

TEST(ScoreArchive, ADamagedFileKeepsTheCurrentScore)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    auto score = richScore();
    save(*score, folder.file("good.tdo"));
    const std::string good = readFileBytes(folder.file("good.tdo"));
    // Finds the root record. The pattern is 7 characters long, so data + 7 is the start of the
    // line after it.
    const std::size_t data = good.find("\n0,0,0\n");
    ASSERT_NE(data, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each damaged text starts from a copy of the good file with one place changed, so a refusal
    // can be traced to that place.
    std::string badPartCount = good;
    badPartCount.replace(data + 7, 8, "0,0,0,-1");
    std::string wrongRoot = good;
    wrongRoot.replace(data, 7, "\n1,0,0\n");
    ASSERT_NE(good.find("\n8\n5,0,0,"), std::string::npos);
    // The pattern has 9 characters, line breaks included, so this is the first digit of the
    // counter; the next line break ends it. The check above keeps a failed search from giving a
    // position by chance.
    const std::size_t counter = good.find("\n8\n5,0,0,") + 9;
    const std::size_t counterEnd = good.find('\n', counter);
    const auto withCounter = [&](const char* serial) {
        return std::string(good).replace(counter, counterEnd - counter, serial);
    };
    // 1048577 is 2^20 + 1, 4294967295 is -1 when read as a signed 32-bit number, and 70000 does
    // not fit the 65535 of an unsigned 16-bit value. Where a pattern is no longer found, replace()
    // throws for the position npos, so a changed format cannot pass unnoticed.
    const Case cases[] = {
        { "cut in the middle", good.substr(0, good.size() / 2) },
        { "a part's serial counter beyond any part's life", withCounter("1048577") },
        { "a negative serial counter", withCounter("4294967295") },
        { "cut before the end", good.substr(0, good.size() - 3) },
        { "negative part count", badPartCount },
        { "root of another class", wrongRoot },
        { "16-bit value too large", std::string(good).replace(good.find("\n17,"), 4, "\n17,70000,") },
        { "a measure with a part too few", std::string(good).replace(good.find("\n17,0\n5"), 8, "\n17,0\n4") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentScore::set(score.get(), 1, &score->getLayout(1));
        writeFileBytes(folder.file("bad.tdo"), c.bytes);
        CDWArchive in(nullptr);
        // Opening still succeeds; the damage is met only when the score is read.
        ASSERT_EQ(in.openDataFile(folder.file("bad.tdo")), 1);
        EXPECT_THROW(in.readScore(), TDMReadException);
        // The reader may make its score current only after the whole file has been accepted. Both
        // score and layout must still be the old ones after the exception.
        EXPECT_EQ(CurrentScore::score(), score.get());
        EXPECT_EQ(CurrentScore::layout(), &score->getLayout(1));
    }
}

TEST(ScoreArchive, AFileOfOlderClassVersionsReadsIntoTheExpectedModel)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    MemorySong song;
    CDWArchive in(nullptr);
    in.setSongStream(&song);
    ASSERT_EQ(in.openMusicFile(testDataPath("old-versions.tdm")), 1);
    // Known as soon as the file is open, before the score is read, since it decides how the
    // strings that follow are to be taken.
    EXPECT_FALSE(in.lengthPrefix());  // score version 6: plain strings outside the part information
    auto score = in.readScore();
    EXPECT_TRUE(in.partTypeFault());  // the piano's stored clef 18
    EXPECT_EQ(in.fileVersion(), "4.50");
    EXPECT_EQ(song.events.size(), 1u);

    const ScPartType& melody = *score->getPartType(0);
    const ScPartType& piano = *score->getPartType(1);
    EXPECT_EQ(score->getPartCount(), 2);
    EXPECT_EQ(melody.m_label, "Melody");
    EXPECT_EQ(melody.m_clef, 3);
    // The stored 18 lies beyond 17, the automatic clef, which is still accepted. It is replaced by
    // 0 and the fault is noted in the archive, as checked above.
    EXPECT_EQ(piano.m_clef, 0);
    // Every track and channel stored as 1: numbered again.
    EXPECT_EQ(melody.m_track, 1);
    EXPECT_EQ(piano.m_track, 2);
    EXPECT_EQ(piano.m_channel, 2);
    EXPECT_EQ(melody.m_sound[2], (SoundSetting{ 3, 7 }));  // three values per pair in version 11
    EXPECT_EQ(melody.m_info.m_part_name, "旋律");
    EXPECT_EQ(melody.m_info.m_sub_part_name, "旋律");
    EXPECT_EQ(melody.m_info.m_number, -1);
    ASSERT_EQ(melody.m_info.m_part_name_braille.size(), 1u);
    EXPECT_EQ(melody.m_info.m_part_name_braille[0], entry(codes::letter(0)));
    EXPECT_EQ(piano.m_info.m_group_count, 2);
    EXPECT_EQ(piano.m_info.m_group_index, 1);

    EXPECT_EQ(score->getLanguage(), 1);
    EXPECT_EQ(score->getChannel10Allowed(), 1);
    EXPECT_EQ(score->getSPrinterLayout().m_systems_per_page, 3);
    EXPECT_EQ(score->getTextList(0), Score::TextList{ "題名" });
    EXPECT_EQ(CurrentScore::layoutIndex(), 1);
    // Fatal, because the next check indexes the first block.
    ASSERT_EQ(score->getLayout(1).getBlocks().size(), 1u);
    EXPECT_EQ(score->getLayout(1).getBlocks()[0].lines()[0].getLineInPage(), 2);

    const ScPart& header = *score->getHeader().getHeaderParts().at(0);
    EXPECT_EQ(header.getSymbol(0)->m_output_mask, 0xFFFF);  // version 0 output flag 1
    EXPECT_EQ(header.getSymbol(1)->m_output_mask, 0);
    EXPECT_EQ(score->getHeader().getPageTopParts().size(), 1u);

    const ScPart& part = *score->getPart(0, 0);
    EXPECT_TRUE(part.isChanged());
    // These older records hold a length in steps, from which beats and beat type are worked out.
    // With 480 steps to a quarter, 1440 is 3 quarters; the 720 of the end mode is no whole number
    // of quarters but 3 eighths of 240.
    EXPECT_EQ(part.getStartMode().m_beats, 3);  // 1440 steps
    EXPECT_EQ(part.getStartMode().m_beat_type, 4);
    EXPECT_EQ(part.getEndMode().m_beat_type, 8);  // 720 steps
    EXPECT_EQ(part.getStartMode().m_clef, 3);
    ASSERT_EQ(part.getStartMode().m_start_symbols.size(), 2u);
    EXPECT_EQ(part.getStartMode().m_start_symbols[0]->m_code, 0x1F0100u);
    EXPECT_EQ(part.getStartMode().m_start_symbols[0]->m_state, 77u);
    EXPECT_EQ(part.getStartMode().m_start_symbols[1]->m_code, 0x200000u);
    EXPECT_EQ(part.getStartMode().m_start_symbols[1]->m_id, (SymbolID{ 0, 0, 2 }));

    ASSERT_EQ(part.getSymbolCount(), 4);
    // The reference cast checks the class as well: a symbol of another class would throw and end
    // the test.
    const auto& note = dynamic_cast<const SyNote&>(*part.getSymbol(0));
    EXPECT_EQ(note.detail().m_duration, 240);
    EXPECT_EQ(note.detail().m_play_length, 200);
    EXPECT_EQ(note.detail().m_mms_links.size(), 1u);
    EXPECT_EQ(note.getPitch(), 2);
    EXPECT_EQ(note.getOctave(), -15);  // stored as -99
    ASSERT_EQ(note.getChordCount(), 1);
    EXPECT_EQ(note.getChordPitches()[0].getPitch(), 4);
    EXPECT_EQ(note.detail().m_linked_note, (SymbolID{ 0, 0, 3 }));
    EXPECT_EQ(note.detail().m_clef, 3);  // notes of older files take the part's clef
    EXPECT_EQ(note.detail().m_note_state.m_note_type, 6);  // 5 in version 2
    EXPECT_EQ(note.detail().m_note_state.m_tuplet_total, 3);
    EXPECT_EQ(note.detail().m_note_state.m_state_bits2, 0x80000000u);
    EXPECT_EQ(note.detail().m_note_state.m_tie_word, entry(codes::Dot));
    // A word list simply loses a code that has no entry, so the list gets shorter instead of
    // holding a null pointer.
    EXPECT_EQ(note.detail().m_note_state.m_on_words.size(), 1u);  // the code without an entry is dropped
    EXPECT_EQ(dynamic_cast<const SNoteAttr&>(*part.getSymbol(1)).m_carrier, (SymbolID{ 0, 0, 1 }));
    const auto& rest = dynamic_cast<const SyRest&>(*part.getSymbol(2));
    EXPECT_EQ(rest.detail().m_start_step, 240);
    EXPECT_EQ(rest.detail().m_note_state.m_note_type, 4);
    // The dropped code names a kind beyond the dictionary: one broken-data box.
    EXPECT_EQ(prompter->boxes.size(), 1u);
}

TEST(ScoreArchive, ADifferentEmbosserLayoutAsksWhichToKeep)
{
    FixtureDictionary dictionary;
    TempFolder folder;
    auto score = richScore();
    // Model 2, paper 1, 30 cells and 20 lines are meant to differ from the current embosser
    // settings, as only a difference brings up the question.
    score->getBPrinterLayout().setLayout(2, 1, 30, 20);
    const ScBPrinterLayout& saved = score->getBPrinterLayout();
    save(*score, folder.file("emboss.tdo"));
    // Taken from the layout and not written as 30 and 20, because setting or reading a layout can
    // change the numbers it is given.
    const std::string cells = std::to_string(saved.m_cells);
    const std::string lines = std::to_string(saved.m_lines);
    // A copy, not a reference: the settings are shared and could change while the cases run, and
    // the No case needs the values from before.
    const BPrinterSettings current = currentBPrinterSettings();
    struct Case {
        const char* locale;
        int answer;
        std::string fileText;
    };
    const Case cases[] = {
        { "ja_JP.UTF-8", platform::IDNO, "ファイル：ESA721, " + cells + "マス, " + lines + "行\nドットウェン：" },
        { "C", platform::IDYES, "File: ESA721, " + cells + " cells, " + lines + " lines\nDotwen: " },
    };
    ScopedEnvironment environment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before loading, since the locale decides in which language the question is put.
        environment.set("LC_ALL", c.locale);
        // A new prompter for each case starts with no boxes, so exactly one question per load can
        // be demanded. The answer has to be queued before the load asks for it.
        auto prompter = RecordingPrompter::install();
        prompter->answers = { c.answer };
        auto copy = load(folder.file("emboss.tdo"));
        ASSERT_EQ(prompter->boxes.size(), 1u);
        EXPECT_NE(prompter->lastText().find(c.fileText), std::string::npos) << prompter->lastText();
        const ScBPrinterLayout& layout = copy->getBPrinterLayout();
        // Yes keeps the values stored in the file; No replaces them with the current settings.
        EXPECT_EQ(layout.m_cells, c.answer == platform::IDYES ? saved.m_cells : current.cells);
        EXPECT_EQ(layout.m_model, c.answer == platform::IDYES ? 2 : current.model);
    }
}

TEST(ScoreArchive, AnEmbosserPaperOutsideTheTableIsReadAsTheModelsPaper)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    auto score = richScore();
    score->getBPrinterLayout().setLayout(3, 1, 32, 18);
    // Assigns through the returned reference and so changes the shared settings themselves. They
    // now match the saved layout, and no answer is queued for a question.
    currentBPrinterSettings() = BPrinterSettings{3, 1, 32, 18};
    save(*score, folder.file("emboss.tdo"));
    std::string text = readFileBytes(folder.file("emboss.tdo"));
    const auto at = text.find(",3,1,32,18,");
    ASSERT_NE(at, std::string::npos);
    // Old and new text are both 11 characters long, and only the paper changes, from 1 to 7.
    text.replace(at, 11, ",3,7,32,18,");
    writeFileBytes(folder.file("emboss.tdo"), text);

    auto copy = load(folder.file("emboss.tdo"));
    const ScBPrinterLayout& layout = copy->getBPrinterLayout();
    EXPECT_EQ(layout.m_model, 3);
    EXPECT_EQ(layout.m_paper, 1);  // the model's first row
    EXPECT_EQ(layout.m_cells, 32);
    // The file says 18, but falling back to the model's first paper brings that row's line count
    // with it, while the 32 cells stay.
    EXPECT_EQ(layout.m_lines, 22);
}

TEST(ScoreArchive, OlderRecordVariants)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    const std::string original = readFileBytes(testDataPath("old-versions.tdm"));
    // Each case changes one piece of text in the old file. The check gets the archive as well as
    // the score, because the part type fault is recorded there.
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        std::function<void(const Score&, const CDWArchive&)> check;
    };
    // 600 steps are neither whole quarters (1.25) nor whole eighths (2.5), but 5 sixteenths of
    // 120. Clef 17 is the highest accepted value, next to the 18 of the unchanged file, which
    // counts as a fault.
    const Case cases[] = {
        { "600 steps are 5 sixteenths", "7,-15,1440,1,0", "7,-15,600,1,0",
            [](const Score& s, const CDWArchive&) {
                EXPECT_EQ(s.getPart(0, 0)->getStartMode().m_beats, 5);
                EXPECT_EQ(s.getPart(0, 0)->getStartMode().m_beat_type, 16);
            } },
        { "automatic clef 17 is no fault", "1,2,18,0,Piano", "1,2,17,0,Piano",
            [](const Score& s, const CDWArchive& a) {
                EXPECT_EQ(s.getPartType(1)->m_clef, 17);
                EXPECT_FALSE(a.partTypeFault());
            } },
        { "a kind of 1 reads as 0", "1,0,3,0,Melody", "1,1,3,0,Melody",
            [](const Score& s, const CDWArchive&) { EXPECT_EQ(s.getPartType(0)->m_kind, kStaffPart); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = original;
        ASSERT_NE(bytes.find(c.from), std::string::npos);
        // Changes every occurrence. Going on one character later cannot loop forever, as no
        // replacement contains the text it replaced.
        for (std::size_t at = bytes.find(c.from); at != std::string::npos; at = bytes.find(c.from, at + 1))
            bytes.replace(at, std::strlen(c.from), c.to);
        writeFileBytes(folder.file("variant.tdm"), bytes);
        CDWArchive in(nullptr);
        ASSERT_EQ(in.openMusicFile(folder.file("variant.tdm")), 1);
        auto score = in.readScore();
        c.check(*score, in);
    }
}

TEST(ScoreArchive, FilesOfDictionary160GainASpaceAfterAMeasureEndingALine)
{
    ShippedDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    // (35, 0, 0) of that dictionary is today's end-of-line sign (44, 0, 0).
    const SymbolCode oldEndOfLine = makeSymbolCode(35, 0, 0);
    // Two measures, each a note followed by the old sign, so that the first has no measure before
    // it and the second follows one that ends a line.
    ScoreBuilder builder({kStaffPart});
    builder.measure({ { codes::note(0, 3), oldEndOfLine } })
        .measure({ { codes::note(1, 3), oldEndOfLine } });
    save(builder.score(), folder.file("old.tdo"));
    std::string bytes = readFileBytes(folder.file("old.tdo"));
    // The score is saved in today's form and then labelled as a file of dictionary 1.60; the label
    // makes the reader apply the old conversions. The new text is longer, which replace() allows.
    bytes.replace(bytes.find("D5.0495"), 7, "DVersion=1.60");
    writeFileBytes(folder.file("old.tdo"), bytes);

    auto score = load(folder.file("old.tdo"));
    const ScPart& first = *score->getPart(0, 0);
    const ScPart& second = *score->getPart(1, 0);
    // The stored kind 35 has become the end-of-line sign of today's dictionary. Only with that can
    // the reader see that the measure ends a line.
    EXPECT_EQ(first.getSymbols().back()->code(), makeSymbolCode(eDEndLine, 0, 0));
    // A space now stands before the note and its end-of-line sign, 1 + 2 = 3. Fatal, because the
    // next check reads the first symbol.
    ASSERT_EQ(second.getSymbolCount(), 3);
    EXPECT_EQ(second.getSymbol(0)->code(), makeSymbolCode(eDSpace, 0, 0));
    EXPECT_EQ(first.getSymbolCount(), 2);  // the first measure gains nothing
}

TEST(ScoreArchive, CodesOutsideTheDictionaryReportBrokenDataOncePerFile)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    auto score = richScore();
    // A damaged file: two symbols whose codes name a kind the dictionary lacks.
    DiWord broken;
    broken.code = 0x630000;
    // The symbol keeps a pointer to the local entry, and saving takes the code from it, so the
    // entry has to live until the save is done.
    score->getPart(0, 0)->getSymbol(0)->setEntry(&broken);
    score->getPart(0, 2)->getSymbol(0)->setEntry(&broken);
    save(*score, folder.file("broken.tdo"));
    // Writing a code the dictionary lacks is accepted without a word; only reading reports it.
    ASSERT_TRUE(prompter->boxes.empty());

    auto copy = load(folder.file("broken.tdo"));
    ASSERT_NE(copy, nullptr);
    // The symbol stays in its place without an entry, unlike a word in a note's list, which is
    // dropped. Code that walks a loaded score can therefore meet a null m_word.
    EXPECT_EQ(copy->getPart(0, 0)->getSymbol(0)->m_word, nullptr);
    EXPECT_EQ(copy->getPart(0, 2)->getSymbol(0)->m_word, nullptr);
    // Two symbols are affected, in two parts, but the message comes once for the file.
    ASSERT_EQ(prompter->boxes.size(), 1u);
    // The locale is not set here, so the text may be in either language.
    EXPECT_TRUE(prompter->boxes[0].request.text == "データが壊れています"
        || prompter->boxes[0].request.text == "The data is broken.");
    CurrentScore::set(score.get(), 1, &score->getLayout(1));
}

TEST(ScoreArchive, AValueTheFormatCannotHoldFailsTheSaveAndKeepsTheOldFile)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    // Each of these would be stored as a number that reads back as damage.
    const std::pair<const char*, std::function<void(Score&)>> cases[] = {
        { "a text list of 65,536 texts", [](Score& s) { s.getTextList(1).assign(0x10000, "x"); } },
        { "65,536 blocks", [](Score& s) { s.getLayout(1).blocks().resize(0x10000); } },
        { "65,536 header lines",
          [](Score& s) { s.getLayout(1).setHeaderLines(std::vector<ScLayoutLine>(0x10000)); } },
        { "65,536 page top lines",
          [](Score& s) { s.getLayout(2).setPageTopLines(std::vector<ScLayoutLine>(0x10000)); } },
        { "65,536 cells per line", [](Score& s) { s.getBPrinterLayout().m_cells = 0x10000; } },
        { "a negative line count", [](Score& s) { s.getBPrinterLayout().m_lines = -1; } },
        { "a dot radius of 66 mm", [](Score& s) { s.getBPrinterLayout().m_dot_radius = 66.0F; } },
        { "a negative chord angle", [](Score& s) { s.getBPrinterLayout().m_chord_angle = -5; } },
        { "a line gap of 70 mm", [](Score& s) { s.getBPrinterLayout().m_line_gap = 70.0F; } },
        { "a note clef of -1", [](Score& s) { s.getPart(0, 0)->getSymbol(0)->setClef(-1); } },
        { "a chord of 65,536 members",
          [](Score& s) {
              static_cast<SyNote*>(s.getPart(0, 0)->getSymbol(0))->detail().m_chord_pitch_octave.resize(0x10000);
          } },
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        // A fresh score for each case, so that one spoiled value cannot hide behind another. The
        // good save that follows provides the old file to be kept.
        auto score = richScore();
        save(*score, folder.file("score.tdo"));
        const std::string before = readFileBytes(folder.file("score.tdo"));
        spoil(*score);
        CDWArchive out(nullptr);
        // Opening under the name of an existing file succeeds, but must leave the old contents in
        // place until the new ones are complete.
        ASSERT_EQ(out.createDataFile(folder.file("score.tdo")), 1);
        EXPECT_THROW(out.writeScore(*score), ArchiveWriteError);
        // After the exception the archive knows that it failed: closing answers false and does not
        // put the unfinished text in place of the old file.
        EXPECT_FALSE(out.flushAndClose());
        // Compared inside EXPECT_TRUE, so a failure does not print two whole files.
        EXPECT_TRUE(readFileBytes(folder.file("score.tdo")) == before);
    }
    // The largest values a word holds are saved and read back.
    auto score = richScore();
    // 0xffff is 65535, the last count that fits. Together with the cases above this fixes the
    // limit from both sides: 65535 passes, 65536 is refused.
    score->getLayout(1).blocks().resize(0xffff);
    score->getBPrinterLayout().m_cells = 0xffff;
    save(*score, folder.file("largest.tdo"));
    auto copy = load(folder.file("largest.tdo"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getLayout(1).getBlocks().size(), 0xffffu);
}
