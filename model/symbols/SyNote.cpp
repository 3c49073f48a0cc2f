/*
 * Gives a note its pitch from the dictionary row of its entry, and answers its octave, signs,
 * chord links and readable description. Translated data such as chord members, the linked note and
 * the note state come from the detail inherited from SyRest, while pitch and octave sit packed in
 * the note itself. A chord written as intervals is stored on its base note; other notes point to a
 * base note through their linked id.
 */
#include "model/symbols/SyNote.h"

#include "model/score/ConstantTables.h"
#include "model/dictionary/DiWord.h"
#include "model/symbols/SymbolDescription.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/symbols/SymbolScoreLookup.h"
#include "model/score/Watch.h"

#include <array>

namespace {

// Indexed by note type; the last entry also serves values outside the table.
constexpr std::array<const char*, 7> kNoteTypeNames = {"通常の音符", "和音",       "休符",  "装飾音",
                                                       "ステム",     "くりかえし", "未定義"};

// The solfege name of a pitch; any pitch outside C-B is undefined.
std::string pitchName(int pitch)
{
    // Pitch 7, the stored form of an undefined pitch, ends here as well.
    if (pitch < 0 || pitch >= static_cast<int>(kSolfegeNames.size()))
        return "未定義";
    return std::string(kSolfegeNames[static_cast<std::size_t>(pitch)]);
}

const char* noteTypeName(int type)
{
    return kNoteTypeNames[type >= 0 && type < 7 ? static_cast<std::size_t>(type) : 6];
}

const DiWord* noteEntry(int row, int column)
{
    return SymbolDictionary::instance().getEntry(eDNote, row, column);
}

}  // namespace

// The default, row-and-column and entry constructors meet in the one taking an entry, so the pitch
// is set from the row there too. The octave stays undefined until it is set.
SyNote::SyNote() : SyNote(noteEntry(0, 0)) {}

SyNote::SyNote(std::int16_t tag, const DiWord* entry) : SyRest(tag, entry)
{
    // The packed pitch has three bits: rows 0-6 give C to B, row 7 gives undefined, and the stem
    // row 8 is stored as 0, so test isStem() before relying on the pitch.
    m_note_pitch_octave.setPitch(row());
}

SyNote::SyNote(const DiWord* entry) : SyRest(entry)
{
    m_note_pitch_octave.setPitch(row());
}

SyNote::SyNote(int row, int column, int /*extra*/) : SyNote(noteEntry(row, column)) {}

int SyNote::getOctave() const
{
    const int octave = m_note_pitch_octave.getOctave();
    if (octave != kUndefinedOctave)
        return octave;
    // Without a written octave, it is worked out from the note number of the event record: 60 / 12
    // - 1 gives 4. Number 0 counts as no number and leaves the octave undefined.
    const int noteNumber = m_mms.record().noteNumber();
    return noteNumber != 0 ? noteNumber / 12 - 1 : kUndefinedOctave;
}

WordList SyNote::getAttachedSymbols(int kind) const
{
    // A note's own signs; a chord member (column 9 and up) carries only these of its own.
    static constexpr KindSet kNoteSymbols{eDPedalStart, eDHand, eDDynamics, eDCresAbbrev, eDStringNumber,
        eDPosition, eDBow, eDAppoNote, eDOrnament, eDStaccato, eDAccent, eDTenuto, eDKeysign, eDNaturalHarmonics,
        eDRepeat, eDTremolo, eDFermata, eDGliss, eDPositionEnd, eDPedalEnd, eDBreath};
    static constexpr KindSet kChordMemberSymbols{eDKeysign, eDFinger, eDRepeat, eDTremolo, eDFermata, eDGliss,
        eDPositionEnd, eDPedalEnd, eDBreath};
    // The set is applied before the kind, so asking for a kind outside it gives an empty list even
    // if such a word is on. Finger signs are listed this way only for chord members; for other
    // notes use getFingerSigns().
    return onWordsOfKinds(column() < 9 ? kNoteSymbols : kChordMemberSymbols, kind);
}

bool SyNote::isGraceNote() const
{
    const SNoteAttrMode& state = detail().m_note_state;
    // Both the note that starts a grace group and those that continue it count.
    return state.isOn(SNoteAttrMode::GraceNoteOn) || state.isOn(SNoteAttrMode::GraceNoteContinues);
}

void SyNote::dump(const std::string& indent) const
{
    dumpLine(indent + " SyNote", 0);
    dumpLine(indent + "m_note_pitch_octave", 0);
    for (std::size_t i = 0; i < detail().m_chord_pitch_octave.size(); ++i)
        dumpLine(formatText("%sm_chord_pitch_octave[%d]:", indent.c_str(), static_cast<int>(i)), 0);
}

bool SyNote::isLinkTarget() const
{
    // A note without interval members is never a target, whatever links to it, and this spares the
    // scan.
    if (detail().m_chord_pitch_octave.empty())
        return false;
    // Walks the part-measure from its end and stops at the first translated note whose linked id
    // is this note's. An unset link comes back as null and is passed over.
    const std::vector<Symbol*> symbols = partMeasureSymbolsOf(m_id);
    for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
        const Symbol* s = *it;
        if (s != nullptr && s->isNote() && s->m_translate != 0) {
            const SymbolID* linked = s->getLinkedNoteId();
            if (linked != nullptr && *linked == m_id)
                return true;
        }
    }
    return false;
}

std::string SyNote::describe() const
{
    std::string text = describeRest();
    text += formatText("  ピッチ：%s\n  音列：第%d音列\n", pitchName(getPitch()).c_str(), getOctave());
    text += formatText("  音符の種類：%s\n", noteTypeName(detail().m_note_state.m_note_type));
    const WordList fingers = getFingerSigns();
    if (!fingers.empty()) {
        text += "  指記号：<";
        for (const DiWord* w : fingers)
            text += w->name;
        text += ">\n";
    }
    // The same link serves stems and chord notes; only the label differs.
    if (hasLinkedNote()) {
        const char* format = isStem() ? "  ステムがついている基準音の登録ID=(%d,%d,%d)\n"
                                      : "  和音の基準音の登録ID=(%d,%d,%d)\n";
        const SymbolID& linked = detail().m_linked_note;
        text += formatText(format, linked.getMeasureNo(), linked.getPartIndex(), linked.m_serial);
    }
    const std::vector<SyNotePitchOctave>& chord = detail().m_chord_pitch_octave;
    // Members are numbered from 1 in the text, though stored from 0.
    for (std::size_t k = 0; k < chord.size(); ++k)
        text += formatText("　　和音の従音の%d番目：ピッチ=%s,音列=第%d音列\n", static_cast<int>(k + 1),
                           pitchName(chord[k].getPitch()).c_str(), chord[k].getOctave());
    const WordList signs = getAttachedSymbols(kAllKinds);
    if (!signs.empty()) {
        text += "　音(休）符が持っている記号：\n    ";
        for (const DiWord* w : signs)
            text += w->getKindName() + " ";
        text += "\n";
    }
    return text;
}
