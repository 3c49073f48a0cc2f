/*
 * Collects the options of a MusicXML import and tells by `result` how the dialog was left. Opening
 * ticks the usable sign groups and proposes the language and chord method of the current score. OK
 * copies the controls into `option`, `language` and `chordMethod`; reject answers kBack instead.
 */
#include "dialogs/settings/DgFileImport.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/SettingsTexts.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "platform/msgbox/MsgBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>

using namespace dialog_kit;

DgFileImport::DgFileImport(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("MusicXMLインポート設定", "MusicXML Import Setting"));
    m_language = form.combo(10082, text("言語", "Language"), {text("英語", "English"), text("日本語", "Japanese")});
    form.beginGroup(text("和音の書き方", "Chord Type"));
    m_chord = form.radios({{10087, text("音程法", "Intervals Type")}, {10088, text("音符法 1", "Lower Note Type 1")},
        {10089, text("音符法 2", "Lower Note Type 2")}});
    form.endGroup();
    form.beginGroup(text("サポートする記号", "Import Symbols"));
    // Files each box under its flag. The loops below use every entry of m_groups, so each flag of
    // KyOption needs a box here.
    const auto group = [&](KyOption::Flag flag, int id, std::string_view japaneseText, std::string_view englishText) {
        m_groups[flag] = form.check(id, text(japaneseText, englishText));
    };
    group(KyOption::kSlur, 1266, "スラー", "Slur");
    group(KyOption::kStaccato, 1267, "スタッカート類", "Staccato");
    group(KyOption::kExpression, 1269, "曲想用語･略語", "Expression, Abbrev.");
    group(KyOption::kPedal, 1268, "ペダル･指・弦記号", "Pedal, Finger No., String No.");
    group(KyOption::kDoubling, 1271, "3個以上の連続を略記", "Use Dubling Notation");
    group(KyOption::kMeasureRepeat, 1274, "小節単位のくりかえし", "Measure Repeat");
    group(KyOption::kClef, 1272, "音部記号・オクターブ記号", "Clef, Octave Mark");
    group(KyOption::kLyric, 1270, "歌詞", "Lyric");
    form.endGroup();
    auto [ok, back] = form.closeButtons(QStringLiteral("OK"), text("戻る<<", "back<<"));
    (void)back;
    // The abbreviated repeats and the measure repeats are not taken in.
    for (KyOption::Flag fixed : {KyOption::kDoubling, KyOption::kMeasureRepeat})
        m_groups[fixed]->setEnabled(false);
    connect(ok, &QPushButton::clicked, this, &DgFileImport::onOk);
}

void DgFileImport::onInitDialog()
{
    // Ticks just the enabled boxes; the two disabled groups stay clear and so hand 0 to the option
    // on OK.
    for (std::size_t flag = 0; flag < m_groups.size(); ++flag)
        m_groups[flag]->setChecked(m_groups[flag]->isEnabled());
    // Without a current score both choices start at 0. A chord method that has no button leaves
    // the radios as they are.
    const Score* score = CurrentScore::score();
    selectPosition(m_language, score ? score->getLanguage() : 0);
    if (QAbstractButton* radio = m_chord->button(score ? score->getChordWritingMethod() : 0))
        radio->setChecked(true);
}

void DgFileImport::onOk()
{
    for (std::size_t flag = 0; flag < m_groups.size(); ++flag)
        option.setFlag(static_cast<KyOption::Flag>(flag), m_groups[flag]->isChecked() ? 1 : 0);
    // Set before the language is checked. If none is selected, the message appears and the dialog
    // stays open; leaving through reject then overwrites this with kBack.
    result = kOk;
    if (m_language->currentIndex() < 0) {
        platform::MsgBox::show(settings_texts::load(settings_texts::kSelectImportLanguage));
        return;
    }
    language = m_language->currentIndex();
    // checkedId is -1 when no radio is chosen, which becomes method 0.
    chordMethod = std::max(m_chord->checkedId(), 0);
    accept();
}

void DgFileImport::reject()
{
    // Set before the base class closes the dialog, so the caller finds the answer in place.
    result = kBack;
    DgDialog::reject();
}
