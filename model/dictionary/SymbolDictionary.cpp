/*
 * Loads the kind records through DictionaryLoader and builds from them the tables that find
 * entries by braille cell, typed key or fixed word; lookups by code or name read the records
 * directly. The cell lists and fixed words point into the records and the key tables hold their
 * codes, so the records must be in place before any table is built and must stay put afterwards.
 * One shared instance lives in a slot, and dropping it ends the life of the entries it handed out.
 */
#include "model/dictionary/SymbolDictionary.h"

#include "model/dictionary/DictionaryLoader.h"
#include "platform/encoding/Cp932.h"
#include "text/Utf8.h"
#include "platform/paths/Paths.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<SymbolDictionary>& dictionarySlot()
{
    // A function-local static is built on first use, so the slot is ready even for a caller that
    // runs during static initialization.
    static std::unique_ptr<SymbolDictionary> slot;
    return slot;
}

// Answered for any address outside the tables, so that no lookup reads past
// an array: code kNoSymbolCode, extraNumber 0 (not defined).
const DiWord& emptyEntry()
{
    static const DiWord entry;
    return entry;
}

const DiKind& emptyKind()
{
    static const DiKind kind;
    return kind;
}

// A writable empty record for a kind outside the table; what a caller writes
// into it is dropped at the next such call.
DiKind& scratchKind()
{
    // There is one object for all callers, so two references held at once name the same record.
    static DiKind kind;
    kind = DiKind{};
    return kind;
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Full-width digits "０"-"９" (U+FF10-U+FF19): the digit, or -1.
int fullWidthDigitAt(std::string_view text)
{
    // The casts matter where char is signed, since 0xEF would then compare as a negative number.
    // "５" is the bytes EF BC 95 and gives 0x95 - 0x90 = 5. Only the first character is examined.
    if (text.size() < 3 || static_cast<unsigned char>(text[0]) != 0xEF
        || static_cast<unsigned char>(text[1]) != 0xBC)
        return -1;
    const int low = static_cast<unsigned char>(text[2]);
    return low >= 0x90 && low <= 0x99 ? low - 0x90 : -1;
}

} // namespace

SymbolDictionary& SymbolDictionary::instance()
{
    // After reset() the next call makes a new object, so a reference kept from before must not be
    // used again.
    auto& slot = dictionarySlot();
    if (!slot)
        slot.reset(new SymbolDictionary());
    return *slot;
}

void SymbolDictionary::reset()
{
    dictionarySlot().reset();
}

void SymbolDictionary::resetUnlessShipped()
{
    const auto& slot = dictionarySlot();
    // An empty slot, a dictionary that failed to load and one from another folder are all reset;
    // only a loaded one from the program folder stays.
    if (!slot || !slot->isShipped())
        reset();
}

bool SymbolDictionary::isShipped() const
{
    return m_loaded && m_folder == platform::programFolder();
}

void SymbolDictionary::clear()
{
    m_loaded = false;
    m_folder.clear();
    m_kinds.clear();
    // The tables go together with the records they point into. The build methods append, so a list
    // left filled here would hold its entries twice after the next load.
    for (auto& list : m_cellLists)
        list.clear();
    m_plainEntries.fill(nullptr);
    m_wordSigns.clear();
    for (auto& table : m_keyTables)
        table.clear();
    for (auto& word : m_fixedWords)
        word.clear();
}

int SymbolDictionary::load()
{
    return loadFrom(platform::programFolder());
}

int SymbolDictionary::loadFrom(const std::filesystem::path& folder)
{
    // Once loaded, the folder argument is ignored; reading another folder needs reset() first.
    if (m_loaded)
        return 1;
    DictionaryLoader loader(folder);
    // Read into a local vector, so the members take over only a complete set of records.
    std::vector<DiKind> kinds;
    if (!loader.read(kinds)) {
        clear();
        showMessage(loader.failureMessage());
        return 0;
    }
    clear();
    // From here on the builds take pointers into m_kinds, so this move has to come first.
    m_kinds = std::move(kinds);
    buildCellLists();
    buildWordSigns();
    buildKeyTables();
    buildFixedWords();
    // Set last, so that an exception during a build leaves the dictionary unloaded and the next
    // call tries again.
    m_loaded = true;
    m_folder = folder;
    return 1;
}

// The single place where the dictionary shows a message to the user.
void SymbolDictionary::showMessage(const std::string& text) const
{
    platform::MsgBox::show(text);
}

const DiWord* SymbolDictionary::getEntry(int kind, int row, int column) const
{
    const DiKind& record = getKind(kind);
    if (!record.contains(row, column))
        return &emptyEntry();
    // Entries lie row by row: with 10 columns, row 2, column 3 is entry 23. The result is never
    // null.
    return &record.entries[static_cast<std::size_t>(column + row * record.columns)];
}

const DiWord* SymbolDictionary::entryForCode(SymbolCode code) const
{
    return getEntry(symbolCodeKind(code), symbolCodeRow(code), symbolCodeColumn(code));
}

const DiWord* SymbolDictionary::getEntryByCode(SymbolCode code) const
{
    const int kind = symbolCodeKind(code);
    // A kind above 70 gives the message and null. kNoSymbolCode has kind 72 and ends here too, so
    // a caller that may hold it should test for it first.
    if (kind > kLastSignKind) {
        showMessage(std::string(platform::localeText("データが壊れています", "The data is broken.")));
        return nullptr;
    }
    const DiKind& record = getKind(kind);
    // A missing row or column answers null without a message; getEntry() alone would answer the
    // shared empty entry instead.
    if (!record.contains(symbolCodeRow(code), symbolCodeColumn(code)))
        return nullptr;
    return getEntry(kind, symbolCodeRow(code), symbolCodeColumn(code));
}

const DiKind& SymbolDictionary::getKind(int kind) const
{
    if (kind < 0 || kind >= static_cast<int>(m_kinds.size()))
        return emptyKind();
    return m_kinds[static_cast<std::size_t>(kind)];
}

DiKind& SymbolDictionary::getKind(int kind)
{
    // Writes through this reference do not reach the key tables, cell lists or word signs built at
    // load. Replacing or resizing a record's entries would leave the stored pointers dangling.
    if (kind < 0 || kind >= static_cast<int>(m_kinds.size()))
        return scratchKind();
    return m_kinds[static_cast<std::size_t>(kind)];
}

bool SymbolDictionary::isDefined(int kind, int row, int column) const
{
    return kind >= 0 && kind < kLastSignKind && getKind(kind).contains(row, column)
        && getEntry(kind, row, column)->extraNumber != 0;
}

int SymbolDictionary::getKindFlag(int kind) const
{
    return getKind(kind).flag;
}

const DiWord* SymbolDictionary::findByName(int kind, std::string_view name) const
{
    // Among entries with the same name, the first in row order wins.
    for (const DiWord& entry : getKind(kind).entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

const DiWord* SymbolDictionary::findInRow(int kind, int row, std::string_view text) const
{
    const DiKind& record = getKind(kind);
    for (int column = 0; column < record.columns; ++column) {
        // Past the end getEntry() would answer the shared empty entry, which a search for empty
        // text could match.
        if (!record.contains(row, column))
            break;
        const DiWord* entry = getEntry(kind, row, column);
        if (entry->text == text)
            return entry;
    }
    return nullptr;
}

const std::vector<SymbolCode>* SymbolDictionary::tableForInput(int inputType, std::string_view text) const
{
    switch (inputType) {
    case 1: {
        if (text.empty())
            return nullptr;
        const char first = text.front();
        if (isAsciiDigit(first)) {
            // A lone digit is looked up as a number, a longer text in the table of its first
            // digit: "3" uses the number table, "3a" table 3. Letters follow from table 10, so "c"
            // uses table 12; capitals have no table.
            const int table = text.size() == 1 ? kNumberKeyTable : first - '0';
            return &m_keyTables[static_cast<std::size_t>(table)];
        }
        if (first >= 'a' && first <= 'z')
            return &m_keyTables[static_cast<std::size_t>(10 + first - 'a')];
        return nullptr;
    }
    case 2:
        return &m_keyTables[kLetterKeyTable];
    case 3:
        return &m_keyTables[kKanaKeyTable];
    case 4:
        return &m_keyTables[kNumberKeyTable];
    default:
        return nullptr;
    }
}

SymbolCode SymbolDictionary::findCodeForText(int inputType, std::string_view text, int& length) const
{
    // A leading quotation mark wins for every input type, before any table is chosen. The length
    // is that of the entry's key, not of the text. When nothing is found, length keeps the
    // caller's value.
    if (!text.empty() && text.front() == '"') {
        length = static_cast<int>(getEntry(eDExpress, 0, 0)->key.size());
        return makeSymbolCode(eDExpress, 0, 0);
    }
    const std::vector<SymbolCode>* table = tableForInput(inputType, text);
    if (table == nullptr)
        return kNoSymbolCode;
    if (table == &m_keyTables[kKanaKeyTable]) {
        // The longest key of 1 to 6 Shift-JIS bytes that begins the text wins;
        // among keys of one length, the first in table order.
        SymbolCode best = kNoSymbolCode;
        std::size_t bestBytes = 0;
        for (SymbolCode code : *table) {
            const std::string& key = entryForCode(code)->key;
            if (key.empty() || !text.starts_with(key))
                continue;
            // The limit counts Shift-JIS bytes, but length is given in bytes of the text: a key of
            // two full-width kana counts 4 here and gives a length of 6.
            const std::size_t bytes = platform::cp932Length(key);
            if (bytes <= 6 && bytes > bestBytes) {
                best = code;
                bestBytes = bytes;
                length = static_cast<int>(key.size());
            }
        }
        return best;
    }
    for (SymbolCode code : *table) {
        // Outside the kana table the whole text must equal the key; a prefix is not enough.
        if (entryForCode(code)->key == text) {
            length = static_cast<int>(text.size());
            return code;
        }
    }
    // A full-width digit is used as an index into the table, not compared with keys: "３" takes the
    // fourth code, so the order of the number table matters. The length 3 is the digit's size in
    // UTF-8.
    const int digit = fullWidthDigitAt(text);
    if (digit >= 0 && table->size() > static_cast<std::size_t>(digit)) {
        length = 3;
        return (*table)[static_cast<std::size_t>(digit)];
    }
    return kNoSymbolCode;
}

SymbolCode SymbolDictionary::findCodeForChar(int inputType, std::string_view text) const
{
    const std::vector<SymbolCode>* table = tableForInput(inputType, text);
    if (table == nullptr || text.empty())
        return kNoSymbolCode;
    if (table == &m_keyTables[kKanaKeyTable]) {
        for (SymbolCode code : *table) {
            const DiWord* entry = entryForCode(code);
            // Each text begins with the empty string, so an entry without text would match
            // everything.
            if (entry->text.empty())
                continue;
            if (text.starts_with(entry->text))
                return code;
            // Columns 0 to 71 may also match by their short spoken form. The first hit in table
            // order is taken, with no search for a longer one.
            if (entry->column() <= 71 && !entry->spokenShort.empty() && text.starts_with(entry->spokenShort))
                return code;
        }
        return kNoSymbolCode;
    }
    const std::string_view first = text.substr(0, utf8::charLength(text));
    for (SymbolCode code : *table) {
        if (entryForCode(code)->text == first)
            return code;
    }
    return kNoSymbolCode;
}

std::span<const DiWord* const> SymbolDictionary::entriesForCellIndex(int cellIndex) const
{
    // The span points at the stored list, so it is valid only until the dictionary is cleared.
    if (cellIndex < 0 || cellIndex >= kBrailleCellCount)
        return {};
    return m_cellLists[static_cast<std::size_t>(cellIndex)];
}

std::span<const DiWord* const> SymbolDictionary::entriesForBrailleChar(char character) const
{
    return entriesForCellIndex(brailleCharToCell(character));
}

std::span<const DiWord* const> SymbolDictionary::entriesForCell(const DotsRecord& dots) const
{
    return entriesForCellIndex(dotsToCellIndex(dots));
}

namespace {

const DiWord* elementOf(std::span<const DiWord* const> list, std::size_t index)
{
    return index < list.size() ? list[index] : nullptr;
}

} // namespace

const DiWord* SymbolDictionary::noteEntryForChar(char character, bool musicPart, int mode, bool noBreak,
                                                 int breakCount) const
{
    if (!musicPart && breakCount == 1)
        return elementOf(entriesForCellIndex(kLineChangeCell), 0);
    if (musicPart && mode == 0 && !noBreak && breakCount == 1)
        return elementOf(entriesForCellIndex(kLineChangeCell), 0);
    if (musicPart && mode == 1 && !noBreak && breakCount == 1)
        return elementOf(entriesForCellIndex(kBlockChangeCell), 0);
    // The blank cell has two preferred readings, placed in elements 0 and 1 by buildCellLists();
    // mode 0 takes the second. A list too short for the element gives null.
    const std::size_t element = character == kBlankCellChar && mode == 0 ? 1 : 0;
    return elementOf(entriesForBrailleChar(character), element);
}

const DiWord* SymbolDictionary::noteEntryForDots(const DotsRecord& dots, bool musicPart, int mode, bool noBreak,
                                                 int breakCount) const
{
    if (!musicPart && breakCount == 1)
        return elementOf(entriesForCellIndex(kLineChangeCell), 0);
    if (musicPart && mode == 1 && !noBreak && breakCount == 1)
        return elementOf(entriesForCellIndex(kLineChangeCell), 0);
    if (musicPart && mode == 0 && !noBreak && breakCount == 1)
        return elementOf(entriesForCellIndex(kBlockChangeCell), 0);
    const int cell = dotsToCellIndex(dots);
    const std::size_t element = cell == kBlankCell && mode == 0 ? 1 : 0;
    return elementOf(entriesForCellIndex(cell), element);
}

bool SymbolDictionary::isWordSignBraille(std::string_view braille) const
{
    return std::ranges::find(m_wordSigns, braille) != m_wordSigns.end();
}

std::span<const SymbolCode> SymbolDictionary::keyTable(int index) const
{
    if (index < 0 || index >= kKeyTableCount)
        return {};
    return m_keyTables[static_cast<std::size_t>(index)];
}

// Walks every real entry of the given kinds in kind order, row-major.
template <typename Filter, typename Visit>
static void forEachEntry(const std::vector<DiKind>& kinds, Filter kindFilter, Visit visit)
{
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        if (!kindFilter(static_cast<int>(kind)))
            continue;
        for (const DiWord& entry : kinds[kind].entries) {
            // kNoSymbolCode lies above every code of kinds 0 to 71, the highest being 0x47FFFF, so
            // one comparison drops the dummy entries.
            if (entry.code < kNoSymbolCode)
                visit(entry);
        }
    }
}

void SymbolDictionary::buildCellLists()
{
    const auto filedUnderCells = [](int kind) {
        return kind != eDChangeLine && kind != eDChangeBlock && kind != eDOldVersion;
    };
    for (int cell = 0; cell < kBrailleCellCount; ++cell) {
        const char character = cellIndexToChar(cell);
        auto& list = m_cellLists[static_cast<std::size_t>(cell)];
        forEachEntry(m_kinds, filedUnderCells, [&](const DiWord& entry) {
            // An entry is filed under its first cell only, so a sign of several cells is found by
            // the cell it begins with.
            if (!entry.braille.empty() && entry.braille.front() == character)
                list.push_back(&entry);
        });
    }
    const auto firstTwoOf = [this](int kind) {
        std::vector<const DiWord*> list;
        const DiKind& record = getKind(kind);
        // Dummy entries are not filtered out here, unlike in forEachEntry().
        for (std::size_t i = 0; i < record.entries.size() && i < 2; ++i)
            list.push_back(&record.entries[i]);
        return list;
    };
    // Assigned after the loop, so that anything it filed under these special indices is replaced.
    m_cellLists[kLineChangeCell] = firstTwoOf(eDChangeLine);
    m_cellLists[kBlockChangeCell] = firstTwoOf(eDChangeBlock);
    m_cellLists[kNoEntryCell].clear();

    // The preferred reading comes first; the blank cell has two preferred
    // readings (chosen by the entry mode), in elements 0 and 1.
    for (int cell = 0; cell < kLineChangeCell; ++cell) {
        auto& list = m_cellLists[static_cast<std::size_t>(cell)];
        const std::size_t wanted = cell == kBlankCell ? 2 : 1;
        std::size_t placed = 0;
        // With preferred entries at 3 and 5, the blank cell swaps 3 with 0 and then 5 with 1;
        // other cells stop after the first. Displaced entries take the vacated places, so the rest
        // may leave dictionary order. A list without a preferred entry stays as it is.
        for (std::size_t i = 0; i < list.size() && placed < wanted; ++i) {
            if (list[i]->preferred) {
                std::swap(list[i], list[placed]);
                ++placed;
            }
        }
    }
    // Must follow the reordering, since it stores the chosen elements. Mode 0 gives the blank
    // character its second reading.
    for (std::size_t character = 0; character < m_plainEntries.size(); ++character)
        m_plainEntries[character] = noteEntryForChar(static_cast<char>(character), false, 0, false, 0);
}

void SymbolDictionary::buildWordSigns()
{
    forEachEntry(m_kinds, [](int kind) { return kind <= eDHarmony; }, [this](const DiWord& entry) {
        // The whole spelling is stored, so isWordSignBraille() accepts no partial sign. Repeated
        // spellings do no harm to a membership test.
        if (entry.braille.starts_with('>') && entry.braille.ends_with('\'') && entry.braille.size() >= 2)
            m_wordSigns.push_back(entry.braille);
    });
}

void SymbolDictionary::buildKeyTables()
{
    const auto inMusicTables = [](int kind) {
        return kind != eDLetter && kind != eDKana && kind != eDNumber && kind != eDChangeLine
            && kind != eDChangeBlock && kind != eDOldVersion;
    };
    // Tables 0-9 serve the digits and 10-35 the letters; tableForInput() computes the same numbers
    // and must change together with this.
    for (int table = 0; table < 36; ++table) {
        const char character = table < 10 ? static_cast<char>('0' + table) : static_cast<char>('a' + table - 10);
        forEachEntry(m_kinds, inMusicTables, [&](const DiWord& entry) {
            // Lets through key classes 1, 3, 5 and 7. The classes 9, 17 and 33 are odd as well,
            // but belong to the three tables below.
            if (entry.keyClass % 2 == 1 && entry.keyClass < 8 && entry.key.starts_with(character))
                m_keyTables[static_cast<std::size_t>(table)].push_back(entry.code);
        });
    }
    const auto tableOfKind = [this](int kind, int keyClass) {
        std::vector<SymbolCode> codes;
        forEachEntry(m_kinds, [kind](int k) { return k == kind; }, [&](const DiWord& entry) {
            if (entry.keyClass == keyClass)
                codes.push_back(entry.code);
        });
        return codes;
    };
    m_keyTables[kLetterKeyTable] = tableOfKind(eDLetter, 9);
    m_keyTables[kKanaKeyTable] = tableOfKind(eDKana, 17);
    // After the reversal, the kana entry that comes last in the dictionary is tried first and so
    // wins among keys of equal length.
    std::ranges::reverse(m_keyTables[kKanaKeyTable]);
    m_keyTables[kNumberKeyTable] = tableOfKind(eDNumber, 33);
}

void SymbolDictionary::buildFixedWords()
{
    // An entry missing from the file stands as the empty entry, so the
    // translator's backward comparison never meets a null.
    const auto byName = [this](int kind, std::string_view name) {
        const DiWord* entry = findByName(kind, name);
        return entry != nullptr ? entry : &emptyEntry();
    };
    // getEntry() already answers the empty entry for a missing place, so these direct lookups need
    // no null check.
    const DiWord* blank = getEntry(eDSpace, 0, 0);
    m_fixedWords[kKanaFixedWord] = {
        byName(eDKana, "ズ"), byName(eDKana, "ヤ"), blank, byName(eDKana, "ー"), byName(eDKana, "ー"),
        blank, byName(eDKana, "ズ"), byName(eDKana, "キ"), byName(eDKana, "ヨ"), byName(eDKana, "ザ"),
    };
    m_fixedWords[kLetterFixedWord] = {
        getEntry(eDExpress, 0, 0), byName(eDLetter, "u"), byName(eDLetter, "n"), byName(eDLetter, "a"),
        blank, byName(eDLetter, "c"), byName(eDLetter, "o"), byName(eDLetter, "r"), byName(eDLetter, "d"),
        byName(eDLetter, "a"), getEntry(eDExpress, 0, 1),
    };
}
