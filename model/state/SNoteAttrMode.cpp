/*
 * Carries the signs in force in a voice from note to note, as bits in two state words and as a
 * list of shared dictionary entries. Most signs have an "on" bit and a "continues" bit.
 * stepAfterNote() ends the pairs whose on bit is set and then drops the entries that no longer
 * act, while inheritFrom() takes continues bits, matching kinds of entries and the tuplet counters
 * from another state. Words and list describe the same signs in two forms, so a new sign needs its
 * place in the pair table, the masks and both switches on the entry kind.
 */
#include "model/state/SNoteAttrMode.h"

#include "model/dictionary/DiWord.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct StateLine {
    std::uint32_t bit;  // addressed as by isOn
    std::string_view text;
};

// The state-bit lines of the information text, in the order it lists them.
constexpr std::array<StateLine, 36> kStateLines = {{
    {0x1, "  スラー中\n"},
    {0x2, "  スラー継続中\n"},
    {0x4, "  装飾音用スラー中\n"},
    {0x8, "  装飾音用スラー継続中\n"},
    {0x2000000, "  他声部用スラー中\n"},
    {0x4000000, "  他声部用スラー継続中\n"},
    {0x8000000, "  他手用スラー中\n"},
    {0x10000000, "  他手用スラー継続中\n"},
    {0x200000, "  タイ中\n"},
    {0x400000, "  タイ継続中\n"},
    {0x10, "  クレッシェンド中\n"},
    {0x20, "  デクレッシェンド中\n"},
    {0x80, "  装飾音中\n"},
    {0x100, "  装飾音継続中\n"},
    {0x200, "  スタッカート中\n"},
    {0x400, "  スタッカート継続中\n"},
    {0x800, "  アクセント中\n"},
    {0x1000, "  アクセント継続中\n"},
    {0x2000, "  テヌート中\n"},
    {0x4000, "  テヌート継続中\n"},
    {0x8000, "  連符中\n"},
    {0x10000, "  連符継続中\n"},
    {0x20000, "  分割記号中\n"},
    {0x40000, "  分割継続中\n"},
    {0x100000, "  和音継続中\n"},
    {0x1000000, "  前の音符で強弱変化終了\n"},
    {0x80000001, "  弦記号中\n"},
    {0x80000002, "  弦記号継続中\n"},
    {0x80000004, "  ポジション記号中\n"},
    {0x80000008, "  ポジション記号継続中\n"},
    {0x80000010, "  弓記号中\n"},
    {0x80000020, "  弓記号継続中\n"},
    {0x80000040, "  技巧的ハーモニックス中\n"},
    {0x80000080, "  技巧的ハーモニックス継続中\n"},
    {0x80000100, "  自然的ハーモニックス中\n"},
    {0x80000200, "  自然的ハーモニックス継続中\n"},
}};

// A set on bit ends the sign at the next closed note and takes the continues bit with it; a
// continues bit standing alone survives the note.
struct BitPair {
    bool second;  // in m_state_bits2
    std::uint32_t on;
    std::uint32_t continues;
};

// (on, continues) pairs that a closed note's sign group ends, in order.
constexpr std::array<BitPair, 16> kStepPairs = {{
    {false, 0x200, 0x400},          // staccato
    {false, 0x1, 0x2},              // slur
    {false, 0x4, 0x8},              // grace-note slur
    {false, 0x2000000, 0x4000000},  // slur to another voice
    {false, 0x8000000, 0x10000000}, // slur to the other hand
    {false, 0x80, 0x100},           // grace note
    {false, 0x800, 0x1000},         // accent
    {false, 0x2000, 0x4000},        // tenuto
    {false, 0x8000, 0x10000},       // tuplet
    {false, 0x20000, 0x40000},      // division
    {false, 0x200000, 0x400000},    // tie
    {true, 0x1, 0x2},               // string
    {true, 0x4, 0x8},               // position
    {true, 0x10, 0x20},             // bow
    {true, 0x40, 0x80},             // artificial harmonics
    {true, 0x100, 0x200},           // natural harmonics
}};

// The sum of 0x100, 0x400, 0x1000, 0x4000, 0x10000, 0x40000 and 0x100000: the continues bits of
// grace note, staccato, accent, tenuto, tuplet, division and chord. Slur and tie bits are left
// out, so inheriting does not touch them.
constexpr std::uint32_t kInheritedBits = 0x155500;
// The sum of 0x2, 0x8, 0x20, 0x80 and 0x200, the continues bit of each pair in the second word.
constexpr std::uint32_t kInheritedBits2 = 0x2aa;

// Whether an on-word still acts after the note's sign group closed.
bool staysAfterNote(const SNoteAttrMode& m, const DiWord* w)
{
    if (w == nullptr)
        return false;
    const auto b1 = [&](std::uint32_t bit) { return (m.m_state_bits & bit) != 0; };
    const auto b2 = [&](std::uint32_t bit) { return (m.m_state_bits2 & bit) != 0; };
    // Reads the continues bits as they stand now, so the finished pairs must be cleared before
    // this is asked. A kind without a case counts as ended.
    switch (w->kind()) {
    case eDStaccato: return b1(0x400);
    case eDAppoNote: return b1(0x100);
    case eDAccent: return b1(0x1000);
    case eDTenuto: return b1(0x4000);
    case eDTriplet: return b1(0x10000);
    case eDRepeat: return b1(0x40000);
    case eDSlur:
        // The column tells which slur the entry opens: 0 plain, 1 grace-note, 2 to another voice,
        // 3 to the other hand.
        switch (w->column()) {
        case 0: return b1(0x2);
        case 1: return b1(0x8);
        case 2: return b1(0x4000000);
        case 3: return b1(0x10000000);
        default: return false;
        }
    case eDTie: return b1(0x400000);
    case eDStringNumber: return b2(0x2);
    case eDPosition: return b2(0x8);
    case eDBow: return b2(0x20);
    case eDArtificialHarmonics: return b2(0x80);
    case eDNaturalHarmonics: return b2(0x200);
    case eDNote: return true;
    default: return false;
    }
}

}  // namespace

SNoteAttrMode& SNoteAttrMode::operator=(const SNoteAttrMode& other)
{
    // Without this test, self-assignment would empty m_on_words before the loop below reads it.
    if (this == &other)
        return *this;
    m_state_bits = other.m_state_bits;
    m_state_bits2 = other.m_state_bits2;
    m_tuplet_number = other.m_tuplet_number;
    m_tuplet_index = other.m_tuplet_index;
    m_tuplet_word = other.m_tuplet_word;
    m_tuplet_total = other.m_tuplet_total;
    m_note_type = other.m_note_type;
    m_abbrev_count = other.m_abbrev_count;
    m_dot_count = other.m_dot_count;
    m_voice_key1 = other.m_voice_key1;
    m_voice_key2 = other.m_voice_key2;
    m_octave_sign = other.m_octave_sign;
    m_slur_head = other.m_slur_head;
    m_appo_slur_head = other.m_appo_slur_head;
    m_cross_slur_head = other.m_cross_slur_head;
    m_cross_hand_slur_head = other.m_cross_hand_slur_head;
    m_tie_head = other.m_tie_head;
    m_tie_word = other.m_tie_word;
    m_phrase_slur_head = other.m_phrase_slur_head;
    m_cres_head = other.m_cres_head;
    m_cres_word = other.m_cres_word;
    m_gliss_head = other.m_gliss_head;
    // The other's signs in force, without empty slots.
    m_on_words.clear();
    for (const DiWord* w : other.m_on_words)
        if (w != nullptr)
            m_on_words.push_back(w);
    return *this;
}

// The signs in force are compared as pointers and in order, so the same entries in another
// sequence make two states unequal. A null slot counts too, and since assignment drops those, a
// copy of a list with one differs from its source.
bool SNoteAttrMode::equals(const SNoteAttrMode& o) const
{
    return m_state_bits == o.m_state_bits && m_state_bits2 == o.m_state_bits2 &&
           m_tuplet_number == o.m_tuplet_number && m_tuplet_index == o.m_tuplet_index &&
           m_tuplet_word == o.m_tuplet_word && m_tuplet_total == o.m_tuplet_total &&
           m_note_type == o.m_note_type && m_abbrev_count == o.m_abbrev_count && m_dot_count == o.m_dot_count &&
           m_voice_key1 == o.m_voice_key1 && m_voice_key2 == o.m_voice_key2 &&
           m_octave_sign == o.m_octave_sign && m_slur_head == o.m_slur_head &&
           m_appo_slur_head == o.m_appo_slur_head && m_cross_slur_head == o.m_cross_slur_head &&
           m_cross_hand_slur_head == o.m_cross_hand_slur_head && m_tie_head == o.m_tie_head &&
           m_tie_word == o.m_tie_word && m_phrase_slur_head == o.m_phrase_slur_head &&
           m_cres_head == o.m_cres_head && m_cres_word == o.m_cres_word && m_gliss_head == o.m_gliss_head &&
           m_on_words == o.m_on_words;
}

void SNoteAttrMode::setVoice(std::uint32_t divisionCode)
{
    // For the code 0x00030021, key 1 becomes 3, key 2 becomes 2, and the low bit turns
    // InPartDivision on. Bits 1 to 3 are ignored.
    m_voice_key1 = static_cast<std::uint16_t>(divisionCode >> 16);
    m_voice_key2 = static_cast<std::uint16_t>((divisionCode >> 4) & 0xfff);
    if ((divisionCode & 1) != 0)
        m_state_bits |= InPartDivision;
    else
        m_state_bits &= ~static_cast<std::uint32_t>(InPartDivision);
}

void SNoteAttrMode::stepAfterNote()
{
    m_abbrev_count = 0;
    m_dot_count = 0;
    // Crescendo, decrescendo, chord and part-division bits have no pair in the table and pass
    // through unchanged.
    for (const BitPair& pair : kStepPairs) {
        std::uint32_t& word = pair.second ? m_state_bits2 : m_state_bits;
        if ((word & pair.on) == 0)
            continue;
        // With staccato as the example, 0x600 or 0x200 becomes 0, while 0x400 alone was skipped
        // above and stays for the following notes.
        word &= ~(pair.on | pair.continues);
        if (!pair.second && pair.on == TupletOn)
            m_tuplet_number = 0;
    }
    std::vector<const DiWord*> kept;
    kept.reserve(m_on_words.size());
    // Runs after the loop above because the test depends on the cleared bits. The list is walked
    // backward and assigned back in reverse, which keeps its order: from A, B, C with B ended,
    // kept holds C, A and the list becomes A, C.
    for (auto it = m_on_words.rbegin(); it != m_on_words.rend(); ++it)
        if (staysAfterNote(*this, *it))
            kept.push_back(*it);
    m_on_words.assign(kept.rbegin(), kept.rend());
}

bool SNoteAttrMode::isInheritable(const DiWord* entry)
{
    if (entry == nullptr)
        return false;
    switch (entry->kind()) {
    case eDStringNumber:
    case eDPosition:
    case eDBow:
    case eDTriplet:
    case eDAppoNote:
    case eDStaccato:
    case eDAccent:
    case eDTenuto:
    case eDArtificialHarmonics:
    case eDNaturalHarmonics:
    case eDRepeat:
        return true;
    case eDNote:
        // Only these two columns pass to another state, whereas staysAfterNote() keeps note
        // entries of every column within the same one.
        return entry->column() == 11 || entry->column() == 12;
    default:
        return false;
    }
}

void SNoteAttrMode::inheritFrom(const SNoteAttrMode* previous)
{
    const std::uint32_t bits = previous ? previous->m_state_bits : 0;
    const std::uint32_t bits2 = previous ? previous->m_state_bits2 : 0;
    // The masked bits are replaced, not merged: own bits 0x401 with previous bits 0x1200 give
    // 0x1001, so the own slur stays, the own staccato goes and the accent comes over without the
    // previous on bit.
    m_state_bits = (m_state_bits & ~kInheritedBits) | (bits & kInheritedBits);
    // Bit 31 is set again each time, as in a fresh state, so that equals() does not see a
    // difference there.
    m_state_bits2 = (m_state_bits2 & ~kInheritedBits2) | (bits2 & kInheritedBits2) | kSecondWordBit;
    // Own inheritable entries go first, or they would stand beside those added below. The others,
    // such as slurs and ties, stay ahead of the added ones.
    std::erase_if(m_on_words, [](const DiWord* w) { return isInheritable(w); });
    // Cleared before the null test, so that a missing previous state leaves no tuplet running.
    m_tuplet_number = 0;
    m_tuplet_index = 0;
    m_tuplet_total = 0;
    m_tuplet_word = 0;
    if (previous == nullptr)
        return;
    for (const DiWord* w : previous->m_on_words)
        if (isInheritable(w))
            m_on_words.push_back(w);
    m_tuplet_number = previous->m_tuplet_number;
    m_tuplet_index = previous->m_tuplet_index;
    m_tuplet_total = previous->m_tuplet_total;
}

std::string SNoteAttrMode::stateBitsText() const
{
    std::string text;
    // isOn() picks the word by bit 31 of the table value: 0x80000002 tests 0x2 in m_state_bits2,
    // while 0x2 tests m_state_bits. With no listed bit set the text is empty.
    for (const StateLine& line : kStateLines)
        if (isOn(line.bit))
            text += line.text;
    return text;
}
