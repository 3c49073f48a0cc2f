// Real music in the braille music code (tests/data/braille-music.txt), typed,
// translated and written as the intermediate document; the document holds
// each note's pitch and duration and its syllables, and read back into a new
// score and translated again it gives every note its pitch, octave, start
// and duration back, and every lyric line its kana.

#include "translate/TranslationFixture.h"

#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "musicxml/KyConverter.h"
#include "support/BrailleMusicPieces.h"

#include <fstream>
#include <map>

namespace {

struct Piece : BrailleMusicPiece {
    bool repeatsMeasures = false;
};

std::vector<Piece> loadPieces()
{
    std::vector<Piece> pieces;
    std::string keyword;
    std::string rest;
    for (const std::string& line : brailleMusicLines()) {
        if (!splitPieceLine(line, keyword, rest))
            continue;
        if (keyword == "fixture") {
            pieces.push_back({});
            pieces.back().name = rest;
            pieces.back().repeatsMeasures = rest.find("measure-repeat") != std::string::npos;
        } else if (!pieces.empty()) {
            readPieceLine(pieces.back(), keyword, rest);
        }
    }
    return pieces;
}

// The notes and rests of every music part-measure of a score, by measure and part.
using ScoreNotes = std::map<std::pair<int, int>, std::vector<NoteResult>>;

ScoreNotes notesOf(const Score& score)
{
    ScoreNotes result;
    for (int m = 0; m < score.getMeasureCount(); ++m) {
        for (int p = 0; p < score.getPartCount(); ++p) {
            const ScPartType* type = score.getPartType(p);
            if (type && isLyricOrChordNameKind(type->m_kind))
                continue;
            std::vector<NoteResult> notes;
            for (const auto& s : score.getPart(m, p)->getSymbols()) {
                if (s->kind() != eDNote && s->kind() != eDRest)
                    continue;
                NoteResult n;
                n.kind = s->kind();
                if (n.kind == eDNote) {
                    n.pitch = s->getPitch();
                    n.octave = s->getOctave();
                }
                n.start = s->getStartStep();
                n.duration = s->getDuration();
                n.voice2 = s->getVoiceKey2();
                notes.push_back(n);
            }
            if (!notes.empty())
                result[{m, p}] = notes;
        }
    }
    return result;
}

// The kana of every lyric part-measure, by measure and lyric line.
std::map<std::pair<int, int>, std::string> lyricsOf(const Score& score)
{
    std::map<std::pair<int, int>, std::string> result;
    for (int m = 0; m < score.getMeasureCount(); ++m) {
        for (int p = 0; p < score.getPartCount(); ++p) {
            const ScPartType* type = score.getPartType(p);
            if (!type || type->m_kind != kLyricPart)
                continue;
            std::string text;
            for (const auto& s : score.getPart(m, p)->getSymbols())
                if (s->kind() == eDKana)
                    text += s->m_word->displayName;
            if (!text.empty())
                result[{m, type->m_lyric_line}] = text;
        }
    }
    return result;
}

// The key and time signatures of the header lines, in order.
std::vector<SymbolCode> signaturesOf(const Score& score)
{
    std::vector<SymbolCode> result;
    for (const auto& header : score.getHeader().getHeaderParts())
        for (const auto& s : header->getSymbols())
            if (s->kind() == eDKey || s->kind() == eDTime)
                result.push_back(s->code());
    return result;
}

} // namespace

class ZuvoRoundTripTest : public TranslationTest {
protected:
    void typePiece(const Piece& piece)
    {
        begin(piece.partKinds, piece.header);
        if (piece.japanese)
            score().setLanguage(1);
        for (const auto& cells : piece.measures)
            typeMeasure(cells);
        // As typing leaves a score: a last measure of line changes.
        score().appendNewMeasure(true);
        start();
        if (piece.pickup)
            score().setPickupFlag(1);
        translate();
    }

    // Writes the current score's intermediate document into the scratch folder.
    std::filesystem::path writeZuvo(const std::string& name)
    {
        const std::filesystem::path path = scratch.file(name + ".xml");
        KyConverter writer(1);
        EXPECT_EQ(writer.preExportCheck(), 1) << prompter->lastText();
        EXPECT_TRUE(writer.writeZuvo(path));
        return path;
    }

    // Reads a document into a new score, which then is translated.
    void readBack(const std::filesystem::path& path, const Piece& piece)
    {
        begin();
        if (piece.japanese)
            score().setLanguage(1);
        score().makeCurrent();
        KyConverter reader(0);
        EXPECT_EQ(reader.readZuvo(path.string()), 1);
        start();
        info.window.items.clear();
        translate();
    }

    TempFolder scratch;
};

TEST_F(ZuvoRoundTripTest, EveryPieceReadsBackWithEachNotesPitchAndDuration)
{
    const std::vector<Piece> pieces = loadPieces();
    ASSERT_GE(pieces.size(), 10u);
    int checked = 0;
    for (const Piece& piece : pieces) {
        if (piece.repeatsMeasures)
            continue;  // the export refuses a measure repeat
        if (piece.partKinds == std::vector<int>{kPianoLeftHand})
            continue;  // a left hand is written only with its right hand
        SCOPED_TRACE(piece.name);
        CurrentScore::Restorer restorer;
        typePiece(piece);
        const ScoreNotes written = notesOf(score());
        const auto lyrics = lyricsOf(score());
        const auto signatures = signaturesOf(score());
        EXPECT_FALSE(signatures.empty());
        EXPECT_EQ(lyrics.empty(), std::find(piece.partKinds.begin(), piece.partKinds.end(), kLyricPart) == piece.partKinds.end());
        ASSERT_FALSE(written.empty());
        const std::filesystem::path path = writeZuvo("piece" + std::to_string(checked));
        readBack(path, piece);
        EXPECT_EQ(notesOf(score()), written);
        EXPECT_EQ(lyricsOf(score()), lyrics);
        EXPECT_EQ(signaturesOf(score()), signatures);
        ++checked;
    }
    EXPECT_GE(checked, 15);
}
