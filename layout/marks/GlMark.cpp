/*
 * Holds what the mark kinds share: the table of kind names, the list of primitives and the loops
 * that draw, move and dump it. Elements are appended at the tail and walked from the head, so the
 * order of adding is also the order of drawing. The base mark draws nothing itself; drawElemsAt
 * hands one offset to each element, which keeps its own coordinates unchanged.
 */
#include "layout/marks/GlMark.h"

#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"

#include "model/dictionary/DiWord.h"

#include <array>
#include <utility>

namespace {

struct KindText {
    std::string_view name;
    std::string_view description;
};

// The rows are indexed by the GlMarkKind values, so their order must follow that enum; eUnsetMark,
// 12, is the last row.
constexpr std::array<KindText, 13> kKindTexts{{
    {"eNote", "eNote 音符または休符"},
    {"eAttr", "eAttr 音符（休符）にくっついて表示されるマーク"},
    {"eBottom", "eBottom 五線譜の下のほうに書くマーク"},
    {"eDivide", "eDivide 転拍子、反復、など音符につくが、五線譜位置が基準となるマーク"},
    {"eJump", "eJump for eDJump"},
    {"eSlur", "eSlur スラー・タイ・フレーズスラー"},
    {"eCres", "eCres クレシェンド・デクレシェンド"},
    {"eTriplet", "eTriplet 連符"},
    {"eNotesBetween", "eNotesBetween グリッサンド、トレモロ"},
    {"eFixed", "eFixed ヘッダ部、TOP部"},
    {"eStaff", "eStaff  五線・音部・調号・拍数・縦線"},
    {"eOctaveShift", "eOctaveShift オクターブシフト　8va等のオクターブ記号"},
    {"eUnsetMark", "eUnsetMark未設定"},
}};

const KindText& kindText(int kind)
{
    // A kind outside 0 to 12 reads the eUnsetMark row, so neither -1 nor 13 indexes past the
    // table.
    return kKindTexts[static_cast<std::size_t>(kind >= 0 && kind < 13 ? kind : eUnsetMark)];
}

} // namespace

std::string_view markKindName(int kind)
{
    return kindText(kind).name;
}

std::string_view markKindDescription(int kind)
{
    return kindText(kind).description;
}

int staffTopOf(const GlLine& line)
{
    // The kind is tested first because the static_cast is valid only for a music line.
    if (line.getKind() == GlLine::kMusicLine)
        return line.lineY() + static_cast<const GlL_Music&>(line).staffTop();
    return line.lineY();
}

GlMark::GlMark(int kind) : m_kind(kind)
{
}

GlMark::~GlMark()
{
    clearElems();
}

bool GlMark::isOutsideBars() const
{
    return m_symbol && (m_symbol->getFlags() & GlSymbol::kChangedFlag) != 0;
}

void GlMark::draw(GlLayout& /*layout*/)
{
}

std::string GlMark::dump() const
{
    std::string text(markKindDescription(m_kind));
    text += "\n";
    int index = 0;
    for (const GlM_Elem* elem = m_elems.get(); elem; elem = elem->next(), ++index)
        text += "Elem[" + std::to_string(index) + "]: " + elem->dump() + "\n";
    if (m_symbol)
        text += "m_symbol.id=" + std::to_string(m_symbol->getSerial()) + "\n";
    if (m_word)
        text += "m_word=" + m_word->dump();
    return text;
}

GlM_Elem* GlMark::addElem(std::unique_ptr<GlM_Elem> elem)
{
    if (!elem)
        return nullptr;
    if (!m_elems) {
        m_elems = std::move(elem);
        return m_elems.get();
    }
    GlM_Elem* last = m_elems.get();
    while (last->m_next)
        last = last->m_next.get();
    last->m_next = std::move(elem);
    return nullptr;
}

void GlMark::clearElems()
{
    // Freed one by one from the front instead of each element freeing the
    // rest of the list in turn.
    std::unique_ptr<GlM_Elem> elem = std::move(m_elems);
    // The move assignment empties m_next before it deletes the old element, so that element dies
    // with no tail behind it.
    while (elem)
        elem = std::move(elem->m_next);
}

GlM_Elem* GlMark::elemAt(int index) const
{
    GlM_Elem* elem = m_elems.get();
    for (int i = 0; elem && i < index; ++i)
        elem = elem->next();
    // An index past the end already gives null from the walk; a negative one leaves the loop at
    // the head, so it is turned to null here.
    return index >= 0 ? elem : nullptr;
}

int GlMark::elemCount() const
{
    int count = 0;
    for (const GlM_Elem* elem = m_elems.get(); elem; elem = elem->next())
        ++count;
    return count;
}

void GlMark::drawElemsAt(GlLayout& layout, int y)
{
    drawElemsAt(layout, 0, y);
}

void GlMark::drawElemsAt(GlLayout& layout, int x, int y)
{
    for (GlM_Elem* elem = m_elems.get(); elem; elem = elem->next())
        elem->drawAt(layout, x, y);
}

void GlMark::moveElemsY(int dy)
{
    for (GlM_Elem* elem = m_elems.get(); elem; elem = elem->next())
        elem->moveY(dy);
}
