/*
 * Runs the second page of a new score's setup, which also edits the settings of the current score.
 * The constructor builds the controls, onInitDialog() fills them from the score or from defaults,
 * and onOk() copies them into the members and checks them before closing. values() reads only
 * those members, so it has to be called after the dialog has ended. The choices for tempo and part
 * are also kept up to date while the dialog is open, because updateControls() derives the button
 * texts and states from them.
 */
#include "dialogs/newscore/DgEditStart.h"

#include "dialogs/editing/DgHeadTempo.h"
#include "dialogs/kit/DialogKit.h"
#include "dialogs/tables/DialogTexts.h"
#include "dialogs/tables/SignatureLists.h"
#include "model/dictionary/DiWord.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/profile/Profile.h"
#include "translate/text/TextToBraille.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace dialog_kit;

namespace {

// One row of the text box table. A row's position is also the index of its box in m_edits and
// m_texts, so the rows must keep the order of the names that values() uses, such as Title and
// Lyricist.
struct TextBoxDef {
    int id;
    std::string_view label;
};
// The page exists in Japanese only and serves both languages.
constexpr std::array<TextBoxDef, DgEditStart::TextBoxCount> kTextBoxes = {{
    {10131, "タイトル(五線譜・MIDI用 漢字可)"},
    {10130, "作詞者(五線譜・MIDI用 漢字可)"},
    {10132, "作曲者(五線譜・MIDI用 漢字可)"},
    {10133, "編曲者(五線譜・MIDI用 漢字可)"},
    {10134, "著作権情報(五線譜・MIDI用 漢字可)"},
    {10135, "タイトルなど(点字用 漢字不可)"},
    {10141, "曲想用語(点字・五線譜用 漢字不可)"},
}};
// Which title-block list of the score each of the first five boxes shows.
constexpr std::array<int, 5> kScoreTextList = {0, 2, 1, 3, 4};

// The edit control separates lines with \n, while the stored texts use \r\n: "A\nB" is stored as
// "A\r\nB". toBox() does the reverse.
std::string fromBox(const QPlainTextEdit* edit)
{
    QString value = edit->toPlainText();
    value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return toUtf8(value);
}

QString toBox(const std::string& value)
{
    QString text = fromUtf8(value);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Makes one row of radio buttons. The number in the list becomes the object name, while the group
// id counts from 0 in list order: 10136, 10137 and 10138 get the ids 0, 1 and 2. Those ids are the
// values kept in tempoChoice, chordMethod and partChoice, so reordering a list changes their
// meaning. The list must not be empty, since button 0 is checked at the end.
QButtonGroup* radioGroup(QWidget* parent, QGroupBox* box, Mnemonics& mnemonics,
    std::initializer_list<std::pair<int, std::string_view>> radios)
{
    auto* group = new QButtonGroup(parent);
    auto* layout = new QHBoxLayout(box);
    int value = 0;
    for (const auto& [id, label] : radios) {
        auto* radio = new QRadioButton(box);
        labelButton(mnemonics, radio, id, fromUtf8(label));
        group->addButton(radio, value++);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return group;
}

// The key code the header stores for a key-signature entry; a key of naturals
// has none.
int keyCodeOf(const DiWord* entry)
{
    if (!entry)
        return -1;
    const int row = symbolCodeRow(entry->code);
    const int column = symbolCodeColumn(entry->code);
    if (row > 1 || column > 6)
        return -1;
    // Two rows of seven columns give the codes 0 to 13; row 1, column 2 is 7 + 2 = 9. Anything
    // outside them is -1, the same as no entry.
    return row * 7 + column;
}

} // namespace

// Runs the tempo dialog modally and writes to `tempo` only when it was accepted.
bool DgEditStart::runTempoDialog(QWidget* parent, int settingsMode, TempoMark& tempo)
{
    DgHeadTempo dialog(parent);
    dialog.settingsMode = settingsMode;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    tempo = TempoMark{dialog.noteIndex, dialog.dotsIndex, dialog.speedA, dialog.speedB};
    return true;
}

DgEditStart::DgEditStart(QWidget* parent) : DgDialog(parent)
{
    // The tempo dialog is called through a function member, so another function can be put in its
    // place.
    tempoDialog = [this](int mode, TempoMark& tempo) { return runTempoDialog(this, mode, tempo); };
    setWindowTitle(QStringLiteral("楽譜の初期設定(2)"));
    setAccessibleName(windowTitle());
    // Needed only while the controls are being built; the letters go to the labels in the order of
    // the calls below.
    Mnemonics mnemonics;
    // OK and the second button change their texts; their letters stay theirs.
    mnemonics.reserve(QLatin1Char('O'));
    mnemonics.reserve(QLatin1Char('B'));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_language = new QComboBox(this);
    // The order matters: index 0 is English and 1 is Japanese, the values that `language` holds.
    m_language->addItems({QStringLiteral("英語"), QStringLiteral("日本語")});
    form->addRow(buddyLabel(mnemonics, QStringLiteral("言語"), m_language, 10145), m_language);
    m_key = new QComboBox(this);
    for (std::string_view name : kKeySignatureNames)
        m_key->addItem(fromUtf8(name));
    form->addRow(buddyLabel(mnemonics, QStringLiteral("調号"), m_key, 1313), m_key);
    m_time = new QComboBox(this);
    for (const TimeSignatureName& name : kTimeSignatureNames)
        m_time->addItem(fromUtf8(name.japanese));
    form->addRow(buddyLabel(mnemonics, QStringLiteral("拍子"), m_time, 1319), m_time);
    for (int i = 0; i < TextBoxCount; ++i) {
        auto* edit = new QPlainTextEdit(this);
        // Without this, Tab would type a tab character and keyboard users could not leave the box
        // with it.
        edit->setTabChangesFocus(true);
        edit->setMaximumHeight(60);
        m_edits[static_cast<std::size_t>(i)] = edit;
        const TextBoxDef& def = kTextBoxes[static_cast<std::size_t>(i)];
        form->addRow(buddyLabel(mnemonics, fromUtf8(def.label), edit, def.id), edit);
    }

    auto* tempoBox = new QGroupBox(QStringLiteral("速度記号"), this);
    m_tempoGroup = radioGroup(this, tempoBox, mnemonics, {{10142, "なし"}, {10143, "あり"}});
    m_tempoButton = new QPushButton(tempoBox);
    labelButton(mnemonics, m_tempoButton, 10144, QStringLiteral("速度記号..."));
    // A push button in a dialog is auto-default unless told otherwise and would take Enter from OK
    // while it has the focus.
    m_tempoButton->setAutoDefault(false);
    // This uses the layout that radioGroup() installed on the box, so it has to come after that
    // call.
    tempoBox->layout()->addWidget(m_tempoButton);
    layout->addWidget(tempoBox);
    auto* chordBox = new QGroupBox(QStringLiteral("和音の書き方"), this);
    m_chordGroup = radioGroup(this, chordBox, mnemonics, {{10136, "音程法"}, {10137, "音符法１"}, {10138, "音符法２"}});
    layout->addWidget(chordBox);
    auto* partBox = new QGroupBox(QStringLiteral("パート"), this);
    m_partGroup = radioGroup(this, partBox, mnemonics, {{10139, "一段譜(下から)"}, {10140, "その他"}});
    layout->addWidget(partBox);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(this);
    m_ok->setDefault(true);
    // Only the number is set here; updateControls() supplies the text and the accessible name.
    m_ok->setObjectName(QStringLiteral("1"));
    m_second = new QPushButton(this);
    m_second->setAutoDefault(false);
    m_second->setObjectName(QStringLiteral("10146"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_second);
    layout->addLayout(buttons);

    // idClicked reports clicks only, not setChecked(), so code that checks a button itself has to
    // call updateControls() afterwards.
    connect(m_tempoGroup, &QButtonGroup::idClicked, this, [this](int id) {
        tempoChoice = id;
        updateControls();
    });
    connect(m_partGroup, &QButtonGroup::idClicked, this, [this](int id) {
        partChoice = id;
        updateControls();
    });
    connect(m_chordGroup, &QButtonGroup::idClicked, this, [this](int id) { chordMethod = id; });
    connect(m_tempoButton, &QPushButton::clicked, this, &DgEditStart::onTempo);
    connect(m_ok, &QPushButton::clicked, this, &DgEditStart::onOk);
    connect(m_second, &QPushButton::clicked, this, &DgEditStart::reject);
    updateControls();
}

// Null when the group has no button for the choice.
QAbstractButton* DgEditStart::partButton(int choice) const
{
    return m_partGroup->button(choice);
}

QAbstractButton* DgEditStart::tempoChoiceButton(int choice) const
{
    return m_tempoGroup->button(choice);
}

QAbstractButton* DgEditStart::chordButton(int method) const
{
    return m_chordGroup->button(method);
}

// Settings mode 1 with a current score shows that score's values; any other case starts from the
// default time, no key signature and the language in the profile. The radio buttons are then set
// from the members, whichever way those got their values.
void DgEditStart::onInitDialog()
{
    if (settingsMode == 1 && CurrentScore::score()) {
        fillFromScore();
    } else {
        m_time->setCurrentIndex(kDefaultTimeIndex);
        m_key->setCurrentIndex(kNoKeySignatureIndex);
        language = platform::Profile::GetProfileInt("Settings", "Language", 0) == 1 ? 1 : 0;
        m_language->setCurrentIndex(language);
    }
    m_tempoGroup->button(tempoChoice)->setChecked(true);
    // The method may come from the score, so a number without a button falls back to the first
    // one; checking a null button would crash.
    m_chordGroup->button(chordMethod >= 0 && chordMethod <= 2 ? chordMethod : 0)->setChecked(true);
    m_partGroup->button(partChoice)->setChecked(true);
    updateControls();
}

// Needs a current score, which onInitDialog() has checked. The two braille boxes are not filled
// from the score.
void DgEditStart::fillFromScore()
{
    const Score& score = *CurrentScore::score();
    m_time->setCurrentIndex(score.findTimeSignature()
            ? indexFromTimeSignature(symbolCodeColumn(score.findTimeSignature()->code))
            : kDefaultTimeIndex);
    m_key->setCurrentIndex(indexFromKeySignature(keyCodeOf(score.findKeySignature())));
    language = score.getLanguage() == 1 ? 1 : 0;
    m_language->setCurrentIndex(language);
    // The boxes and the score's lists are in different orders: box 1, the lyricist, shows list 2,
    // and box 2, the composer, shows list 1.
    for (std::size_t box = 0; box < kScoreTextList.size(); ++box) {
        std::string joined;
        for (const std::string& line : score.getTextList(kScoreTextList[box])) {
            if (!joined.empty())
                joined += "\r\n";
            joined += line;
        }
        // The member keeps the \r\n form, and only the control gets plain \n.
        m_texts[box] = joined;
        m_edits[box]->setPlainText(toBox(joined));
    }
    ScPartType defaultPart;
    defaultPart.reset();
    // The score counts as one staff only when its single part equals a freshly reset part type;
    // one part with other settings is choice 1.
    const bool oneStaff = score.getPartCount() == 1 && score.getPartType(0)->equals(defaultPart);
    partChoice = oneStaff ? 0 : 1;
    chordMethod = score.getChordWritingMethod();
    score.getHeader().findTempo(m_tempo.note, m_tempo.dots, m_tempo.speedA, m_tempo.speedB);
    // A note of -1 means that the header has no tempo.
    tempoChoice = m_tempo.note == -1 ? 0 : 1;
}

// With part choice 1 the OK button turns into a Next button, and the second button cancels or goes
// back depending on wizardMode. The accessible names are derived again from the new texts, since
// Qt does not update a name that was set explicitly. Both captions keep the letters O and B
// reserved in the constructor.
void DgEditStart::updateControls()
{
    m_ok->setText(partChoice == 1 ? QStringLiteral("%1(&O)").arg(loadText(dialog_texts::kNext))
                                  : QStringLiteral("&OK"));
    m_ok->setAccessibleName(plainLabel(m_ok->text()));
    m_second->setText(wizardMode == 0 ? QStringLiteral("%1(&B)").arg(loadText(dialog_texts::kCancelButton))
                                      : QStringLiteral("戻る<<(&B)"));
    m_second->setAccessibleName(plainLabel(m_second->text()));
    m_tempoButton->setEnabled(tempoChoice == 1);
}

// Indexes below 0, as reject() leaves them, give -1 for key and time and are not looked up in the
// tables.
EditStartValues DgEditStart::values() const
{
    EditStartValues values;
    values.language = language;
    values.keyCode = keyIndex < 0 ? -1 : keySignatureFromIndex(keyIndex);
    values.timeColumn = timeIndex < 0 ? -1 : timeSignatureFromIndex(timeIndex);
    values.title = m_texts[Title];
    values.lyricist = m_texts[Lyricist];
    values.composer = m_texts[Composer];
    values.arranger = m_texts[Arranger];
    values.rights = m_texts[Copyright];
    values.brailleTitle = m_texts[BrailleTitle];
    values.expression = m_texts[ExpressionTerm];
    // Without a tempo mark these fields keep the initial values of EditStartValues.
    if (tempoChoice == 1) {
        values.tempoNoteValue = m_tempo.note;
        values.tempoDots = m_tempo.dots;
        values.tempoBpm = m_tempo.speedA;
        values.tempoSecondBpm = m_tempo.speedB;
    }
    values.chordMethod = chordMethod;
    return values;
}

void DgEditStart::onTempo()
{
    // The dialog works on a copy, so cancelling it leaves the earlier tempo in place.
    TempoMark tempo = m_tempo;
    if (tempoDialog(settingsMode, tempo))
        m_tempo = tempo;
}

// Copies every control into the members first and checks afterwards. A failed check shows its
// message and returns without accept(), so the dialog stays open with the entries as typed. The
// checks run one at a time, and only the first failure is reported.
void DgEditStart::onOk()
{
    result = 1;
    keyIndex = m_key->currentIndex();
    timeIndex = m_time->currentIndex();
    language = m_language->currentIndex();
    for (std::size_t box = 0; box < m_texts.size(); ++box)
        m_texts[box] = fromBox(m_edits[box]);
    tempoChoice = m_tempoGroup->checkedId();
    chordMethod = m_chordGroup->checkedId();
    partChoice = m_partGroup->checkedId();
    // A combo box without a selection has index -1. The key is not checked this way, since
    // values() passes a missing key on as -1.
    if (timeIndex < 0) {
        platform::MsgBox::show(dialog_texts::load(dialog_texts::kChooseTime));
        return;
    }
    // Only the two texts meant for braille are checked for characters; the labels of the other
    // five boxes allow kanji.
    if (containsUnsupportedChars(m_texts[BrailleTitle])) {
        platform::MsgBox::show(dialog_texts::load(dialog_texts::kBrailleTitleChars));
        return;
    }
    if (containsUnsupportedChars(m_texts[ExpressionTerm])) {
        platform::MsgBox::show(dialog_texts::load(dialog_texts::kExpressionChars));
        return;
    }
    // Drops a tempo taken from the score or set earlier in the tempo dialog, so it cannot linger
    // behind the choice of none.
    if (tempoChoice == 0)
        m_tempo = TempoMark{};
    language = m_language->currentIndex();
    accept();
}

void DgEditStart::reject()
{
    // The second button and Escape alike: nothing chosen.
    result = 0;
    // A selection left from an earlier OK that failed a check is cleared, so values() reports
    // neither key nor time.
    keyIndex = -1;
    timeIndex = -1;
    QDialog::reject();
}
