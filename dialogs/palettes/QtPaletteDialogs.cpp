#include "dialogs/palettes/QtPaletteDialogs.h"

#include "dialogs/palettes/DgAnyHarmony.h"
#include "dialogs/palettes/DgAnyMesRepeat.h"
#include "dialogs/palettes/DgArgPitch.h"
#include "dialogs/palettes/DgBackSlu.h"
#include "dialogs/palettes/DgDictionary.h"
#include "dialogs/palettes/DgNoteCho.h"
#include "dialogs/palettes/DgPreOctave.h"
#include "dialogs/palettes/DgPreOrnam.h"
#include "dialogs/palettes/DgSymbolPalette.h"
#include "dialogs/keyboards/KanaKeyboards.h"
#include "dialogs/keyboards/LetterKeyboards.h"

#include <QApplication>

namespace {

constexpr int kOrnamentTemplate = 171;
constexpr int kMeasureRepeatTemplate = 385;
constexpr int kChordSymbolTemplate = 2900;
constexpr int kLetterTemplate = 350;
constexpr int kKanaTemplate = 355;
constexpr int kLyricKanaTemplate = 2901;
constexpr int kLyricLetterTemplate = 2959;
constexpr int kChordPaletteCommand = 42480;
constexpr int kOctavePaletteCommand = 42503;
constexpr int kSlurPaletteCommand = 42510;
constexpr int kDictionaryCommand = 42406;

QWidget* activeParent()
{
    return QApplication::activeWindow();
}

// A caret that offers nothing and takes nothing: the column palettes read no score.
class NoCaret final : public SignEntry {
public:
    bool inputSymbol(SymbolCode) override { return false; }
    bool inputSymbols(const std::vector<SymbolCode>&) override { return false; }
    void moveCaretByCells(int) override {}
    void saveCaretPosition() override {}
    int chordWritingMethod() const override { return 0; }
    bool caretPartHasStringSigns() const override { return false; }
};

PaletteDialogs::Result ended(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted ? PaletteDialogs::Result::Done : PaletteDialogs::Result::Cancelled;
}

} // namespace

QtPaletteDialogs::~QtPaletteDialogs()
{
    for (auto& [key, window] : m_modeless)
        delete window.data();
}

PaletteDialogs::Result QtPaletteDialogs::chooseSign(int templateId, SignEntry& caret, SymbolCode& code)
{
    if (templateId == kOrnamentTemplate) {
        DgPreOrnam palette(caret, activeParent());
        const Result result = ended(palette);
        code = palette.chosenCode();
        return result;
    }
    const palette_table::Description* description = palette_table::find(templateId);
    if (!description || description->entry != palette_table::Entry::Returning)
        return Result::Unknown;
    DgSymbolPalette palette(*description, caret, activeParent());
    const Result result = ended(palette);
    code = palette.chosenCode();
    return result;
}

PaletteDialogs::Result QtPaletteDialogs::chooseColumn(int templateId, int& column)
{
    const palette_table::Description* description = palette_table::find(templateId);
    if (!description || description->entry != palette_table::Entry::Column)
        return Result::Unknown;
    NoCaret caret;
    DgSymbolPalette palette(*description, caret, activeParent());
    const Result result = ended(palette);
    column = palette.chosenColumn();
    return result;
}

PaletteDialogs::Result QtPaletteDialogs::enterSigns(int templateId, SignEntry& caret)
{
    if (templateId == kMeasureRepeatTemplate) {
        DgAnyMesRepeat palette(caret, activeParent());
        return ended(palette);
    }
    if (templateId == kChordSymbolTemplate) {
        DgAnyHarmony palette(caret, activeParent());
        return ended(palette);
    }
    if (templateId == kKanaTemplate) {
        DgAnyKana keyboard(caret, activeParent());
        return ended(keyboard);
    }
    if (templateId == kLyricKanaTemplate) {
        DgAnyLyricKana keyboard(caret, activeParent());
        return ended(keyboard);
    }
    if (templateId == kLetterTemplate) {
        DgAnyLetter keyboard(caret, activeParent());
        return ended(keyboard);
    }
    if (templateId == kLyricLetterTemplate) {
        DgAnyLyricLetter keyboard(caret, activeParent());
        return ended(keyboard);
    }
    const palette_table::Description* description = palette_table::find(templateId);
    if (!description || (description->entry != palette_table::Entry::Direct &&
                            description->entry != palette_table::Entry::Sequence))
        return Result::Unknown;
    DgSymbolPalette palette(*description, caret, activeParent());
    return ended(palette);
}

PaletteDialogs::Result QtPaletteDialogs::changePitch(int& amount)
{
    DgArgPitch dialog(activeParent());
    dialog.amount = 0;
    const Result result = ended(dialog);
    amount = dialog.amount;
    return result;
}

PaletteDialogs::Result QtPaletteDialogs::showModeless(int command, const void* owner,
    std::function<std::unique_ptr<SignEntry>()> caret, std::function<void()> focusOwner)
{
    QPointer<QWidget>& window = m_modeless[{owner, command}];
    if (window && window->isVisible()) {
        window->activateWindow();
        window->setFocus();
        return Result::Done;
    }
    delete window.data();
    switch (command) {
    case kSlurPaletteCommand:
        window = new DgBackSlu(std::move(caret), std::move(focusOwner), activeParent());
        break;
    case kOctavePaletteCommand:
        window = new DgPreOctave(std::move(caret), std::move(focusOwner), activeParent());
        break;
    case kChordPaletteCommand:
        window = new DgNoteCho(std::move(caret), std::move(focusOwner), activeParent());
        break;
    case kDictionaryCommand:
        window = new DgDictionary(activeParent());
        break;
    default:
        m_modeless.erase({owner, command});
        return Result::Unknown;
    }
    window->show();
    window->activateWindow();
    return Result::Done;
}

bool QtPaletteDialogs::isModelessShown(int command, const void* owner) const
{
    const QWidget* window = modelessWindow(command, owner);
    return window && window->isVisible();
}

QWidget* QtPaletteDialogs::modelessWindow(int command, const void* owner) const
{
    const auto found = m_modeless.find({owner, command});
    return found == m_modeless.end() ? nullptr : found->second.data();
}

void QtPaletteDialogs::closeModeless(const void* owner)
{
    for (auto it = m_modeless.begin(); it != m_modeless.end();) {
        if (it->first.first == owner) {
            delete it->second.data();
            it = m_modeless.erase(it);
        } else {
            ++it;
        }
    }
}
