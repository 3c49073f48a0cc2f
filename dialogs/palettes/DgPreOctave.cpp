/*
 * Enters an octave sign whose column is the pressed button's octave and whose row is the checked
 * shift mark. Choosing a mark runs onMark, which disables the octaves outside that mark's range;
 * pressing a button runs enter, which records the choice in the public chosen fields and sends the
 * sign to the caret. Marks and octaves are identified by table position alone, so kMarks, kRanges
 * and kOctaves must keep their order.
 */
#include "dialogs/palettes/DgPreOctave.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"
#include "dialogs/kit/SignPicture.h"
#include "model/score/ConstantTables.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace dialog_kit;

namespace octave_palette {

// A mark outside 0 to 5, such as the -1 of a button group with nothing checked, is treated as mark
// 0, which allows all nine octaves. Mark 2 (8va) has the range 2 to 7, so buttons 0, 1 and 8 go
// off.
std::array<bool, kOctaveCount> enabledOctaves(int mark)
{
    // The lowest and highest octave each mark can stand with.
    static constexpr std::array<std::array<int, 2>, 6> kRanges = {{{0, 8}, {2, 6}, {2, 7}, {3, 8}, {1, 6}, {0, 5}}};
    const auto& range = kRanges[static_cast<std::size_t>(mark >= 0 && mark < 6 ? mark : 0)];
    std::array<bool, kOctaveCount> enabled{};
    for (int octave = 0; octave < kOctaveCount; ++octave)
        enabled[static_cast<std::size_t>(octave)] = octave >= range[0] && octave <= range[1];
    return enabled;
}

} // namespace octave_palette

namespace {

struct OctaveButton {
    int id;
    TextPair caption;
};

constexpr OctaveButton kOctaves[] = {
    {1204, {"第0音列(&0)", "Below First(&0)"}},
    {1213, {"第1音列(&1)", "First(&1)"}},
    {1221, {"第2音列(&2)", "Second(&2)"}},
    {1195, {"第3音列(&3)", "Third(&3)"}},
    {1184, {"第4音列(&4)", "Fourth(&4)"}},
    {1073, {"第5音列(&5)", "Fifth(&5)"}},
    {1063, {"第6音列(&6)", "Sixth(&6)"}},
    {1229, {"第7音列(&7)", "Seventh(&7)"}},
    {1051, {"第8音列(&8)", "Eighth(&8)"}},
};

struct MarkRadio {
    int id;
    TextPair caption;
};

constexpr MarkRadio kMarks[] = {
    {10072, {"なし", "None"}},
    {10073, {"終了", "End"}},
    {10074, {"8va", "8va"}},
    {10075, {"15ma", "15ma"}},
    {10076, {"8vb", "8vb"}},
    {10077, {"15mb", "15mb"}},
};

constexpr int kDefaultOctave = 4;

} // namespace

DgPreOctave::DgPreOctave(CaretSource caret, std::function<void()> focusOwner, QWidget* parent)
    : DgModelessPalette(std::move(caret), std::move(focusOwner), parent)
{
    setWindowTitle(text("音列記号", "Octave"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    // The captions of the octave buttons carry the digits 0 to 8 as their own mnemonics; reserving
    // them keeps mark radios such as 8va from taking one.
    for (char digit = '0'; digit <= '8'; ++digit)
        mnemonics.reserve(QLatin1Char(digit));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("1541"));
    const SymbolCode sign = makeSymbolCode(eDOctave, 0, kDefaultOctave);
    if (sign_picture::hasPicture(sign))
        picture->setPixmap(sign_picture::icon(sign).pixmap(32, 32));
    layout->addWidget(picture);
    auto* grid = new QGridLayout;
    for (int octave = 0; octave < octave_palette::kOctaveCount; ++octave) {
        const OctaveButton& entry = kOctaves[octave];
        auto* button = new QPushButton(fromUtf8(pickText(entry.caption)), this);
        name(button, entry.id, plainLabel(button->text()));
        button->setAutoDefault(false);
        // Octave 4 lies within the range of each mark, so the default button is never disabled.
        button->setDefault(octave == kDefaultOctave);
        connect(button, &QPushButton::clicked, this, [this, octave] { enter(octave); });
        grid->addWidget(button, octave / 3, octave % 3);
        m_octaves[static_cast<std::size_t>(octave)] = button;
    }
    layout->addLayout(grid);
    auto* box = new QGroupBox(text("オクターブ記号", "Octave Shift"), this);
    box->setAccessibleName(box->title());
    auto* radios = new QHBoxLayout(box);
    m_marks = new QButtonGroup(this);
    int value = 0;
    for (const MarkRadio& mark : kMarks) {
        auto* radio = new QRadioButton(fromUtf8(pickText(mark.caption)), box);
        name(radio, mark.id, radio->text());
        radio->setText(mnemonics.add(radio->text()));
        m_marks->addButton(radio, value++);
        radios->addWidget(radio);
    }
    m_marks->button(0)->setChecked(true);
    layout->addWidget(box);
    addCloseButton(layout);
    // idClicked comes only from a click, not from setChecked; the first mark needs no pass through
    // onMark because it allows each octave and the buttons start enabled.
    connect(m_marks, &QButtonGroup::idClicked, this, &DgPreOctave::onMark);
}

void DgPreOctave::onMark()
{
    const auto enabled = octave_palette::enabledOctaves(m_marks->checkedId());
    for (std::size_t octave = 0; octave < m_octaves.size(); ++octave)
        m_octaves[octave]->setEnabled(enabled[octave]);
}

void DgPreOctave::enter(int octave)
{
    chosenKind = eDOctave;
    // With 8va (2) and the fifth octave the sign is row 2, column 5. The chosen fields are set
    // even when there is no caret to enter it.
    chosenRow = std::max(0, m_marks->checkedId());
    chosenColumn = octave;
    if (auto entry = caret())
        entry->inputSymbol(makeSymbolCode(chosenKind, chosenRow, chosenColumn));
    giveFocusBack();
}
