#pragma once

// A note: a rest's translated fields plus pitch and octave; its chord members
// written as intervals, the note it is linked to and its clef are kept with
// the translated fields (SyRest::Detail).

#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/SyRest.h"

#include <vector>

class SyNote : public SyRest {
public:
    static constexpr int kClassId = 15;

    // From entry (22, 0, 0), for reading an archive.
    SyNote();
    SyNote(std::int16_t tag, const DiWord* entry);
    explicit SyNote(const DiWord* entry);
    // The note entry at (row, column); the third argument is not used.
    SyNote(int row, int column, int extra);
    SyNote(const SyNote& other) = default;

    std::unique_ptr<Symbol> clone() const override { return std::make_unique<SyNote>(*this); }
    int getClassId() const override { return kClassId; }
    SyNotePitchOctave* getPitchOctave() override { return &m_note_pitch_octave; }
    int getPitch() const override { return m_note_pitch_octave.getPitch(); }
    int getOctave() const override;
    const SymbolID* getLinkedNoteId() const override
    {
        const SymbolID& linked = detail().m_linked_note;
        return linked.isSet() ? &linked : nullptr;
    }
    bool hasLinkedNote() const override { return detail().m_linked_note.isSet(); }
    void setLinkedNoteId(const SymbolID& id) override { detail().m_linked_note = id; }
    int getClef() const override { return detail().m_clef; }
    void setClef(int clef) override { detail().m_clef = clef; }
    WordList getFingerSigns() const override { return getAttachedSigns(eDFinger); }
    void addChordPitch(const SyNotePitchOctave& member) override { detail().m_chord_pitch_octave.push_back(member); }
    int getChordCount() const override { return static_cast<int>(detail().m_chord_pitch_octave.size()); }
    std::span<const SyNotePitchOctave> getChordPitches() const override { return detail().m_chord_pitch_octave; }
    WordList getAttachedSymbols(int kind) const override;
    bool isStem() const override { return row() == 8; }
    bool isGraceNote() const override;
    void dump(const std::string& indent) const override;
    std::string describe() const override;

    // True when the note has chord members and a translated note of its
    // part-measure is linked to it.
    bool isLinkTarget() const;

    SyNotePitchOctave m_note_pitch_octave;
};
