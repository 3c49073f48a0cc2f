// The text tablature export over real music typed in the braille music code
// and translated: the files written are compared byte for byte with golden
// CP932 files whose every string, fret and value was worked out by hand from
// the strings of the instrument (guitar E5 B4 G4 D4 A3 E3, bass G3 D3 A2 E2).

#include "../translate/TranslationFixture.h"

#include "model/ModelServices.h"
#include "model/score/TextTabSettings.h"
#include "musicxml/TextTabWriter.h"
#include "platform/encoding/Cp932.h"
#include "platform/profile/Profile.h"

#include "support/TestFiles.h"

#include <array>
#include <optional>

namespace {

// The dialog's choices, set field by field through an options record.
class ChosenOptions : public TextTabExportDialog {
public:
    int getTargetPart() const override { return option.targetPart; }
    int getInstrument() const override { return option.instrument; }
    bool isTuningOn() const override { return option.tuningOn != 0; }
    int getTuning(int string) const override { return option.tuning[static_cast<std::size_t>(string)]; }
    bool isChordLineOn() const override { return option.chordLineOn != 0; }
    int getChordLine() const override { return option.chordLine; }
    bool isNotePitchOn() const override { return option.notePitchOn != 0; }
    int getNotePitch() const override { return option.notePitch; }
    bool isLyricOn() const override { return option.lyricOn != 0; }
    bool isFingerOn() const override { return option.fingerOn != 0; }
    int getFinger() const override { return option.finger; }
    int getLineChange() const override { return option.lineChange; }
    int getDelimiter() const override { return option.delimiter; }
    int getMeasure() const override { return option.measure; }
    int getNoteValue() const override { return option.noteValue; }
    int getChordFormat() const override { return option.chordFormat; }
    int getTie() const override { return option.tie; }
    int getSlur() const override { return option.slur; }
    int getStringFret() const override { return option.stringFret; }

    TextTabOption option;
};

// The save dialog answers a path of the test's folder; every note sounds
// its written pitch (the fixtures hold no key signature or accidental).
class FakeHost : public TextTabHost {
public:
    explicit FakeHost(std::optional<std::string> answer) : m_answer(std::move(answer)) {}

    std::string documentName() const override { return "/music/etude.tdm"; }
    std::optional<std::string> askSavePath(const std::string& suggested) override
    {
        suggestedName = suggested;
        return m_answer;
    }
    void scoreToMidi() override { ++conversions; }
    int notePitch(const Symbol& note) override
    {
        static constexpr std::array<int, 7> kSemitones = {0, 2, 4, 5, 7, 9, 11};
        return 12 * (note.getOctave() + 1) + kSemitones[static_cast<std::size_t>(note.getPitch())];
    }

    void reportWriteFailure(const std::string& path) override { failedPaths.push_back(path); }

    std::string suggestedName;
    int conversions = 0;
    std::vector<std::string> failedPaths;

private:
    std::optional<std::string> m_answer;
};

// Guitar, every measure: C D E F; a dotted quarter, an eighth and a half;
// three quarters in 4/4; E and D over C (in-accord); A over G; A over A.
const std::vector<std::string> kGuitarMeasures = {
    "5 1456 156 1246 12456 |",
    "5 1456 3 15 1234 |",
    "5 1256 246 2456 |",
    "5 1234 135 126 345 5 13456 |",
    "5 2346 126 345 5 12356 |",
    "5 2346 126 345 5 2346 |",
};

class TextTabWriterTest : public TranslationTest {
protected:
    void typeScore(const std::vector<std::string>& measures)
    {
        begin({kStaffPart}, {kTime44});
        for (const std::string& measure : measures)
            typeMeasure({measure});
        start();
        translate();
        for (int m = 0; m < score().getMeasureCount(); ++m)
            ASSERT_FALSE(partMeasure(m).isChanged()) << "measure " << m + 1 << " is not translated";
        prompter->boxes.clear();
    }

    // Exports with the options; the file's bytes, or nothing when none was written.
    std::optional<std::string> exportWith(const TextTabOption& option)
    {
        ChosenOptions dialog;
        dialog.option = option;
        const std::filesystem::path path = folder.file("tab.txt");
        std::filesystem::remove(path);
        FakeHost host(path.string());
        TextTabWriter writer(dialog, score(), host);
        const bool written = writer.exportScore();
        EXPECT_EQ(written, std::filesystem::exists(path));
        if (!written)
            return std::nullopt;
        return readFileBytes(path);
    }

    static std::string golden(std::string_view name) { return readFileBytes(testDataPath("texttab/" + std::string(name))); }

    TempFolder folder;
};

}  // namespace

TEST_F(TextTabWriterTest, GuitarTablatureInEachNamingStyleMatchesItsGoldenFile)
{
    typeScore(kGuitarMeasures);
    struct Case {
        const char* golden;
        int noteValue, lineChange, chordFormat, stringFret, measure, delimiter;
    };
    const Case cases[] = {
        {"guitar-ja-per-note.txt", 0, 0, 1, 0, 0, 0},
        {"guitar-en-per-measure.txt", 1, 1, 0, 2, 1, 0},
        {"guitar-short-per-measure.txt", 2, 1, 2, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        TextTabOption option;
        option.noteValue = c.noteValue;
        option.lineChange = c.lineChange;
        option.chordFormat = c.chordFormat;
        option.stringFret = c.stringFret;
        option.measure = c.measure;
        option.delimiter = c.delimiter;
        const std::optional<std::string> written = exportWith(option);
        ASSERT_TRUE(written);
        EXPECT_EQ(platform::cp932ToUtf8(*written), platform::cp932ToUtf8(golden(c.golden)));
        EXPECT_EQ(*written, golden(c.golden));
    }
}

TEST_F(TextTabWriterTest, BassTablatureNumbersAPickupFromZeroAndSkipsAnUntranslatedMeasure)
{
    // E2 C3 D3 E3; a quarter and a quarter rest and a half rest; E2 C3 D3 E3 again.
    typeScore({"45 1246 456 1456 156 1246 |", "1236 1236 136 |", "45 1246 456 1456 156 1246 |"});
    score().setPickupFlag(1);
    partMeasure(2).markChanged();
    TextTabOption option;
    option.instrument = 2;
    const std::optional<std::string> written = exportWith(option);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, golden("bass-pickup.txt"));
}

TEST_F(TextTabWriterTest, ANoteThatCannotBePlacedIsReportedAndLeavesNoFile)
{
    ScopedEnvironment locale;
    locale.set("LC_ALL", "C");
    struct Case {
        const char* name;
        int instrument;
        std::string measure;
        std::string message;
    };
    const Case cases[] = {
        // C3 lies below the guitar's lowest string (E3).
        {"below the lowest string", 0, "456 1456 156 1246 12456 |", "1th measure 1th note"},
        // F2 over E2, both on the bass's string 4: the lower has no string 5 to move to.
        {"a chord note past the last string", 2, "45 123456 126 345 45 12346 |", "1th measure 2th note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeScore({c.measure});
        TextTabOption option;
        option.instrument = c.instrument;
        EXPECT_FALSE(exportWith(option));
        ASSERT_EQ(prompter->boxes.size(), 1u);
        EXPECT_EQ(prompter->lastText(), c.message + " cannot set fret number. Pleae check the tuning or the string, "
                                                    "position numbers of the note.");
        // The options were kept before the measures were written.
        EXPECT_EQ(platform::Profile::GetProfileInt("Settings", "TextTabOption-instrument", -1), c.instrument);
    }
}

TEST_F(TextTabWriterTest, CancellingTheFileDialogWritesAndStoresNothing)
{
    typeScore({kGuitarMeasures[0]});
    ChosenOptions dialog;
    dialog.option.instrument = 2;
    FakeHost host(std::nullopt);
    TextTabWriter writer(dialog, score(), host);
    EXPECT_FALSE(writer.exportScore());
    EXPECT_EQ(host.suggestedName, "/music/etude");
    EXPECT_EQ(host.conversions, 0);
    EXPECT_EQ(score().getTextTabOption().instrument, 0);
    EXPECT_EQ(platform::Profile::GetProfileInt("Settings", "TextTabOption-instrument", -1), -1);
}

TEST_F(TextTabWriterTest, AFileThatCannotBeWrittenIsReported)
{
    typeScore({kGuitarMeasures[0]});
    ChosenOptions dialog;
    const std::string path = folder.file("no-such-folder/tab.txt").string();
    FakeHost host(path);
    TextTabWriter writer(dialog, score(), host);
    EXPECT_FALSE(writer.exportScore());
    EXPECT_EQ(host.failedPaths, std::vector<std::string>{path});
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TextTabWriter, OpenStringsFollowTheTuningWithinSixBelowAndFiveAbove)
{
    using Open = std::array<int, 6>;
    struct Case {
        int instrument;
        std::array<std::int32_t, 6> tuning;
        Open open;
    };
    const Case cases[] = {
        {0, {4, 11, 7, 2, 9, 4}, {76, 71, 67, 62, 57, 52}},
        {1, {9, 4, 0, 7, 12, 12}, {69, 64, 60, 55, 0, 0}},
        {2, {7, 2, 9, 4, 12, 12}, {55, 50, 45, 40, 0, 0}},
        {3, {7, 2, 9, 4, 11, 12}, {55, 50, 45, 40, 35, 0}},
        // String 1 down to A# (six below E), string 6 up to A (five above E), string 2 up to C (one above B).
        {0, {10, 0, 7, 2, 9, 9}, {70, 72, 67, 62, 57, 57}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextTabWriter::openStrings(c.instrument, c.tuning), c.open) << c.instrument;
}

TEST(TextTabWriter, ValuesFromStepsTakeThePlainThenTheDottedThenTheDoubleDottedValue)
{
    using Value = std::optional<std::pair<int, int>>;
    const std::pair<double, Value> cases[] = {
        {1920, std::pair{0, 0}}, {2880, std::pair{0, 1}}, {480, std::pair{2, 0}}, {720, std::pair{2, 1}},
        {840, std::pair{2, 2}}, {479.5, std::pair{2, 0}}, {15, std::pair{7, 0}}, {160, std::nullopt},
        {478.9, std::nullopt}, {0, std::nullopt},
    };
    for (const auto& [steps, value] : cases)
        EXPECT_EQ(TextTabWriter::valueFromSteps(steps), value) << steps;
}

TEST(TextTabWriter, TheSuggestedNameDropsAFourCharacterExtension)
{
    EXPECT_EQ(TextTabWriter::defaultFileName("/music/etude.tdm"), "/music/etude");
    EXPECT_EQ(TextTabWriter::defaultFileName("Untitled"), "Untitled");
    EXPECT_EQ(TextTabWriter::defaultFileName(".tdm"), ".tdm");
    EXPECT_EQ(TextTabWriter::defaultFileName("a.mid.x"), "a.mid.x");
}

TEST_F(TextTabWriterTest, SlursTiesTupletsAndFingersAreWrittenInWords)
{
    // C slurred to D, E tied to E; a triplet of eighths C D E, then G A B
    // with the left-hand fingers 1, 2, 3.
    typeScore({"5 1456 14 156 1246 4 14 1246 |", "23 5 145 15 124 1256 1 246 12 2456 123 |"});
    TextTabOption option;
    option.fingerOn = 1;
    option.slur = 0;
    option.tie = 1;
    const std::optional<std::string> written = exportWith(option);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, golden("guitar-marks.txt"));
}

TEST_F(TextTabWriterTest, AStringOrPositionSignChoosesTheString)
{
    // E G E G in quarters; the first E carries the sign. Without one E4 lies
    // on string 4 at fret 2; on string 5 at fret 7, which is also the first
    // string from 1 where E4 lies at fret 5 or higher.
    ScopedEnvironment locale;
    locale.set("LC_ALL", "C");
    struct Case {
        const char* name;
        int kind;
        int column;
        std::optional<std::string> measure;
    };
    const std::string rest = "3弦0\r\n4弦2\r\n3弦0\r\n";
    const Case cases[] = {
        {"no sign", eDUndef, 0, "四分音符4弦2\r\n" + rest},
        {"string 5", eDStringNumber, 4, "四分音符5弦7\r\n" + rest},
        {"position 5", eDPosition, 4, "四分音符5弦7\r\n" + rest},
        // E4 lies below the open string 3 (G4).
        {"string 3", eDStringNumber, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeScore({"5 1246 1256 1246 1256 |"});
        if (c.kind != eDUndef) {
            score().getPartType(0)->m_strings = 1;
            partMeasure(0).createSymbol(SymbolDictionary::instance().getEntry(c.kind, 0, c.column), 0);
            partMeasure(0).markChanged();
            translate();
            ASSERT_FALSE(partMeasure(0).isChanged());
            ASSERT_EQ(partMeasure(0).getSymbol(2)->getAttachedSymbols(c.kind).size(), 1u);
        }
        const std::optional<std::string> written = exportWith(TextTabOption{});
        const std::string head = "拍子＝4分の4拍子\r\n調号＝なし\r\n1小節\r\n";
        if (c.measure) {
            ASSERT_TRUE(written);
            EXPECT_EQ(platform::cp932ToUtf8(*written), head + *c.measure);
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(prompter->boxes.size(), 1u);
        }
    }
}
