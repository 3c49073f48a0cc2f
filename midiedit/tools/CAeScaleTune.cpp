/*
 * Shows a temperament as twelve editable offsets and keeps the public fields and the widgets in
 * step. The fields hold the state, so it can be set without a window; onInitDialog builds the
 * widgets and fills them from the fields, and their signals write user changes back. Choosing a
 * temperament copies its row into the offsets and then refreshes the boxes. After onDestroy the
 * widget pointers are null and only the fields are left.
 */
#include "midiedit/tools/CAeScaleTune.h"

#include "midiedit/tools/ToolSupport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

using tool_support::name;
using tool_support::uiText;

namespace {

// The pitch boxes take consecutive ids from kFirstOffsetField on, so twelve of them use 1002 to
// 1013, and a new control needs an id outside that run.
constexpr int kTemperamentList = 1000;
constexpr int kChannelField = 1001;
constexpr int kFirstOffsetField = 1002;
constexpr int kLines = 32;
// The range of a scale tune value.
constexpr int kLowestOffset = -64;
// The table's values, from -50 to 16, lie within this range; a value outside it would be cut by
// the spin box.
constexpr int kHighestOffset = 63;

struct Temperament {
    const char* japanese;
    const char* english;
    CAeScaleTune::Offsets offsets;   // C G D A E B F# C# G# D# A# F
};

// The English names are the window's own, as it was written. The offsets are
// the usual ones of each temperament on C, rounded to cents; the Arabian one
// lowers E and B by a quarter tone, as the rast scale does.
constexpr std::array<Temperament, CAeScaleTune::kTemperaments> kTemperamentTable{{
    {"平均率", "Well", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"純正率", "Equal", {0, 2, 4, -16, -14, -12, -10, 12, 14, 16, -4, -2}},
    {"ﾋﾟﾀｺﾞﾗｽ", "Pythagoras", {0, 2, 4, 6, 8, 10, 12, 14, 16, -6, -4, -2}},
    {"ﾐｰﾝﾄｰﾝ", "Meantone", {0, -3, -7, -10, -14, -17, -21, -24, -27, 10, 7, 3}},
    {"ｷﾙﾝﾍﾞﾙｶﾞｰ", "Kyrn", {0, -3, -7, -10, -14, -12, -10, -10, -8, -6, -4, -2}},
    {"ﾍﾞﾙｸﾏｲｽﾀｰ", "Berg", {0, -4, -8, -12, -10, -8, -12, -10, -8, -6, -4, -2}},
    {"ｱﾗﾋﾞｱﾝ", "Arabian", {0, 0, 0, 0, -50, -50, 0, 0, 0, 0, 0, 0}},
    {"ﾕｰｻﾞｰ定義", "User", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
}};

// Must keep the order of the offsets in the table, since one index serves both: index 3 is A, not
// D#.
constexpr std::array<const char*, CAeScaleTune::kPitchClasses> kFifthNames{
    "C", "G", "D", "A", "E", "B", "F#", "C#", "G#", "D#", "A#", "F"};

} // namespace

CAeScaleTune::CAeScaleTune() : CMothDialog(kTemplate, "Scale Tunning", "", kNoTool) {}

const CAeScaleTune::Offsets& CAeScaleTune::offsetsOf(int temperament)
{
    // An index out of range is moved to the nearest row: -1 gives row 0 and 99 gives row 7.
    return kTemperamentTable[static_cast<std::size_t>(std::clamp(temperament, 0, kTemperaments - 1))].offsets;
}

void CAeScaleTune::chooseTemperament(int chosen)
{
    temperament = std::clamp(chosen, 0, kTemperaments - 1);
    // The user-defined choice keeps the offsets as they are, so the user can start from the
    // temperament shown before; its row of zeros is not copied.
    if (temperament != kUserDefined)
        offsets = offsetsOf(temperament);
    // Setting the index makes the list signal and call this method again; the comparison ends
    // that, because the index matches the second time. Without a window the pointer is null and
    // just the fields change.
    if (m_temperaments && m_temperaments->currentIndex() != temperament)
        m_temperaments->setCurrentIndex(temperament);
    showOffsets();
}

void CAeScaleTune::onInitDialog(QDialog& window)
{
    auto* grid = new QGridLayout(&window);
    m_temperaments = new QComboBox(&window);
    for (const Temperament& t : kTemperamentTable)
        m_temperaments->addItem(uiText(t.japanese, t.english));
    const QString temperamentLabel = uiText("音律", "Temperament");
    name(*m_temperaments, temperamentLabel, kTemperamentList);
    auto* label = new QLabel(temperamentLabel, &window);
    label->setBuddy(m_temperaments);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_temperaments, 0, 1, 1, 3);

    m_channel = new QSpinBox(&window);
    m_channel->setRange(1, kLines);
    const QString channelLabel = uiText("チャンネル", "Channel");
    name(*m_channel, channelLabel, kChannelField);
    auto* channelName = new QLabel(channelLabel, &window);
    channelName->setBuddy(m_channel);
    grid->addWidget(channelName, 0, 4);
    grid->addWidget(m_channel, 0, 5);

    for (int f = 0; f < kPitchClasses; ++f) {
        auto* box = new QSpinBox(&window);
        box->setRange(kLowestOffset, kHighestOffset);
        const QString pitch = QString::fromLatin1(kFifthNames[static_cast<std::size_t>(f)]);
        name(*box, pitch, kFirstOffsetField + f);
        auto* pitchName = new QLabel(pitch, &window);
        pitchName->setBuddy(box);
        // Two rows of six, with the name above its box. The integer division picks the row: index
        // 7 (C#) has 7 / 6 * 2 = 2, so its name is in row 3 and its box in row 4, column 1.
        grid->addWidget(pitchName, 1 + f / 6 * 2, f % 6);
        grid->addWidget(box, 2 + f / 6 * 2, f % 6);
        m_offsets[static_cast<std::size_t>(f)] = box;
        // The index is captured by value, as the loop variable is gone when the signal comes. The
        // window as context ends the connection together with the window.
        QObject::connect(box, &QSpinBox::valueChanged, &window, [this, f](int value) {
            offsets[static_cast<std::size_t>(f)] = value;
        });
    }
    // Connected after the list is filled: the first item added changes the index from -1 to 0, and
    // the signal would overwrite the temperament kept in the field.
    QObject::connect(m_temperaments, &QComboBox::currentIndexChanged, &window,
        [this](int index) { chooseTemperament(index); });
    QObject::connect(m_channel, &QSpinBox::valueChanged, &window, [this](int value) { channel = value; });
    m_channel->setValue(channel);
    // Fills the boxes through the normal path, so opening the window loads a preset's row afresh,
    // while offsets under the user-defined choice are kept.
    chooseTemperament(temperament);
}

void CAeScaleTune::onDestroy()
{
    // The widgets are children of the window and go with it; with null pointers a later
    // chooseTemperament leaves them alone.
    m_temperaments = nullptr;
    m_channel = nullptr;
    m_offsets.fill(nullptr);
}

void CAeScaleTune::showOffsets()
{
    for (int f = 0; f < kPitchClasses; ++f) {
        // A changed box signals and writes its value back to the same offset, which alters nothing
        // while the offset is within the box's range.
        if (QSpinBox* box = m_offsets[static_cast<std::size_t>(f)])
            box->setValue(offsets[static_cast<std::size_t>(f)]);
    }
}
