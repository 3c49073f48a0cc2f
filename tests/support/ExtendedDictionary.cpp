/*
 * Copies the fixture dictionary's CSV line by line, putting a new header and grid in place of each
 * kind found in the map. The old entries of such a kind are skipped up to the next kind header or
 * the "END" line. A kind that has no header in the fixture is not added.
 */
#include "support/ExtendedDictionary.h"

#include "support/FixtureDictionary.h"

#include <regex>
#include <sstream>

std::string keyedEntryLine(const std::string& key, int keyClass)
{
    return fixtureEntryLine(key, "13", key, key, keyClass, false, key, 0);
}

std::string extendedFixtureCsv(const std::map<int, ReplacedKind>& kinds)
{
    std::istringstream in(fixtureDictionaryCsv());
    std::string out;
    std::string line;
    const std::regex kindLine("^K([0-9]+),kind[0-9]+,.*");
    bool skipping = false;
    while (std::getline(in, line)) {
        std::smatch match;
        const bool isKind = std::regex_match(line, match, kindLine);
        if (isKind || line.rfind("END", 0) == 0)
            skipping = false;
        if (isKind) {
            const int kind = std::stoi(match[1]);
            if (const auto it = kinds.find(kind); it != kinds.end()) {
                const ReplacedKind& k = it->second;
                const std::string number = std::to_string(kind);
                out += "K" + number + ",kind" + number + "," + std::to_string(k.rows) + "," +
                       std::to_string(k.columns) + "," + number + ",0,second,0,\n";
                // Entries go out row by row, so in a 2 by 3 grid (1, 0) is the fourth. Given
                // entries are appended as they stand and must bring their own line end.
                for (int r = 0; r < k.rows; ++r)
                    for (int c = 0; c < k.columns; ++c) {
                        const auto cell = k.entries.find({r, c});
                        out += cell != k.entries.end() ? cell->second : std::string("ダミー,\n");
                    }
                skipping = true;
                continue;
            }
        }
        if (!skipping)
            out += line + "\n";
    }
    return out;
}
