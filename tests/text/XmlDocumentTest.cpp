/*
 * Builds, parses, navigates and writes XML through one XmlDocument per test, with the files in a
 * temporary folder of the fixture. The document holds one tree at a time: a test has to close() it
 * before it creates or parses another, while a failed parse leaves nothing to close. Tests of the
 * writer compare exact text or bytes and then often read the result back, so reader and writer are
 * held to the same rules. Failures are checked by the return value, by lastError() and by what is
 * left on disk.
 */
#include "text/xml/XmlDocument.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A document read from the given text, held by the fixture.
class XmlDocumentTest : public testing::Test {
protected:
    // Goes through a real file, in.xml, which stays in the folder afterwards; the tests that count
    // the folder's entries therefore call parseFile() on their own path. Returns false while a
    // document is still held.
    bool parse(std::string_view text)
    {
        writeFileBytes(folder.file("in.xml"), text);
        return document.parseFile(folder.file("in.xml").string());
    }
    // Gives "name=n" for each node, with the value of its attribute n. A node without that
    // attribute gives an empty value, so <x> reads "x=".
    std::vector<std::string> namesOf(const XmlNodeList& list) const
    {
        std::vector<std::string> names;
        for (const XmlNode* node : list)
            names.push_back(document.getNodeName(node) + "=" + document.getAttribute(node, "n"));
        return names;
    }

    TempFolder folder;
    XmlDocument document;
};

} // namespace

TEST_F(XmlDocumentTest, WrittenDocumentReadsBackWithJapaneseTextIntact)
{
    ASSERT_TRUE(document.createDocument("dotwen"));
    XmlElement* root = document.getRootElement();
    XmlElement* title = document.addElement(root, "movement-title", "春の歌 “Allegro” & <b>");
    document.setAttribute(title, "_b-code", "1030");
    document.setAttribute(title, "_b-code", "001030");  // replaces
    document.addElement(root, "empty", "");
    document.addElement(root, "bare");
    const std::string path = folder.file("曲 out.xml").string();
    ASSERT_TRUE(document.writeFile(path));
    // The folder in this path does not exist. The count of 1 further down also shows that the
    // failed write did not create it.
    EXPECT_FALSE(document.writeFile(folder.file("no folder/out.xml").string()));
    EXPECT_FALSE(document.lastError().empty());
    document.close();

    const std::string bytes = readFileBytes(path);
    EXPECT_NE(bytes.find("春の歌"), std::string::npos) << "written as UTF-8";
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no temporary left

    ASSERT_TRUE(document.parseFile(path));
    const XmlElement* read = document.findElement("movement-title");
    EXPECT_EQ(document.getText(read), "春の歌 “Allegro” & <b>");
    // The leading zeros survive because a value is kept as text, not as a number.
    EXPECT_EQ(document.getAttribute(read, "_b-code"), "001030");
    EXPECT_EQ(document.getNodeName(document.getRootElement()), "dotwen");
    EXPECT_NE(document.findElement("empty"), nullptr);
    EXPECT_NE(document.findElement("bare"), nullptr);
}

TEST_F(XmlDocumentTest, OneDocumentAtATime)
{
    EXPECT_FALSE(document.writeFile(folder.file("none.xml").string()));
    document.close();  // nothing held: nothing happens
    ASSERT_TRUE(document.createDocument("first"));
    EXPECT_FALSE(document.createDocument("second"));
    // A refused parse must not touch the document already held; the root's name below is still
    // "first".
    EXPECT_FALSE(parse("<other/>"));
    EXPECT_EQ(document.getNodeName(document.getRootElement()), "first");
    document.close();
    EXPECT_EQ(document.getRootElement(), nullptr);
    // A null parent gives null back, so building on a closed document yields nullptr instead of a
    // crash.
    EXPECT_EQ(document.addElement(nullptr, "x"), nullptr);
    ASSERT_TRUE(parse("<other/>"));
    EXPECT_FALSE(document.createDocument("second"));
    document.close();
    EXPECT_TRUE(document.createDocument("second"));
}

TEST_F(XmlDocumentTest, UnreadableDocumentsFailWithAClearError)
{
    struct Case {
        const char* name;
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        { "not well formed", "<a>\n<b>\n</a>\n", "line 3" },
        { "empty file", "", "" },
        { "external entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY x SYSTEM \"/etc/passwd\">]>\n<a>&x;</a>", "" },
        { "entity expansion",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\">"
          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
          "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>\n<a>&f;</a>",
          "" },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parse(c.text)) << c.name;
        EXPECT_FALSE(document.hasDocument()) << c.name;
        EXPECT_FALSE(document.lastError().empty()) << c.name;
        EXPECT_NE(document.lastError().find(c.where), std::string::npos) << c.name << ": " << document.lastError();
    }
    EXPECT_FALSE(document.parseFile(folder.file("missing.xml").string()));
    EXPECT_FALSE(document.lastError().empty());
    // No close() is needed after the failures above: a refused parse leaves the object ready for
    // the next one.
    EXPECT_TRUE(parse("<fine/>"));
}

// What entities add to a document is bounded by bytes: an entity's text is
// at most 4,096 characters, and a parse expands at most 1,000 entities, in
// texts and attribute values alike; each bound passed refuses the document.
TEST_F(XmlDocumentTest, EntitiesAddAtMostTheirBoundToADocument)
{
    // Declares the entity big with entityText letters and refers to it the given number of times,
    // either in the root's text or in its attribute v.
    const auto withEntity = [](std::size_t entityText, int uses, bool inAttribute) {
        std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY big \"" + std::string(entityText, 'x')
            + "\">]>\n<a";
        std::string references;
        for (int i = 0; i < uses; ++i)
            references += "&big;";
        return inAttribute ? text + " v=\"" + references + "\"/>" : text + ">" + references + "</a>";
    };
    // Exactly at both bounds: 1,000 uses of 4,096 characters make 4,096,000 bytes out of a file of
    // little more than 9,000.
    ASSERT_TRUE(parse(withEntity(4096, 1000, false)));
    EXPECT_EQ(document.getText(document.getRootElement()).size(), 4096U * 1000U);
    document.close();
    ASSERT_TRUE(parse(withEntity(4096, 1000, true)));
    EXPECT_EQ(document.getAttribute(document.getRootElement(), "v").size(), 4096U * 1000U);
    document.close();

    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    // Each case passes one bound and stays well inside the other: 4,097 characters used once, or
    // 1,001 uses of a 10-letter entity. The latter adds only 10,010 bytes, so it is the count that
    // refuses it, not the size.
    const Case cases[] = {
        { "an entity's text too long", withEntity(4097, 1, false), "\"big\" is longer than 4096" },
        { "too many expansions in a text", withEntity(10, 1001, false), "" },
        { "too many expansions in an attribute", withEntity(10, 1001, true), "" },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parse(c.text)) << c.name;
        EXPECT_FALSE(document.hasDocument()) << c.name;
        EXPECT_FALSE(document.lastError().empty()) << c.name;
        EXPECT_NE(document.lastError().find(c.why), std::string::npos) << c.name << ": " << document.lastError();
    }
}

TEST_F(XmlDocumentTest, NavigationIsInDocumentOrderAndCaseSensitive)
{
    ASSERT_TRUE(parse("<r><line n='1'><Line n='2'/><line n='3'/></line><x><line n='4'/></x>"
                      "<!-- c --><line n='5'/>text</r>"));
    const XmlElement* root = document.getRootElement();

    EXPECT_EQ(document.getAttribute(document.findElement("line"), "n"), "1");
    XmlNodeList all;
    EXPECT_TRUE(document.findElements("line", all));
    // A parent comes before its children and these before its next sibling, so 3, nested in 1,
    // precedes 4. <Line> is missing because its case differs.
    EXPECT_EQ(namesOf(all), (std::vector<std::string> { "line=1", "line=3", "line=4", "line=5" }));
    XmlNodeList none;
    EXPECT_FALSE(document.findElements("nothing", none));

    XmlNodeList children;
    EXPECT_TRUE(document.getChildElements(root, children));
    // Direct child elements only: the nested lines, the comment and the text are left out.
    EXPECT_EQ(namesOf(children), (std::vector<std::string> { "line=1", "x=", "line=5" }));
    XmlNodeList leafChildren;
    // An element without children is still a success with an empty list; only a null element
    // returns false. The searches by name differ: they return false when nothing matches.
    EXPECT_TRUE(document.getChildElements(document.findElement("Line"), leafChildren));
    EXPECT_TRUE(leafChildren.empty());
    EXPECT_FALSE(document.getChildElements(nullptr, leafChildren));

    XmlNodeList named { nullptr };  // appended to, never cleared
    EXPECT_TRUE(document.getChildElementsByName(document.findElement("line"), "Line", named));
    // The null entry the list began with, plus the one <Line> found.
    EXPECT_EQ(named.size(), 2U);
    XmlNodeList lower;
    EXPECT_FALSE(document.getChildElementsByName(document.findElement("Line"), "line", lower));

    EXPECT_EQ(document.getAttribute(document.getChildElement(root, "line"), "n"), "1");
    EXPECT_EQ(document.getChildElement(root, "LINE"), nullptr);
    EXPECT_EQ(document.getChildElement(nullptr, "line"), nullptr);
    // The search stays below the given element, so it finds 4 although 1 is the first <line> of
    // the document.
    EXPECT_EQ(document.getAttribute(document.findDescendant(document.findElement("x"), "line"), "n"), "4");
    EXPECT_EQ(document.findDescendant(nullptr, "line"), nullptr);
}

// Leading white space and a sign are accepted and reading stops at the first character that is not
// a digit: "12abc" gives 12, "x1" gives 0. An absent attribute also gives 0, so a caller cannot
// tell it from a real zero by the number.
TEST_F(XmlDocumentTest, AttributeNumbersReadAsAtoiDoes)
{
    ASSERT_TRUE(parse("<a a='12abc' b=' -3' c='' d='x1' e='+7' f='99999999999'/>"));
    const XmlElement* a = document.getRootElement();
    EXPECT_EQ(document.getAttributeInt(a, "a"), 12);
    EXPECT_EQ(document.getAttributeInt(a, "b"), -3);
    EXPECT_EQ(document.getAttributeInt(a, "c"), 0);
    EXPECT_EQ(document.getAttributeInt(a, "d"), 0);
    EXPECT_EQ(document.getAttributeInt(a, "e"), 7);
    // Too large for an int, so it is clamped to the largest one; plain atoi leaves this case
    // undefined.
    EXPECT_EQ(document.getAttributeInt(a, "f"), 2147483647);
    EXPECT_EQ(document.getAttributeInt(a, "absent"), 0);
    EXPECT_EQ(document.getAttribute(a, "absent"), "");
}

// getText() trims each piece of text by itself and then joins them: "x", " y " and "z" give "xyz".
// Text that is nothing but blanks is kept when it stands directly in the element, but adds nothing
// when it comes from a child element. Comments and CDATA sections are left out.
TEST_F(XmlDocumentTest, TextIsTrimmedUnlessBlankAndTakenFromChildElements)
{
    struct Case {
        const char* element;
        const char* text;
    };
    const Case cases[] = {
        { "<t>  Allegro  </t>", "Allegro" },
        { "<t>   </t>", "   " },
        { "<t><u>  </u></t>", "" },
        { "<t><!-- only a comment --></t>", "" },
        { "<t>x<u> y </u>z</t>", "xyz" },
        { "<t>a<u>b<v> c </v></u></t>", "abc" },
        { "<t><![CDATA[raw]]></t>", "" },
        { "<t>\xe3\x80\x80全角\xe3\x80\x80</t>", "\xe3\x80\x80全角\xe3\x80\x80" },  // full-width spaces stay
        { "<t/>", "" },
    };
    for (const Case& c : cases) {
        // The document of the previous round is still held and would make this parse fail.
        document.close();
        ASSERT_TRUE(parse(c.element)) << c.element;
        EXPECT_EQ(document.getText(document.getRootElement()), c.text) << c.element;
    }
    EXPECT_EQ(document.getText(nullptr), "");
}

TEST_F(XmlDocumentTest, SetTextReplacesTheChildren)
{
    ASSERT_TRUE(parse("<t>old<u/></t>"));
    document.setText(document.getRootElement(), "new");
    EXPECT_EQ(document.getText(document.getRootElement()), "new");
    // Child elements go as well, not just the old text.
    EXPECT_EQ(document.findElement("u"), nullptr);
}

// The full-width space U+3000 is three bytes in UTF-8, and none of them counts as white space
// here, so it is neither blank nor trimmed.
TEST(XmlTextTest, BlankAndTrimKnowOnlySingleByteWhiteSpace)
{
    EXPECT_TRUE(XmlDocument::isBlank(""));
    EXPECT_TRUE(XmlDocument::isBlank(" \t\n\v\f\r"));
    EXPECT_FALSE(XmlDocument::isBlank("\xe3\x80\x80"));
    EXPECT_EQ(XmlDocument::trimText("\t a b \r\n"), "a b");
    EXPECT_EQ(XmlDocument::trimText("\xe3\x80\x80x\xe3\x80\x80"), "\xe3\x80\x80x\xe3\x80\x80");
}

TEST_F(XmlDocumentTest, ANodeMovesWithItsSubtreeAndACompactDocumentHasNoLineBreaks)
{
    ASSERT_TRUE(document.createDocument("r"));
    XmlElement* root = document.getRootElement();
    XmlElement* a = document.addElement(root, "a");
    XmlElement* b = document.addElement(a, "b", "x");
    XmlElement* c = document.addElement(root, "c");
    // Appending a node that already has a parent moves it: b leaves a, which is then written as
    // <a/>, and takes its text x along to c.
    EXPECT_EQ(c->appendChild(b), b);
    // Never into its own subtree.
    EXPECT_EQ(b->appendChild(root), nullptr);
    EXPECT_EQ(b->appendChild(b), nullptr);
    // The first child of b is its text x, which lies under c since the move, so c would end up
    // below itself.
    EXPECT_EQ(b->firstChild()->appendChild(c), nullptr);
    document.setCompact(true);
    std::string text;
    ASSERT_TRUE(document.writeText(text));
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><r><a/><c><b>x</b></c></r>");
}

TEST_F(XmlDocumentTest, WrittenTextIsPrettyPrintedAndEscaped)
{
    ASSERT_TRUE(document.createDocument("dotwen"));
    XmlElement* root = document.getRootElement();
    XmlElement* words = document.addElement(root, "words", "a & b < c > d \"e\" 'f'\r\ng\th");
    // Set before "text" but written after it: attributes go out in the order of their names.
    document.setAttribute(words, "z", "1");
    document.setAttribute(words, "text", "a & b < c > d \"e\" 'f'\r\ng\th");
    document.addElement(root, "empty", "");
    XmlElement* note = document.addElement(root, "note");
    XmlElement* pitch = document.addElement(note, "pitch");
    document.addElement(pitch, "step", "C");
    document.addElement(note, "rest");
    // A byte that is not valid UTF-8 does not fail the write; it comes out as U+FFFD, the bytes EF
    // BF BD.
    document.addElement(root, "bad", "x\xff");
    std::string text;
    ASSERT_TRUE(document.writeText(text));
    // The same string is escaped differently by place. An attribute needs its quotes, tab and line
    // feed escaped, since a parser turns a plain tab or line feed there into a space; text keeps
    // them as they are. A carriage return is a reference in both, because a parser would otherwise
    // fold CR LF into a single LF. Children of the root are set apart by blank lines, deeper ones
    // only indented, and an element with text stays on one line.
    EXPECT_EQ(text,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
        "<dotwen>\r\n"
        "\r\n"
        "  <words text=\"a &amp; b &lt; c > d &quot;e&quot; 'f'&#xD;&#xA;g&#x9;h\" z=\"1\">"
        "a &amp; b &lt; c &gt; d \"e\" 'f'&#xD;\ng\th</words>\r\n"
        "\r\n"
        "  <empty></empty>\r\n"
        "\r\n"
        "  <note>\r\n"
        "    <pitch>\r\n"
        "      <step>C</step>\r\n"
        "    </pitch>\r\n"
        "    <rest/>\r\n"
        "  </note>\r\n"
        "\r\n"
        "  <bad>x\xef\xbf\xbd</bad>\r\n"
        "\r\n"
        "</dotwen>\r\n");

    // What is written reads back as it was made.
    const std::string path = folder.file("out.xml").string();
    ASSERT_TRUE(document.writeFile(path));
    document.close();
    ASSERT_TRUE(document.parseFile(path));
    const XmlElement* read = document.findElement("words");
    EXPECT_EQ(document.getAttribute(read, "text"), "a & b < c > d \"e\" 'f'\r\ng\th");
    EXPECT_EQ(read->textContent(), "a & b < c > d \"e\" 'f'\r\ng\th");
    EXPECT_EQ(read->firstAttribute()->name, "text");
}

TEST_F(XmlDocumentTest, ACharacterXmlCannotHoldFailsTheWriteAndLeavesTheTarget)
{
    const std::string path = folder.file("out.xml").string();
    writeFileBytes(path, "old");
    // U+0001, U+001F, U+FFFE and U+FFFF are well-formed UTF-8 but not characters of XML 1.0, not
    // even as references. They fail the write, unlike a malformed byte, which is replaced.
    for (const char* bad : { "a\x01z", "\x1f", "\xef\xbf\xbe", "\xef\xbf\xbf" }) {
        document.close();
        ASSERT_TRUE(document.createDocument("dotwen"));
        // Tab, line feed and carriage return are the control characters XML does allow, so the
        // error has to name the other element, not this one.
        document.addElement(document.getRootElement(), "fine", "tab\tline\ncr\r");
        XmlElement* title = document.addElement(document.getRootElement(), "movement-title");
        document.setAttribute(title, "text", bad);
        EXPECT_FALSE(document.writeFile(path)) << bad;
        EXPECT_NE(document.lastError().find("<movement-title>"), std::string::npos) << document.lastError();
        // Emptied so that the second failure can come from the text alone.
        document.setAttribute(title, "text", "");
        document.setText(title, bad);
        EXPECT_FALSE(document.writeFile(path)) << bad;
        EXPECT_NE(document.lastError().find("<movement-title>"), std::string::npos) << document.lastError();
    }
    // Eight writes have failed by now, two for each character, and none has replaced the old file.
    EXPECT_EQ(readFileBytes(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no temporary left
}

TEST_F(XmlDocumentTest, ADocumentLargerThanTheReaderTakesIsNotWritten)
{
    const std::string path = folder.file("out.xml").string();
    writeFileBytes(path, "old");
    ASSERT_TRUE(document.createDocument("dotwen"));
    for (int i = 0; i < 10000; ++i)
        document.addElement(document.getRootElement(), "measure", "text of a measure");
    std::string whole;
    ASSERT_TRUE(document.writeText(whole));
    // The second argument is the largest size in bytes, and it is inclusive: a document of exactly
    // that size is written, and one byte less refuses it.
    EXPECT_TRUE(document.writeFile(path, whole.size()));
    EXPECT_EQ(readFileBytes(path), whole);

    writeFileBytes(path, "old");
    // All but one byte would fit, yet the target still reads "old" afterwards: it is replaced by a
    // complete document or not at all.
    EXPECT_FALSE(document.writeFile(path, whole.size() - 1));
    EXPECT_NE(document.lastError().find("larger than " + std::to_string(whole.size() - 1) + " bytes"),
              std::string::npos)
        << document.lastError();
    EXPECT_EQ(readFileBytes(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no temporary left
}

TEST_F(XmlDocumentTest, ParsedTreeKeepsCDataCommentsAndAttributesInNameOrder)
{
    // The declared encoding is obeyed: the bytes 89 B9 are 音 in Shift_JIS, and the tree gives it
    // back as UTF-8. The comment in the DTD does not show up among the root's children.
    ASSERT_TRUE(parse("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<!DOCTYPE r [<!-- in the DTD --><!ENTITY e \"ent\">]>"
                      "<r b='2' a='1' c='3'>x<![CDATA[<raw>]]>&e;<!-- note --><k/>\x89\xb9</r>"));
    XmlElement* root = document.getRootElement();
    std::vector<std::string> attributes;
    for (const XmlAttribute* a = root->firstAttribute(); a; a = a->next)
        attributes.push_back(std::string(a->name) + "=" + std::string(a->value));
    EXPECT_EQ(attributes, (std::vector<std::string> { "a=1", "b=2", "c=3" }));
    std::vector<std::string> children;
    for (const XmlNode* child = root->firstChild(); child; child = child->nextSibling())
        children.push_back(std::string(child->name()) + ":" + std::string(child->value()));
    // The expanded entity is a text node of its own between the CDATA section and the comment.
    EXPECT_EQ(children, (std::vector<std::string> { "#text:x", "#cdata-section:<raw>", "#text:ent", "#comment: note ", "k:",
                            "#text:音" }));
    // textContent() includes the CDATA section, getText() does not; the comment is in neither.
    EXPECT_EQ(root->textContent(), "x<raw>ent音");
    EXPECT_EQ(document.getText(root), "xent音");

    XmlElement* k = document.getChildElement(root, "k");
    EXPECT_EQ(root->removeChild(k), k);
    // k is no longer a child of the root, so a second removal finds nothing and returns null.
    EXPECT_EQ(root->removeChild(k), nullptr);
    EXPECT_EQ(document.findElement("k"), nullptr);
    EXPECT_EQ(root->lastChild()->value(), "音");
}

TEST_F(XmlDocumentTest, DeeplyNestedDocumentsAreRefused)
{
    // The text is well formed, so its depth alone can refuse it; looking for "nested" in the
    // message tells this apart from a syntax error.
    const int depth = 5000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    EXPECT_FALSE(parse(text));
    EXPECT_FALSE(document.hasDocument());
    EXPECT_NE(document.lastError().find("nested"), std::string::npos) << document.lastError();
}
