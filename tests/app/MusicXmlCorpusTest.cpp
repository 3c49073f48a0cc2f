// Real scores that notation programs wrote (tests/data/musicxml/corpus), opened
// as a user opens them: the program starts and opens the file, its converter
// runs the shipped import tool and reads the result into a new score, and the view
// translates it. The score is then turned into its song as the play commands
// do, and every note of the song is compared with the notes a reader of the
// tests' own finds in the MusicXML: part, measure, onset, key and length. Each
// file's exact share is printed and held to a floor; the score is exported
// through the view as MusicXML, which must be valid by the 4.0 schema and
// import again with the same notes.

#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/output/Playback.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/convert/Convert.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "platform/process/ProcessRunner.h"
#include "support/MusicXmlNotes.h"
#include "support/SongStore.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace {

struct CorpusFile {
    const char* name;
    // The least share of notes that come out exact, in percent.
    double floor;
    // Whether every part-measure translates, so that the score exports and
    // imports again with the same notes.
    bool translates;
};

std::ostream& operator<<(std::ostream& out, const CorpusFile& file) { return out << file.name; }

// What one import gave: the song's notes placed as the MusicXML reader places
// them, and what stayed untranslated (header lines and part-measures).
struct Imported {
    std::vector<SoundingNote> notes;
    int untranslated = 0;
    std::string firstUntranslated;
    int questions = 0;
};

std::size_t matchedCount(const std::vector<SoundingNote>& expected, const std::vector<SoundingNote>& got)
{
    std::vector<SoundingNote> common;
    std::set_intersection(expected.begin(), expected.end(), got.begin(), got.end(), std::back_inserter(common));
    return common.size();
}

// The first notes of `a` missing from `b`, for the failure's message.
std::string missing(const std::vector<SoundingNote>& a, const std::vector<SoundingNote>& b, std::size_t most = 8)
{
    std::vector<SoundingNote> only;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    std::string text;
    for (std::size_t i = 0; i < only.size() && i < most; ++i)
        text += "\n  " + only[i].describe();
    if (only.size() > most)
        text += "\n  ... " + std::to_string(only.size() - most) + " more";
    return text;
}

class MusicXmlCorpusTest : public AppFixture, public testing::WithParamInterface<CorpusFile> {
protected:
    ~MusicXmlCorpusTest() override
    {
        // The document's song streams go before the song store.
        app.reset();
    }

    // Starts the program on the file and turns its translated score into its song.
    std::optional<Imported> importAndPlay(const std::filesystem::path& file, const MusicXmlSound& layout)
    {
        app.reset();
        CurrentScore::reset();
        prompter->boxes.clear();
        // The program starts on a new score and the user opens the file.
        if (!start() || !app->scoreFrame || !app->scoreFrame->scoreView())
            return std::nullopt;
        prompter->boxes.clear();
        if (!app->scoreFrame->scoreView()->openPath(file.string()) || !app->scoreDocument->score)
            return std::nullopt;
        Imported imported;
        imported.questions = static_cast<int>(prompter->boxes.size());
        Score& score = *app->scoreDocument->score;
        int line = 0;
        for (const auto& header : score.getHeader().getHeaderParts()) {
            ++line;
            if (header->isChanged() && imported.untranslated++ == 0)
                imported.firstUntranslated = "header line " + std::to_string(line);
        }
        for (int m = 0; m < score.getMeasureCount(); ++m)
            for (int p = 0; p < score.getPartCount(); ++p) {
                const ScPart* part = score.getPart(m, p);
                if (part && part->getSymbolCount() > 0 && part->isChanged()) {
                    if (imported.untranslated++ == 0)
                        imported.firstUntranslated = "measure " + std::to_string(m) + " part " + std::to_string(p);
                }
            }

        // Each staff of the MusicXML became a music part of the score, in order.
        std::vector<int> staffOwners;
        for (std::size_t part = 0; part < layout.parts.size(); ++part)
            for (int staff = 0; staff < layout.parts[part].staves; ++staff)
                staffOwners.push_back(static_cast<int>(part) + 1);
        std::map<int, int> partOfTrack;
        std::size_t staff = 0;
        for (int p = 0; p < score.getPartCount(); ++p) {
            const ScPartType* type = score.getPartType(p);
            if (!type || isLyricOrChordNameKind(type->m_kind))
                continue;
            if (staff < staffOwners.size())
                partOfTrack[type->m_track - 1] = staffOwners[staff];
            ++staff;
        }
        EXPECT_EQ(staff, staffOwners.size()) << "music parts of the score";

        playback::ScoreSongDocument song(*app->scoreDocument);
        EXPECT_TRUE(playback::scoreToMidi(song, -1, nullptr)) << prompter->lastText();
        std::vector<std::int32_t> starts;
        for (int m = 0; m < score.getMeasureCount(); ++m)
            starts.push_back(score.getMeasure(m).getStartOffset());
        for (const tagAEFORM& record : songRecordsOfKind(song.songStream(), AeKind::Note)) {
            const auto owner = partOfTrack.find(record.track());
            if (owner == partOfTrack.end() || record.velocity() == Convert::kEndNoteVelocity)
                continue; // the song's closing note
            const auto after = std::upper_bound(starts.begin(), starts.end(), record.tick());
            if (after == starts.begin())
                continue;
            const int measure = static_cast<int>(after - starts.begin()) - 1;
            imported.notes.push_back(SoundingNote{owner->second, measure, record.tick() - starts[static_cast<std::size_t>(measure)],
                record.noteNumber(), record.gate()});
        }
        std::sort(imported.notes.begin(), imported.notes.end());
        return imported;
    }

    // Empty when the file is valid MusicXML 4.0 by the published schema; the
    // validator's own messages go to the test's error output.
    static std::string schemaErrors(const std::filesystem::path& file)
    {
        platform::ProcessRunner runner("/usr/bin/xmllint",
            {"--noout", "--nonet", "--schema", testDataPath("musicxml/schema/musicxml.xsd").string(), file.string()});
        runner.setTimeLimit(std::chrono::seconds(60));
        const platform::ProcessResult result = runner.run();
        if (result.end == platform::ProcessEnd::Exited && result.exitCode == 0)
            return {};
        return file.filename().string() + " does not validate: xmllint exit " + std::to_string(result.exitCode);
    }

    std::optional<ScopedSongStore> store{std::in_place, "MusicXmlCorpusTest"};
};

} // namespace

TEST_P(MusicXmlCorpusTest, EveryNoteOfTheScoreSoundsAsWritten)
{
    const CorpusFile& corpus = GetParam();
    const std::filesystem::path file = testDataPath(std::string("musicxml/corpus/") + corpus.name);
    MusicXmlSound written;
    ASSERT_TRUE(readMusicXmlSound(file, written)) << file;
    ASSERT_FALSE(written.notes.empty());

    const std::optional<Imported> imported = importAndPlay(file, written);
    ASSERT_TRUE(imported) << prompter->lastText();
    const std::size_t exact = matchedCount(written.notes, imported->notes);
    const double share = 100.0 * static_cast<double>(exact) / static_cast<double>(written.notes.size());
    std::printf("[ corpus   ] %-30s notes %5zu exact %5zu (%5.1f%%) untranslated %3d questions %3d\n", corpus.name,
        written.notes.size(), exact, share, imported->untranslated, imported->questions);
    EXPECT_GE(share, corpus.floor) << "first notes that differ:" << missing(written.notes, imported->notes)
                                   << "\nfirst notes the song has instead:" << missing(imported->notes, written.notes);
    if (!corpus.translates)
        return;
    EXPECT_EQ(imported->untranslated, 0) << "first: " << imported->firstUntranslated;

    // Exported through the view as a user saves it, and imported again.
    const std::filesystem::path exported = files.file("exported.xml");
    CDotwenView* view = app->scoreFrame ? app->scoreFrame->scoreView() : nullptr;
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->saveByKind(exported.string())) << prompter->lastText();
    EXPECT_EQ(schemaErrors(exported), "");
    MusicXmlSound exportedSound;
    ASSERT_TRUE(readMusicXmlSound(exported, exportedSound));
    const std::optional<Imported> again = importAndPlay(exported, exportedSound);
    ASSERT_TRUE(again) << prompter->lastText();
    EXPECT_TRUE(again->notes == imported->notes) << "lost:" << missing(imported->notes, again->notes)
                                                 << "\ngained:" << missing(again->notes, imported->notes);
}

// The floors are the shares the import reaches now; raise them as it mends.
INSTANTIATE_TEST_SUITE_P(Corpus, MusicXmlCorpusTest,
    testing::Values(CorpusFile{"quilter-prelude.xml", 100, true}, CorpusFile{"beethoven-urian.xml", 100, true},
        CorpusFile{"schumann-sitz-ich-allein.xml", 100, true}, CorpusFile{"reichardt-four-part.xml", 100, true},
        CorpusFile{"brahms-magdalena.xml", 100, true}, CorpusFile{"davies-cradle-song.xml", 100, true},
        CorpusFile{"mozart-menuetto.xml", 100, true}, CorpusFile{"haydn-fugue.xml", 100, true},
        CorpusFile{"chord-names.xml", 100, true}, CorpusFile{"repeat-endings.xml", 100, true}),
    [](const testing::TestParamInfo<CorpusFile>& info) {
        std::string name = info.param.name;
        name = name.substr(0, name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });
