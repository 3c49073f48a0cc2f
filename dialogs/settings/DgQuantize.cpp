/*
 * Lets the user pick the shortest note length for quantising and turns the list position into
 * ticks and back. The entries must stay in the order of kSteps, since both directions rely on it.
 */
#include "dialogs/settings/DgQuantize.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/SettingsTexts.h"
#include "platform/msgbox/MsgBox.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>

using namespace dialog_kit;

DgQuantize::DgQuantize(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("クォンタイズ", "Quantize"));
    m_duration = form.combo(1720, text("最小の音符の長さ", "Minimum Note Duration"),
        {QStringLiteral("４分音符"), QStringLiteral("８分音符"), QStringLiteral("３連符")});
    auto [ok, cancel] = form.closeButtons(QStringLiteral("OK"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;
    connect(ok, &QPushButton::clicked, this, [this] {
        const int position = m_duration->currentIndex();
        // Without a selection the position is -1, which must not reach the index into kSteps.
        if (position < 0) {
            platform::MsgBox::show(settings_texts::load(settings_texts::kChooseDuration));
            return;
        }
        durationIndex = position;
        step = kSteps[static_cast<std::size_t>(position)];
        accept();
    });
}

// A step outside the table falls back to the first entry: 240 gives 1, while 100 gives 0.
int DgQuantize::positionOfStep(int ticks)
{
    const auto found = std::find(kSteps.begin(), kSteps.end(), ticks);
    return found != kSteps.end() ? static_cast<int>(found - kSteps.begin()) : 0;
}

void DgQuantize::onInitDialog()
{
    m_duration->setCurrentIndex(positionOfStep(step));
}
