/*
 * Shows the names of one part at a time and hands edited texts to the caller. loadParts must run
 * first: it keeps the score, fills the part box and shows the caret's part. showPart reads the
 * chosen part from the score again, derives its name style from the braille abbreviation and
 * enables the controls that suit it. onSet collects the four texts into a PartNameChange and
 * passes it to the set callback; the dialog itself writes nothing to the score.
 */
#include "dialogs/editing/DgEditPartName.h"

#include "dialogs/kit/DialogForm.h"
#include "model/dictionary/DiWord.h"
#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace dialog_kit;

namespace {

// The texts of braille sign entries joined; a space sign shows as one space.
std::string entriesText(const std::vector<const DiWord*>& entries)
{
    std::string joined;
    // Null entries are skipped. A space sign adds a blank whatever its own text is, so the entries
    // "a", space, "b" give "a b".
    for (const DiWord* entry : entries)
        if (entry)
            joined += entry->kind() == eDSpace ? std::string(" ") : entry->text;
    return joined;
}

// Adds a label and a low text field below it to the form. Tab moves on to the next control instead
// of typing a tab character into the name.
QPlainTextEdit* multiLine(DialogForm& form, QWidget* parent, int id, const QString& label)
{
    auto* field = new QPlainTextEdit(parent);
    field->setTabChangesFocus(true);
    field->setMaximumHeight(60);
    form.layout()->addWidget(buddyLabel(form.mnemonics(), label, field, id));
    form.layout()->addWidget(field);
    return field;
}

} // namespace

DgEditPartName::DgEditPartName(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("パート名", "Part Name"));
    m_parts = form.combo(1719, text("指定用パート名", "Part"));
    m_chord = form.check(1266, text("和音は低音側から書く", "Chord is written from the lower note"));
    m_style = new QButtonGroup(this);
    form.beginGroup(text("ピアノ譜のパートのとき", "Piano parts"));
    form.radio(m_style, PianoStandard, 10075, text("標準(右･左）", "Standard (right, left)"));
    form.radio(m_style, PianoShort, 10076, text("略記(右･左）", "Short (right, left)"));
    form.radio(m_style, PianoKeyboards, 10077, text("標準（上･下鍵盤）", "Standard (upper, lower keyboard)"));
    form.endGroup();
    form.beginGroup(text("ピアノ譜以外のパートのとき", "Other parts"));
    form.radio(m_style, Free, 10079, text("自由指定", "Free"));
    form.radio(m_style, Pedal, 10078, text("足鍵盤", "Pedal keyboard"));
    form.endGroup();
    // Both boxes of radios share this group. In an exclusive group Qt ignores setChecked(false) on
    // the checked button; without exclusivity showPart can set every radio on its own, in any
    // order.
    m_style->setExclusive(false);
    m_fields[Name] = multiLine(form, this, 1013, text("パート名(五線譜・MIDI用 漢字可)", "Part name (staff notation, MIDI)"));
    m_fields[BrailleName] = multiLine(form, this, 10047, text("パート名(点字用 漢字不可)", "Part name (braille)"));
    m_fields[Abbreviation] =
        multiLine(form, this, 10048, text("パート略称(五線譜・MIDI用 漢字可)", "Abbreviation (staff notation, MIDI)"));
    m_fields[BrailleAbbreviation] =
        multiLine(form, this, 10049, text("パート略称(点字用 漢字不可)", "Abbreviation (braille)"));
    auto [setButton, close] = form.closeButtons(text("設定", "Set"), text("閉じる", "Close"));
    (void)close;
    setButton->setObjectName(QStringLiteral("10056"));
    connect(m_parts, &QComboBox::activated, this, &DgEditPartName::showPart);
    connect(setButton, &QPushButton::clicked, this, &DgEditPartName::onSet);
}

// Looks only at the first sign of the abbreviation. For a piano hand, a part-name sign at row 0,
// column 2 or 3 means short and at row 1, column 0 or 1 means keyboards; anything else is
// standard. For other parts only row 0, column 4 means pedal, the rest is free. An empty
// abbreviation comes in as -1 three times and so ends as standard or free.
int DgEditPartName::styleOf(int kind, int firstKind, int firstRow, int firstColumn)
{
    if (isPianoHandKind(kind)) {
        if (firstKind == eDPartName && firstRow == 0 && (firstColumn == 2 || firstColumn == 3))
            return PianoShort;
        if (firstKind == eDPartName && firstRow == 1 && (firstColumn == 0 || firstColumn == 1))
            return PianoKeyboards;
        return PianoStandard;
    }
    return firstKind == eDPartName && firstRow == 0 && firstColumn == 4 ? Pedal : Free;
}

void DgEditPartName::loadParts(const Score& score, int caretPart)
{
    // Only the address is kept and showPart reads through it later, so the score must live as long
    // as the dialog is in use.
    m_score = &score;
    shownParts.clear();
    m_parts->clear();
    for (int part = 0; part < score.getPartCount(); ++part) {
        const ScPartType* type = score.getPartType(part);
        // Skipped parts make box positions differ from part indexes, and shownParts maps between
        // them: with a lyric line as part 1 of 0 to 2, shownParts is {0, 2} and position 1 means
        // part 2.
        if (!type || isLyricOrChordNameKind(type->m_kind))
            continue;
        shownParts.push_back(part);
        m_parts->addItem(fromUtf8(type->m_label));
    }
    const auto listed = std::find(shownParts.begin(), shownParts.end(), caretPart);
    const int position = listed != shownParts.end() ? static_cast<int>(listed - shownParts.begin()) : 0;
    m_parts->setCurrentIndex(shownParts.empty() ? -1 : position);
    // setCurrentIndex does not emit activated, so the first part has to be shown by hand. With no
    // parts the index is -1 and showPart returns at once.
    showPart(m_parts->currentIndex());
}

void DgEditPartName::showPart(int position)
{
    if (!m_score || position < 0 || static_cast<std::size_t>(position) >= shownParts.size())
        return;
    editedPart = shownParts[static_cast<std::size_t>(position)];
    // loadParts listed only parts that have a type, so this pointer is valid while the score's
    // parts stay as they were.
    const ScPartType& type = *m_score->getPartType(editedPart);
    const auto& abbreviation = type.m_info.m_part_abbreviation_braille;
    const DiWord* first = abbreviation.empty() ? nullptr : abbreviation.front();
    const int style = styleOf(type.m_kind, first ? first->kind() : -1, first ? first->row() : -1,
        first ? first->column() : -1);
    // Relies on the enum order: the three piano styles come before Free and Pedal.
    const bool piano = style <= PianoKeyboards;
    for (QAbstractButton* radio : m_style->buttons()) {
        const int id = m_style->id(radio);
        radio->setChecked(id == style);
        // Only the styles of the part's own family can be used; the other family's radios are
        // greyed out.
        radio->setEnabled(piano ? id <= PianoKeyboards : id > PianoKeyboards);
    }
    // Texts can be typed only in the free style. A piano hand never has it, so its fields are
    // shown disabled.
    for (QPlainTextEdit* field : m_fields)
        field->setEnabled(style == Free);
    m_fields[Name]->setPlainText(fromUtf8(type.m_info.m_part_name));
    m_fields[Abbreviation]->setPlainText(fromUtf8(type.m_info.m_part_abbreviation));
    m_fields[BrailleName]->setPlainText(fromUtf8(entriesText(type.m_info.m_part_name_braille)));
    m_fields[BrailleAbbreviation]->setPlainText(fromUtf8(entriesText(abbreviation)));
    m_chord->setChecked(type.m_chord_direction == 0); // 0: chords written from the lower note
    m_chord->setEnabled(!isPianoHandKind(type.m_kind));
}

// Sends all four texts whether edited or not, so the caller gets a full set and not a difference.
// The change is a local object passed by reference, valid only during the call.
void DgEditPartName::onSet()
{
    const int position = m_parts->currentIndex();
    if (position < 0 || static_cast<std::size_t>(position) >= shownParts.size())
        return;
    editedPart = shownParts[static_cast<std::size_t>(position)];
    PartNameChange change;
    change.part = editedPart;
    change.name = toUtf8(m_fields[Name]->toPlainText());
    change.abbreviation = toUtf8(m_fields[Abbreviation]->toPlainText());
    change.brailleName = toUtf8(m_fields[BrailleName]->toPlainText());
    change.brailleAbbreviation = toUtf8(m_fields[BrailleAbbreviation]->toPlainText());
    if (set)
        set(change);
}
