/*
 * The tests write a Dictionary.csv and explanation files into a folder, load them and check the
 * result: 1 for success, 0 for failure with one message shown. Most start from the fixture text
 * and replace one piece of it, so that a single rule of the format is tested at a time. The
 * dictionary is one shared object that ignores further loads once it is filled, so a test that
 * loads several files must reset it after each success.
 */
#include "model/dictionary/SymbolDictionary.h"

#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "platform/encoding/Cp932.h"
#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class DictionaryLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A filled dictionary would make the next load return at once, and the test would see
        // entries from the test before it.
        SymbolDictionary::reset();
        // The expected messages are compared word for word, and one test below switches to
        // Japanese.
        platform::StringTable::setLanguage(platform::UiLanguage::English);
        // Only the explanations are written here. Each test writes its own dictionary, so a test
        // that does not has a missing file.
        files.writeExplanations();
    }

    int load() { return SymbolDictionary::instance().loadFrom(files.folder()); }
    std::string dictionaryPath() const { return (files.folder() / "Dictionary.csv").string(); }

    // The fixture file with one line replaced.
    static std::string replaced(const std::string& from, const std::string& to)
    {
        std::string csv = fixtureDictionaryCsv();
        // Only the first match is changed. If the text is not found, the check records it and the
        // replace below then throws, so a stale pattern cannot pass unnoticed.
        const std::size_t at = csv.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        csv.replace(at, from.size(), to);
        return csv;
    }

    DictionaryFiles files;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
};

} // namespace

TEST_F(DictionaryLoaderTest, TheFixtureLoadsAndASecondCallReturnsAtOnce)
{
    files.writeDictionary(fixtureDictionaryCsv());
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(SymbolDictionary::instance().kindCount(), 72);
    // With the file gone, the second load can only succeed by not reading it again.
    files.removeFile("Dictionary.csv");
    EXPECT_EQ(load(), 1);
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(DictionaryLoaderTest, FailuresShowTheirMessageAndLeaveTheDictionaryEmpty)
{
    const std::string cannotOpen = "Cannot open dictionary file. Filename:" + dictionaryPath();
    // Each case breaks the fixture in one place. Some sit just past a limit: 256 rows where 255 is
    // the most, or a label of 2 + 98 = 100 bytes. An older version is the only case with a message
    // of its own; the others report that the file cannot be opened.
    const struct {
        const char* what;
        std::string csv;
        std::string message;
    } cases[] = {
        {"no START", replaced("START,", "BEGIN,"), cannotOpen},
        {"older version", replaced("D5.0495", "D5.0490"), "Dictionary version is invalid"},
        {"no END line", fixtureDictionaryCsv().substr(0, fixtureDictionaryCsv().rfind("END,")), cannotOpen},
        {"missing entry lines", fixtureDictionaryCsv().substr(0, fixtureDictionaryCsv().find("K1,")), cannotOpen},
        {"entry without its last comma", replaced("段がえ改ページ,段がえ改ページ,,", "段がえ改ページ,段がえ改ページ,"), cannotOpen},
        {"rows above 255", replaced("K23,kind23,1,1,", "K23,kind23,256,1,"), cannotOpen},
        {"bad dot digits", replaced(",4340,", ",4390,"), cannotOpen},
        {"blank line among the kind lines", replaced("K23,", "\nK23,"), cannotOpen},
        {"too many kind lines", replaced("END,", "K71,x,0,0,0,0,,0,\nK72,x,0,0,0,0,,0,\nEND,"), cannotOpen},
        {"label of 100 bytes", replaced("K5,kind5,", "K5" + std::string(98, 'x') + ",kind5,"), cannotOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SymbolDictionary::reset();
        // The size check below must count the message of this case only.
        prompter->boxes.clear();
        files.writeDictionary(c.csv);
        EXPECT_EQ(load(), 0);
        // Several cases fail after some kinds have already been read, so these two checks show
        // that nothing of a partial load remains, neither kinds nor the lists by braille
        // character.
        EXPECT_EQ(SymbolDictionary::instance().kindCount(), 0);
        EXPECT_EQ(SymbolDictionary::instance().entriesForBrailleChar('A').size(), 0U);
        ASSERT_EQ(prompter->boxes.size(), 1U);
        EXPECT_EQ(prompter->lastText(), c.message);
    }
}

TEST_F(DictionaryLoaderTest, AMissingFileOrExplanationFailsAndALaterCallLoadsAgain)
{
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(prompter->lastText(), "Cannot open dictionary file. Filename:" + dictionaryPath());

    files.writeDictionary(fixtureDictionaryCsv());
    // The dictionary itself is now valid, so the load gets as far as the explanations and names
    // the one that is missing.
    files.removeFile("explain/dummy.rtf");
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(prompter->lastText(),
              "Cannot open explain file. Filename:" + (files.folder() / "explain" / "dummy.rtf").string());
    EXPECT_EQ(SymbolDictionary::instance().kindCount(), 0);

    // No reset before this load: a failed one leaves nothing that would stop the next attempt.
    files.writeExplanations();
    EXPECT_EQ(load(), 1);
}

TEST_F(DictionaryLoaderTest, AFifoInPlaceOfTheDictionaryFailsWithoutWaiting)
{
    const std::filesystem::path fifo = files.folder() / "Dictionary.csv";
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a loader that opened it in the plain way would hang the test instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(prompter->lastText(), "Cannot open dictionary file. Filename:" + dictionaryPath());
}

TEST_F(DictionaryLoaderTest, MessagesFollowTheInterfaceLanguage)
{
    platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    files.writeDictionary(replaced("D5.0495", "D5.0490"));
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(prompter->lastText(), "辞書のバージョンがモジュールと合っていません");
    files.removeFile("Dictionary.csv");
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(prompter->lastText(), "辞書ファイルが開けません。　ファイル名：" + dictionaryPath());
}

TEST_F(DictionaryLoaderTest, FieldsAreReadWithTheirEscapesAndDefaults)
{
    // The first entry tests trimming and escapes. The dot digits with blanks around and between
    // them still make one cell, D. In the name only the leading [quotation] becomes a quote mark;
    // the later one stays as text.
    const std::string entry = "読み,短い,  1 3 ,表示名, [quotation]a[quotation] , 7 ,[comma],9,12,1,8341,0,Long,Short,extra,\n";
    // Here the escapes stand alone in their fields: name, key and text become a comma, a quote
    // mark and a full-width comma. The extra number is left empty.
    const std::string entry2 = "読み2,短い2,40,表示2,[comma],0,[quotation],9,0,0,[dcomma],,L2,S2,,\n";
    // In the text field, [comma] followed by x is kept as written.
    const std::string entry3 = "読み3,短い3,40,表示3,n3,0,k3,9,0,0,[comma]x,-4,L3,S3,,\n";
    // The kind line announces 1 row and 3 entries, and the entry lines must follow it directly in
    // that number, or the next kind line would be read at the wrong place.
    files.writeDictionary(replaced("K9,kind9,0,0,0,0,,0,\n", "K9,kind9,1,3,2.5,-3,second,7,\n" + entry + entry2 + entry3));
    ASSERT_EQ(load(), 1);
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    const DiKind& kind = dictionary.getKind(9);
    EXPECT_EQ(kind.rows, 1);
    EXPECT_EQ(kind.count, 3);
    EXPECT_FLOAT_EQ(kind.order, 2.5F);
    EXPECT_EQ(kind.number1, -3);
    EXPECT_EQ(kind.flag, 7);
    EXPECT_EQ(kind.secondName, "second");
    EXPECT_EQ(kind.explanation, "{\\rtf1\\ansi explanation\\par}");

    const DiWord* first = dictionary.getEntry(9, 0, 0);
    // Kind 9 sits above the two lower bytes for row and column, so row 0, column 0 gives 0x090000.
    EXPECT_EQ(first->code, 0x090000U);
    EXPECT_EQ(first->spokenName, "読み");
    EXPECT_EQ(first->spokenShort, "短い");
    EXPECT_EQ(first->braille, "D");
    EXPECT_EQ(first->displayName, "表示名");
    EXPECT_EQ(first->name, "\"a[quotation]");
    EXPECT_TRUE(first->preferred);
    EXPECT_EQ(first->key, ",");
    EXPECT_EQ(first->keyClass, 9);
    EXPECT_EQ(first->auxNumber, 12);
    EXPECT_EQ(first->textType, 1);
    // Text type 1 means that the field holds hex digits: 8341 becomes the two bytes 83 and 41. The
    // other two entries have type 0 and plain text.
    EXPECT_EQ(first->text, "\x83\x41");
    // The file says 0 here and nothing in the second entry; both read as 110. Other values, such
    // as the -4 of the third entry, are kept.
    EXPECT_EQ(first->extraNumber, 110);
    EXPECT_EQ(first->spokenNameEn, "Long");
    EXPECT_EQ(first->spokenShortEn, "Short");
    EXPECT_EQ(first->extraText, "extra");

    const DiWord* second = dictionary.getEntry(9, 0, 1);
    EXPECT_EQ(second->name, ",");
    EXPECT_EQ(second->key, "\"");
    EXPECT_EQ(second->textType, 0);
    EXPECT_EQ(second->text, "，");
    EXPECT_EQ(second->extraNumber, 110);

    const DiWord* third = dictionary.getEntry(9, 0, 2);
    EXPECT_EQ(third->text, "[comma]x");
    EXPECT_EQ(third->extraNumber, -4);
}

TEST_F(DictionaryLoaderTest, UpperCaseHexOrADamagedShiftJisTextIsRefused)
{
    // The entry is well formed apart from the capital A in its hex text.
    const std::string hexEntry = "a,a,10,a,a,0,,0,0,1,8A41,1,a,a,,\n";
    files.writeDictionary(replaced("K9,kind9,0,0,0,0,,0,\n", "K9,kind9,1,1,9,0,,0,\n" + hexEntry));
    EXPECT_EQ(load(), 0);
    std::string bytes = platform::utf8ToCp932(fixtureDictionaryCsv());
    // In Shift-JIS 0x81 starts a two-byte character, and a line feed cannot be its second byte.
    // The damage is done after the conversion and written as raw bytes, and it replaces six bytes
    // with six.
    bytes.replace(bytes.find("kind30"), 6, "kind\x81\x0a");
    files.writeDictionaryBytes(bytes);
    EXPECT_EQ(load(), 0);
}

TEST_F(DictionaryLoaderTest, ADummyEntryKeepsTheEmptyCodeAndIsInNoList)
{
    files.writeDictionary(fixtureDictionaryCsv());
    ASSERT_EQ(load(), 1);
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    // The dummy still takes up its column and can be fetched by position, but it has no code, so
    // isDefined refuses it.
    const DiWord* dummy = dictionary.getEntry(20, 0, 3);
    EXPECT_EQ(dummy->code, kNoSymbolCode);
    EXPECT_EQ(dummy->extraNumber, 0);
    EXPECT_FALSE(dictionary.isDefined(20, 0, 3));
    EXPECT_TRUE(dictionary.isDefined(20, 0, 2));
    // Goes through the lists of all cells, since an entry without a code must not turn up in a
    // search by braille.
    for (int cell = 0; cell < kBrailleCellCount; ++cell) {
        for (const DiWord* entry : dictionary.entriesForCellIndex(cell))
            EXPECT_NE(entry, dummy);
    }
}

TEST_F(DictionaryLoaderTest, TheEndLineNeedsNoComma)
{
    // The replaced line also has blanks in front and no line break after it, and the load still
    // accepts it as the end.
    files.writeDictionary(replaced("END,\n", "  END"));
    EXPECT_EQ(load(), 1);
}

TEST_F(DictionaryLoaderTest, AKindWithoutRowsIsFollowedDirectlyByTheNextKind)
{
    // The line claims 5 entries in 0 rows. No entry lines follow, so the loader must not wait for
    // five, or it would take the next kind lines for entries. The count is stored as 0, and kind
    // 20 further down still gets its 4 entries.
    files.writeDictionary(replaced("K1,kind1,0,0,", "K1,kind1,0,5,"));
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(SymbolDictionary::instance().getKind(1).count, 0);
    EXPECT_EQ(SymbolDictionary::instance().getKind(1).label, "K1");
    EXPECT_EQ(SymbolDictionary::instance().getKind(20).count, 4);
}

TEST_F(DictionaryLoaderTest, RulesAreAttachedToLoadedKinds)
{
    files.writeDictionary(fixtureDictionaryCsv());
    ASSERT_EQ(load(), 1);
    const DiKind& accidentals = SymbolDictionary::instance().getKind(20);
    // Stops the test here if no rule was attached, before the first rule is read.
    ASSERT_EQ(accidentals.ruleCount, 1);
    EXPECT_EQ(accidentals.rules[0].message, "すでに臨時記号があります");
    EXPECT_EQ(SymbolDictionary::instance().getKind(1).ruleCount, 0); // empty kind
    EXPECT_EQ(SymbolDictionary::instance().getKind(22).ruleCount, 0);
}

TEST_F(DictionaryLoaderTest, ExplanationLinesAreJoinedAndAnUnendedLastLineIsLeftOut)
{
    files.writeDictionary(fixtureDictionaryCsv());
    // Both kinds of line break are removed and nothing is put in their place, so \par and second
    // run together. The last piece has no line break and is dropped.
    files.writeExplanations("{\\rtf1\r\nfirst\\par\nsecond}\nunended");
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(SymbolDictionary::instance().getKind(eDNote).explanation, "{\\rtf1first\\parsecond}");
    EXPECT_EQ(SymbolDictionary::instance().getKind(eDOldVersion).explanation, "");
}

TEST_F(DictionaryLoaderTest, ALineLongerThanTheLineBufferIsRefused)
{
    // Every field within its own limit; only the whole line grows past 2047 bytes.
    for (const std::size_t size : {280U, 300U}) {
        // The 280 case loads, so without a reset the 300 case would return 1 without reading its
        // file.
        SymbolDictionary::reset();
        const std::string field(size, 'x');
        // The line has seven long fields and 24 other bytes: 7 * 280 + 24 = 1984 fits, 7 * 300 +
        // 24 = 2124 does not. The check below guards these sums if the line is edited.
        const std::string line = field + "," + field + ",40,a," + field + ",0," + field + ",1,0,9,,1," + field + ","
                               + field + "," + field + ",\n";
        ASSERT_EQ(line.size() > 2048, size == 300U);
        files.writeDictionary(replaced("K9,kind9,0,0,0,0,,0,\n", "K9,kind9,1,1,9,0,,0,\n" + line));
        EXPECT_EQ(load(), size == 300U ? 0 : 1) << size;
    }
    EXPECT_EQ(prompter->lastText(), "Cannot open dictionary file. Filename:" + dictionaryPath());
}
