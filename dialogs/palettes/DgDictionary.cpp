/*
 * Shows the symbol dictionary as a tree of kinds and entries, with details of the selected node
 * beside it, and finds entries by the dots of a braille cell. Three maps filled by addKind link
 * tree items to kinds and entries and back. Each route ends in onSelection: a click in the tree
 * directly, a pick from the search results through selectEntry, which moves the tree's current
 * item. Since the maps hold pointers to the dictionary's entries, those must stay in place while
 * the dialog lives. Closing the dialog also deletes it.
 */
#include "dialogs/palettes/DgDictionary.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/palettes/RtfText.h"
#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiKind.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "text/Utf8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace dialog_kit;

namespace {

// The kinds under each group node, in tree order.
constexpr int kLastKindShown = 69;
constexpr int kNoteKind = eDNote;
constexpr int kFirstScoreKind = eDRest;
// Kinds within the range from eDRest to kLastKindShown that get no node under the score group.
constexpr int kScoreKindsLeftOut[] = {eDChangeLine, eDChangeBlock, eDBeatGroup, eDChordDirection};
constexpr int kLastPrefixKind = eDOctave;
constexpr int kFirstSuffixKind = eDDot;
constexpr int kLastSuffixKind = eDBreath;
// The item text of an entry holds at most this many bytes of its name.
constexpr std::size_t kMaxItemBytes = 99;
// Control ids by dot: dot 1 is at index 0.
constexpr int kDotIds[6] = {1079, 1124, 1152, 1102, 1140, 1164};

bool isLeftOut(int kind)
{
    for (int left : kScoreKindsLeftOut)
        if (kind == left)
            return true;
    return false;
}

// The name cut to the item's room, never inside a UTF-8 character.
std::string itemText(const std::string& name)
{
    if (name.size() <= kMaxItemBytes)
        return name;
    // A long name of one ASCII letter followed by three-byte characters is cut at byte 97, because
    // the next character would end at byte 100.
    return name.substr(0, utf8::boundaryBefore(name, kMaxItemBytes));
}

// The dictionary names kinds and entries in Japanese and in English. A name
// without Japanese characters ("C1") serves both languages, and the
// Japanese name stands where the English one is missing.
std::string inUiLanguage(const std::string& japaneseName, const std::string& englishName)
{
    // In UTF-8 each byte of a character outside ASCII has its top bit set, so testing the bytes is
    // enough. The cast keeps the test independent of whether char is signed.
    const bool plain = std::all_of(japaneseName.begin(), japaneseName.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    return japanese() || plain || englishName.empty() ? japaneseName : englishName;
}

std::string kindNameOf(const DiKind& kind)
{
    return inUiLanguage(kind.name, kind.secondName);
}

std::string entryName(const DiWord& entry)
{
    return inUiLanguage(entry.name, entry.spokenNameEn);
}

// A dummy entry's code names a kind beyond the dictionary's own.
bool isDummy(const DiWord& entry)
{
    return entry.kind() >= eDUndef;
}

// The cells of a braille text as braille patterns, followed by the text's
// own braille ASCII characters.
QString brailleDisplay(const std::string& braille)
{
    QString cells;
    for (char character : braille) {
        const int cell = brailleCharToCell(character);
        // Characters that give no cell, and values from kLineChangeCell up, get no pattern but
        // still appear in the ASCII part.
        if (cell < 0 || cell >= kLineChangeCell)
            continue;
        // The cell keeps dots 1 to 3 in its upper three bits and 4 to 6 in its lower three, while
        // Unicode has them the other way round, so the halves change places. Cell 8 becomes 1,
        // U+2801 (dot 1); cell 1 becomes 8, U+2808 (dot 4).
        const int dots = ((cell >> 3) & 7) | ((cell & 7) << 3);
        cells += QChar(0x2800 + dots);
    }
    return cells + QStringLiteral("  ") + fromUtf8(braille);
}

QTextEdit* readOnlyPane(QWidget* parent, int id, const QString& name)
{
    auto* pane = new QTextEdit(parent);
    pane->setReadOnly(true);
    pane->setAcceptRichText(false);
    // Must follow setReadOnly(), which resets these flags; the keyboard flag lets the text be read
    // and selected without a mouse.
    pane->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Qualified because the parameter called name hides the function.
    dialog_kit::name(pane, id, name);
    return pane;
}

} // namespace

DgDictionary::DgDictionary(QWidget* parent) : DgDialog(parent)
{
    setModal(false);
    setWindowTitle(text("辞書", "Dictionary"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    auto* treeLabel = buddyLabel(mnemonics, text("[ 記号から検索 ]", "[Search from Symbol]"), m_tree, 1307);
    left->addWidget(treeLabel);
    left->addWidget(m_tree, 1);

    auto* searchBox = new QGroupBox(text("[ 先頭の1点字で検索 ]", "[ Search from First Braille ]"), this);
    searchBox->setAccessibleName(searchBox->title());
    auto* dots = new QGridLayout(searchBox);
    for (int number = 1; number <= 6; ++number) {
        const QString caption = japanese() ? QString::number(number) + QStringLiteral("の点")
                                           : QStringLiteral("Dot ") + QString::number(number);
        auto* box = new QCheckBox(caption, searchBox);
        name(box, kDotIds[number - 1], caption);
        box->setText(mnemonics.add(caption));
        // Places the boxes like the dots of a braille cell, 1 to 3 down the left and 4 to 6 down
        // the right: dot 5 gets row 1, column 1.
        dots->addWidget(box, (number - 1) % 3, (number - 1) / 3);
        m_dots[static_cast<std::size_t>(number - 1)] = box;
    }
    dots->addWidget(new QLabel(text("※ < >のｱﾙﾌｧﾍﾞｯﾄは略称です。", "※ <mean>"), searchBox), 3, 0, 1, 2);
    m_results = new QComboBox(searchBox);
    name(m_results, 1309, text("検索結果", "Search results"));
    dots->addWidget(m_results, 4, 0, 1, 2);
    auto* find = new QPushButton(searchBox);
    labelButton(mnemonics, find, 1044, text("検 索", "Search"));
    find->setAutoDefault(false);
    dots->addWidget(find, 5, 0, 1, 2);
    left->addWidget(searchBox);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* symbol = new QGroupBox(text("記号", "Symbol"), this);
    symbol->setAccessibleName(symbol->title());
    auto* symbolForm = new QFormLayout(symbol);
    m_symbolName = new QLabel(symbol);
    m_symbolName->setTextFormat(Qt::PlainText);
    m_symbolName->setObjectName(QStringLiteral("1467"));
    symbolForm->addRow(text("記号名 ：", "Symbol Name:"), m_symbolName);
    m_braille = readOnlyPane(symbol, 1447, text("点字", "Braille"));
    symbolForm->addRow(buddyLabel(mnemonics, text("点字", "Braille"), m_braille, 1447), m_braille);
    m_abbreviation = readOnlyPane(symbol, 1459, text("略称", "Mean"));
    symbolForm->addRow(buddyLabel(mnemonics, text("略称", "Mean"), m_abbreviation, 1459), m_abbreviation);
    right->addWidget(symbol);

    auto* kind = new QGroupBox(text("記号の種類", "Symbol Type"), this);
    kind->setAccessibleName(kind->title());
    auto* kindForm = new QFormLayout(kind);
    m_kindName = new QLabel(kind);
    m_kindName->setTextFormat(Qt::PlainText);
    m_kindName->setObjectName(QStringLiteral("1476"));
    kindForm->addRow(text("種類名 ：", "Symbol Type Name:"), m_kindName);
    m_explanation = readOnlyPane(kind, 1311, text("記号の種類の解説", "Explanation of Symbol Type"));
    // The label has a row of its own, so the pane added next spans both columns.
    kindForm->addRow(buddyLabel(mnemonics, text("記号の種類の解説", "Explanation of Symbol Type"), m_explanation, 1311));
    kindForm->addRow(m_explanation);
    right->addWidget(kind, 1);
    auto* close = new QPushButton(this);
    labelButton(mnemonics, close, 1301, text("閉じる", "Close"));
    close->setAutoDefault(false);
    right->addWidget(close, 0, Qt::AlignRight);
    layout->addLayout(right, 1);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &DgDictionary::onSelection);
    connect(find, &QPushButton::clicked, this, &DgDictionary::search);
    // The signal comes from a user's choice only, not from filling the box, so a search alone does
    // not move the tree. The row number is the index into m_found.
    connect(m_results, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(m_found.size()))
            selectEntry(m_found[static_cast<std::size_t>(index)]);
    });
    connect(close, &QPushButton::clicked, this, &DgDictionary::reject);
    buildTree();
}

// The dialog must be created with new, and its creator must not use the pointer after closing.
// deleteLater() waits for the event loop, so the click that led here can finish first.
void DgDictionary::reject()
{
    DgDialog::reject();
    deleteLater();
}

// Without a loaded dictionary the tree stays empty. The group nodes are entered in no map, so
// selecting one leaves the details as they are. The loops run over the numbers of the kinds, which
// makes the order of those constants decide what appears and where.
void DgDictionary::buildTree()
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    if (!dictionary.isLoaded())
        return;
    auto* score = new QTreeWidgetItem(m_tree, QStringList(QStringLiteral("楽譜記号")));
    auto* note = new QTreeWidgetItem(m_tree, QStringList(QStringLiteral("音符属性")));
    addKind(score, kNoteKind);
    for (int kind = kFirstScoreKind; kind <= kLastKindShown; ++kind)
        if (!isLeftOut(kind))
            addKind(score, kind);
    auto* prefix = new QTreeWidgetItem(note, QStringList(QStringLiteral("前記号")));
    for (int kind = 0; kind <= kLastPrefixKind; ++kind)
        if (kind != eDPrevSlur)
            addKind(prefix, kind);
    auto* suffix = new QTreeWidgetItem(note, QStringList(QStringLiteral("後記号")));
    for (int kind = kFirstSuffixKind; kind <= kLastSuffixKind; ++kind)
        if (kind != eDOpenString)
            addKind(suffix, kind);
}

QString dictionaryKindName(int kind)
{
    return fromUtf8(kindNameOf(SymbolDictionary::instance().getKind(kind)));
}

// Adds a node for the kind and a child for each entry that is no dummy. The entry's address is the
// key by which selectEntry finds its item, so a copied entry would not be found.
void DgDictionary::addKind(QTreeWidgetItem* parent, int kind)
{
    const DiKind& table = SymbolDictionary::instance().getKind(kind);
    auto* item = new QTreeWidgetItem(parent, QStringList(fromUtf8(kindNameOf(table))));
    m_kindOfItem[item] = kind;
    for (const DiWord& entry : table.entries) {
        if (isDummy(entry))
            continue;
        auto* child = new QTreeWidgetItem(item, QStringList(fromUtf8(itemText(entryName(entry)))));
        m_entryOfItem[child] = &entry;
        m_itemOfEntry[&entry] = child;
    }
}

void DgDictionary::showExplanation(int kind)
{
    const DiKind& table = SymbolDictionary::instance().getKind(kind);
    m_explanation->setPlainText(fromUtf8(rtf_text::toPlainText(table.explanation)));
    // Remembered so that onSelection reloads the explanation only when the kind changes.
    m_currentKind = kind;
}

// A kind node shows its explanation and empties the entry's fields; an entry node fills them. A
// null item or a group node is in neither map and changes nothing.
void DgDictionary::onSelection()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (const auto kind = m_kindOfItem.find(item); kind != m_kindOfItem.end()) {
        showExplanation(kind->second);
        m_braille->clear();
        m_abbreviation->clear();
        m_symbolName->clear();
        m_kindName->setText(item->text(0));
        return;
    }
    const auto found = m_entryOfItem.find(item);
    if (found == m_entryOfItem.end())
        return;
    const DiWord& entry = *found->second;
    // The kind's name follows its explanation, also for an entry reached
    // through the search list.
    if (entry.kind() != m_currentKind) {
        showExplanation(entry.kind());
        m_kindName->setText(fromUtf8(kindNameOf(SymbolDictionary::instance().getKind(entry.kind()))));
    }
    m_braille->setPlainText(brailleDisplay(entry.braille));
    m_abbreviation->setPlainText(fromUtf8(entry.key));
    // Taken from the tree item, so a long name appears here in its cut form.
    m_symbolName->setText(item->text(0));
}

// Setting the current item triggers onSelection, which fills the details. An entry without an
// item, such as a dummy, leaves the selection alone.
void DgDictionary::selectEntry(const DiWord* entry)
{
    const auto found = m_itemOfEntry.find(entry);
    if (found == m_itemOfEntry.end())
        return;
    m_tree->setCurrentItem(found->second);
    m_tree->scrollToItem(found->second);
}

// m_found and the result box are cleared and filled in step, because a chosen row is looked up in
// m_found by its index. Both are emptied even if no dictionary is loaded. Index 0 of the record is
// dot 1.
void DgDictionary::search()
{
    DotsRecord dots{};
    for (std::size_t i = 0; i < m_dots.size(); ++i)
        dots[i] = m_dots[i]->isChecked() ? 1 : 0;
    m_found.clear();
    m_results->clear();
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    if (dictionary.isLoaded())
        for (const DiWord* entry : dictionary.entriesForCell(dots)) {
            m_found.push_back(entry);
            m_results->addItem(fromUtf8(entryName(*entry) + "  <" + entry->key + ">"));
        }
    // The list is filled in any case but drops down only when the dialog is on screen.
    if (isVisible())
        m_results->showPopup();
}

// Empty after a kind node is selected, while kindName() then holds that node's text.
QString DgDictionary::symbolName() const
{
    return m_symbolName->text();
}

QString DgDictionary::kindName() const
{
    return m_kindName->text();
}

// Holds both forms of the text: the braille patterns, two blanks, then the ASCII characters.
QString DgDictionary::brailleText() const
{
    return m_braille->toPlainText();
}

QString DgDictionary::abbreviationText() const
{
    return m_abbreviation->toPlainText();
}

// The explanation as converted from RTF by showExplanation, without its formatting.
QString DgDictionary::explanationText() const
{
    return m_explanation->toPlainText();
}
