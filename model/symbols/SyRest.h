#pragma once

// A rest, and the base of SyNote: what notes and rests share once translated:
// duration and position in steps, the note state left on it, its sounding
// length and its links to song events, held apart until first written.

#include "model/dictionary/KindSet.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/Symbol.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

class SyRest : public Symbol {
public:
    static constexpr int kClassId = 14;

    // From entry (38, 0, 0), for reading an archive.
    SyRest();
    SyRest(std::int16_t tag, const DiWord* entry);
    explicit SyRest(const DiWord* entry);
    // The rest entry at (row, column); the third argument is not used.
    SyRest(int row, int column, int extra);
    // Copies everything but the two conversion lists, which start empty.
    SyRest(const SyRest& other);
    SyRest& operator=(const SyRest&) = delete;
    ~SyRest() override;

    std::unique_ptr<Symbol> clone() const override { return std::make_unique<SyRest>(*this); }
    int getClassId() const override { return kClassId; }
    SyRest* asRest() override { return this; }
    const SyRest* asRest() const override { return this; }
    // The getters and setters of the translated fields are final, so that
    // code holding a SyRest reads them without a virtual call.
    void setVoiceKey1(int key) final { detail().m_note_state.m_voice_key1 = static_cast<std::uint16_t>(key); }
    void setVoiceKey2(int key) final { detail().m_note_state.m_voice_key2 = static_cast<std::uint16_t>(key); }
    void setNoteState(const SNoteAttrMode& state) final { detail().m_note_state.assign(state); }
    void setDuration(double steps) final { detail().m_duration = steps; }
    void setStartStep(double step) final { detail().m_start_step = step; }
    SNoteAttrMode* getNoteState() final { return &detail().m_note_state; }
    const SNoteAttrMode* getNoteState() const final { return &detail().m_note_state; }
    int getVoiceKey1() const final { return detail().m_note_state.m_voice_key1; }
    int getVoiceKey2() const final { return detail().m_note_state.m_voice_key2; }
    double getStartStep() const final { return detail().m_start_step; }
    // Whole steps, truncated toward zero.
    double getDuration() const final { return std::trunc(detail().m_duration); }
    int getTupletNumber() const final { return detail().m_note_state.m_tuplet_number; }
    int getTupletIndex() const final { return detail().m_note_state.m_tuplet_index; }
    int getNoteType() const final { return detail().m_note_state.m_note_type; }
    int getDotCount() const final { return detail().m_note_state.m_dot_count; }
    int getTupletWord() const final { return detail().m_note_state.m_tuplet_word; }
    int getTupletTotal() const final { return detail().m_note_state.m_tuplet_total; }
    WordList getAttachedSigns(int kind) const override;
    const DiWord* findAttachedSign(int kind, int column) const override;
    WordList getExpressionSigns() const override { return getAttachedSigns(eDExpress); }
    WordList getAbbreviationSigns() const override;
    WordList getHandSigns() const override { return getAttachedSigns(eDHand); }
    WordList getChordSigns() const override { return getAttachedSigns(eDNote); }
    // The first sign in force; null when none.
    const DiWord* firstListedSign() const;
    const DiWord* getSlurEnd(const SymbolID*& head) const override;
    const DiWord* getGraceSlurEnd(const SymbolID*& head) const override;
    const DiWord* getTieEnd(const SymbolID*& head) const override;
    const DiWord* getPhraseSlurEnd(const SymbolID*& head) const override;
    const DiWord* getDynamicsEnd(const SymbolID*& head) const override;
    bool endsDynamicsAtPrevious() const override
    {
        return detail().m_note_state.isOn(SNoteAttrMode::DynamicsEndedAtPrevious);
    }
    WordList getAttachedSymbols(int kind) const override;
    void dump(const std::string& indent) const override;
    std::string describe() const override;

    int getPlayLength() const { return detail().m_play_length; }
    void setPlayLength(int length) { detail().m_play_length = length; }
    // The sounding length in steps that the note's value and staccato give:
    // a quarter of the rounded duration under a staccato (its own, or for a
    // chord member that of the note it is linked to), else the whole of it;
    // 120 when that comes to less than one step.
    int computePlayLength(const Symbol* linkedNote) const;

    // Takes a sign or note into the conversion group; signs are owned by the
    // rest, notes and rests stay owned by their part-measure.
    void addToGroup(Symbol* symbol);
    void addLeading(std::unique_ptr<Symbol> symbol) { detail().m_leading.push_back(std::move(symbol)); }

    // What translation and song conversion leave on a note or rest. It is made
    // when first written: a note or rest never translated (each cell of a
    // braille file read as text) holds none and reads as the defaults.
    struct Detail {
        double m_duration = 0.0;
        double m_start_step = 0.0;
        SNoteAttrMode m_note_state;
        std::int32_t m_play_length = -1;
        std::int32_t m_clef = kNoClef;                   // a note's
        SymbolID m_linked_note;                          // a note's
        std::vector<SyNotePitchOctave> m_chord_pitch_octave;  // a note's
        std::vector<std::unique_ptr<ScMMSRecord>> m_mms_links;
        std::vector<Symbol*> m_group;                    // see addToGroup
        std::vector<std::unique_ptr<Symbol>> m_leading;  // symbols that go before the group
    };

    // The fields as they are; a note or rest without any reads as the defaults.
    const Detail& detail() const;
    // The fields to write, made when first asked for.
    Detail& detail();
    bool hasDetail() const { return m_detail != nullptr; }

protected:
    // The rest's description text (base text, steps, state, signs and open spans).
    std::string describeRest() const;
    // The on-words of the kinds in `kinds`, in list order, filtered to `kind` unless it is kAllKinds.
    WordList onWordsOfKinds(const KindSet& kinds, int kind) const;

private:
    void deleteOwnedGroupSigns();

    // What a note or rest without translated fields reads: made before any
    // code runs, so that reading it needs no check that it was made.
    static const Detail kUntranslated;

    std::unique_ptr<Detail> m_detail;
};

// Inline: every getter of a note or rest reads through it.
inline const SyRest::Detail& SyRest::detail() const
{
    return m_detail ? *m_detail : kUntranslated;
}
