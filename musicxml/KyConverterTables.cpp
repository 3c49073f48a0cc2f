#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolDictionary.h"

namespace {

// The word of entry (kind, 0, i) for every column of the kind; empty for a
// kind without columns or before the dictionary is loaded.
std::vector<std::string> wordsOf(int kind)
{
    std::vector<std::string> words;
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    if (!dictionary.isLoaded())
        return words;
    const int columns = dictionary.getKind(kind).columns;
    for (int i = 0; i < columns; ++i) {
        const DiWord* entry = dictionary.getEntry(kind, 0, i);
        words.push_back(entry ? entry->text : std::string());
    }
    return words;
}

} // namespace

void KyConverter::buildWordLists()
{
    m_dynamics_words = wordsOf(eDDynamics);
    m_tempo_words = wordsOf(eDAbbrev);
    m_expression_words = wordsOf(eDCresAbbrev);
}
