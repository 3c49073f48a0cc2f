// The long description of a leaf that the translation-information window
// shows on request (Japanese only).

#include "translate/tree/TrLeaf.h"

#include "model/dictionary/DiWord.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolDescription.h"
#include "translate/tree/TrBits.h"

#include <array>
#include <string_view>

namespace {

// Indexed by the symbol's note type 0 to 5; the seventh name, 未定義, stands for every other value.
constexpr std::array<std::string_view, 7> kNoteTypeNames = {"通常の音符", "和音", "休符", "装飾音",
                                                            "ステム",     "繰り返し", "未定義"};
constexpr std::array<std::string_view, 7> kPitchNames = {"ド", "レ", "ミ", "ファ", "ソ", "ラ", "シ"};

// Type 1 gives 和音. A type of -1, 6 or more gives the last name, so a bad value never indexes
// outside the table.
std::string noteTypeName(int type)
{
    return std::string(type >= 0 && type < 6 ? kNoteTypeNames[static_cast<std::size_t>(type)] : kNoteTypeNames[6]);
}

// Pitch 0 gives ド and 6 gives シ; anything outside that range is answered with 未定義 instead of a
// read past the table.
std::string pitchName(int pitch)
{
    return pitch >= 0 && pitch < 7 ? std::string(kPitchNames[static_cast<std::size_t>(pitch)]) : std::string("未定義");
}

// The caption must bring the opening "<", since only the closing ">" and the line break are added
// here. An empty list yields no text at all, so the caller can append the result without testing
// the list first.
std::string signList(const char* caption, const WordList& words)
{
    if (words.empty())
        return {};
    std::string text = caption;
    for (const DiWord* w : words)
        if (w != nullptr)
            text += w->name;
    return text + ">\n";
}

// One line for a sign that ends on the symbol, when it does.
std::string endLine(const char* format, const DiWord* start, const SymbolID* head)
{
    // A sign of kind eDUndef or above counts as no sign, just like a null pointer, and the empty
    // string leaves the line out.
    if (start == nullptr || head == nullptr || start->kind() >= Tree::kNoKind)
        return {};
    // The format must hold exactly five %d, in this order: measure, part and serial of the note
    // where the sign starts, then dictionary row and column of the sign.
    return formatText(format, head->getMeasureNo(), head->getPartIndex(), head->m_serial, start->row(), start->column());
}

} // namespace

// The text is rebuilt from nothing on each call, so asking twice doesn't double it. A leaf without
// a word ends with an empty description.
void TrLeaf::describe()
{
    description.clear();
    if (word == nullptr)
        return;
    std::string& out = description;
    out = "点字：" + word->getDotsText() + "　種類： " + word->getKindName() + "　名称：" + word->displayName;
    // The symbol is null until the reading is applied, so other leaves show only their word and
    // state.
    if (symbol != nullptr) {
        const SymbolID& id = symbol->m_id;
        out += formatText("\n\n　辞書INDEX(%d,%d) 登録ID(%d,%d,%d) ", word->row(), word->column(), id.getMeasureNo(),
                          id.getPartIndex(), id.m_serial);
    }
    describeState(out);
    // describeSymbol dereferences the symbol without a test, so the null check here has to stay in
    // front of it.
    if (symbol != nullptr && (wordKind() == eDRest || wordKind() == eDNote))
        describeSymbol(out);
}

void TrLeaf::describeState(std::string& out) const
{
    using namespace mode_bits;
    // These flags are the state after this leaf's word, so a mode the word itself switched on is
    // already shown.
    const std::uint32_t flags = state.modeFlags;
    out += " \n●現在の状態\n";
    if ((flags & kMusicLine) != 0) {
        if ((flags & kPianoScore) != 0)
            out += "  ピアノ譜\n";
        // The three cases exclude each other: a part score hides the chord direction, and bottom
        // to top is reported when neither bit is set.
        if ((flags & kPartScore) != 0)
            out += "  パート譜\n";
        else if ((flags & kChordsTopDown) != 0)
            out += "  和音を書く方向が上から下へ\n";
        else
            out += "  和音を書く方向が下から上へ\n";
        if ((flags & kUpbeat) != 0)
            out += "  弱起で始まる楽譜\n";
    }
    if ((flags & kPracticeNumber) != 0)
        out += "  練習番号中\n";
    if ((flags & kInExpression) != 0)
        out += "  曲想用語中\n";
}

void TrLeaf::describeSymbol(std::string& out) const
{
    const Symbol& s = *symbol;
    const bool isNote = wordKind() == eDNote;
    out += "\n";
    out += isNote ? "●音符について\n" : "●休符について\n";
    if (isNote) {
        out += formatText("  音符の種類：%s\n", noteTypeName(s.getNoteType()).c_str());
        // Dictionary rows 7 (columns up to 4) and 8 are repeat notes and stems; pitch and octave
        // are printed only for the remaining notes.
        if (wordRow() == 7 && wordColumn() <= 4)
            out += "くりかえし音符";
        else if (wordRow() == 8)
            out += "ステム記号";
        else
            out += formatText("  ピッチ：%s\n  音列：第%d音列\n", pitchName(s.getPitch()).c_str(), s.getOctave());
    }
    // The second key is 0 when the part division has no in-part division, and its line is then
    // dropped.
    out += formatText("  部分け：%d声部目\n", s.getVoiceKey1());
    if (s.getVoiceKey2() > 0)
        out += formatText("  内分け：%d声部目\n", s.getVoiceKey2());
    if (isNote) {
        const SNoteAttrMode* noteState = s.getNoteState();
        if (noteState != nullptr && noteState->m_octave_sign != 0)
            out += formatText("  オクターブ記号：%d度\n", noteState->m_octave_sign);
    }
    // Steps are counted 480 to a quarter note (one beat).
    out += formatText("  小節の最初からのステップ数：%lf(1拍を480とする）\n", s.getStartStep());
    // With 480 steps to the beat, an eighth note shows 240 and a dotted quarter 720.
    out += formatText("  音(休）符のステップ数：%lf(1拍を480とする）\n", s.getDuration());
    if (s.getTupletNumber() > 0)
        out += formatText("  連符：%d連符の%d番目\n", s.getTupletNumber(), s.getTupletIndex());
    if (s.getDotCount() > 0)
        out += formatText("  付点の数：%d\n", s.getDotCount());
    out += signList("  曲想用語：<", s.getExpressionSigns());
    out += signList("  略語：<", s.getAbbreviationSigns());
    out += signList("  指記号：<", s.getFingerSigns());

    // One variable serves all five lookups: each call passes head on and endLine reads it right
    // after, so every lookup must stay directly before its own line.
    const SymbolID* head = nullptr;
    const DiWord* start = s.getSlurEnd(head);
    out += endLine("  スラー終了：開始の音符の登録ID=(%d,%d,%d),辞書INDEX=(%d,%d)\n", start, head);
    start = s.getGraceSlurEnd(head);
    out += endLine("  装飾音スラー終了：開始の音符の登録ID=(%d,%d,%d),辞書INDEX=(%d,%d)\n", start, head);
    start = s.getTieEnd(head);
    out += endLine("  タイ終了：開始の音符の登録ID=(%d,%d,%d),辞書INDEX=(%d,%d)\n", start, head);
    start = s.getPhraseSlurEnd(head);
    out += endLine("  フレーズスラー終了：開始の音符の登録ID=(%d,%d,%d),辞書INDEX=(%d,%d)\n", start, head);
    start = s.getDynamicsEnd(head);
    out += endLine("強弱変化終了：開始の音符の登録ID=(%d,%d,%d),辞書INDEX=(%d,%d)\n", start, head);
    out += "\n";

    // A serial of 0 means no linked note, as a null pointer does. Row 8 words are stems, so the
    // same link is worded as the stem's base note there and as the chord's base note elsewhere.
    if (const SymbolID* base = s.getLinkedNoteId(); base != nullptr && base->m_serial != 0) {
        const char* format = wordRow() == 8 ? "  ステムがついている基準音の登録ID=(%d,%d,%d)\n"
                                             : "  和音の基準音の登録ID=(%d,%d,%d)\n";
        out += formatText(format, base->getMeasureNo(), base->getPartIndex(), base->m_serial);
    }
    int number = 1;
    for (const SyNotePitchOctave& pitch : s.getChordPitches())
        out += formatText("　　和音の従音の%d番目：ピッチ=%s,音列=第%d音列\n", number++,
                          pitchName(pitch.getPitch()).c_str(), pitch.getOctave());
    // The heading is printed even when nothing is attached; the entries are kind names, not the
    // names of the words.
    out += "　音(休）符が持っている記号：\n    ";
    for (const DiWord* sign : s.getAttachedSymbols(Symbol::kAllKinds))
        if (sign != nullptr)
            out += sign->getKindName() + " ";
    out += "\n";
}
