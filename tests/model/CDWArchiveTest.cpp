// The token stream of the score files: header and class table, the value
// encodings, object references, the song part of music files, damaged input
// and the atomic save.

#include "model/files/CDWArchive.h"

#include "support/MemorySong.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The first line tells the kind of file, the second holds three version fields, and the third is
// the number of class table entries, 31 for the ids 0 to 30.
const std::string kHeader = "DotwenDataFile\n4.96,FVersion=4.60,D5.0495\n31\n";

// Writes a data file whose data part is what `write` puts there.
std::string writeFile(const std::filesystem::path& file, const std::function<void(CDWArchive&)>& write)
{
    CDWArchive archive(nullptr);
    // The calls have to come in this order: creating writes the header and the class table,
    // finishDataPart closes the data, and only flushAndClose puts the file under its name. The
    // checks are EXPECTs because an ASSERT cannot return from a function with a result.
    EXPECT_EQ(archive.createDataFile(file), 1);
    write(archive);
    EXPECT_TRUE(archive.finishDataPart());
    EXPECT_TRUE(archive.flushAndClose());
    return readFileBytes(file);
}

// A file of this program's header and class table followed by `data`.
std::string classTableText()
{
    std::string text;
    for (int id = 0; id < ArchiveClassTable::kClassCount; ++id) {
        const auto& entry = ArchiveClassTable::written()[static_cast<std::size_t>(id)];
        // The newline goes before an entry, not after it, so the text ends without one and callers
        // add "\n" themselves.
        text += (id ? "\n" : "") + std::string(entry.name) + "," + std::to_string(id) + "," + std::to_string(entry.version);
    }
    return text;
}

} // namespace

TEST(CDWArchive, WritesTheHeaderAndClassTableByteForByte)
{
    TempFolder folder;
    int object = 0;
    // The reference brings its own leading newline and reads class 0, index 0, flag 0. The int
    // only lends its address as the identity of an object.
    const std::string bytes = writeFile(folder.file("a.tdo"), [&](CDWArchive& a) { a.writeObjectRef(&object, 0); });
    ASSERT_EQ(bytes.rfind(kHeader + "Score,0,9\nScPartType,1,12\n", 0), 0u);
    // The same class name stands in the table twice, under the ids 29 and 30 with different
    // versions, so the id and not the name tells them apart.
    EXPECT_NE(bytes.find("ScTempLineName,29,4\nScTempLineName,30,0\n0,0,0\n"), std::string::npos);
    EXPECT_EQ(bytes, kHeader + classTableText() + "\n0,0,0\n");
}

TEST(CDWArchive, ValuesReadBackAsWritten)
{
    TempFolder folder;
    // 511 bytes is the longest string that writeString takes.
    const std::string longText(511, 'x');
    const std::string tokenAcrossBuffers(300, '7');
    writeFile(folder.file("v.tdo"), [&](CDWArchive& a) {
        // Parts the first value from the last entry of the class table, which has no newline of
        // its own.
        a.writeNewline();
        a.writeWord(65535);
        a.writeComma();
        // The smallest int is written as a subtraction because 2147483648 does not fit an int as a
        // literal.
        a.writeInt(-2147483647 - 1);
        a.writeComma();
        a.writeUInt(4294967295u);
        a.writeComma();
        a.writeChar(-5);
        // The tokens carry no type, so the reading below has to follow the order of the writing
        // exactly. The values cover zero, a negative number, a small fraction and a number near
        // the top of the range.
        for (double d : { 0.5, -12.25, 0.0, 480.0, 1e-5, 106.5, 1e300 }) {
            a.writeComma();
            a.writeDouble(d);
        }
        // The second text contains a comma and a newline, the separators of the format. It
        // survives because the length written before a string tells the reader how many bytes to
        // take.
        for (const std::string& s : { std::string(), std::string("a,b\nc d"), std::string("ピアノ右手"), longText }) {
            a.writeComma();
            a.writeString(s);
        }
        a.writeComma();
        a.writeToken(tokenAcrossBuffers);
        a.writeNewline();
    });
    CDWArchive in(nullptr);
    ASSERT_EQ(in.openDataFile(folder.file("v.tdo")), 1);
    EXPECT_EQ(in.readWord(), 65535);
    EXPECT_EQ(in.readInt(), -2147483647 - 1);
    EXPECT_EQ(in.readUInt(), 4294967295u);
    EXPECT_EQ(in.readChar(), -5);
    for (double d : { 0.5, -12.25, 0.0, 480.0, 1e-5, 106.5, 1e300 })
        EXPECT_DOUBLE_EQ(in.readDouble(), d);
    for (const std::string& s : { std::string(), std::string("a,b\nc d"), std::string("ピアノ右手"), longText })
        EXPECT_EQ(in.readString(), s);
    std::string token;
    EXPECT_TRUE(in.readToken(token, 512));
    EXPECT_EQ(token, tokenAcrossBuffers);
}

TEST(CDWArchive, DoublesAndStringsHaveTheirTokenForm)
{
    TempFolder folder;
    const std::string bytes = writeFile(folder.file("d.tdo"), [](CDWArchive& a) {
        a.writeNewline();
        a.writeDouble(0.5);
        a.writeComma();
        a.writeDouble(-12.25);
        a.writeComma();
        a.writeString("");
        a.writeString("ド");
    });
    // A double is written as 16 digits, a decimal exponent, the digit count and a sign flag. 0.5
    // is 0.5 * 10^0, and -12.25 is 0.1225 * 10^2 with sign 1. The empty string is just "0,": the
    // comma belongs to the length, so the next string can follow directly. Its length of 2 counts
    // Shift-JIS bytes, not the three of UTF-8.
    EXPECT_NE(bytes.find("\n5000000000000000,0,16,0,1225000000000000,2,16,1,0,2,\x83\x68\n"), std::string::npos);
}

TEST(CDWArchive, RefusesToWriteTextsTheFormatCannotHold)
{
    TempFolder folder;
    CDWArchive archive(nullptr);
    ASSERT_EQ(archive.createDataFile(folder.file("r.tdo")), 1);
    // One byte over the limit of 511.
    EXPECT_THROW(archive.writeString(std::string(512, 'x')), ArchiveWriteError);
    EXPECT_THROW(archive.writeString("\xF0\x9F\x8E\xB5"), ArchiveWriteError);  // no Shift-JIS form
    // The archive stays usable after the two refusals.
    EXPECT_NO_THROW(archive.writeString(std::string(511, 'x')));
}

TEST(CDWArchive, ObjectsAreNumberedInOrderOfFirstAppearance)
{
    TempFolder folder;
    int first = 0;
    int second = 0;
    const std::string bytes = writeFile(folder.file("o.tdo"), [&](CDWArchive& a) {
        // True means the object appears for the first time, so the caller has to write its
        // contents next. False means that the reference alone is enough.
        EXPECT_TRUE(a.writeObjectRef(&first, 5));
        EXPECT_TRUE(a.writeObjectRef(&second, 5));
        EXPECT_FALSE(a.writeObjectRef(&second, 5));
        EXPECT_FALSE(a.writeObjectRef(&first, 5));
    });
    // A new object is written with index 0 and flag 0, whatever its number; the reader counts
    // along. Only a repeat carries the real index and flag 1, so the second object comes back as
    // "5,1,1" and the first as "5,0,1".
    EXPECT_NE(bytes.find("\n5,0,0\n5,0,0\n5,1,1\n5,0,1\n"), std::string::npos);

    CDWArchive in(nullptr);
    ASSERT_EQ(in.openDataFile(folder.file("o.tdo")), 1);
    int a = 0;
    int b = 0;
    auto ref = in.readObjectRef();
    ASSERT_FALSE(ref.seen);
    // An unseen reference has to be registered under its index as soon as the object exists,
    // because later references find the object only through this entry.
    in.registerObject(ref.index, &a, 5);
    ref = in.readObjectRef();
    in.registerObject(ref.index, &b, 5);
    // The repeats come in the opposite order, which shows that they are resolved by index and not
    // by position.
    EXPECT_EQ(in.readObjectRef().object, &b);
    ref = in.readObjectRef();
    EXPECT_EQ(ref.object, &a);
    EXPECT_EQ(ref.registeredClass, 5);
}

TEST(CDWArchive, DamagedValuesThrow)
{
    struct Case {
        const char* data;
        std::function<void(CDWArchive&)> read;
    };
    // The limits are tested one step outside: 65536 and -1 for a word, 4294967296 for an unsigned
    // int, 512 for a string length. "10,abc" promises ten bytes and has three. The "7" without a
    // separator is refused because a file cut in the middle of a number would look the same.
    const Case cases[] = {
        { "65536,", [](CDWArchive& a) { a.readWord(); } },
        { "-1,", [](CDWArchive& a) { a.readWord(); } },
        { "12x,", [](CDWArchive& a) { a.readInt(); } },
        { "4294967296,", [](CDWArchive& a) { a.readUInt(); } },
        { "12345678901234567890,", [](CDWArchive& a) { a.readInt(); } },
        { "7", [](CDWArchive& a) { a.readInt(); } },  // last token without a separator
        { "", [](CDWArchive& a) { a.readWord(); } },
        { "512,abc,", [](CDWArchive& a) { a.readString(); } },
        { "10,abc", [](CDWArchive& a) { a.readString(); } },
        { "5x00,0,16,0,", [](CDWArchive& a) { a.readDouble(); } },
        { "5,999,16,0,", [](CDWArchive& a) { a.readDouble(); } },
        { "1,99999999999,0,", [](CDWArchive& a) { a.readObjectRef(); } },
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        writeFileBytes(folder.file("x.tdo"), kHeader + classTableText() + "\n" + c.data);
        CDWArchive in(nullptr);
        // The damage is in the data part, so the open must still succeed; only the read throws.
        ASSERT_EQ(in.openDataFile(folder.file("x.tdo")), 1);
        EXPECT_THROW(c.read(in), TDMReadException);
    }
}

TEST(CDWArchive, DamagedHeadersFailTheOpen)
{
    // From the top: an empty file, no class count, a count of 70000, a count of 2 with one entry,
    // and a version field that is too long. The open answers 0 for them instead of throwing.
    const char* headers[] = {
        "",
        "DotwenDataFile\n4.96,FVersion=4.60,D5.0495\n",
        "DotwenDataFile\n4.96,FVersion=4.60,D5.0495\n70000\n",
        "DotwenDataFile\n4.96,FVersion=4.60,D5.0495\n2\nScore,0,9\n",
        "DotwenDataFile\n4.96,FVersion=4.60,D5.04951234567890123456789\n1\nScore,0,9\n",
    };
    TempFolder folder;
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        writeFileBytes(folder.file("h.tdm"), header);
        CDWArchive in(nullptr);
        EXPECT_EQ(in.openMusicFile(folder.file("h.tdm")), 0);
    }
    CDWArchive missing(nullptr);
    EXPECT_EQ(missing.openDataFile(folder.file("none.tdo")), 0);
    EXPECT_EQ(missing.openDataFile(folder.path()), 0);  // a folder is no file
}

TEST(CDWArchive, OldestVersionFillsTheOtherSlotsAndReadsTheClassTable)
{
    TempFolder folder;
    // The second line has only one version field, and its text is used for the format and the
    // dictionary alike.
    writeFileBytes(folder.file("old.tdm"), "DotwenDataFile\nVersion=0.00\n2\nScore,0,6\nScPartType,1,0\n");
    CDWArchive in(nullptr);
    ASSERT_EQ(in.openMusicFile(folder.file("old.tdm")), 1);
    EXPECT_EQ(in.formatVersion(), "Version=0.00");
    EXPECT_EQ(in.dictionaryVersion(), "Version=0.00");
    // Class versions come from the table in the file, not from the program's own, so Score is 6
    // here and not 9.
    EXPECT_EQ(in.getClassVersion(0), 6);
    EXPECT_EQ(in.getClassVersion(1), 0);
    EXPECT_FALSE(in.lengthPrefix());  // score version below 7
    // The table declares two classes, so id 2 does not exist and asking for it throws.
    EXPECT_THROW(in.getClassVersion(2), TDMReadException);
}

TEST(CDWArchive, ProbeRefusesNewerVersions)
{
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    ScopedEnvironment environment;
    // The language of the message follows LC_ALL.
    environment.set("LC_ALL", "ja_JP.UTF-8");
    const std::pair<const char*, int> cases[] = { { "4.961", 0 }, { "4.96", 1 }, { "4.90", 1 }, { "4.9", 1 } };
    for (const auto& [version, expected] : cases) {
        SCOPED_TRACE(version);
        // The header promises 31 classes but none follow. The probe still accepts 4.96, so it has
        // to decide on the version line alone.
        writeFileBytes(folder.file("p.tdm"), std::string("DotwenMusicFile\n") + version + ",FVersion=4.60,D5.0495\n31\n");
        CDWArchive probe(nullptr);
        probe.setProbe(true);
        EXPECT_EQ(probe.openMusicFile(folder.file("p.tdm")), expected);
        probe.flushAndClose();
    }
    // Only 4.961 brought up the message; the three readable versions passed without one.
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(),
        "現在のバージョンより新しいバージョンで作成したファイルは、読込めません。\nドットウェンを再起動してください");

    // The same refusal in English.
    environment.set("LC_ALL", "C");
    writeFileBytes(folder.file("p.tdm"), "DotwenMusicFile\n4.961,FVersion=4.60,D5.0495\n31\n");
    CDWArchive probe(nullptr);
    probe.setProbe(true);
    EXPECT_EQ(probe.openMusicFile(folder.file("p.tdm")), 0);
    EXPECT_EQ(prompter->lastText(), "A file made by a newer version of Dotwen cannot be read.\nPlease restart Dotwen.");
}

TEST(CDWArchive, VersionsPastAnyNumberAreNewer)
{
    // The question is whether the text is a number greater than the program's version. "4e96",
    // "1e400" and "inf" are, a negative number is not, and neither "nan" nor "x" compares as
    // greater, so those count as readable.
    const std::pair<const char*, bool> cases[] = {
        {"4.96", true}, {"4.961", false}, {"4e96", false}, {"1e400", false}, {"inf", false}, {"-4e96", true},
        {"nan", true}, {"x", true},
    };
    for (const auto& [version, readable] : cases)
        EXPECT_EQ(CDWArchive::isReadableVersion(version), readable) << version;
}

// The data part is written in 512-byte records: it gets a closing newline
// unless its last record is full, however large the file.
TEST(CDWArchive, TheDataPartClosesWithANewlineUnlessItsLastRecordIsFull)
{
    TempFolder folder;
    // The header and the class table count towards the 512-byte records, so the filler has to be
    // shorter by their size to reach the wanted total.
    const std::size_t head = (kHeader + classTableText()).size();
    for (const std::size_t size : {std::size_t{512} * 3, std::size_t{512} * 3 + 1, std::size_t{512} * 200 - 1,
                                   std::size_t{512} * 200, std::size_t{512} * 300 + 7}) {
        const std::string data(size - head, 'x');
        const std::string bytes =
            writeFile(folder.file("r.tdo"), [&](CDWArchive& a) { a.writeBytes(data.data(), data.size()); });
        const bool full = size % 512 == 0;
        // For example 1536 bytes fill three records and stay 1536, while 1537 bytes get a newline
        // and become 1538.
        ASSERT_EQ(bytes.size(), full ? size : size + 1) << size;
        EXPECT_EQ(bytes.back(), full ? 'x' : '\n') << size;
        EXPECT_EQ(bytes.compare(head, data.size(), data), 0) << size;
    }
}

// Tokens read back whole where the file is read in more than one block.
TEST(CDWArchive, ManyValuesReadBackAcrossTheFilesBlocks)
{
    TempFolder folder;
    constexpr int kCount = 60000;
    writeFile(folder.file("v.tdo"), [](CDWArchive& a) {
        for (int i = 0; i < kCount; ++i) {
            a.writeNewline();
            // Gives numbers of changing length, negative up to i = 12, so the tokens do not line
            // up with any block size.
            a.writeInt(i * 7919 - 100000);
            a.writeComma();
            // Each third string is empty, which mixes the shortest string form in with the others.
            a.writeString(i % 3 ? "ab" : "");
        }
    });
    CDWArchive in(nullptr);
    ASSERT_EQ(in.openDataFile(folder.file("v.tdo")), 1);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(in.readInt(), i * 7919 - 100000) << i;
        ASSERT_EQ(in.readString(), i % 3 ? "ab" : "") << i;
    }
    std::string token;
    // After the last value readToken answers false, whereas the typed reads throw at the end of
    // the data.
    EXPECT_FALSE(in.readToken(token, 10));
}

TEST(CDWArchive, MusicFilesCarryTheSongAfterTheEndMarker)
{
    TempFolder folder;
    MemorySong song;
    // 600 bytes of i * 7 run through all 256 byte values, including NUL, comma and newline, so the
    // song part must be read by length and not by separators.
    std::vector<std::uint8_t> longSysEx(600);
    for (std::size_t i = 0; i < longSysEx.size(); ++i)
        longSysEx[i] = static_cast<std::uint8_t>(i * 7);
    song.events = {
        MemorySong::makeEvent(1, 0),
        MemorySong::makeEvent(15, 480, longSysEx),
        MemorySong::makeEvent(0x53, 960, { 'T', 'i', 't', 'l', 'e' }),
        MemorySong::makeEvent(0x4C, 1000),
        MemorySong::makeEvent(0x4D, 1440, { 'a', 'b', 'c' }),
        MemorySong::makeEvent(1, 1920),
    };
    // Gives two record bytes of the event with payload "abc" known values, which must come back
    // unchanged in the final comparison.
    song.events[4].record.bytes[6] = 0x34;
    song.events[4].record.bytes[7] = 0x12;
    {
        CDWArchive out(nullptr);
        // The song has to be attached before the data part is finished, because the song is
        // written after that part.
        out.setSongStream(&song);
        ASSERT_EQ(out.createMusicFile(folder.file("s.tdm")), 1);
        out.writeNewline();
        out.writeWord(7);
        out.writeNewline();
        ASSERT_TRUE(out.finishDataPart());
        ASSERT_TRUE(out.flushAndClose());
    }
    const std::string bytes = readFileBytes(folder.file("s.tdm"));
    EXPECT_EQ(bytes.rfind("DotwenMusicFile\n", 0), 0u);
    // The length 23 is given because the marker ends in a NUL, at which a plain C string would
    // stop. The newline after the 7 is the test's own, the one before the marker comes from
    // closing the data part.
    EXPECT_NE(bytes.find(std::string("\n7\n\nEndDotwenDataPart\0\n", 23)), std::string::npos);
    // The words record: 24 bytes, length 3, the filler from the text, the text.
    EXPECT_NE(bytes.find(std::string("\x03\0\0\0abc\0abc", 11)), std::string::npos);

    MemorySong readBack;
    CDWArchive in(nullptr);
    in.setSongStream(&readBack);
    ASSERT_EQ(in.openMusicFile(folder.file("s.tdm")), 1);
    EXPECT_EQ(in.readWord(), 7);
    // Called after the last value of the data part; it goes past the end marker and hands the
    // events to the attached stream.
    in.readSongPart();
    EXPECT_EQ(readBack.events, song.events);
}

TEST(CDWArchive, SongPartFollowsTheFileName)
{
    TempFolder folder;
    MemorySong song;
    song.events = { MemorySong::makeEvent(1, 0) };
    // Saves under a chosen name with either kind of first line, to show which of the two decides
    // about the song.
    const auto save = [&](const char* name, bool music) {
        CDWArchive out(nullptr);
        out.setSongStream(&song);
        ASSERT_EQ(music ? out.createMusicFile(folder.file(name)) : out.createDataFile(folder.file(name)), 1);
        out.writeNewline();
        ASSERT_TRUE(out.finishDataPart());
        ASSERT_TRUE(out.flushAndClose());
    };
    const auto load = [&](const char* name) {
        MemorySong readBack;
        CDWArchive in(nullptr);
        in.setSongStream(&readBack);
        EXPECT_EQ(in.openMusicFile(folder.file(name)), 1);
        in.readSongPart();
        return readBack.events.size();
    };
    save("music.tdo", true);  // a music file by its first line, a data file by its name
    // The song was attached, yet neither the marker nor any event was written.
    EXPECT_EQ(readFileBytes(folder.file("music.tdo")).find("EndDotwenDataPart"), std::string::npos);
    // The reverse case: the first line says data file, but the name ends in .TDM, so the song is
    // written. Capitals make no difference.
    save("data.TDM", false);
    EXPECT_EQ(load("data.TDM"), 1u);
    // A file with a music name but no end marker gives an empty song and no error.
    writeFileBytes(folder.file("plain.TDM"), kHeader + classTableText() + "\n1\n");
    EXPECT_EQ(load("plain.TDM"), 0u);

    song.events.clear();
    save("empty.tdm", true);
    const std::string bytes = readFileBytes(folder.file("empty.tdm"));
    // 17 letters, a NUL and a newline make 19 bytes. An empty song still gets its marker, with
    // nothing after it.
    EXPECT_EQ(bytes.substr(bytes.size() - 19), std::string("EndDotwenDataPart\0\n", 19));
    EXPECT_EQ(load("empty.tdm"), 0u);
}

TEST(CDWArchive, MusicFileNames)
{
    // The name has to end in ".tdm", in small letters or capitals. The bare word "tdm", a folder
    // with that ending and a longer ending do not count.
    const std::pair<const char*, bool> cases[] = { { "/a/b/song.tdm", true }, { "SONG.TDM", true }, { ".tdm", true },
        { "song.tdo", false }, { "tdm", false }, { "/x.tdm/song.tdo", false }, { "a.tdmx", false } };
    for (const auto& [name, music] : cases)
        EXPECT_EQ(CDWArchive::isMusicFileName(name), music) << name;
}

TEST(CDWArchive, ShortOrRefusedSongRecordsEndTheSongPart)
{
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    MemorySong song;
    // In the file the second event is a 24-byte record, a 4-byte length and 3 bytes of payload;
    // the others are 24 bytes alone. The cuts below are counted back from the end with these
    // sizes.
    song.events = { MemorySong::makeEvent(1, 0), MemorySong::makeEvent(15, 10, { 1, 2, 3 }), MemorySong::makeEvent(1, 20) };
    {
        CDWArchive out(nullptr);
        out.setSongStream(&song);
        ASSERT_EQ(out.createMusicFile(folder.file("s.tdm")), 1);
        out.writeNewline();
        ASSERT_TRUE(out.finishDataPart());
        ASSERT_TRUE(out.flushAndClose());
    }
    const std::string whole = readFileBytes(folder.file("s.tdm"));
    // Cut inside the payload of the second event; and a payload length far beyond the file.
    std::string huge = whole;
    // Changes the lowest and the highest byte of the second event's length, turning 3 into
    // 0x7F0000FF, about two thousand million.
    huge[huge.size() - 24 - 3 - 4] = '\xff';
    huge[huge.size() - 24 - 3 - 1] = '\x7f';
    // A cut inside a record keeps the events before it and reports the loss;
    // the whole song, or one cut between records, reads without a word.
    struct Case {
        std::string bytes;
        std::size_t events;
        bool reported;
    };
    // Cutting 26 bytes takes the last event and 2 of the 3 payload bytes, so one event is left.
    // Cutting 10 breaks only the last record and leaves two. Cutting exactly 24 ends between
    // records, which looks like a shorter song and is not reported.
    const Case cases[] = {
        { whole, 3, false },
        { whole.substr(0, whole.size() - 24 - 2), 1, true },
        { whole.substr(0, whole.size() - 10), 2, true },
        { huge, 1, true },
        { whole.substr(0, whole.size() - 24), 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        // Emptied for each case, so the count of boxes belongs to this file alone.
        prompter->boxes.clear();
        writeFileBytes(folder.file("cut.tdm"), c.bytes);
        MemorySong readBack;
        CDWArchive in(nullptr);
        in.setSongStream(&readBack);
        ASSERT_EQ(in.openMusicFile(folder.file("cut.tdm")), 1);
        in.readSongPart();
        EXPECT_EQ(readBack.events.size(), c.events);
        if (c.reported) {
            ASSERT_EQ(prompter->boxes.size(), 1u);
            EXPECT_EQ(prompter->lastText(), "The data is broken.");
        } else {
            EXPECT_TRUE(prompter->boxes.empty());
        }
    }
    MemorySong refusing;
    // Now the stream, not the file, fails: the reading has to end without an event and without an
    // exception.
    refusing.failWith = -5;
    CDWArchive in(nullptr);
    in.setSongStream(&refusing);
    ASSERT_EQ(in.openMusicFile(folder.file("s.tdm")), 1);
    in.readSongPart();
    EXPECT_TRUE(refusing.events.empty());
}

TEST(CDWArchive, AnUnfinishedSaveLeavesTheOldFile)
{
    TempFolder folder;
    const auto target = folder.file("keep.tdo");
    writeFileBytes(target, "old contents");
    {
        CDWArchive out(nullptr);
        // The target is not touched yet; the save goes to a temporary file beside it until
        // flushAndClose.
        ASSERT_EQ(out.createDataFile(target), 1);
        out.writeToken(std::string(2000, 'n'));
        // destroyed without flushAndClose, as when writing the score threw
    }
    EXPECT_EQ(readFileBytes(target), "old contents");
    // A single entry in the folder shows that the destructor also removed the temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);

    CDWArchive nowhere(nullptr);
    EXPECT_EQ(nowhere.createDataFile(folder.file("missing/x.tdo")), 0);
    // Closing an archive whose creation failed answers false, so a caller that checks only the end
    // still learns of it.
    EXPECT_FALSE(nowhere.flushAndClose());

    CDWArchive done(nullptr);
    ASSERT_EQ(done.createDataFile(target), 1);
    ASSERT_TRUE(done.finishDataPart());
    ASSERT_TRUE(done.flushAndClose());
    EXPECT_EQ(readFileBytes(target).rfind(kHeader, 0), 0u);
}

namespace {

// A save of `target` by another running program. It writes the header and
// part of the data, then either is killed on the spot, leaving its temporary
// file behind, or waits until finish() lets it complete.
class SaveInOtherProgram {
public:
    // Forks a child that saves for real. It reports over the first pipe once its temporary file
    // exists, then waits on the second. If createDataFile fails it exits without a report, the
    // parent reads the end of the pipe, and started() stays false.
    SaveInOtherProgram(const std::filesystem::path& target, bool killed)
    {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            CDWArchive out(nullptr);
            if (out.createDataFile(target) != 1)
                ::_exit(1);
            out.writeToken(std::string(2000, 'n'));
            // SIGKILL cannot be caught, so no destructor runs in the child and its temporary file
            // stays behind as after a crash.
            if (killed)
                ::raise(SIGKILL);
            char byte = 'y';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(release[0], &byte, 1);
            out.writeToken(" from the other program\n");
            ::_exit(out.finishDataPart() && out.flushAndClose() ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        if (killed) {
            // A killed child is collected here, so its file is certainly abandoned when the
            // constructor returns. Setting m_child to -1 keeps finish() from waiting for it again.
            int status = 0;
            ::waitpid(std::exchange(m_child, -1), &status, 0);
            m_started = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        } else {
            char byte = 'n';
            m_started = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        }
        ::close(ready[0]);
    }
    // Also lets a save complete that the test left waiting, so no blocked child remains. After an
    // explicit finish() this does nothing more, as both handles are already -1.
    ~SaveInOtherProgram() { (void)finish(); }
    bool started() const { return m_started; }
    // True when the save completed.
    bool finish()
    {
        // Closing the pipe ends the child's read and lets it go on. It has to come before waitpid,
        // or both processes would wait for each other.
        if (m_release >= 0)
            ::close(std::exchange(m_release, -1));
        int status = 0;
        // Only an exit code of 0 counts. For a killed save the result is false, since its child
        // was already collected.
        return m_child > 0 && ::waitpid(std::exchange(m_child, -1), &status, 0) > 0 && WIFEXITED(status)
            && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_started = false;
};

std::vector<std::string> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted because the order of a directory listing is not defined.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(CDWArchive, OpeningRemovesWhatKilledSavesLeftButNotASaveInProgress)
{
    TempFolder folder;
    const auto target = folder.file("score.tdo");
    {
        // A finished first version, so that there is a file to open while the two other saves are
        // under way.
        CDWArchive first(nullptr);
        ASSERT_EQ(first.createDataFile(target), 1);
        ASSERT_TRUE(first.finishDataPart());
        ASSERT_TRUE(first.flushAndClose());
    }
    SaveInOtherProgram running(target, false);
    ASSERT_TRUE(running.started());
    // This child inherits a copy of the running save's release pipe. It is dead before the
    // constructor returns, so that copy is gone and finish() can still wake the running save.
    SaveInOtherProgram killed(target, true);
    ASSERT_TRUE(killed.started());
    // Shaped like a temporary file but belonging to another target, so opening score.tdo must
    // leave it alone.
    writeFileBytes(folder.file("other.tdo.~a1b2c3"), "another file's");
    // The score, the temporary files of the running and the killed save, and the other target's
    // file.
    ASSERT_EQ(filesIn(folder.path()).size(), 4u);

    CDWArchive in(nullptr);
    ASSERT_EQ(in.openDataFile(target), 1);
    in.flushAndClose();
    // The killed save's temporary is gone at once; the running save's stays.
    const std::vector<std::string> left = filesIn(folder.path());
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0], "other.tdo.~a1b2c3");
    EXPECT_EQ(left[1], "score.tdo");
    EXPECT_EQ(platform::savedTargetName(left[2]), "score.tdo");
    // The lock of the live process is what tells the running save's file from the abandoned one.
    EXPECT_TRUE(platform::isHeldByLiveProcess(folder.file(left[2])));

    // ... and completes undisturbed.
    EXPECT_TRUE(running.finish());
    EXPECT_NE(readFileBytes(target).find("from the other program"), std::string::npos);
    // On completion the temporary file took the name of the target, so it is no longer listed by
    // itself.
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"other.tdo.~a1b2c3", "score.tdo"}));
}

// The write error names the file and the system's reason, in the user's language.
TEST(CDWArchive, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    struct Case {
        const char* locale;
        std::string_view text;
    };
    const Case cases[] = {
        {"ja_JP.UTF-8", "ファイル出力エラーが発生しました。"},
        {"C", "An error occurred while writing the file."},
    };
    ScopedEnvironment environment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        environment.set("LC_ALL", c.locale);
        auto prompter = RecordingPrompter::install();
        TempFolder folder;
        const auto target = folder.file("full.tdo");
        writeFileBytes(target, "old contents");
        // A file size limit makes the disk "full" after 1000 bytes.
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process. Ignored, it lets the write fail with EFBIG, the
        // reason expected in the message.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered, so it can be raised again afterwards without special
        // rights.
        limited.rlim_cur = 1000;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        // Both start as true, so the checks further down also fail when the file could not be
        // created at all.
        bool finished = true;
        bool closed = true;
        {
            CDWArchive out(nullptr);
            // A plain if and not an ASSERT, which would return and leave the limit and the signal
            // handler changed for the rest of the run.
            if (out.createDataFile(target) == 1) {
                for (int i = 0; i < 100; ++i)
                    out.writeToken(std::string(50, 'w'));
                finished = out.finishDataPart();
                closed = out.flushAndClose();
            }
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The limit and the handler are put back before the first check, so a failing test can
        // still write its output.
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(finished);
        EXPECT_FALSE(closed);
        // Three lines: the text in the user's language, the path of the target rather than of the
        // temporary file, and the system's reason.
        EXPECT_EQ(prompter->lastText(), std::string(c.text) + "\n" + target.string() + "\n" + std::strerror(EFBIG));
        EXPECT_EQ(readFileBytes(target), "old contents");
        // Only the old file is left, so the failed temporary file was removed.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            1);
    }
}

TEST(CDWArchive, NumbersReadTheSameUnderADecimalCommaLocale)
{
    // Puts the old number format back even when an ASSERT leaves the test early. The previous name
    // is copied into a string because a later setlocale may overwrite the text returned.
    struct RestoreNumbers {
        std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        ~RestoreNumbers() { std::setlocale(LC_NUMERIC, previous.c_str()); }
    } restore;
    {
        // The locale the build makes for this test.
        ScopedEnvironment environment;
        // LOCPATH is needed only while the locale is loaded, so the inner block takes it back
        // right afterwards.
        environment.set("LOCPATH", DOTWEN_TEST_LOCALE_DIR);
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    }
    // Makes sure that the comma is really in force; without it the rest of the test would prove
    // nothing.
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    auto prompter = RecordingPrompter::install();
    TempFolder folder;
    writeFile(folder.file("c.tdo"), [](CDWArchive& a) {
        a.writeNewline();
        a.writeDouble(-12.25);
    });
    CDWArchive in(nullptr);
    ASSERT_EQ(in.openDataFile(folder.file("c.tdo")), 1);
    EXPECT_DOUBLE_EQ(in.readDouble(), -12.25);
    // Read by the locale's rules, "4.961" would stop at the point and give 4, which is not newer
    // than 4.96. The refusal shows that the version is read with a point in any case.
    writeFileBytes(folder.file("p.tdm"), "DotwenMusicFile\n4.961,FVersion=4.60,D5.0495\n31\n");
    CDWArchive probe(nullptr);
    probe.setProbe(true);
    EXPECT_EQ(probe.openMusicFile(folder.file("p.tdm")), 0);
}

TEST(CDWArchive, ADoubleBelowTheSmallestReadsAsZero)
{
    TempFolder folder;
    // The digits and the exponent stand for 0.1 * 10^-400, far below the smallest double. Such a
    // value becomes 0, while the exponent 999 in the damaged values above throws.
    writeFileBytes(folder.file("z.tdo"), kHeader + classTableText() + "\n1000000000000000,-400,16,0,\n");
    CDWArchive in(nullptr);
    ASSERT_EQ(in.openDataFile(folder.file("z.tdo")), 1);
    EXPECT_EQ(in.readDouble(), 0.0);
}
