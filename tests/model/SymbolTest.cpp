/*
 * Checks the symbol classes on their own, with entries made by hand. The factory chooses a class
 * from the entry's kind and the group kind; after that the tests read the defaults, IDs, time
 * signatures, pitches and attached signs, and copy and destroy notes to pin who owns what. Symbols
 * keep a pointer to their entry, so the entry must outlive them. The last test compares the full
 * description texts.
 */
#include "libs/dwmms/tagAEFORM.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/symbols/ScMMSRecord.h"
#include "model/symbols/SNoteAttr.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyNote.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/SyRest.h"
#include "model/symbols/Symbol.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// The name is built from kind and column, so a finger sign of kind 25 and column 1 is called
// "n25_1", while the display name is the same for all. The description test relies on the
// difference to tell which of the two is printed. The entry is returned by value and must be kept
// in a variable for as long as a symbol points to it.
DiWord entry(int kind, int row, int column, std::string braille = "A")
{
    DiWord w;
    w.code = makeSymbolCode(kind, row, column);
    w.braille = std::move(braille);
    w.name = "n" + std::to_string(kind) + "_" + std::to_string(column);
    w.displayName = "shown";
    return w;
}

// The part number may carry flags in its top two bits. They fit the 16-bit field and are kept by
// the cast.
SymbolID idOf(int measure, int part, int serial)
{
    SymbolID id;
    id.m_measure = static_cast<std::uint16_t>(measure);
    id.m_part = static_cast<std::uint16_t>(part);
    id.m_serial = serial;
    return id;
}

}  // namespace

// Group kinds 3 and 5 make a beat group whatever the entry is, so the same note entry gives class
// 15 with 99 and class 22 with 5.
TEST(Symbol, FactoryMakesTheClassOfEachDictionaryKind)
{
    struct Case {
        int kind;
        int groupKind;
        int classId;
    };
    const Case cases[] = {
        {eDExpress, 99, 13}, {eDOctave, 99, 13}, {eDNote, 99, 15},     {eDBreath, 99, 13},
        {eDRest, 99, 14},    {eDBarLine, 99, 12}, {eDBeatGroup, 99, 22}, {eDOldVersion, 99, 12},
        {eDNote, 5, 22},     {eDSpace, 3, 22},
    };
    for (const Case& c : cases) {
        const DiWord w = entry(c.kind, 0, 0);
        const auto s = makeSymbolForEntry(&w, -1, c.groupKind);
        EXPECT_EQ(s->getClassId(), c.classId) << "kind " << c.kind << " group " << c.groupKind;
        EXPECT_EQ(s->m_word, &w);
    }
    // an entry missing from an old or damaged file makes a plain symbol that reads as no sign
    const auto missing = makeSymbolForEntry(nullptr, -1);
    EXPECT_EQ(missing->getClassId(), 12);
    EXPECT_EQ(missing->kind(), eDUndef);
    EXPECT_EQ(missing->braille(), "");
    // The output list has one ON or OFF for each cell. Without braille there are no cells, so the
    // translation state follows directly.
    EXPECT_NE(missing->describe().find("点字出力：点字翻訳：ON "), std::string::npos);
    EXPECT_EQ(missing->getMeasureSteps(), 0);
    EXPECT_FALSE(missing->isNote());
}

TEST(Symbol, ConstructionDefaults)
{
    // A symbol made from an entry starts with tag -1, while one made without an entry starts with
    // 0.
    const DiWord w = entry(eDBarLine, 0, 0);
    const Symbol fromEntry(&w);
    EXPECT_EQ(fromEntry.m_tag, -1);
    EXPECT_EQ(fromEntry.m_translate, 1);
    EXPECT_EQ(fromEntry.m_output_mask, 0xffff);
    EXPECT_EQ(fromEntry.m_mark, 0);
    EXPECT_EQ(fromEntry.m_id, SymbolID{});
    EXPECT_EQ(fromEntry.getMeasureNo(), 0);
    EXPECT_EQ(fromEntry.getSerial(), 0);
    EXPECT_EQ(Symbol(7, &w).m_tag, 7);
    const Symbol empty;
    EXPECT_EQ(empty.m_word, nullptr);
    EXPECT_EQ(empty.m_tag, 0);
    // On a plain symbol the questions meant for notes still have an answer, each with its own
    // "none" value, so callers can ask without checking the class first.
    EXPECT_EQ(empty.getNoteType(), 6);
    EXPECT_EQ(empty.getPitch(), 7);
    EXPECT_EQ(empty.getOctave(), -15);
    EXPECT_EQ(empty.getClef(), 17);
    EXPECT_EQ(empty.getTupletWord(), -1);
    // Starts at a real address to prove that the call sets the pointer to null itself when there
    // is no slur.
    const SymbolID* head = &empty.m_id;
    EXPECT_EQ(empty.getSlurEnd(head), nullptr);
    EXPECT_EQ(head, nullptr);
}

// The two top bits of the part word change what the measure reads as: bit 15 gives -1 and bit 14
// gives -2. The part index is the low 14 bits, so the flags never show up in it.
TEST(Symbol, IdReadings)
{
    EXPECT_EQ(idOf(4, 0xC000 | 7, 1).getMeasureNo(), -1);  // bit 15 wins
    EXPECT_EQ(idOf(4, 0x4000 | 7, 1).getMeasureNo(), -2);
    EXPECT_EQ(idOf(4, 7, 1).getMeasureNo(), 4);
    EXPECT_EQ(idOf(4, 0xC000 | 0x3fff, 1).getPartIndex(), 0x3fff);
    EXPECT_EQ(idOf(4, 0x8002, 1).getPartIndex(), 2);
    // Part in the high half and measure in the low half: 3 and 4 give 0x00030004.
    EXPECT_EQ(idOf(4, 3, 1).idWord(), 0x00030004u);
}

// The entry alone isn't enough: a beat group built on a note entry must not be taken for a note.
TEST(Symbol, IsNoteOnlyForNoteEntriesOutsideBeatGroups)
{
    const DiWord note = entry(eDNote, 2, 3);
    const DiWord rest = entry(eDRest, 0, 3);
    EXPECT_TRUE(SyNote(&note).isNote());
    EXPECT_FALSE(SyBeatGroup(&note, 5).isNote());
    EXPECT_TRUE(SyBeatGroup(&note, 5).isBeatGroup());
    EXPECT_FALSE(SyRest(&rest).isNote());
}

TEST(Symbol, TimeSignatureQueries)
{
    const DiWord threeFour = entry(eDTime, 1, 7);
    const DiWord sixEight = entry(eDTime, 1, 19);
    const DiWord twoTwo = entry(eDTime, 1, 1);
    const DiWord twoFour = entry(eDTime, 1, 6);
    const DiWord threeEight = entry(eDTime, 1, 16);
    const DiWord key = entry(eDKey, 1, 7);
    // A quarter is 480 steps, so 3/4 is 3 x 480 = 1440 and 6/8 is 6 x 240 = 1440. Different
    // signatures can therefore have equal lengths.
    EXPECT_EQ(timeSignatureSteps(&threeFour), 1440);
    EXPECT_EQ(timeSignatureSteps(&sixEight), 1440);
    EXPECT_EQ(timeSignatureSteps(&twoTwo), 1920);
    // The key entry has the same row and column as 3/4, so the kind must be tested before the
    // table is read.
    EXPECT_EQ(timeSignatureSteps(&key), 0);
    EXPECT_EQ(timeSignatureSteps(nullptr), 0);
    // A group covers several short measures: two of 2/4 (2 x 960 = 1920) and three of 3/8 (3 x 720
    // = 2160). An entry that isn't a time signature gives -1.
    EXPECT_EQ(Symbol(&twoFour).getMeasureGroupSteps(), 1920);
    EXPECT_EQ(Symbol(&threeEight).getMeasureGroupSteps(), 2160);
    EXPECT_EQ(Symbol(&key).getMeasureGroupSteps(), -1);
    int beats = -1, beatType = -1;
    Symbol(&sixEight).getTimeSignature(beats, beatType);
    EXPECT_EQ(beats, 6);
    EXPECT_EQ(beatType, 8);
    // The variables still hold 6 and 8 here, so the zeros must come from the call itself.
    getTimeSignatureValues(nullptr, beats, beatType);
    EXPECT_EQ(beats, 0);
    EXPECT_EQ(beatType, 0);
    // a column past the table (a damaged file) reads as no time signature
    const DiWord outside = entry(eDTime, 1, 200);
    EXPECT_EQ(timeSignatureSteps(&outside), 0);
    EXPECT_EQ(findTimeSignatureEntry(5, 2), nullptr);
}

// A clone must share nothing that can be changed or freed. The test fills each kind of content,
// changes the copy and then destroys it, and looks at the original after each step.
TEST(Symbol, CopiesAreIndependent)
{
    const DiWord note = entry(eDNote, 3, 2);
    SyNote original(&note);
    original.m_id = idOf(1, 2, 3);
    original.m_extra1 = 11;
    original.addChordPitch(SyNotePitchOctave::fromStep(10));
    const std::uint8_t payload[] = {1, 2, 3};
    original.m_mms.setPayload(payload, 3);
    // The linked records are held by unique_ptr, so a copy needs new records and can't take over
    // the pointers.
    original.detail().m_mms_links.push_back(std::make_unique<ScMMSRecord>());
    original.detail().m_mms_links[0]->record().setNoteNumber(64);

    std::unique_ptr<Symbol> copy = original.clone();
    auto* note2 = dynamic_cast<SyNote*>(copy.get());
    ASSERT_NE(note2, nullptr);
    EXPECT_EQ(note2->m_id, original.m_id);
    EXPECT_EQ(note2->m_extra1, 11);
    EXPECT_EQ(note2->getChordCount(), 1);
    ASSERT_EQ(note2->m_mms.payloadSize(), 3);
    // Equal contents at different addresses: the payload was copied, not shared.
    EXPECT_NE(note2->m_mms.payload(), original.m_mms.payload());

    note2->addChordPitch(SyNotePitchOctave::fromStep(12));
    note2->detail().m_mms_links[0]->record().setNoteNumber(70);
    note2->m_extra1 = 0;
    EXPECT_EQ(original.getChordCount(), 1);
    EXPECT_EQ(original.detail().m_mms_links[0]->record().noteNumber(), 64);
    EXPECT_EQ(original.m_extra1, 11);

    // If both notes used one buffer, this would free it and the read below would touch released
    // memory.
    copy.reset();
    EXPECT_EQ(original.m_mms.payload()[2], 3);
}

// Steps count from 1, with seven to an octave: the pitch is (step - 1) % 7 and the octave (step -
// 1) / 7. Step 14 gives 13 % 7 = 6 and 13 / 7 = 1.
TEST(SyNotePitchOctave, StepsPitchesAndOctaves)
{
    EXPECT_EQ(SyNotePitchOctave::fromStep(1).getPitch(), 0);
    EXPECT_EQ(SyNotePitchOctave::fromStep(1).getOctave(), 0);
    EXPECT_EQ(SyNotePitchOctave::fromStep(8).getOctave(), 1);
    EXPECT_EQ(SyNotePitchOctave::fromStep(14).getPitch(), 6);
    EXPECT_EQ(SyNotePitchOctave::fromStep(14).getOctave(), 1);
    SyNotePitchOctave p;
    EXPECT_EQ(p.word(), 0xffu);
    EXPECT_EQ(p.getOctave(), -15);
    p.setOctave(-3);
    EXPECT_EQ(p.getOctave(), -3);
    // -15 is both the value for "no octave" and the lowest one that can be stored, so anything
    // below it ends up there.
    p.setOctave(-99);
    EXPECT_EQ(p.getOctave(), -15);
}

TEST(SyNote, PitchFromTheEntryRowAndOctaveFromTheSongEvent)
{
    const DiWord f = entry(eDNote, 3, 2);
    SyNote note(&f);
    EXPECT_EQ(note.getPitch(), 3);
    EXPECT_EQ(note.getOctave(), -15);
    EXPECT_EQ(note.getClef(), 17);
    EXPECT_EQ(note.getPlayLength(), -1);
    // Without an octave of its own the note takes it from the song event: note number 60 gives
    // octave 4.
    note.m_mms.record().setNoteNumber(60);
    EXPECT_EQ(note.getOctave(), 4);
    // An octave set on the note itself wins over the one from the event, which still says 4.
    note.getPitchOctave()->setOctave(2);
    EXPECT_EQ(note.getOctave(), 2);
}

// A cleared record keeps its room for the next conversion but reads, and is
// copied, as one never written.
TEST(ScMMSRecord, AClearedRecordReadsAndCopiesAsOneNeverWritten)
{
    // Declared before the record that points to it, so it is destroyed after the record.
    tagAEFORM source{};
    const std::uint8_t payload[] = {1, 2, 3};
    ScMMSRecord record;
    record.record().setNoteNumber(60);
    record.record().setKind(AeKind::Note);
    record.setPayload(payload, 3);
    record.setSource(&source);
    record.setLinkedWord(1);
    // Makes sure the record really was filled; otherwise the checks after clear() would prove
    // nothing.
    ASSERT_TRUE(record.isSet());
    record.clear();
    // The checks read through a const reference, so only const member functions are called on the
    // cleared record.
    const ScMMSRecord& cleared = record;
    EXPECT_FALSE(cleared.isSet());
    EXPECT_EQ(cleared.record().kind(), 0);
    EXPECT_EQ(cleared.record().noteNumber(), 0);
    EXPECT_EQ(cleared.payloadSize(), 0);
    EXPECT_EQ(cleared.payload(), nullptr);
    EXPECT_EQ(cleared.source(), nullptr);
    EXPECT_EQ(cleared.linkedWord(), 0);
    // The target of the assignment is filled first, so copying a cleared record has to remove old
    // content, not just leave it alone.
    ScMMSRecord filled;
    filled.record().setKind(AeKind::Note);
    filled.setPayload(payload, 3);
    filled = cleared;
    EXPECT_FALSE(filled.isSet());
    EXPECT_EQ(filled.payload(), nullptr);
}

// 719.6 becomes 719 in a rest: the fraction is cut off, not rounded. A beat group keeps it.
TEST(SyRest, DurationIsWholeStepsForRestsAndExactForBeatGroups)
{
    const DiWord r = entry(eDRest, 0, 2);
    SyRest rest(&r);
    rest.setDuration(719.6);
    EXPECT_EQ(rest.getDuration(), 719);
    SyBeatGroup group(&r, 99);
    group.setDuration(719.6);
    EXPECT_DOUBLE_EQ(group.getDuration(), 719.6);
}

// The signs are listed out of order on purpose, so each answer shows whether it follows the list
// or sorts by itself.
TEST(SyRest, SignQueriesOnTheNoteState)
{
    const DiWord abbrev = entry(eDAbbrev, 0, 1);
    const DiWord cresAbbrev = entry(eDCresAbbrev, 0, 1);
    const DiWord slur0 = entry(eDSlur, 0, 0);
    const DiWord slur1 = entry(eDSlur, 0, 1);
    const DiWord slur2 = entry(eDSlur, 0, 2);
    const DiWord slur3 = entry(eDSlur, 0, 3);
    const DiWord accent = entry(eDAccent, 0, 0);
    const DiWord hand = entry(eDHand, 0, 0);
    const DiWord letter = entry(eDLetter, 0, 4);
    const DiWord express = entry(eDExpress, 0, 2);
    const DiWord finger = entry(eDFinger, 0, 1);
    const DiWord n = entry(eDNote, 0, 2);
    SyNote note(&n);
    note.detail().m_note_state.m_on_words = {&cresAbbrev, &slur0, &accent, &slur1, &abbrev, &slur3, &slur2, &hand,
                                    &express, &letter, &finger};
    // The result is ordered by kind: the abbreviation comes first although the list has the other
    // one earlier.
    EXPECT_EQ(note.getAbbreviationSigns(), (WordList{&abbrev, &cresAbbrev}));
    // The number is the column of the slur, not its position: the third slur in the list is column
    // 3, yet column 2 is found. For an accent the number makes no difference, as 5 still finds
    // column 0.
    EXPECT_EQ(note.findAttachedSign(eDSlur, 2), &slur2);
    EXPECT_EQ(note.findAttachedSign(eDAccent, 5), &accent);
    EXPECT_EQ(note.getExpressionSigns(), (WordList{&express, &letter}));
    EXPECT_EQ(note.getHandSigns(), (WordList{&hand}));
    EXPECT_EQ(note.getFingerSigns(), (WordList{&finger}));
    EXPECT_EQ(note.getAttachedSymbols(eDAccent), (WordList{&accent}));
    // 72 asks for a fixed selection of kinds rather than a single one. The slurs, letters and
    // finger signs are left out, and the list order is kept.
    EXPECT_EQ(note.getAttachedSymbols(72), (WordList{&cresAbbrev, &accent, &hand}));
    EXPECT_EQ(note.firstListedSign(), &cresAbbrev);
    EXPECT_TRUE(note.getChordSigns().empty());
    const DiWord interval = entry(eDNote, 0, 11);
    // A note entry with a high column among the signs is an interval, and this is what
    // getChordSigns collects.
    note.detail().m_note_state.m_on_words.push_back(&interval);
    EXPECT_EQ(note.getChordSigns(), (WordList{&interval}));
    // Taken off again because the same list is copied to the rest and the chord note below.
    note.detail().m_note_state.m_on_words.pop_back();

    const DiWord r = entry(eDRest, 0, 2);
    SyRest rest(&r);
    rest.detail().m_note_state.m_on_words = note.detail().m_note_state.m_on_words;
    // The list still holds the accent, but a rest doesn't report it, either by its own kind or in
    // the selection.
    EXPECT_TRUE(rest.getAttachedSymbols(eDAccent).empty());
    EXPECT_EQ(rest.getAttachedSymbols(72), (WordList{&cresAbbrev, &hand}));

    // chord notes (column 9 and above) keep only their own kinds
    const DiWord chord = entry(eDNote, 0, 9);
    SyNote chordNote(&chord);
    chordNote.detail().m_note_state.m_on_words = note.detail().m_note_state.m_on_words;
    EXPECT_EQ(chordNote.getAttachedSymbols(72), (WordList{&finger}));
}

// A span is reported at its end: the call returns the closing word and points head to the symbol
// where the span began. Without an end both are null.
TEST(SyRest, OpenSpanHeads)
{
    const DiWord n = entry(eDNote, 0, 2);
    const DiWord tie = entry(eDTie, 0, 0);
    SyNote note(&n);
    const SymbolID* head = nullptr;
    EXPECT_EQ(note.getTieEnd(head), nullptr);
    EXPECT_EQ(head, nullptr);
    note.detail().m_note_state.m_tie_head = idOf(0, 0, 5);
    note.detail().m_note_state.m_tie_word = &tie;
    EXPECT_EQ(note.getTieEnd(head), &tie);
    EXPECT_EQ(head->m_serial, 5);

    // Although a head is stored, the slur is still running, so there is no end to report. The head
    // left over from the tie query must be cleared as well.
    note.detail().m_note_state.m_appo_slur_head = idOf(0, 0, 6);
    note.detail().m_note_state.m_state_bits = SNoteAttrMode::GraceSlurOn;
    EXPECT_EQ(note.getGraceSlurEnd(head), nullptr);
    EXPECT_EQ(head, nullptr);

    note.detail().m_note_state.m_state_bits = SNoteAttrMode::DynamicsEndedAtPrevious | SNoteAttrMode::GraceNoteContinues;
    EXPECT_TRUE(note.endsDynamicsAtPrevious());
    EXPECT_TRUE(note.isGraceNote());
}

// The group holds plain pointers, and the note's destructor has to tell them apart. Signs in it
// belong to the note and are deleted, while notes do not, whether it is another one or the note
// itself. Deleting itself again, or the other note, which lives on the stack, would corrupt
// memory.
TEST(SyRest, DeletingANoteWhoseGroupHoldsItselfDeletesOnlyTheSigns)
{
    const DiWord n = entry(eDNote, 0, 2);
    const DiWord accent = entry(eDAccent, 0, 0);
    auto note = std::make_unique<SyNote>(&n);
    SyNote other(&n);
    note->addToGroup(note.get());
    note->addToGroup(&other);
    // Passed as a raw pointer, so from here on the group is responsible for deleting the sign.
    note->addToGroup(new SNoteAttr(&accent));
    note->addLeading(std::make_unique<SNoteAttr>(&accent));
    note.reset();
    // Reading the other note shows that it outlived the deletion.
    EXPECT_EQ(other.getPitch(), 0);
}

// The group owns its signs through plain pointers, so copying the list would have two notes delete
// the same signs. The copy starts with both lists empty.
TEST(SyNote, CopyLeavesTheConversionListsEmpty)
{
    const DiWord n = entry(eDNote, 0, 2);
    SyNote note(&n);
    note.addLeading(std::make_unique<Symbol>(&n));
    const SyNote copy(note);
    EXPECT_TRUE(copy.detail().m_leading.empty());
    EXPECT_TRUE(copy.detail().m_group.empty());
}

TEST(Symbol, DescriptionTexts)
{
    // Entries made here, without a dictionary: their kinds have no name.
    SymbolDictionary::reset();
    const DiWord three = entry(eDBarLine, 0, 5, "ABC");
    Symbol bar(&three);
    // One bit for each cell, lowest bit first: 0xfffd clears bit 1, so of the three cells of "ABC"
    // the second prints OFF.
    bar.m_output_mask = 0xfffd;
    bar.m_translate = 0;
    bar.m_id = idOf(2, 1, 9);
    EXPECT_EQ(bar.describe(), "点字：ABC　種類： 　名称：shown\n\n辞書INDEX(0,5) 登録ID(2,1,9) 点字出力：ON OFF ON "
                              "点字翻訳：OFF \n\n");

    const DiWord accent = entry(eDAccent, 0, 0);
    SNoteAttr attr(&accent);
    // The flag in bit 15 of the part shows in the text as measure -1, with part 1 and serial 4
    // unchanged.
    attr.setCarrierId(idOf(0, 0x8001, 4));
    EXPECT_TRUE(attr.describe().ends_with("\n\n  この音符前後記号を持つ音符・休符のID=(-1,1,4)\n"));

    const DiWord r = entry(eDRest, 0, 2);
    SyRest rest(&r);
    rest.detail().m_note_state.m_dot_count = 2;
    rest.detail().m_note_state.m_tuplet_number = 3;
    rest.detail().m_note_state.m_tuplet_index = 1;
    rest.setStartStep(480);
    rest.setDuration(720);
    rest.detail().m_note_state.m_state_bits = SNoteAttrMode::SlurOn;
    // The parts of the text that depend on the state appear only as far as they are set, here two
    // dots, the tuplet and the running slur.
    const std::string text = rest.describe();
    EXPECT_NE(text.find("  小節の最初からのステップ数：  480(1拍を480とする）\n"
                        "  音(休）符のステップ数：  720(1拍を480とする）\n"
                        "  連符：3連符の1番目\n"
                        "  付点の数：2\n"
                        " \n●現在の状態\n"
                        "  スラー中\n"
                        "  部分け：0声部目\n"),
              std::string::npos)
        << text;

    const DiWord e = entry(eDNote, 2, 2);
    const DiWord fingerSign = entry(eDFinger, 0, 1);
    SyNote note(&e);
    // Set on the note itself because there is no song event here to take the octave from.
    note.getPitchOctave()->setOctave(4);
    note.detail().m_note_state.m_note_type = 1;
    note.detail().m_note_state.m_on_words = {&fingerSign};
    // Step 10 is 9 / 7 = 1 with remainder 2, which the text shows as octave 1 and pitch ミ, the
    // same pitch as the base note in row 2.
    note.addChordPitch(SyNotePitchOctave::fromStep(10));
    note.setLinkedNoteId(idOf(3, 0, 2));
    const std::string noteText = note.describe();
    EXPECT_NE(noteText.find("  ピッチ：ミ\n  音列：第4音列\n  音符の種類：和音\n  指記号：<n25_1>\n"
                            "  和音の基準音の登録ID=(3,0,2)\n"
                            "　　和音の従音の1番目：ピッチ=ミ,音列=第1音列\n"),
              std::string::npos)
        << noteText;
}
