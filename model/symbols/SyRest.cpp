/*
 * Answers what a rest, or a note built on it, carries after translation: attached signs, ends of
 * slurs, ties and dynamics, play length and a readable description. These answers are read from a
 * detail object that is made on the first write. The sign getters filter the on-words of the note
 * state, and the end getters pair a dictionary entry with the id of the note where the span began.
 * The detail also holds a group of raw pointers, whose signs are deleted with the rest.
 */
#include "model/symbols/SyRest.h"

#include "model/dictionary/DiWord.h"
#include "model/symbols/SymbolDescription.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/Watch.h"

#include <algorithm>

namespace {

const DiWord* entryAt(int kind, int row, int column)
{
    return SymbolDictionary::instance().getEntry(kind, row, column);
}

// The kinds that getAttachedSigns() gathers when asked for eDExpress.
bool isExpressionTextKind(int kind)
{
    return kind == eDExpress || kind == eDSpace || kind == eDLetter || kind == eDKana || kind == eDNumberMode ||
           kind == eDNumber;
}

std::string signList(const char* label, const WordList& words)
{
    // No words means no label either; otherwise the closing bracket matches the one that the label
    // opens.
    if (words.empty())
        return {};
    std::string text = label;
    for (const DiWord* w : words)
        text += w->name;
    return text + ">\n";
}

// One line for an open span that ended at this note: the head's id and the entry's place.
std::string spanLine(const char* format, const DiWord* entry, const SymbolID* head)
{
    // A missing entry, or one of kind eDUndef or above, yields no line. The format must take five
    // integers: measure, part and serial of the head, then row and column of the entry.
    if (entry == nullptr || entry->kind() >= eDUndef)
        return {};
    const SymbolID none;
    const SymbolID& id = head != nullptr ? *head : none;
    return formatText(format, id.getMeasureNo(), id.getPartIndex(), id.m_serial, entry->row(), entry->column());
}

}  // namespace

// constinit has this object initialised at compile time, so it is ready before the constructors of
// other static objects run.
constinit const SyRest::Detail SyRest::kUntranslated{};

SyRest::SyRest() : SyRest(entryAt(eDRest, 0, 0)) {}

SyRest::SyRest(std::int16_t tag, const DiWord* entry) : Symbol(tag, entry) {}

SyRest::SyRest(const DiWord* entry) : Symbol(entry) {}

SyRest::SyRest(int row, int column, int /*extra*/) : Symbol(entryAt(eDRest, row, column)) {}

SyRest::SyRest(const SyRest& other) : Symbol(other)
{
    // An untranslated source leaves the copy without a detail.
    if (!other.m_detail)
        return;
    const Detail& from = *other.m_detail;
    Detail& to = detail();
    // The group is not copied: its signs are deleted by the rest that holds them, and a second
    // holder would delete them again.
    to.m_duration = from.m_duration;
    to.m_start_step = from.m_start_step;
    to.m_note_state = from.m_note_state;
    to.m_play_length = from.m_play_length;
    to.m_clef = from.m_clef;
    to.m_linked_note = from.m_linked_note;
    to.m_chord_pitch_octave = from.m_chord_pitch_octave;
    to.m_mms_links.reserve(from.m_mms_links.size());
    // Each link is a new record, so the copies are independent; ScMMSRecord's copy does not carry
    // the linked word, which starts at 0 here.
    for (const auto& link : from.m_mms_links)
        to.m_mms_links.push_back(std::make_unique<ScMMSRecord>(*link));
}

SyRest::~SyRest()
{
    deleteOwnedGroupSigns();
}

SyRest::Detail& SyRest::detail()
{
    if (!m_detail)
        m_detail = std::make_unique<Detail>();
    return *m_detail;
}

int SyRest::computePlayLength(const Symbol* linkedNote) const
{
    constexpr int kShortestPlayLength = 120;
    constexpr int kChordMemberColumn = 8;
    // Members in column 9 and up also take the staccato of the note they are linked to, when the
    // caller passes one.
    const bool staccato = !getAttachedSigns(eDStaccato).empty()
        || (column() > kChordMemberColumn && linkedNote && !linkedNote->getAttachedSigns(eDStaccato).empty());
    // The duration is rounded to whole steps, and staccato keeps a quarter: 480 gives 120. A
    // result below 1, such as 3 / 4 = 0 or a duration of 0, becomes 120.
    const int rounded = static_cast<int>(detail().m_duration + 0.5);
    const int length = rounded / (staccato ? 4 : 1);
    return length < 1 ? kShortestPlayLength : length;
}

void SyRest::addToGroup(Symbol* symbol)
{
    detail().m_group.push_back(symbol);
}

// The group owns its signs but not the notes and rests in it (this one included).
void SyRest::deleteOwnedGroupSigns()
{
    if (!m_detail)
        return;
    // The dynamic_cast reads each object other than this one, so the pointers in the group must
    // still be valid when this runs. Notes derive from SyRest and are left out along with rests.
    std::vector<Symbol*>& group = m_detail->m_group;
    // A sign entered several times is collected once, so that it is deleted once.
    std::vector<Symbol*> signs;
    for (Symbol* s : group)
        if (s != nullptr && s != this && dynamic_cast<SyRest*>(s) == nullptr &&
            std::find(signs.begin(), signs.end(), s) == signs.end())
            signs.push_back(s);
    // Emptied before the deletion, so the group never holds pointers to deleted signs.
    group.clear();
    for (Symbol* s : signs)
        std::default_delete<Symbol>()(s);
}

WordList SyRest::getAttachedSigns(int kind) const
{
    WordList list;
    for (const DiWord* w : detail().m_note_state.m_on_words) {
        if (w == nullptr)
            continue;
        // eDExpress stands for the whole family of text kinds, while other kinds must match
        // exactly. Order and repeats of the on-words are kept.
        if (kind != eDExpress ? w->kind() == kind : isExpressionTextKind(w->kind()))
            list.push_back(w);
    }
    return list;
}

const DiWord* SyRest::findAttachedSign(int kind, int column) const
{
    // The column matters only for slurs, and the first match wins. Unlike getAttachedSigns(),
    // eDExpress is not widened here.
    for (const DiWord* w : detail().m_note_state.m_on_words)
        if (w != nullptr && w->kind() == kind && (kind != eDSlur || w->column() == column))
            return w;
    return nullptr;
}

const DiWord* SyRest::firstListedSign() const
{
    // Null can mean an empty list or a null first entry.
    return detail().m_note_state.m_on_words.empty() ? nullptr : detail().m_note_state.m_on_words.front();
}

WordList SyRest::getAbbreviationSigns() const
{
    WordList list = getAttachedSigns(eDAbbrev);
    const WordList cres = getAttachedSigns(eDCresAbbrev);
    list.insert(list.end(), cres.begin(), cres.end());
    return list;
}

const DiWord* SyRest::getSlurEnd(const SymbolID*& head) const
{
    // The head is set even when the result is null, so callers should test the returned entry. It
    // points into this object's note state and is not a copy.
    head = &detail().m_note_state.m_slur_head;
    return head->isSet() ? entryAt(eDSlur, 0, 0) : nullptr;
}

const DiWord* SyRest::getGraceSlurEnd(const SymbolID*& head) const
{
    // While a grace slur starts or continues on this note it has not ended, so both the entry and
    // the head are null.
    if (detail().m_note_state.isOn(SNoteAttrMode::GraceSlurOn) || detail().m_note_state.isOn(SNoteAttrMode::GraceSlurContinues)) {
        head = nullptr;
        return nullptr;
    }
    head = &detail().m_note_state.m_appo_slur_head;
    // Column 1 marks the grace slur; getSlurEnd() uses column 0 of the same row.
    return head->isSet() ? entryAt(eDSlur, 0, 1) : nullptr;
}

const DiWord* SyRest::getTieEnd(const SymbolID*& head) const
{
    if (!detail().m_note_state.m_tie_head.isSet()) {
        head = nullptr;
        return nullptr;
    }
    head = &detail().m_note_state.m_tie_head;
    // The word comes from the note state, not from a dictionary lookup, and may be null although a
    // head is set.
    return detail().m_note_state.m_tie_word;
}

const DiWord* SyRest::getPhraseSlurEnd(const SymbolID*& head) const
{
    head = &detail().m_note_state.m_phrase_slur_head;
    return head->isSet() ? entryAt(eDPhraseSlurStart, 0, 0) : nullptr;
}

const DiWord* SyRest::getDynamicsEnd(const SymbolID*& head) const
{
    head = &detail().m_note_state.m_cres_head;
    // The head is not tested here: the word alone tells whether a change of dynamics ended.
    return detail().m_note_state.m_cres_word;
}

WordList SyRest::onWordsOfKinds(const KindSet& kinds, int kind) const
{
    WordList list;
    for (const DiWord* w : detail().m_note_state.m_on_words) {
        // A word must be in the set first; kAllKinds then lets through the whole set, not every
        // word that is on.
        if (w == nullptr || !kinds.has(w->kind()))
            continue;
        if (kind == kAllKinds || w->kind() == kind)
            list.push_back(w);
    }
    return list;
}

WordList SyRest::getAttachedSymbols(int kind) const
{
    static constexpr KindSet kRestSymbols{eDPedalStart, eDHand, eDDynamics, eDCresAbbrev, eDStringNumber,
        eDPosition, eDFermata, eDPositionEnd, eDPedalEnd, eDBreath};
    return onWordsOfKinds(kRestSymbols, kind);
}

void SyRest::dump(const std::string& indent) const
{
    dumpLine(indent + " SyRest", 0);
    Symbol::dump(indent);
}

std::string SyRest::describe() const
{
    return describeRest();
}

// Shared by describe() here and in SyNote, which appends its pitch and chord lines to this text.
std::string SyRest::describeRest() const
{
    std::string text = describeBase();
    text += formatText("  小節の最初からのステップ数：%5.0lf(1拍を%dとする）\n", getStartStep(), 480);
    text += formatText("  音(休）符のステップ数：%5.0lf(1拍を%dとする）\n", getDuration(), 480);
    // Tuplet, dots, second voice key and octave sign get a line only when they are present.
    if (getTupletNumber() > 0)
        text += formatText("  連符：%d連符の%d番目\n", getTupletNumber(), getTupletIndex());
    if (getDotCount() > 0)
        text += formatText("  付点の数：%d\n", getDotCount());
    text += " \n●現在の状態\n";
    text += detail().m_note_state.stateBitsText();
    text += formatText("  部分け：%d声部目\n", getVoiceKey1());
    if (getVoiceKey2() > 0)
        text += formatText("  内分け：%d声部目\n", getVoiceKey2());
    if (detail().m_note_state.m_octave_sign != 0)
        text += formatText("  オクターブ記号：%d度\n", detail().m_note_state.m_octave_sign);
    text += signList("  曲想用語：<", getExpressionSigns());
    text += signList("  手記号：<", getHandSigns());
    text += signList("  略語：<", getAbbreviationSigns());
    const SymbolID* head = nullptr;
    // One head variable serves the five spans, and each getter overwrites it, so its line must be
    // built before the next getter is called.
    const DiWord* entry = getSlurEnd(head);
    text += spanLine("  スラー終了：開始の音符の登録ID=(%d,%d,%d),辞書INDEX=(%d,%d)\n", entry, head);
    entry = getGraceSlurEnd(head);
    text += spanLine("  装飾音スラー終了：開始の音符の登録ID=(%d,%d,%d),辞書INDEX=(%d,%d)\n", entry, head);
    entry = getTieEnd(head);
    text += spanLine("  タイ終了：開始の音符の登録ID=(%d,%d,%d),辞書INDEX=(%d,%d)\n", entry, head);
    entry = getPhraseSlurEnd(head);
    text += spanLine("  フレーズスラー終了：開始の音符の登録ID=(%d,%d,%d),辞書INDEX=(%d,%d)\n", entry, head);
    entry = getDynamicsEnd(head);
    text += spanLine("強弱変化終了：開始の音符の登録ID=(%d,%d,%d),辞書INDEX=(%d,%d)\n", entry, head);
    text += "\n";
    return text;
}
