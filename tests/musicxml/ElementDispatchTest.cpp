#include "musicxml/ElementHandler.h"
#include "musicxml/KyConverter.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Records which reader got which element, by the element's "n" attribute.
struct Recorder {
    // Has to be set before any reader runs, because each one reads the attribute through it;
    // parse() does this.
    const XmlDocument* document = nullptr;
    std::vector<std::string> calls;

    void first(XmlElement* element) { calls.push_back("first:" + document->getAttribute(element, "n")); }
    void second(XmlElement* element) { calls.push_back("second:" + document->getAttribute(element, "n")); }
    void shared(XmlElement* element) { calls.push_back("shared:" + document->getAttribute(element, "n")); }
};

using Handler = BasicElementHandler<Recorder>;
// The double "slur" entry tells the two dispatchers apart: looking up by child stops at the first
// entry, while going through the table runs both entries on the same child.
const Handler kTable[] = {
    { "slur", &Recorder::first },
    { "slur", &Recorder::second },  // never reached: the first entry wins
    { "CR", &Recorder::shared },
    { "blank", &Recorder::shared },
    { "note-type", &Recorder::second },
};

class ElementDispatchTest : public testing::Test {
protected:
    // The returned element belongs to the fixture's document, so it is usable only while that
    // document keeps this content.
    XmlElement* parse(std::string_view text)
    {
        writeFileBytes(folder.file("d.xml"), text);
        EXPECT_TRUE(document.parseFile(folder.file("d.xml").string()));
        recorder.document = &document;
        return document.getRootElement();
    }

    TempFolder folder;
    XmlDocument document;
    Recorder recorder;
};

} // namespace

TEST_F(ElementDispatchTest, ChildrenGoToTheFirstEntryOfTheirExactName)
{
    // Matched are 1, 4, 6 and 8. "Slur", "cr" and "slurs" fail because names must agree exactly,
    // case included; text and the comment are passed over; and slur 7 is not visited because it is
    // a grandchild.
    const XmlElement* parent = parse("<p><slur n='1'/>text<Slur n='2'/><unknown n='3'/><CR n='4'/><cr n='5'/>"
                                     "<!-- c --><blank n='6'><slur n='7'/></blank><slur n='8'/><slurs n='9'/></p>");
    const int handled = dispatchChildren<Recorder>(recorder, kTable, document, parent);
    EXPECT_EQ(handled, 4);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "first:1", "shared:4", "shared:6", "first:8" }));
}

TEST_F(ElementDispatchTest, NoteNestingTakesTheFirstChildOfEachEntryInTableOrder)
{
    // Note-type 4 is ignored because an entry takes just the first child of its name. Of five
    // entries only CR finds no child, which leaves four handled.
    const XmlElement* parent = parse("<note><note-type n='1'/><blank n='2'/><slur n='3'/><note-type n='4'/></note>");
    const int handled = dispatchFirstChildren<Recorder>(recorder, kTable, document, parent);
    // Table order: slur (first), slur again (second reader, same child), CR (absent), blank, note-type.
    EXPECT_EQ(handled, 4);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "first:3", "second:3", "shared:2", "second:1" }));
}

TEST(KyConverterTables, TheFiveTablesHoldTheToolsVocabulary)
{
    KyConverter converter(0);
    const KyZuvoReader& reader = converter.reader();
    struct Expected {
        // Refers to a table inside the reader, so the converter must outlive this list.
        const ElementHandlerTable& table;
        std::size_t size;
        const char* first;
        const char* last;
    };
    const Expected tables[] = {
        { reader.prefixHandlers(), 63, "word-full", "blank" },
        { reader.suffixHandlers(), 18, "open-string", "light-breath-mark" },
        { reader.noteTypeHandlers(), 12, "pitch", "notehead-normal" },
        { reader.noteHandlers(), 4, "prefix", "suffix" },
        { reader.measureHandlers(), 16, "clef", "print-header" },
    };
    for (const Expected& e : tables) {
        // A wrong size ends the test before front() and back(), which must not be called on an
        // empty table.
        ASSERT_EQ(e.table.size(), e.size) << e.first;
        EXPECT_EQ(e.table.front().name, e.first);
        EXPECT_EQ(e.table.back().name, e.last);
        std::set<std::string_view> names;
        for (const ElementHandler& entry : e.table) {
            // The second value from insert() is false when the name is already present. A repeated
            // name would leave its later entry out of reach of a lookup that stops at the first
            // match.
            EXPECT_TRUE(names.insert(entry.name).second) << "twice in one table: " << entry.name;
            EXPECT_NE(entry.reader, nullptr) << entry.name;
        }
    }
    // Yields null for a name that is missing. Two missing names would then compare as equal, so
    // the miss is reported here as a failure of its own.
    const auto readerOf = [](const ElementHandlerTable& table, std::string_view name) {
        const ElementHandler* entry = findHandler<KyZuvoReader>(table, name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? entry->reader : nullptr;
    };
    // One reader for an element met in several places.
    EXPECT_EQ(readerOf(reader.prefixHandlers(), "slur"), readerOf(reader.suffixHandlers(), "slur"));
    for (const char* name : { "CR", "fifth-point", "blank" })
        EXPECT_EQ(readerOf(reader.prefixHandlers(), name), readerOf(reader.measureHandlers(), name)) << name;
    EXPECT_EQ(readerOf(reader.noteTypeHandlers(), "unpitched"), readerOf(reader.noteTypeHandlers(), "stem"));
    EXPECT_EQ(readerOf(reader.noteTypeHandlers(), "stem"), readerOf(reader.noteTypeHandlers(), "notehead-normal"));
    // Two layout elements in the same table must still go to different readers.
    EXPECT_NE(readerOf(reader.measureHandlers(), "CR"), readerOf(reader.measureHandlers(), "FF"));
    // Spellings the tools rely on, kept exactly.
    EXPECT_NE(findHandler<KyZuvoReader>(reader.prefixHandlers(), "delayed-inverted-sharp-flat-turn"), nullptr);
    EXPECT_EQ(findHandler<KyZuvoReader>(reader.prefixHandlers(), "Slur"), nullptr);
}
