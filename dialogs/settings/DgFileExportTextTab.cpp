/*
 * Builds the controls of the text tablature export from tables keyed by control id and answers the
 * choices made in them. The constructor creates every control and lists the parts of the score;
 * onInitDialog then sets the defaults and lays the stored options over them, and onOk lets
 * `option` read the dialog. Tunings are pitch classes from 0 (C) to 11 (B), while the string lists
 * hold positions relative to the standard pitch in m_standard. Choosing an instrument therefore
 * has to refill m_standard and those lists before a tuning is selected or read.
 */
#include "dialogs/settings/DgFileExportTextTab.h"

#include "dialogs/kit/DialogKit.h"
#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/score/TextTabControls.h"
#include "model/score/TextTabSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace dialog_kit;
using namespace text_tab_controls;

namespace {

constexpr int kPartCombo = 10159;
constexpr int kRegularTuning = 1271;
constexpr int kChordLineCheck = 1284;
constexpr int kNotePitchCheck = 1266;
constexpr int kLyricCheck = 1270;
constexpr int kFingerCheck = 1269;
// Index 0 is string 1. The same index is used for m_standard and for the tuning array of the
// options record.
constexpr std::array<int, 6> kStringCombos = {kString1Combo, 1321, 1322, 1323, 1324, 1325};

// Indexed by pitch class, so 4 is E and 9 is A.
constexpr std::array<const char*, 12> kPitchNames = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// A combo of the dialog: id, label (Japanese, English), items (the same in
// both languages), and whether the template lets it be used.
struct ComboSpec {
    int id;
    const char* japanese;
    const char* english;
    std::vector<const char*> items;
    bool enabled = true;
};

// A check box that switches a combo (or nothing, comboId 0).
struct SwitchSpec {
    int checkId;
    int comboId;
    const char* japanese;
    const char* english;
    std::vector<const char*> items;
    // Applies to the check box as well as its combo; with false the user can change neither.
    bool enabled;
};

const std::vector<SwitchSpec>& switches()
{
    static const std::vector<SwitchSpec> specs = {
        {kChordLineCheck, kChordLineCombo, "コード行あり", "Code", {"でぃーふらっとまいなーせぶん", "D♭m7"}, false},
        {kNotePitchCheck, kNotePitchCombo, "音名あり", "Note Name",
            {"ド レ ミ ファ ソ ラ シ", "Do Re Mi Fa Sol La Si", "C D E F G A B"}, false},
        {kLyricCheck, 0, "歌詞あり", "Lyrics", {}, false},
        {kFingerCheck, kFingerCombo, "指番号あり", "FingerNo.", {"左12340右pimach", "L12340Rpimach"}, true},
    };
    return specs;
}

const std::vector<ComboSpec>& wordingCombos()
{
    static const std::vector<ComboSpec> specs = {
        {kStringFretCombo, "弦とフレットの間", "String&Fret", {"弦", "弦は丸数字", "string", "スペース"}},
        {kLineChangeCombo, "改行", "Change Line", {"1音ごと", "1小節ごと"}},
        {kChordFormatCombo, "和音", "Chord", {"(音 音)和音", "(音 音)", "音&音"}},
        {kDelimiterCombo, "区切り文字", "Delimiter", {"半角カンマ", "全角カンマ"}},
        {kMeasureCombo, "小節番号", "Measure No.", {"小節", "measure", "m"}},
        {kNoteValueCombo, "音符・休符の長さ", "Note Length",
            {"複付点2分音符", "Double dotted Half Note", "2dots 2Note"}},
        {kTieCombo, "タイ", "Tie", {"タイ", "tie", "t"}, false},
        {kSlurCombo, "スラー", "Slur", {"スラー", "slur", "s"}, false},
    };
    return specs;
}

// Has a temporary options record apply its own preset, so the standard pitches are not repeated
// here. The callers take a value of 12 or more as a string the instrument does not have.
std::array<int, 6> standardPitches(int instrument)
{
    TextTabOption preset;
    preset.instrument = instrument;
    preset.applyPreset();
    std::array<int, 6> standard{};
    for (std::size_t i = 0; i < standard.size(); ++i)
        standard[i] = preset.tuning[i];
    return standard;
}

QComboBox* newCombo(QWidget* parent, const std::vector<const char*>& items)
{
    auto* box = new QComboBox(parent);
    for (const char* item : items)
        box->addItem(fromUtf8(item));
    return box;
}

} // namespace

DgFileExportTextTab::DgFileExportTextTab(const Score& score, QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("テキストタブ設定", "Text Tab Option"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    // N and C are the fixed keys of the two closing buttons, so they are set aside before the
    // labels above them are given keys.
    mnemonics.reserve(QLatin1Char('N'));
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    // Registers the box under its id, which is how combo() finds it later, and moves `row` on to
    // the next free grid line.
    const auto addCombo = [&](int id, const QString& label, QComboBox* box) {
        name(box, id, label);
        grid->addWidget(buddyLabel(mnemonics, label, box, id), row, 0);
        grid->addWidget(box, row++, 1);
        m_combos.emplace_back(id, box);
        return box;
    };

    addCombo(kPartCombo, text("対象パート番号", "Target Part No."), new QComboBox(this));
    addCombo(kInstrumentCombo, text("楽器", "Instrument"),
        newCombo(this, {"ギター", "ウクレレ(Low-G)", "ベース", "5弦ベース(Low-B)"}));
    auto* regular = new QCheckBox(this);
    labelButton(mnemonics, regular, kRegularTuning, text("レギュラーチューニング", "Regular Tuning"));
    grid->addWidget(regular, row++, 0, 1, 2);
    m_checks.emplace_back(kRegularTuning, regular);
    // The string lists stay empty here; their entries depend on the instrument and come from
    // fillTuningCombos.
    for (std::size_t i = 0; i < kStringCombos.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        addCombo(kStringCombos[i], text(n + "弦", "String" + n), new QComboBox(this));
    }
    for (const SwitchSpec& spec : switches()) {
        auto* box = new QCheckBox(this);
        labelButton(mnemonics, box, spec.checkId, text(spec.japanese, spec.english));
        box->setEnabled(spec.enabled);
        m_checks.emplace_back(spec.checkId, box);
        grid->addWidget(box, row, 0);
        // The lyrics row has comboId 0 and gets a check box alone. It is not connected to
        // setSwitch, which needs a combo to work on.
        if (spec.comboId != 0) {
            // The list beside the box has the box's label, with a key of its own.
            QComboBox* combo = newCombo(this, spec.items);
            const QString label = text(spec.japanese, spec.english);
            name(combo, spec.comboId, label);
            QLabel* comboLabel = buddyLabel(mnemonics, label, combo, spec.comboId);
            comboLabel->setEnabled(spec.enabled);
            combo->setEnabled(spec.enabled);
            auto* pair = new QHBoxLayout;
            pair->addWidget(comboLabel);
            pair->addWidget(combo, 1);
            grid->addLayout(pair, row, 1);
            m_combos.emplace_back(spec.comboId, combo);
            connect(box, &QCheckBox::toggled, this,
                [this, spec](bool on) { setSwitch(spec.checkId, spec.comboId, on); });
        }
        ++row;
    }
    for (const ComboSpec& spec : wordingCombos()) {
        QComboBox* box = addCombo(spec.id, text(spec.japanese, spec.english), newCombo(this, spec.items));
        box->setEnabled(spec.enabled);
        // addCombo has already advanced `row`, so the label that belongs to this box is one line
        // up in column 0.
        if (!spec.enabled)
            grid->itemAtPosition(row - 1, 0)->widget()->setEnabled(false);
    }

    auto* buttons = new QDialogButtonBox(this);
    auto* next = buttons->addButton(text("次へ>>(&N)", "&Next >>"), QDialogButtonBox::AcceptRole);
    name(next, 1, plainLabel(next->text()));
    next->setDefault(true);
    auto* cancel = buttons->addButton(text("キャンセル(&C)", "&Cancel"), QDialogButtonBox::RejectRole);
    name(cancel, 2, plainLabel(cancel->text()));
    layout->addWidget(buttons);

    connect(regular, &QCheckBox::toggled, this, &DgFileExportTextTab::setRegularTuning);
    // activated fires only when the user picks an entry, so the setCurrentIndex inside
    // setInstrument does not call it again.
    connect(combo(kInstrumentCombo), &QComboBox::activated, this, &DgFileExportTextTab::setInstrument);
    connect(next, &QPushButton::clicked, this, &DgFileExportTextTab::onOk);
    connect(cancel, &QPushButton::clicked, this, &DgFileExportTextTab::reject);

    // Needs the part combo to be registered already, as it looks it up by id.
    fillPartCombo(score);
}

// Answers null for an id that was not registered. The other methods use the result unchecked, so
// every id they pass has to be added in the constructor; the same holds for check().
QComboBox* DgFileExportTextTab::combo(int id) const
{
    for (const auto& [comboId, box] : m_combos)
        if (comboId == id)
            return box;
    return nullptr;
}

QCheckBox* DgFileExportTextTab::check(int id) const
{
    for (const auto& [checkId, box] : m_checks)
        if (checkId == id)
            return box;
    return nullptr;
}

// Position 5 is the standard pitch, and each step further down the list is a semitone lower. The
// 17 is that 5 plus 12 to keep the usual differences positive: standard E (4) tuned to D (2) gives
// (4 - 2 + 17) % 12 = 7, two below position 5. The second modulo covers a tuning far above the
// range: 30 against 4 gives -9, which becomes 3.
int DgFileExportTextTab::tuningSelection(int standard, int tuning)
{
    return ((standard - tuning + 17) % 12 + 12) % 12;
}

// Lists the parts that can be written as tablature, leaving out missing types and lyric or chord
// name parts. List entries and score parts therefore differ in number: if part 1 of parts 0 to 2
// is a lyric part, entry 1 stands for part 2.
void DgFileExportTextTab::fillPartCombo(const Score& score)
{
    QComboBox* parts = combo(kPartCombo);
    for (int p = 0; p < score.getPartCount(); ++p) {
        const ScPartType* type = score.getPartType(p);
        if (!type || isLyricOrChordNameKind(type->m_kind))
            continue;
        // A part without a name is listed by its number.
        const std::string& partName = type->m_info.m_part_name;
        parts->addItem(partName.empty() ? QString::number(p + 1) : fromUtf8(partName));
        // Grows in step with the combo, so that getTargetPart can turn an entry back into a part
        // index.
        partIndexes.push_back(p);
    }
    parts->setCurrentIndex(parts->count() > 0 ? 0 : -1);
}

// Refills each string's list around the new standard pitch. For E (4) the first entry is (4 + 17)
// % 12 = 9, an A five semitones up; entry 5 is E itself and entry 11 is A#, six below. Clearing
// also drops the selection, so the caller has to select again.
void DgFileExportTextTab::fillTuningCombos(int instrument)
{
    m_standard = standardPitches(instrument);
    for (std::size_t i = 0; i < kStringCombos.size(); ++i) {
        QComboBox* box = combo(kStringCombos[i]);
        box->clear();
        const int standard = m_standard[i];
        // A string the instrument lacks keeps an empty list, which setRegularTuning leaves at -1
        // and getTuning answers with kNoString.
        if (standard >= 12)
            continue;
        // From five semitones above the standard pitch down to six below it.
        for (int item = 0; item < 12; ++item)
            box->addItem(QString::fromLatin1(kPitchNames[static_cast<std::size_t>((standard - item + 17) % 12)]));
    }
}

// Locks the string lists while regular tuning is on. In both directions they go back to entry 5,
// the standard pitch, so a tuning of one's own starts from there and stored pitches must be
// selected after this call.
void DgFileExportTextTab::setRegularTuning(bool on)
{
    // A change of state emits toggled, which enters this method once more; the second call finds
    // the state unchanged and ends there.
    check(kRegularTuning)->setChecked(on);
    for (const int id : kStringCombos) {
        QComboBox* box = combo(id);
        box->setEnabled(!on);
        box->setCurrentIndex(box->count() > 0 ? 5 : -1);
    }
}

void DgFileExportTextTab::setInstrument(int instrument)
{
    combo(kInstrumentCombo)->setCurrentIndex(instrument);
    // The lists must be filled before setRegularTuning selects entry 5 in them. A change of
    // instrument always returns to regular tuning.
    fillTuningCombos(instrument);
    setRegularTuning(true);
}

// A negative item asks for the option's default. A position past the end of the list is not
// replaced by the default but leaves the combo without a selection.
void DgFileExportTextTab::selectItem(int id, int item)
{
    QComboBox* box = combo(id);
    if (item < 0)
        item = TextTabOption::getDefault(id);
    box->setCurrentIndex(item >= 0 && item < box->count() ? item : -1);
}

// As in setRegularTuning, a changed box comes back here once through toggled. The combo ends at
// its default each time, so a particular item has to be selected after the call.
void DgFileExportTextTab::setSwitch(int checkId, int comboId, bool on)
{
    check(checkId)->setChecked(on);
    // A switch the dialog never enables keeps its combo disabled.
    combo(comboId)->setEnabled(on && check(checkId)->isEnabled());
    selectItem(comboId, -1);
}

// The setSwitch calls also put their combos at the default, which leaves only the wording combos
// for the loop.
void DgFileExportTextTab::setControlDefaults()
{
    setInstrument(TextTabOption::getDefault(kInstrumentCombo));
    setSwitch(kChordLineCheck, kChordLineCombo, false);
    // The table keeps this box disabled, yet its tick still counts, because isNotePitchOn reads
    // the checked state alone.
    setSwitch(kNotePitchCheck, kNotePitchCombo, true);
    check(kLyricCheck)->setChecked(false);
    setSwitch(kFingerCheck, kFingerCombo, true);
    for (const ComboSpec& spec : wordingCombos())
        selectItem(spec.id, -1);
}

void DgFileExportTextTab::loadControls()
{
    TextTabOption stored;
    loadTextTabOptions(stored);
    // Keeps a stored number within the list: with four instruments, 9 becomes 3. This call comes
    // first because it sets m_standard, on which the tuning positions below depend.
    setInstrument(std::clamp(stored.instrument, 0, combo(kInstrumentCombo)->count() - 1));
    setRegularTuning(stored.tuningOn != 0);
    // With regular tuning on, the lists already stand at the standard pitch. Otherwise each stored
    // pitch is turned into a position, skipping the strings whose list is empty.
    if (stored.tuningOn == 0)
        for (std::size_t i = 0; i < kStringCombos.size(); ++i)
            if (m_standard[i] < 12)
                combo(kStringCombos[i])->setCurrentIndex(tuningSelection(m_standard[i], stored.tuning[i]));
    // The switch comes before its item here and in the pairs below, since setSwitch would
    // otherwise put the default over the stored choice.
    setSwitch(kChordLineCheck, kChordLineCombo, stored.chordLineOn != 0);
    selectItem(kChordLineCombo, stored.chordLine);
    setSwitch(kNotePitchCheck, kNotePitchCombo, stored.notePitchOn != 0);
    selectItem(kNotePitchCombo, stored.notePitch);
    check(kLyricCheck)->setChecked(stored.lyricOn != 0);
    setSwitch(kFingerCheck, kFingerCombo, stored.fingerOn != 0);
    selectItem(kFingerCombo, stored.finger);
    selectItem(kStringFretCombo, stored.stringFret);
    selectItem(kLineChangeCombo, stored.lineChange);
    selectItem(kChordFormatCombo, stored.chordFormat);
    selectItem(kDelimiterCombo, stored.delimiter);
    selectItem(kMeasureCombo, stored.measure);
    selectItem(kNoteValueCombo, stored.noteValue);
    selectItem(kTieCombo, stored.tie);
    selectItem(kSlurCombo, stored.slur);
}

void DgFileExportTextTab::onInitDialog()
{
    // The defaults go in first; in the reverse order they would wipe out the stored choices.
    setControlDefaults();
    loadControls();
    combo(kPartCombo)->setFocus();
}

void DgFileExportTextTab::onOk()
{
    // The record is filled through the getters below and before the dialog closes, so `option` is
    // ready once the caller sees it accepted.
    option.readFromDialog(*this);
    accept();
}

int DgFileExportTextTab::getTargetPart() const
{
    // Without a valid entry, as when the score has no suitable part, the answer is part 0.
    const int entry = combo(kPartCombo)->currentIndex();
    return entry >= 0 && entry < static_cast<int>(partIndexes.size()) ? partIndexes[static_cast<std::size_t>(entry)] : 0;
}

int DgFileExportTextTab::getInstrument() const
{
    return std::max(combo(kInstrumentCombo)->currentIndex(), 0);
}

bool DgFileExportTextTab::isTuningOn() const
{
    return check(kRegularTuning)->isChecked();
}

// Reverses tuningSelection: for standard E (4), position 7 gives (4 - 7 + 17) % 12 = 2, a D.
// Strings count from 0; an index out of range, a missing string or an empty selection answers
// kNoString.
int DgFileExportTextTab::getTuning(int string) const
{
    if (string < 0 || string >= static_cast<int>(kStringCombos.size()))
        return TextTabOption::kNoString;
    const int item = combo(kStringCombos[static_cast<std::size_t>(string)])->currentIndex();
    const int standard = m_standard[static_cast<std::size_t>(string)];
    if (item < 0 || standard >= 12)
        return TextTabOption::kNoString;
    return (standard - item + 17) % 12;
}

// These getters pass on the plain state of the controls, even of disabled ones. A combo without a
// selection answers -1, which is not corrected here.
bool DgFileExportTextTab::isChordLineOn() const { return check(kChordLineCheck)->isChecked(); }
int DgFileExportTextTab::getChordLine() const { return combo(kChordLineCombo)->currentIndex(); }
bool DgFileExportTextTab::isNotePitchOn() const { return check(kNotePitchCheck)->isChecked(); }
int DgFileExportTextTab::getNotePitch() const { return combo(kNotePitchCombo)->currentIndex(); }
bool DgFileExportTextTab::isLyricOn() const { return check(kLyricCheck)->isChecked(); }
bool DgFileExportTextTab::isFingerOn() const { return check(kFingerCheck)->isChecked(); }
int DgFileExportTextTab::getFinger() const { return combo(kFingerCombo)->currentIndex(); }
int DgFileExportTextTab::getLineChange() const { return combo(kLineChangeCombo)->currentIndex(); }
int DgFileExportTextTab::getDelimiter() const { return combo(kDelimiterCombo)->currentIndex(); }
int DgFileExportTextTab::getMeasure() const { return combo(kMeasureCombo)->currentIndex(); }
int DgFileExportTextTab::getNoteValue() const { return combo(kNoteValueCombo)->currentIndex(); }
int DgFileExportTextTab::getChordFormat() const { return combo(kChordFormatCombo)->currentIndex(); }
int DgFileExportTextTab::getTie() const { return combo(kTieCombo)->currentIndex(); }
int DgFileExportTextTab::getSlur() const { return combo(kSlurCombo)->currentIndex(); }
int DgFileExportTextTab::getStringFret() const { return combo(kStringFretCombo)->currentIndex(); }
