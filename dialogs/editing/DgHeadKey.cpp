/*
 * Turns the chosen place, kind and counts into a list of symbol codes for a key signature. The
 * constructor sets the defaults and, at position 0, disables whatever an opening signature cannot
 * have. onOk reads all the count boxes and lets the static keyCodes pick those the kind needs. The
 * result is kept in codes and passed to input before the dialog accepts.
 */
#include "dialogs/editing/DgHeadKey.h"

#include "dialogs/kit/DialogForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>

using namespace dialog_kit;

namespace {

// The row of an eDKey code selects the sign, and its column is the count position.
constexpr int kSharpRow = 0;
constexpr int kFlatRow = 1;
constexpr int kNaturalRow = 2;

// Position 0 shows 1, so a box position is the number of signs less one; keyCodes takes positions,
// not numbers.
QStringList countItems()
{
    QStringList items;
    for (int count = 1; count <= 7; ++count)
        items << (japanese() ? QString::number(count) + QStringLiteral("つ") : QString::number(count));
    return items;
}

} // namespace

DgHeadKey::DgHeadKey(int position, QWidget* parent) : DgDialog(parent), m_position(position)
{
    DialogForm form(this, text("調号", "Key"));
    m_place = form.radios({{1089, text("小節の 頭 で転調", "Change at First of Measure")},
        {1111, text("小節の 途中 で転調", "Change in Middle of Measure")}});
    const QString sharp = text("ｼｬｰﾌﾟ", "Sharp");
    const QString flat = text("ﾌﾗｯﾄ", "Flat");
    const QString natural = text("ﾅﾁｭﾗﾙ", "Natural");
    const QString plusSharp = text("個＋ ｼｬｰﾌﾟ", "number + Sharp");
    const QString plusFlat = text("個＋ ﾌﾗｯﾄ", "number + Flat");
    m_kind = new QButtonGroup(this);
    // The Kind value becomes the button id, so checkedId() can go to keyCodes as it is.
    const auto addKind = [&](int id, const QString& label, Kind kind) { form.radio(m_kind, kind, id, label); };
    const QStringList items = countItems();
    addKind(1377, sharp, Sharps);
    m_counts[SharpCount] = form.combo(1383, sharp + text("の数", " count"), items);
    addKind(1371, flat, Flats);
    m_counts[FlatCount] = form.combo(1388, flat + text("の数", " count"), items);
    addKind(1158, natural + text("＋ｼｬｰﾌﾟ", " + Sharp"), NaturalsAndSharps);
    m_counts[NaturalBeforeSharps] = form.combo(1403, natural + text("の数", " count"), items);
    m_counts[SharpsAfterNaturals] = form.combo(1394, plusSharp, items);
    addKind(1146, natural + text("＋ﾌﾗｯﾄ", " + Flat"), NaturalsAndFlats);
    m_counts[NaturalBeforeFlats] = form.combo(1415, natural + text("の数 ", " count "), items);
    m_counts[FlatsAfterNaturals] = form.combo(1409, plusFlat, items);
    addKind(1132, text("ﾅﾁｭﾗﾙのみ", "Only Natural"), NaturalsOnly);
    m_counts[NaturalOnlyCount] = form.combo(1423, text("ﾅﾁｭﾗﾙのみの数", "Only Natural count"), items);
    auto [ok, cancel] = form.closeButtons(text("入力", "Input"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;

    m_place->button(0)->setChecked(true);
    m_kind->button(Sharps)->setChecked(true);
    // The defaults are checked before anything is disabled, so at position 0 the place stays on
    // the first radio and the kind can only be sharps or flats. This also keeps the mid-measure
    // prefix out of an opening signature.
    if (m_position == 0) {
        for (QAbstractButton* button : m_place->buttons())
            button->setEnabled(false);
        for (int kind : {NaturalsAndSharps, NaturalsAndFlats, NaturalsOnly})
            m_kind->button(kind)->setEnabled(false);
        for (Count count : {NaturalBeforeSharps, SharpsAfterNaturals, NaturalBeforeFlats, FlatsAfterNaturals,
                 NaturalOnlyCount})
            m_counts[count]->setEnabled(false);
    }
    connect(ok, &QPushButton::clicked, this, &DgHeadKey::onOk);
}

// Builds the codes from its arguments alone, without the controls. For a mid-measure change with
// NaturalsAndFlats, NaturalBeforeFlats 1 and FlatsAfterNaturals 2, it gives the continuation, a
// space, eDKey row 2 column 1 and eDKey row 1 column 2: two naturals, then three flats.
std::vector<SymbolCode> DgHeadKey::keyCodes(bool midMeasure, int kind, const std::array<int, CountBoxes>& counts)
{
    std::vector<SymbolCode> result;
    if (midMeasure) {
        result.push_back(makeSymbolCode(eDContinue, 0, 0));
        result.push_back(makeSymbolCode(eDSpace, 0, 0));
    }
    const auto sign = [&](int row, Count count) { result.push_back(makeSymbolCode(eDKey, row, counts[count])); };
    switch (kind) {
    case Sharps: sign(kSharpRow, SharpCount); break;
    case Flats: sign(kFlatRow, FlatCount); break;
    case NaturalsAndSharps:
        // The naturals come first, then the signs of the new key; the order of the calls is the
        // order of the codes.
        sign(kNaturalRow, NaturalBeforeSharps);
        sign(kSharpRow, SharpsAfterNaturals);
        break;
    case NaturalsAndFlats:
        sign(kNaturalRow, NaturalBeforeFlats);
        sign(kFlatRow, FlatsAfterNaturals);
        break;
    case NaturalsOnly: sign(kNaturalRow, NaturalOnlyCount); break;
    // An unknown kind, such as -1 for no checked radio, adds no key sign.
    default: break;
    }
    return result;
}

void DgHeadKey::onOk()
{
    std::array<int, CountBoxes> counts{};
    // Disabled boxes and those of other kinds are read too, which does no harm as keyCodes ignores
    // them. An index of -1 becomes 0, one sign.
    for (std::size_t box = 0; box < counts.size(); ++box)
        counts[box] = std::max(m_counts[box]->currentIndex(), 0);
    codes = keyCodes(m_place->checkedId() == 1, m_kind->checkedId(), counts);
    if (input)
        input(codes);
    accept();
}
