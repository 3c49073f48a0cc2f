// The score records written back unchanged: for each record family a small
// score that sets its fields is saved, read and saved again, and the two
// files must hold the same bytes (the format is what stored files hold).

#include "model/files/CDWArchive.h"

#include "model/score/CurrentScore.h"
#include "model/symbols/SNoteAttr.h"
#include "model/score/Score.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyNote.h"
#include "model/dictionary/SymbolDictionary.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Callers need a dictionary in place, so both tests create their FixtureDictionary before the
// first lookup. For a sign the fixture lacks, the result can be an empty entry with code
// kNoSymbolCode, which settleReadRepairs later takes out of the part names.
const DiWord* entry(SymbolCode code)
{
    return SymbolDictionary::instance().entryForCode(code);
}

// The archive is closed before the file is read, so the bytes returned are those of the finished
// file. The checks are EXPECT because a gtest ASSERT cannot stand in a function that returns a
// value; after a failed step the function still runs on to the read.
std::string savedBytes(Score& score, const std::filesystem::path& file)
{
    CDWArchive out(nullptr);
    EXPECT_EQ(out.createDataFile(file), 1);
    EXPECT_TRUE(out.writeScore(score));
    EXPECT_TRUE(out.flushAndClose());
    return readFileBytes(file);
}

// The caller owns the score, which outlives the archive it was read from.
std::unique_ptr<Score> load(const std::filesystem::path& file)
{
    CDWArchive in(nullptr);
    EXPECT_EQ(in.openDataFile(file), 1);
    auto score = in.readScore();
    in.flushAndClose();
    return score;
}

// The texts mix multi-byte characters with a comma inside a single line, so splitting at commas or
// narrowing the characters while reading would change the second file.
void dressScoreAndHeader(Score& score)
{
    score.setChordWritingMethod(1);
    score.setPickupFlag(1);
    score.setOptionA(3);
    score.setOptionB(-7);
    score.setLanguage(1);
    score.setAutoBlankLines(1);
    score.setBlankLinesBetweenBlocks(1);
    score.setChannel10Allowed(0);
    score.getTextList(0) = { "題名", "Second, title line" };
    score.getTextList(4) = { "著作権 rights" };
    score.getHeader().getHeaderParts()[0]->setHeaderType(5);
}

void dressPartTypes(Score& score)
{
    ScPartType& piano = *score.getPartType(1);
    piano.m_label = "ピアノ, right";
    piano.m_clef = 3;
    piano.m_sound[2] = { 5, 40 };
    piano.m_sound[9] = { 2, -12 };
    piano.m_track = 4;
    piano.m_channel = 9;
    piano.m_optionC = 2;
    piano.m_attached_part = 1;
    piano.m_lyric_line = 2;
    piano.m_finger = 0;
    // Set on part 0, since the part dressed above is a piano hand.
    score.getPartType(0)->m_strings = 6;  // piano hands have none
    ScPartInfo& info = piano.m_info;
    info.m_part_name = "Piano";
    info.m_part_abbreviation = "Pno.";
    info.m_part_name_braille = { entry(codes::letter(15)), entry(codes::letter(8)) };
    info.m_sub_part_abbreviation = "R.H.";
    info.m_sub_part_name_braille = { entry(codes::letter(17)) };
    info.m_number = 2;
    ScTempLineName& names = score.getTempLineNames();
    names.m_assignmentFlag = 1;
    names.m_blankLineWord = 1;
    // The template names keep their own copy of the part type, so this must follow the settings
    // above; info refers into piano, which is why the names set through it are copied too.
    names.m_partTypes.push_back(copyPartType(piano));
    names.m_lines.emplace_back(0, 3, 2, 1);
}

void dressMeasuresAndModes(Score& score)
{
    ScMeasure& measure = score.getMeasure(1);
    measure.setStoredDisplayNumber(7);
    measure.setStartOffset(240);
    score.getPart(1, 2)->setFlags(5);
    // The two bytes differ, so a read that swapped them would give 0x0201 and show up in the
    // second file.
    score.getPart(1, 2)->setLayoutMask(0x0102);
    ScPartMode& mode = score.getPart(1, 0)->getStartMode();
    mode.m_di_mode = DiMode{ 0x8001, 2, 0x10 };
    mode.m_pitch = 4;
    mode.m_octave = 5;
    mode.m_measure_steps = 1440;
    mode.m_key_count = 2;
    mode.m_key_kind = 1;
    mode.m_beats = 3;
    mode.m_beat_type = 4;
    mode.m_clef = 5;
    SNoteAttrMode state;
    state.m_state_bits = 0x12;
    state.m_tuplet_number = 3;
    state.m_tuplet_word = -1;
    state.m_note_type = 6;
    state.m_octave_sign = -2;
    // These words are pointers into the dictionary. A file cannot keep a pointer, so reading has
    // to find the same entries again for the second save to match.
    state.m_on_words = { entry(codes::Dot), entry(codes::NumberSign) };
    state.m_tie_word = entry(codes::BarLine);
    state.m_cres_word = entry(codes::Space);
    state.m_slur_head = SymbolID{ 0, 0, 7 };
    state.m_gliss_head = SymbolID{ 1, 2, 3 };
    mode.addAttrModeCopy(state);
    // 65535 fills 16 unsigned bits; read as a signed 16-bit number it would turn into -1.
    mode.addStartSymbol(ScStartSymbolInfo(makeSymbolCode(eDSlur, 1, 0), 65535, SymbolID{ 0, 0, 1 }));
    score.getPart(0, 1)->getEndMode().m_clef = 2;
}

// Works by position on the first measure's first part, which the test builds as note, dot, note,
// bar line. Changing that measure in the builder means changing the indices here.
void dressSymbols(Score& score)
{
    ScPart& part = *score.getPart(0, 0);
    auto& note = static_cast<SyNote&>(*part.getSymbol(0));
    // 106.5 and 1920.25 are exact in binary, so no rounding can enter on the way through the file.
    note.detail().m_duration = 106.5;
    note.detail().m_start_step = 1920.25;
    note.detail().m_play_length = 90;
    note.m_note_pitch_octave = SyNotePitchOctave::fromStep(30);
    note.addChordPitch(SyNotePitchOctave::fromStep(33));
    note.detail().m_linked_note = SymbolID{ 0, 1, 1 };
    note.detail().m_clef = 4;
    note.m_mark = 2;
    note.m_extra1 = -4;
    note.m_extra2 = 8;
    note.m_tag = -2;
    note.m_output_mask = 0x0003;
    note.detail().m_note_state.m_tuplet_number = 3;
    Symbol& dot = *part.getSymbol(1);
    dot.m_translate = 0;
    // Whether the dot is an SNoteAttr is tested at run time; if it is not, the carrier is simply
    // left alone.
    if (auto* attribute = dynamic_cast<SNoteAttr*>(&dot))
        attribute->m_carrier = note.m_id;
    auto& rest = static_cast<SyRest&>(*score.getPart(0, 1)->getSymbol(0));
    rest.detail().m_duration = 480;
    rest.detail().m_note_state.m_dot_count = 1;
    auto group = std::make_unique<SyBeatGroup>(entry(codes::BarLine), 3);
    group->m_duration = 960;
    group->m_start_step = 480;
    group->m_symbols = { note.m_id, part.getSymbol(2)->m_id };
    // The group goes in at 3, behind the second note, and the letter at 4, a position that already
    // counts the group.
    part.insertSymbol(std::move(group), 3);
    part.insertSymbol(std::make_unique<Symbol>(entry(codes::letter(3))), 4);
}

void dressLayouts(Score& score)
{
    ScLayout& byHand = score.getLayout(0);
    byHand.setRange(1, 3, 0);
    byHand.setSpare(9);
    // The id comes from a real header symbol, so the builder must have given the header at least
    // one; front() on an empty list is undefined.
    const SymbolID header = score.getHeader().getHeaderParts()[0]->getSymbols().front()->m_id;
    byHand.setHeaderLines({ ScLayoutLine(0, 4, header, header, 4) });
    ScBPrinterLayout& embosser = score.getBPrinterLayout();
    embosser.m_dot_radius = 0.75f;
    embosser.m_chord_angle = 30;
    // Unlike 0.75 or 2.5, the values 2.3 and 6.1 have no exact binary form, so the very same
    // nearest float has to come back.
    embosser.m_dot_pitch_across = 2.3f;
    embosser.m_cell_gap = 6.1f;
    embosser.m_dot_pitch_down = 2.5f;
    embosser.m_line_gap = 10.25f;
    embosser.m_page_width = 300;
    embosser.m_page_height = 280;
    ScSPrinterLayout& printer = score.getSPrinterLayout();
    printer.m_print_mode = 1;
    printer.m_word2 = 2;
    printer.m_auto_systems = 1;
    printer.m_auto_measures = 1;
    printer.m_systems_per_page = 6;
    printer.m_measures_per_line = 4;
}

void dressSongLinks(Score& score)
{
    score.midiRecords().push_back(std::make_unique<ScMMSRecord>());
    score.midiRecords().push_back(std::make_unique<ScMMSRecord>());
    auto& note = static_cast<SyNote&>(*score.getPart(0, 0)->getSymbol(0));
    note.detail().m_mms_links.push_back(std::make_unique<ScMMSRecord>());
}

// What reading repairs is made so beforehand: an automatic clef of a carried
// state takes its part's clef, and the empty entries that stand in the part
// names for signs the fixture dictionary lacks read back as gaps.
void settleReadRepairs(Score& score)
{
    for (const auto& measure : score.getMeasures()) {
        for (const auto& part : measure->parts()) {
            // The clef comes from the part type, so with the piano dressed to clef 3, an automatic
            // clef in part 1 becomes 3.
            const auto clef = static_cast<std::uint16_t>(score.getPartType(part->getPartIndex())->m_clef);
            for (ScPartMode* mode : { &part->getStartMode(), &part->getEndMode() }) {
                if (mode->m_clef == ScPartType::kAutomaticClef)
                    mode->m_clef = clef;
            }
        }
    }
    // Null pointers are kept: they are real gaps in a name, and the test for null also guards the
    // read of code. Only entries that exist but carry no symbol code go.
    const auto dropEmpty = [](ScPartInfo::WordList& words) {
        std::erase_if(words, [](const DiWord* word) { return word && word->code == kNoSymbolCode; });
    };
    // Gathers the score's own part types and the copies held by the template line names, because
    // both carry part infos that are saved.
    std::vector<ScPartType*> types;
    for (int p = 0; p < score.getPartCount(); ++p)
        types.push_back(score.getPartType(p));
    for (const auto& type : score.getTempLineNames().m_partTypes)
        types.push_back(type.get());
    for (ScPartType* type : types) {
        ScPartInfo& info = type->m_info;
        for (auto* words : { &info.m_part_name_braille, &info.m_part_abbreviation_braille, &info.m_sub_part_name_braille,
                 &info.m_sub_part_abbreviation_braille })
            dropEmpty(*words);
    }
}

} // namespace

TEST(ScoreSerializer, EveryRecordFamilyWritesTheSameBytesAfterAReadBack)
{
    // Declared first and so destroyed last, after the scores whose words point into it.
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    struct Case {
        const char* family;
        std::function<void(Score&)> dress;
    };
    const Case cases[] = {
        { "score and header records", dressScoreAndHeader },
        { "part types, part infos and template line names", dressPartTypes },
        { "measures, part-measures and carried states", dressMeasuresAndModes },
        { "symbols of every kind", dressSymbols },
        { "line layouts and printer layouts", dressLayouts },
        { "song links", dressSongLinks },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        using namespace codes;
        // A fresh score for every family keeps one dressing from leaking into the next; only the
        // file names are reused. The dress functions rely on this shape: two measures, three
        // parts, a note first in part 0 and a rest first in part 1. The empty list adds a
        // part-measure given no symbols.
        ScoreBuilder builder({ 0, 2, 3 });
        builder.header({ letter(0), letter(1), LineChange })
            .measure({ { note(0, 2), Dot, note(2, 3), BarLine }, { QuarterRest, LineChange }, { note(4, 1) } })
            .measure({ { note(1, 0), LineChange }, {}, { note(6, 3), BlockChange } })
            .lines(2)
            .layout();
        c.dress(builder.score());
        // Must come after dressing, which adds names and clefs, and before the first save;
        // otherwise reading would repair the copy and the second file would differ from the first.
        settleReadRepairs(builder.score());
        const std::string first = savedBytes(builder.score(), folder.file("first.tdo"));
        auto copy = load(folder.file("first.tdo"));
        const std::string second = savedBytes(*copy, folder.file("second.tdo"));
        EXPECT_EQ(first, second);
    }
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST(ScoreSerializer, AGapInABrailleNameStaysAGapAndTheExpressionBracketStaysItself)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    ScoreBuilder builder({ 0 });
    builder.lines(1).layout();
    const DiWord* bracket = entry(makeSymbolCode(eDExpress, 0, 0));
    // Null means a gap in a name, so without this stop a missing bracket would turn the list below
    // into three gaps and the test would prove nothing about the bracket.
    ASSERT_NE(bracket, nullptr);
    ScPartInfo& info = builder.score().getPartType(0)->m_info;
    // Gaps stand at both ends, so trimming the list on either side would shorten it from three
    // items.
    info.m_part_name_braille = { nullptr, bracket, nullptr };
    info.m_sub_part_name_braille = { bracket };
    SyNote& note = static_cast<SyNote&>(*builder.score().getPart(0, 0)->getSymbol(0));
    note.detail().m_note_state.m_tie_word = nullptr;
    settleReadRepairs(builder.score());
    const std::string first = savedBytes(builder.score(), folder.file("first.tdo"));
    auto copy = load(folder.file("first.tdo"));
    const ScPartInfo& read = copy->getPartType(0)->m_info;
    // The lists compare pointers, so the bracket must come back as the very same dictionary entry,
    // not merely an equal one.
    EXPECT_EQ(read.m_part_name_braille, (ScPartInfo::WordList{ nullptr, bracket, nullptr }));
    EXPECT_EQ(read.m_sub_part_name_braille, (ScPartInfo::WordList{ bracket }));
    const SyNote& readNote = static_cast<const SyNote&>(*copy->getPart(0, 0)->getSymbol(0));
    EXPECT_EQ(readNote.detail().m_note_state.m_tie_word, nullptr);
    EXPECT_EQ(savedBytes(*copy, folder.file("second.tdo")), first);
    EXPECT_TRUE(prompter->boxes.empty());
}
