/*
 * Lets the user pick one of nine key layouts by radio button, the last of which takes keys typed
 * in a line edit. The choice is held as a position in kChoices, which is also the radio's id in
 * the button group; brailleInputMethodPosition and brailleInputMethodAt translate between it and
 * the stored method code. The caller presets with setInputMethod, onInitDialog copies that into
 * the widgets, and onOk checks typed keys before accepting.
 */
#include "dialogs/keyboards/Dg6Dots.h"

#include "dialogs/tables/BrailleInputMethod.h"
#include "dialogs/kit/DialogKit.h"
#include "dialogs/tables/DialogTexts.h"
#include "platform/msgbox/MsgBox.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

using namespace dialog_kit;

namespace {

// `id` goes to the button's label and name; it is not the position by which the choice is stored.
struct MethodChoice {
    int id;
    std::string_view japanese;
    std::string_view english;
};
// In position order; the letters are the keys of dots 1 to 6.
constexpr std::array<MethodChoice, kBrailleInputMethodCount> kChoices = {{
    {1092, "パーキンス方式( f d s j k l )", "Parkins( f d s j k l )"},
    {1093, "パーキンス方式 2 ( s d f l k j )", "Parkins2( s d f l k j )"},
    {1114, "カニタイプ方式( o k m e f v )", "Kani-Type( o k m e f v )"},
    {1136, "カニタイプ方式 2 ( i j n e f v )", "Kani-Type2( i j n e f v )"},
    {10101, "直線カニタイプ方式(  j k l f d s )", "Straight Kani-Type( j k l f d s )"},
    {1150, "直線カニタイプ方式 2 ( l ｋ ｊ s d f )", "Straight Kani-Type2( l k j s d f )"},
    {1149, "右手パーキンス方式( j k l  j k l )", "Right Hand Parins( j k l  j k l )"},
    {1161, "左手パーキンス方式( f d s  f d s )", "Left Hand Parins( f d s  f d s )"},
    {1162, "その他　1から6の点のキーを入力", "Other   input the key corresponded to braille dot from 1 to 6 below"},
}};

// Position of the last row of kChoices, the one with typed keys. It must move with that row if
// rows are added or reordered.
constexpr int kOtherPosition = 8;

} // namespace

Dg6Dots::Dg6Dots(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("6点入力", "Set Braille Input Method"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    // The labels' own letters are the keys of the dots: the mnemonics are digits
    // (O and C stay for OK and Cancel).
    for (char c = 'A'; c <= 'Z'; ++c)
        mnemonics.reserve(QLatin1Char(c));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(text("6点キー割り当て", "Set 6 Dots to Key"), this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* note = new QLabel(text("カッコの中の文字は、点字の1から6の点に対応するキーを順に表しています",
                                "letters in the bracket means the key corresponded to braille dot from 1 to 6"),
        box);
    note->setWordWrap(true);
    boxLayout->addWidget(note);
    m_methods = new QButtonGroup(this);
    int position = 0;
    for (const MethodChoice& choice : kChoices) {
        auto* radio = new QRadioButton(box);
        labelButton(mnemonics, radio, choice.id, text(choice.japanese, choice.english));
        // Group ids run from 0 in table order, so checkedId() and idClicked give a position
        // directly.
        m_methods->addButton(radio, position++);
        boxLayout->addWidget(radio);
    }
    m_keys = new QLineEdit(box);
    boxLayout->addWidget(buddyLabel(mnemonics, text("1から6の点のキー", "Keys of dots 1 to 6"), m_keys, 10126));
    boxLayout->addWidget(m_keys);
    layout->addWidget(box);
    const dialog_kit::OkCancel buttons = dialog_kit::okCancelButtons(this);
    QPushButton* ok = buttons.ok;
    QPushButton* cancel = buttons.cancel;
    layout->addWidget(buttons.box);
    // idClicked comes from clicks only, not from setChecked, which is why onInitDialog sets the
    // state of the key field itself.
    connect(m_methods, &QButtonGroup::idClicked, this, &Dg6Dots::onMethodClicked);
    connect(ok, &QPushButton::clicked, this, &Dg6Dots::onOk);
    connect(cancel, &QPushButton::clicked, this, &Dg6Dots::reject);
}

// Only stores the values; the widgets take them over in onInitDialog, so this has to be called
// before the dialog is initialised.
void Dg6Dots::setInputMethod(int code, const std::string& keys)
{
    m_position = brailleInputMethodPosition(code);
    m_userKeys = keys;
}

int Dg6Dots::getInputMethod() const
{
    return brailleInputMethodAt(m_position);
}

void Dg6Dots::onInitDialog()
{
    // A position without a button gives null here, and the dialog then opens with no radio
    // checked.
    if (QAbstractButton* radio = m_methods->button(m_position))
        radio->setChecked(true);
    m_keys->setEnabled(m_position == kOtherPosition);
    if (m_position == kOtherPosition)
        m_keys->setText(fromUtf8(m_userKeys));
}

// The position follows each click at once and Cancel does not restore it, so the caller should
// read the method only after OK. Choosing the last row reloads the stored keys and replaces text
// typed there but not yet confirmed.
void Dg6Dots::onMethodClicked(int position)
{
    m_position = position;
    m_keys->setEnabled(position == kOtherPosition);
    if (position == kOtherPosition)
        m_keys->setText(fromUtf8(m_userKeys));
}

bool Dg6Dots::validateKeys()
{
    std::string keys;
    // 0 means accepted; any other result selects the message to show. The stored keys change only
    // after acceptance, so a refused entry leaves the former ones in m_userKeys.
    const int refusal = checkBrailleInputKeys(toUtf8(m_keys->text()), keys);
    if (refusal != 0) {
        platform::MsgBox::show(refusal == dialog_texts::kKeysReserved ? dialog_texts::reservedKeysMessage()
                                                                      : dialog_texts::load(refusal));
        return false;
    }
    m_userKeys = keys;
    return true;
}

void Dg6Dots::onOk()
{
    m_position = m_methods->checkedId();
    // A stored code outside the table checks no choice: there is nothing to confirm yet.
    if (m_position < 0) {
        platform::MsgBox::beep();
        return;
    }
    // The keys are checked only for the last row; a fixed layout is accepted with m_userKeys left
    // as it was.
    if (m_position == kOtherPosition && !validateKeys())
        return;
    accept();
}
