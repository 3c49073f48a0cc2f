// Any file content as Dictionary.csv: the load succeeds or fails with its
// message and an empty dictionary, and lookups stay inside the tables.
#include "FuzzSupport.h"

#include "model/dictionary/DictionaryLoader.h"
#include "model/dictionary/SymbolDictionary.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Writes a stub explanation for each kind from 0 up to, but not including, kLastSignKind, so that
// the CSV is the only file that differs between inputs.
std::filesystem::path preparedFolder()
{
    const std::filesystem::path folder = fuzz::scratchFolder();
    std::filesystem::create_directories(folder / "explain");
    for (int kind = 0; kind < kLastSignKind; ++kind)
        std::ofstream(folder / "explain" / DictionaryLoader::explanationFileName(kind)) << "{\\rtf1 x}\n";
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietBoxes();
    // Built once per process. The temporary stream below closes at the end of its statement, so
    // the CSV is written out before loadFrom reads the folder.
    static const std::filesystem::path folder = preparedFolder();
    std::ofstream(folder / "Dictionary.csv", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Reset first, then take the reference, so that no entries carry over from the previous input
    // and a failure depends on this input alone.
    SymbolDictionary::reset();
    SymbolDictionary& dictionary = SymbolDictionary::instance();
    if (dictionary.loadFrom(folder) == 1) {
        for (int cell = 0; cell < kBrailleCellCount; ++cell) {
            for (const DiWord* entry : dictionary.entriesForCellIndex(cell))
                (void)entry->getDotsText();
        }
        // The keys are fixed while the table is arbitrary, so a hit and a miss are both fine and
        // the results are dropped.
        int length = 0;
        (void)dictionary.findCodeForText(3, "きゃ", length);
        (void)dictionary.findCodeForChar(2, "a");
        (void)dictionary.noteEntryForChar('s', true, 0, false, 1);
        (void)dictionary.getEntryByCode(0x160203);
    }
    return 0;
}
