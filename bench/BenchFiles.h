#pragma once

// The files the benchmarks open, made the same way wherever they are timed:
// a score of eight notes and a bar line a part-measure, and a braille text
// file of full lines as large as the reader takes.

#include "model/dictionary/SymbolDictionary.h"
#include "model/files/CDWArchive.h"
#include "model/files/CFileBase.h"
#include "model/score/Score.h"
#include "model/symbols/SyNote.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace bench_files {

inline constexpr std::uint64_t kBrailleFileBytes = CFileBase::kMaxFileBytes;
inline constexpr int kBrailleCellsPerLine = 32;
inline constexpr int kBrailleLinesPerPage = 25;

// Eight notes and a bar line per part-measure, a block change every fourth
// measure, with the shipped dictionary's entries when it can be loaded; the
// line layout built.
inline std::unique_ptr<Score> makeNoteScore(int measures, int parts)
{
    SymbolDictionary& dictionary = SymbolDictionary::instance();
    (void)dictionary.load();
    auto score = std::make_unique<Score>();
    std::vector<PartDefinition> definitions(static_cast<std::size_t>(parts));
    score->setupParts(0, {}, definitions, 1);
    for (int m = 0; m < measures; ++m) {
        if (m == 0)
            score->appendNewMeasure(false);
        else
            score->appendMeasureLikeLast();
        for (int p = 0; p < parts; ++p) {
            ScPart& part = *score->getPart(m, p);
            for (int n = 0; n < 8; ++n) {
                auto note = std::make_unique<SyNote>(dictionary.getEntry(22, n % 7, 3));
                note->detail().m_duration = 240;
                note->detail().m_start_step = 240.0 * n;
                note->m_note_pitch_octave = SyNotePitchOctave::fromStep(30 + n);
                part.addSymbol(std::move(note));
            }
            part.createSymbol(dictionary.getEntry(39, 0, 0));
            if (m % 4 == 3)
                part.createSymbol(dictionary.getEntry(65, 0, 0));
        }
    }
    score->updateLineLayout(-2);
    return score;
}

// Writes the score as a .tdm file; false when it cannot.
inline bool saveScore(Score& score, const std::filesystem::path& path)
{
    CDWArchive archive(nullptr);
    return archive.createMusicFile(path) && archive.writeScore(score) && archive.flushAndClose();
}

// A header record giving 32 cells and the lines per page, then lines of 32
// ASCII-braille cells (letters, digits, signs and blanks) ended by CR LF, up
// to exactly the size of the largest file the reader takes.
inline void writeBrailleFile(const std::filesystem::path& path, int linesPerPage = kBrailleLinesPerPage)
{
    std::string bytes(CFileBase::kCellsOffset, ' ');
    bytes += std::to_string(kBrailleCellsPerLine) + std::to_string(linesPerPage) + "\r\n";
    constexpr std::string_view kCells = "ABCDEFGHIJ#1234567890 <%?:$]\\[W!";
    std::string line;
    for (int i = 0; i < kBrailleCellsPerLine; ++i)
        line.push_back(kCells[static_cast<std::size_t>(i) % kCells.size()]);
    line += "\r\n";
    while (bytes.size() + line.size() <= kBrailleFileBytes)
        bytes += line;
    bytes.append(kBrailleFileBytes - bytes.size(), 'A');
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace bench_files
