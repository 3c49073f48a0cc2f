#pragma once

// Dictionaries for tests. DictionaryFiles writes a dictionary file (converted
// to Shift-JIS) and every explanation file into a temporary folder, so a test
// can load exactly the file it needs. FixtureDictionary loads a small standard
// dictionary into the process-wide SymbolDictionary and empties it again at
// the end; ShippedDictionary loads the real Dictionary.csv of the program
// folder, which stays loaded (the state reset between tests keeps it).

#include "support/TestFiles.h"

#include <filesystem>
#include <string>
#include <string_view>

class DictionaryFiles {
public:
    DictionaryFiles();
    ~DictionaryFiles();
    DictionaryFiles(const DictionaryFiles&) = delete;
    DictionaryFiles& operator=(const DictionaryFiles&) = delete;

    const std::filesystem::path& folder() const { return m_folder.path(); }
    // Writes Dictionary.csv from UTF-8 text (converted to Shift-JIS).
    void writeDictionary(std::string_view utf8Csv) const;
    // Writes Dictionary.csv byte for byte.
    void writeDictionaryBytes(std::string_view bytes) const;
    // Writes every explanation file the loader reads, each holding `text`.
    void writeExplanations(std::string_view text = "{\\rtf1\\ansi explanation\\par}\n") const;
    void removeFile(const std::filesystem::path& relative) const;

private:
    TempFolder m_folder;
};

// A small dictionary (UTF-8 CSV): expression brackets, accidentals, octave
// marks, notes C-B (whole to eighth, keys "c1" ... "b8"), dot, rests, bar
// lines, joiners, blank, letters a-z / A-Z, a few kana (with the keys "キ",
// "キャ" and "キャー"), number sign, digits, lower-cell digits (kind 58), line
// and block change; every other kind empty. Entry (20, 0, 3) is a dummy; (4, 0, 0) is the word sign ">P'".
std::string fixtureDictionaryCsv();

// One entry line: the fifteen fields, each ended by a comma.
std::string fixtureEntryLine(std::string_view spokenName, std::string_view dots, std::string_view name,
                             std::string_view key = "", int keyClass = 0, bool preferred = false,
                             std::string_view text = "", int textType = 9);

class FixtureDictionary {
public:
    FixtureDictionary();
    ~FixtureDictionary();
    FixtureDictionary(const FixtureDictionary&) = delete;
    FixtureDictionary& operator=(const FixtureDictionary&) = delete;

private:
    DictionaryFiles m_files;
};

class ShippedDictionary {
public:
    ShippedDictionary();
    ShippedDictionary(const ShippedDictionary&) = delete;
    ShippedDictionary& operator=(const ShippedDictionary&) = delete;
};
