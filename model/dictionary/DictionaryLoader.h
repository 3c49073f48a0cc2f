#pragma once

// Reads "Dictionary.csv" (Shift-JIS) and the per-kind explanation files into
// kind records. Every field, count and length read from the files is checked;
// a file that breaks a limit is refused like a file that cannot be opened.

#include "model/dictionary/DiKind.h"

#include <filesystem>
#include <string>
#include <vector>

class DictionaryLoader {
public:
    explicit DictionaryLoader(std::filesystem::path folder);

    // Fills `kinds` with the 72 kind records. False after a failure; then
    // failureMessage() holds the message to show (in the user's language).
    bool read(std::vector<DiKind>& kinds);
    const std::string& failureMessage() const { return m_failureMessage; }

    // The explanation file of a kind 0-69 ("Note.rtf"); empty for other kinds.
    static std::string explanationFileName(int kind);

private:
    bool readDictionaryFile(std::vector<DiKind>& kinds);
    bool readExplanations(std::vector<DiKind>& kinds);
    bool failCannotOpen();
    bool failVersion();
    bool failExplanation(const std::filesystem::path& file);

    std::filesystem::path m_folder;
    std::string m_failureMessage;
};
