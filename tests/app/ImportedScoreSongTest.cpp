// Small scores of our own written as notation programs write MusicXML, opened
// in the program as a user opens them and turned into their song as the play
// commands do: every note of the song has the onset, key and length that a
// reading of the file of the tests' own gives it.

#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/output/Playback.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CMainFrame.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/convert/Convert.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "support/MusicXmlNotes.h"
#include "support/SongStore.h"

#include <algorithm>
#include <map>

namespace {

// Writes one line per note so that a mismatch shows as readable text. The order counts in such a
// comparison, which is why openAndPlay sorts what it collects.
std::string notesText(const std::vector<SoundingNote>& notes)
{
    std::string text;
    for (const SoundingNote& note : notes)
        text += note.describe() + "\n";
    return text;
}

// The parts are numbered P1, P2 and so on by their position, so the part list passed in must
// declare the same ids in the same order.
std::string songPiece(const std::string& partList, const std::vector<std::string>& parts)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\"><part-list>" + partList
        + "</part-list>";
    for (std::size_t p = 0; p < parts.size(); ++p)
        text += "<part id=\"P" + std::to_string(p + 1) + "\">" + parts[p] + "</part>";
    return text + "</score-partwise>\n";
}

// With 2 divisions to a quarter, a half note has duration 4 and a full 4/4 measure adds up to 8.
const char* const kSongAttributes = "<attributes><divisions>2</divisions><key><fifths>0</fifths></key>"
                                    "<time><beats>4</beats><beat-type>4</beat-type></time>"
                                    "<clef><sign>G</sign><line>2</line></clef></attributes>";

// A note of voice 1; `chord` makes it a note of the chord before it; `tie`
// is "start", "stop", "stop start" or empty.
std::string songNote(const char* step, int octave, int duration, const char* type, bool chord = false,
    const std::string& tie = {})
{
    std::string ties;
    std::string tied;
    // Each kind is searched for separately, so "stop start" yields both, the stop first: such a
    // note ends one tie and begins the next. A tie is written twice, as sound in ties and as
    // notation in tied.
    for (const char* kind : { "stop", "start" })
        if (tie.find(kind) != std::string::npos) {
            ties += std::string("<tie type=\"") + kind + "\"/>";
            tied += std::string("<tied type=\"") + kind + "\"/>";
        }
    // The pieces follow the element order of MusicXML: chord before pitch, ties between duration
    // and voice, notations after the type.
    return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>"
        + std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + ties
        + "<voice>1</voice><type>" + type + "</type>" + (tied.empty() ? "" : "<notations>" + tied + "</notations>")
        + "</note>";
}

} // namespace

class ImportedScoreSongTest : public AppFixture {
protected:
    // The store is a member of this class and app belongs to the base, so without this body the
    // store would be destroyed while the program still held its streams.
    ~ImportedScoreSongTest() override
    {
        // The document's song streams go before the song store.
        app.reset();
    }

    // Opens the MusicXML text in the program, translates it and converts it
    // into its song; false when the program cannot open it.
    bool openAndPlay(const std::string& musicXml)
    {
        const std::filesystem::path file = files.file("piece.xml");
        writeFileBytes(file, musicXml);
        // The tests' own reader supplies the expected notes and also the number of staves in each
        // part, which the mapping below needs.
        if (!readMusicXmlSound(file, written))
            return false;
        CurrentScore::reset();
        if (!start() || !app->scoreFrame || !app->scoreFrame->scoreView())
            return false;
        // Only messages from opening and converting the file are left for the caller to check.
        prompter->boxes.clear();
        if (!app->scoreFrame->scoreView()->openPath(file.string()) || !app->scoreDocument->score)
            return false;
        Score& score = *app->scoreDocument->score;
        // Music parts in order are the MusicXML's staves in order.
        std::vector<int> staffOwners;
        // Lists the owning part, counted from 1, for each staff: a part of one staff followed by a
        // part of two gives 1, 2, 2.
        for (std::size_t part = 0; part < written.parts.size(); ++part)
            for (int staff = 0; staff < written.parts[part].staves; ++staff)
                staffOwners.push_back(static_cast<int>(part) + 1);
        std::map<int, int> partOfTrack;
        std::size_t staff = 0;
        for (int p = 0; p < score.getPartCount(); ++p) {
            const ScPartType* type = score.getPartType(p);
            // Lyric and chord name parts have no staff of their own in the MusicXML, so they must
            // not advance the staff counter, or the parts after them would be matched with the
            // wrong owner.
            if (!type || isLyricOrChordNameKind(type->m_kind))
                continue;
            if (staff < staffOwners.size())
                partOfTrack[type->m_track - 1] = staffOwners[staff];
            // m_track counts from 1 while the song's records count tracks from 0, hence the
            // subtraction above. A music part beyond the known staves gets no owner, and its notes
            // are left out below.
            ++staff;
        }
        playback::ScoreSongDocument song(*app->scoreDocument);
        if (!playback::scoreToMidi(song, -1, nullptr))
            return false;
        starts.clear();
        for (int m = 0; m < score.getMeasureCount(); ++m)
            starts.push_back(score.getMeasure(m).getStartOffset());
        sounding.clear();
        for (const tagAEFORM& record : songRecordsOfKind(song.songStream(), AeKind::Note)) {
            const auto owner = partOfTrack.find(record.track());
            // Skips records on tracks without an owner and those whose velocity marks the end of a
            // note, which do not sound.
            if (owner == partOfTrack.end() || record.velocity() == Convert::kEndNoteVelocity)
                continue;
            // Finds the first measure that starts after the note; the note lies in the one before
            // it. With starts 0, 1920 and 3840, tick 1920 finds 3840 and gives measure 1 at onset
            // 0, so a note on the boundary belongs to the new measure.
            const auto after = std::upper_bound(starts.begin(), starts.end(), record.tick());
            // A tick before the first start, or an empty list of starts, would give measure -1.
            if (after == starts.begin())
                continue;
            const int measure = static_cast<int>(after - starts.begin()) - 1;
            // The onset is kept relative to its measure, and the measure counts from 0.
            sounding.push_back(SoundingNote { owner->second, measure,
                record.tick() - starts[static_cast<std::size_t>(measure)], record.noteNumber(), record.gate() });
        }
        std::sort(sounding.begin(), sounding.end());
        return true;
    }

    // Filled by openAndPlay: written is what the file says, sounding is what the program's song
    // plays.
    MusicXmlSound written;
    std::vector<SoundingNote> sounding;
    std::vector<std::int32_t> starts; // of the measures in the song
    std::optional<ScopedSongStore> store { std::in_place, "ImportedScoreSongTest" };
};

// Covers two kinds of tie. The D-F-A chord is tied twice across a bar line and lasts three halves,
// or 12 divisions. In the last measure only C and G are tied: they last the whole measure while E
// gives way to F at its middle.
TEST_F(ImportedScoreSongTest, ATiedChordHoldsEveryNote)
{
    const std::string partList = "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>";
    const std::string flute = "<measure number=\"1\">" + std::string(kSongAttributes)
        + songNote("C", 4, 4, "half") + songNote("E", 4, 4, "half", true) + songNote("G", 4, 4, "half", true)
        + songNote("D", 4, 4, "half", false, "start") + songNote("F", 4, 4, "half", true, "start")
        + songNote("A", 4, 4, "half", true, "start") + "</measure><measure number=\"2\">"
        + songNote("D", 4, 4, "half", false, "stop start") + songNote("F", 4, 4, "half", true, "stop start")
        + songNote("A", 4, 4, "half", true, "stop start") + songNote("D", 4, 4, "half", false, "stop")
        + songNote("F", 4, 4, "half", true, "stop") + songNote("A", 4, 4, "half", true, "stop")
        + "</measure><measure number=\"3\">" + songNote("C", 4, 4, "half", false, "start")
        + songNote("E", 4, 4, "half", true) + songNote("G", 4, 4, "half", true, "start")
        + songNote("C", 4, 4, "half", false, "stop") + songNote("F", 4, 4, "half", true)
        + songNote("G", 4, 4, "half", true, "stop") + "</measure>";
    ASSERT_TRUE(openAndPlay(songPiece(partList, { flute }))) << prompter->lastText();
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    // Equal lists mean that each tied note is one long note of the song, not several struck again.
    EXPECT_EQ(notesText(sounding), notesText(written.notes));
}

TEST_F(ImportedScoreSongTest, AnUntranslatedMeasureSoundsAsARestOfItsLength)
{
    // The second measure's triplet lacks its third note: the measure cannot
    // be translated, and the measures after it keep their time.
    const std::string partList = "<score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
                                 "<score-part id=\"P2\"><part-name>Cello</part-name></score-part>";
    const std::string triplet = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                "</time-modification>";
    // Each note has duration 4, so two of them and the last note of 16 fill the 24 divisions of
    // the measure. By its durations the measure is complete; only the triplet group is not.
    const auto tripletNote = [&](const char* step) {
        return std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>4</duration>"
            + "<voice>1</voice><type>eighth</type>" + triplet + "</note>";
    };
    // These tests need 6 divisions to a quarter, which makes a whole note 24, so kSongAttributes
    // with its 2 does not fit here.
    const std::string attributes = "<attributes><divisions>6</divisions><key><fifths>0</fifths></key>"
                                   "<time><beats>4</beats><beat-type>4</beat-type></time>"
                                   "<clef><sign>G</sign><line>2</line></clef></attributes>";
    // The first and third measures are plain whole notes around the one that fails, so there is a
    // note on each side to show that the time is kept.
    const auto wholeMeasures = [&](const char* first, const char* third, const std::string& second) {
        return "<measure number=\"1\">" + attributes + songNote(first, 4, 24, "whole") + "</measure><measure number=\"2\">"
            + second + "</measure><measure number=\"3\">" + songNote(third, 4, 24, "whole") + "</measure>";
    };
    const std::string flute = wholeMeasures("C", "E", tripletNote("D") + tripletNote("E") + songNote("F", 4, 16, "half"));
    const std::string cello = wholeMeasures("G", "B", tripletNote("A") + tripletNote("B") + songNote("C", 5, 16, "half"));
    ASSERT_TRUE(openAndPlay(songPiece(partList, { flute, cello }))) << prompter->lastText();
    EXPECT_EQ(app->mainFrame()->messagePane()->text().toStdString(),
        "Measures that are not translated play as rests: part 1 measure 2, part 2 measure 2");
    ASSERT_GE(starts.size(), 3U);
    // Four quarters at 480 ticks each. Onsets are relative to their measure, so a middle measure
    // that came out too short would not show in the notes; the distances between the starts reveal
    // it.
    EXPECT_EQ(starts[1] - starts[0], 1920);
    EXPECT_EQ(starts[2] - starts[1], 1920) << "the measure left out keeps its time";
    std::vector<SoundingNote> kept;
    for (const SoundingNote& note : written.notes)
        if (note.measure != 1)
            kept.push_back(note);
    EXPECT_EQ(notesText(sounding), notesText(kept));
}
