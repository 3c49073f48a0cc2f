/*
 * Reads an XML file into a tree of linked nodes, searches and edits that tree, and writes it back
 * as text. Parsing first loads the file's bytes, then lets Xerces send SAX events to a builder
 * that links nodes under the current element; writing walks the same tree recursively. Nodes,
 * attributes and their texts live in one arena owned by the document, so pointers and views into
 * the tree end with close(). A document must be closed before it can be created or parsed again.
 * Failed parses and writes leave their message in `m_lastError`.
 */
#include "text/xml/XmlDocument.h"

#include "text/XmlEscape.h"
#include "text/xml/XmlErrorHandler.h"
#include "text/xml/XmlText.h"
#include "platform/files/DataFile.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUniDefs.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <mutex>
#include <new>

using namespace xercesc;
using xml_text::Utf16;
using xml_text::toUtf8;

namespace {

using Block = std::unique_ptr<std::byte[]>;

// The blocks of documents closed earlier, kept (up to a bound) for the next
// document: memory the system hands out anew costs several times more to
// fill than memory the program used before, and a score's document takes
// megabytes.
class BlockCache {
public:
    // Every block in the cache has this size. take() hands blocks out without telling their size,
    // so a block of another size must not be given back here.
    static constexpr std::size_t kBlockSize = 256 * 1024;

    static BlockCache& instance()
    {
        static BlockCache cache;
        return cache;
    }

    // The inner scope ends the lock before a new block is allocated, so other threads do not wait
    // for the system. The bytes are not cleared: a reused block still holds old content, and
    // whoever takes it must write before reading.
    Block take()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_blocks.empty()) {
                Block block = std::move(m_blocks.back());
                m_blocks.pop_back();
                return block;
            }
        }
        return std::make_unique_for_overwrite<std::byte[]>(kBlockSize);
    }

    // When the cache is full the block is not stored and is freed with the parameter.
    void give(Block block)
    {
        std::lock_guard lock(m_mutex);
        if (m_blocks.size() < kMaxBlocks)
            m_blocks.push_back(std::move(block));
    }

private:
    static constexpr std::size_t kMaxBlocks = 64;  // 16 MB
    std::mutex m_mutex;
    std::vector<Block> m_blocks;
};

} // namespace

// The document's memory: nodes, attributes and texts are carved from large
// blocks and given back all at once when the document closes.
class XmlDocument::Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Only the standard blocks go back to the cache; the large ones are freed with their vector.
    // No destructor runs for what was built inside the blocks, so nodes and attributes must not
    // own memory of their own.
    ~Arena()
    {
        for (Block& block : m_blocks)
            BlockCache::instance().give(std::move(block));
    }

    // Hands out the next free bytes of the newest block. Nothing is freed singly: what is replaced
    // or removed from the tree keeps its bytes until the arena ends.
    void* allocate(std::size_t size, std::size_t alignment)
    {
        // Rounds up to the alignment, which must be a power of two: with 13 bytes used and an
        // alignment of 8, (13 + 7) & ~7 gives 16.
        std::size_t offset = (m_used + alignment - 1) & ~(alignment - 1);
        if (m_blocks.empty() || offset + size > m_blockSize) {
            // Reached only when the current block has no room. Above 64 KB the request gets its
            // own block and the current one stays in use; otherwise a new block is started and the
            // tail left behind is at most 64 KB.
            if (size > BlockCache::kBlockSize / 4) {
                // A large text gets a block of its own, given back to the system.
                m_large.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
                return m_large.back().get();
            }
            m_blocks.push_back(BlockCache::instance().take());
            m_blockSize = BlockCache::kBlockSize;
            offset = 0;
        }
        m_used = offset + size;
        return m_blocks.back().get() + offset;
    }

    std::string_view copy(std::string_view text)
    {
        // An empty text takes no memory. Copies carry no terminating zero, so they must be read by
        // their length.
        if (text.empty())
            return {};
        char* bytes = static_cast<char*>(allocate(text.size(), 1));
        std::memcpy(bytes, text.data(), text.size());
        return { bytes, text.size() };
    }

    // The kept copy of a name held before, found by its text; an empty
    // view when none is held in its slot.
    std::string_view& nameSlot(std::string_view name)
    {
        // Mixes each byte into an unsigned value that wraps on overflow; the remainder picks one
        // of the 512 slots. Different names can share a slot, so the caller must compare the text
        // before using what it finds.
        std::uint32_t hash = 2166136261U;
        for (char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
        return m_names[hash % m_names.size()];
    }

private:
    // One name per slot, the latest one winning. The views point into this arena's own blocks and
    // so stay good as long as the table does.
    std::array<std::string_view, 512> m_names {};
    std::vector<Block> m_blocks;
    std::vector<Block> m_large;
    std::size_t m_blockSize = 0;
    // Bytes taken in the last of `m_blocks`, padding included; large blocks do not count here.
    std::size_t m_used = 0;
};

namespace {


// Entities: an internal entity's replacement text may hold this many
// characters, and one parse may expand entities this many times (the nested
// ones counted too). Each expansion adds at most one replacement text, so
// together they bound what expansion adds to a document by bytes, at 4
// million characters: far above what a real document declares, far below
// what an expansion attack needs.
constexpr std::size_t kMaxEntityText = 4096;
constexpr XMLSize_t kEntityExpansionLimit = 1000;

// Elements nested deeper than this make the document unreadable: no score
// document comes near it, and the readers walk the tree recursively.
constexpr int kMaxDepth = 1000;

// The whole file, read by us so that any path works whatever the locale.
bool readDocumentBytes(const std::string& path, std::string& bytes, std::string& error)
{
    platform::InputFile file;
    if (!file.open(path)) {
        error = "Error at file \"" + path + "\": the file cannot be opened.\n";
        return false;
    }
    // Checked before the buffer is sized, so that an oversized file costs no memory.
    if (file.size() > XmlDocument::kMaxDocumentBytes) {
        error = "Error at file \"" + path + "\": the file is too large.\n";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(file.size()));
    std::size_t done = 0;
    // One read may deliver less than was asked for, so the loop goes on until the buffer is full
    // or the file ends.
    while (done < bytes.size()) {
        const long got = file.read(bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            error = "Error at file \"" + path + "\": the file cannot be read.\n";
            return false;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    // Cuts off the unfilled rest when the file ended earlier than its size had promised.
    bytes.resize(done);
    return true;
}

// The parser's library, started by the first parse and ended when the
// program ends.
class XercesLibrary {
public:
    // The static object is built once, so a failed start is remembered: later calls answer false
    // without trying again.
    static bool start()
    {
        static XercesLibrary library;
        return library.m_started;
    }

private:
    XercesLibrary()
    {
        try {
            XMLPlatformUtils::Initialize();
            m_started = true;
        } catch (const XMLException&) {
        }
    }
    ~XercesLibrary()
    {
        // Terminate() must be paired with a successful Initialize().
        if (m_started)
            XMLPlatformUtils::Terminate();
    }

    bool m_started = false;
};

// A fixed set of six ASCII characters, independent of the locale. A no-break space (the bytes C2
// A0) is not among them and survives trimming.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The type is tested first because other nodes have names too, such as "#text", which a search for
// elements must not match.
bool hasName(const XmlNode* node, std::string_view name)
{
    return node->isElement() && node->name() == name;
}

// The next node after `node` in document order within `top`'s subtree.
const XmlNode* nextInSubtree(const XmlNode* node, const XmlNode* top)
{
    if (node->firstChild())
        return node->firstChild();
    // Climbs until an ancestor has a sibling still to visit. Stopping at `top` keeps the walk from
    // running into the siblings of `top` itself.
    while (node != top) {
        if (node->nextSibling())
            return node->nextSibling();
        node = node->parent();
    }
    return nullptr;
}

// Searches in document order and does not test `top` itself. The walk is over const nodes, but the
// caller gets one it may change.
XmlElement* firstDescendant(const XmlNode* top, std::string_view name)
{
    for (const XmlNode* node = top->firstChild() ? nextInSubtree(top, top) : nullptr; node;
         node = nextInSubtree(node, top))
        if (hasName(node, name))
            return static_cast<XmlElement*>(const_cast<XmlNode*>(node));
    return nullptr;
}

// Appends the matches in document order and leaves what the list already holds.
void allDescendants(const XmlNode* top, std::string_view name, XmlNodeList& list)
{
    for (const XmlNode* node = top->firstChild() ? nextInSubtree(top, top) : nullptr; node;
         node = nextInSubtree(node, top))
        if (hasName(node, name))
            list.push_back(const_cast<XmlNode*>(node));
}

// A text child's contribution: trimmed unless it is white space only.
std::string textPiece(std::string_view text)
{
    // " a " gives "a", while a text of two spaces stays two spaces.
    return XmlDocument::isBlank(text) ? std::string(text) : XmlDocument::trimText(text);
}

// The document as text, pretty printed: every element on a line of its own,
// indented two spaces a level, a blank line before each child of the root
// element, an element holding only text on one line; white space of a text
// is kept as it is. Texts escape & < > and CR, attributes & < " and tab, LF
// and CR. Compact, the same without line breaks and indentation.
class XmlWriter {
public:
    // Writes into `out`; with a `file`, `out` is a buffer passed on to the
    // file whenever it fills.
    explicit XmlWriter(std::string& out, bool compact, platform::AtomicOutputFile* file = nullptr,
                       std::uint64_t maxBytes = XmlDocument::kMaxDocumentBytes)
        : m_out(out), m_file(file), m_maxBytes(maxBytes), m_compact(compact)
    {
    }

    // Each top-level node starts its own line, so the declaration is written without a line break.
    // The closing flush() is needed in both modes: it passes on the rest of the buffer, and
    // without a file it is the one place where the size is checked.
    bool write(const XmlNode& document)
    {
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>";
        for (const XmlNode* child = document.firstChild(); child; child = child->nextSibling())
            if (!writeNode(*child, 0))
                return false;
        newLine();
        return flush();
    }

    const std::string& error() const { return m_error; }

private:
    bool writeNode(const XmlNode& node, int level)
    {
        switch (node.type()) {
        case XmlNode::Type::Element:
            return writeElement(node, level);
        case XmlNode::Type::Text:
            return writeTextNode(node);
        case XmlNode::Type::CData:
            return writeCData(node);
        case XmlNode::Type::Comment:
            return writeComment(node, level);
        case XmlNode::Type::Document:
            break;
        }
        return true;
    }

    // Relies on `m_lineFeedInText` and `m_line` to decide on line breaks: the first tells that the
    // text just written already broke the line, the second whether any child was put on a line of
    // its own.
    bool writeElement(const XmlNode& element, int level)
    {
        if (!m_lineFeedInText) {
            // The extra break makes the blank line before a child of the root element.
            if (level == 1)
                newLine();
            newLine();
        } else {
            m_lineFeedInText = false;
        }
        indent(level);
        // If the count is unchanged after the children, the end tag follows directly, as in
        // <a>text</a>. Line breaks inside a text are not counted, and in compact mode the count
        // never moves.
        const int startLine = m_line;
        m_out += '<';
        m_out += element.name();
        for (const XmlAttribute* attribute = element.firstAttribute(); attribute; attribute = attribute->next) {
            m_out += ' ';
            m_out += attribute->name;
            m_out += "=\"";
            if (!escape(attribute->value, true, element))
                return false;
            m_out += '"';
        }
        if (!element.firstChild()) {
            m_out += "/>";
            return true;
        }
        m_out += '>';
        for (const XmlNode* child = element.firstChild(); child; child = child->nextSibling())
            if (!writeNode(*child, level + 1))
                return false;
        if (startLine != m_line) {
            if (!m_lineFeedInText)
                newLine();
            else
                m_lineFeedInText = false;
            // Leaves a blank line before the root element's end tag.
            if (level == 0)
                newLine();
            indent(level);
        }
        m_out += "</";
        m_out += element.name();
        m_out += '>';
        // The buffer is emptied only here and at the end of write(), after an end tag, so it can
        // grow past the chunk size in between.
        if (m_file && m_out.size() >= kFileChunk)
            return flush();
        return true;
    }

    bool writeTextNode(const XmlNode& text)
    {
        // Sets the flag for whatever element tag comes next: "\n  " sets it, while "  " or "a\n"
        // clears it, since only white space with a break in it can stand in for the writer's own
        // line break.
        const std::string_view value = text.value();
        m_lineFeedInText = false;
        if (value.find_first_not_of(" \t\r\n") == std::string_view::npos)
            m_lineFeedInText = value.find_first_of("\r\n") != std::string_view::npos;
        return escape(value, false, *text.parent());
    }

    bool writeCData(const XmlNode& cdata)
    {
        std::string_view value = cdata.value();
        if (!checkCharacters(value, *cdata.parent()))
            return false;
        m_out += "<![CDATA[";
        // A section cannot hold "]]>", so it is split between "]]" and ">": the value a]]>b
        // becomes <![CDATA[a]]]]><![CDATA[>b]]>. Read back, this gives two CDATA nodes whose texts
        // join to the same value.
        for (std::size_t end = value.find("]]>"); end != std::string_view::npos; end = value.find("]]>")) {
            m_out += value.substr(0, end + 2);
            m_out += "]]><![CDATA[";
            value.remove_prefix(end + 2);
        }
        m_out += value;
        m_out += "]]>";
        return true;
    }

    bool writeComment(const XmlNode& comment, int level)
    {
        if (!checkCharacters(comment.value(), *comment.parent()))
            return false;
        // A comment gets its own line at the top level or when it has an element among its
        // siblings. Between texts alone it stays inline, because a break added there would change
        // the text.
        bool pretty = level == 0;
        // The outer loop runs at most once; it only serves to skip the search when the answer is
        // already known.
        for (const XmlNode* parent = comment.parent(); !pretty && parent; parent = nullptr)
            for (const XmlNode* sibling = parent->firstChild(); sibling && !pretty; sibling = sibling->nextSibling())
                pretty = sibling->isElement();
        if (pretty) {
            if (level == 1)
                newLine();
            newLine();
            indent(level);
        }
        m_out += "<!--";
        m_out += comment.value();
        m_out += "-->";
        return true;
    }

    // Appends `text` with XML's references where they are needed.
    bool escape(std::string_view text, bool attribute, const XmlNode& owner)
    {
        if (xml_text::appendEscaped(m_out, text, attribute ? xml_text::EscapeFor::Attribute : xml_text::EscapeFor::Text))
            return true;
        // Whatever was appended up to here is of no use: the failure ends the whole walk,
        // writeText() clears its text and writeFile() does not commit.
        return refuse(owner);
    }

    // Comments and CDATA sections have no references to fall back on, so a character XML cannot
    // carry makes the write fail.
    bool checkCharacters(std::string_view text, const XmlNode& owner)
    {
        return xml_text::canCarry(text) || refuse(owner);
    }

    // Names the element around the bad character, so that the message helps to find it. For a
    // comment outside the root element the name is "#document".
    bool refuse(const XmlNode& owner)
    {
        m_error = "invalid or illegal XML character in <" + std::string(owner.name()) + ">";
        return false;
    }

    // Passes the buffer to the file; false when the document grows past
    // what the program reads.
    bool flush()
    {
        // Counted before the bytes are passed on, so the chunk that would cross the limit is not
        // written. Each byte counts once because the buffer is cleared after every write; without
        // a file nothing is cleared, and this must run just once per document.
        m_written += m_out.size();
        if (m_written > m_maxBytes) {
            m_error = "the document is larger than " + std::to_string(m_maxBytes) + " bytes";
            return false;
        }
        if (!m_file)
            return true;
        m_file->write(m_out.data(), m_out.size());
        m_out.clear();
        return true;
    }

    void newLine()
    {
        if (m_compact)
            return;
        // `m_line` counts only the breaks made here, which is what writeElement() compares.
        m_out += "\r\n";
        ++m_line;
    }

    void indent(int level)
    {
        if (!m_compact)
            m_out.append(static_cast<std::size_t>(level) * 2, ' ');
    }

    static constexpr std::size_t kFileChunk = 64 * 1024;

    std::string& m_out;
    platform::AtomicOutputFile* m_file;
    std::string m_error;
    std::uint64_t m_maxBytes;
    std::uint64_t m_written = 0;
    int m_line = 0;
    // Whether the last text written was white space with a line break in it; the next start or end
    // tag then adds no break of its own.
    bool m_lineFeedInText = false;
    bool m_compact;
};

} // namespace

// Builds the document's tree from the parser's events: adjacent character
// data makes one text node, a CDATA section a node of its own, comments in
// the DTD and processing instructions are left out.
class XmlTreeBuilder : public DefaultHandler {
public:
    // The document node must already exist: it is the first current element, and top-level
    // comments and the root are appended to it.
    explicit XmlTreeBuilder(XmlDocument& document) : m_document(document), m_current(document.m_document) {}

    // The parser is not stopped at the limit; deeper elements are skipped and parseFile() rejects
    // the result afterwards.
    bool tooDeep() const { return m_tooDeep; }

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname, const Attributes& attributes) override
    {
        // Must come before the depth changes: the gathered text belongs to the parent and is kept
        // or dropped by the parent's depth.
        flushText(XmlNode::Type::Text);
        // Depth 1000 is still accepted. Element 1001 raises the flag and leaves `m_current` alone,
        // which endElement() matches by not climbing.
        if (++m_depth > kMaxDepth) {
            m_tooDeep = true;
            return;
        }
        XmlElement* element = m_document.newElement(XmlNode::Type::Element, keepName(qname));
        const XMLSize_t count = attributes.getLength();
        for (XMLSize_t i = 0; i < count; ++i) {
            // Namespace processing is off, so the qualified name is used, with any prefix as part
            // of it.
            const std::string_view name = keepName(attributes.getQName(i));
            XmlAttribute* attribute = m_document.newAttribute(name, keepUtf16(attributes.getValue(i)));
            // Inserts in byte order of the names. setAttribute() stops its search at the first
            // name that is not smaller, so it depends on this order, and the writer puts
            // attributes out in it.
            XmlAttribute** at = &element->m_attributes;
            while (*at && (*at)->name < name)
                at = &(*at)->next;
            attribute->next = *at;
            *at = attribute;
        }
        m_current->append(element);
        m_current = element;
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        flushText(XmlNode::Type::Text);
        // Compares the depth before lowering it: at 1001 the skipped element has no node to leave,
        // at 1000 the climb takes place.
        if (m_depth-- > kMaxDepth)
            return;
        // The cast holds because only XmlElement objects take children; the document node is
        // created as one too.
        m_current = static_cast<XmlElement*>(m_current->parent());
    }

    // The parser may deliver one text in several pieces. They gather in `m_text` until the next
    // tag, comment or CDATA border makes a node of them.
    void characters(const XMLCh* const chars, const XMLSize_t length) override
    {
        if (m_depth <= kMaxDepth)
            utf8::appendUtf16(m_text, std::u16string_view(chars, length));
    }

    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override { characters(chars, length); }

    // Closes the text before the section, so that what arrives until endCDATA() is the section's
    // content alone.
    void startCDATA() override { flushText(XmlNode::Type::Text); }
    // An empty section still makes a node, so it is there again when the document is written.
    void endCDATA() override { flushText(XmlNode::Type::CData, true); }
    void internalEntityDecl(const XMLCh* const name, const XMLCh* const value) override
    {
        // The length is in UTF-16 units: 4096 pass, 4097 do not. The exception thrown below ends
        // the parse and is turned into the error message by parseFile().
        if (XMLString::stringLen(value) <= kMaxEntityText)
            return;
        std::string text = "the entity \"";
        utf8::appendUtf16(text, std::u16string_view(name));
        text += "\" is longer than " + std::to_string(kMaxEntityText) + " characters";
        throw SAXException(Utf16(text).get());
    }

    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { m_inDtd = true; }
    void endDTD() override { m_inDtd = false; }

    void comment(const XMLCh* const chars, const XMLSize_t length) override
    {
        if (m_inDtd || m_depth > kMaxDepth)
            return;
        // A comment splits the text around it into two nodes, keeping the order of the file.
        flushText(XmlNode::Type::Text);
        m_text.clear();
        utf8::appendUtf16(m_text, std::u16string_view(chars, length));
        flushText(XmlNode::Type::Comment, true);
    }

private:
    std::string_view keepUtf16(const XMLCh* text)
    {
        // The scratch string is reused to save allocations. The result views the arena's copy, so
        // a later call does not disturb it. The conversion already yields well-formed UTF-8, hence
        // no further check.
        m_scratch.clear();
        utf8::appendUtf16(m_scratch, std::u16string_view(text));
        return m_document.keep(m_scratch);
    }

    std::string_view keepName(const XMLCh* name)
    {
        m_scratch.clear();
        utf8::appendUtf16(m_scratch, std::u16string_view(name));
        return m_document.keepName(m_scratch);
    }

    // The gathered characters as a node of `type`; an empty text makes a
    // node only when `always`.
    void flushText(XmlNode::Type type, bool always = false)
    {
        if (m_text.empty() && !always)
            return;
        // Beyond the depth limit a section can still end, and `m_current` is then an element
        // further up that must not receive it.
        if (m_depth <= kMaxDepth)
            m_current->append(m_document.newNode(type, m_document.keep(m_text)));
        m_text.clear();
    }

    XmlDocument& m_document;
    XmlElement* m_current;
    std::string m_text;
    std::string m_scratch;
    int m_depth = 0;
    bool m_tooDeep = false;
    bool m_inDtd = false;
};

std::string_view XmlNode::name() const
{
    // An element keeps its name in the field where other nodes keep their value, which is why
    // newElement() passes the name to setText().
    switch (m_type) {
    case Type::Element: return text();
    case Type::Text: return "#text";
    case Type::CData: return "#cdata-section";
    case Type::Comment: return "#comment";
    case Type::Document: break;
    }
    return "#document";
}

const XmlAttribute* XmlNode::findAttribute(std::string_view name) const
{
    for (const XmlAttribute* attribute = firstAttribute(); attribute; attribute = attribute->next)
        if (attribute->name == name)
            return attribute;
    return nullptr;
}

// Joins text and CDATA of the whole subtree without trimming and leaves comments out:
// <a>x<!--c--><b> y</b></a> gives "x y". getText() differs in both trimming and CDATA.
std::string XmlNode::textContent() const
{
    if (!hasChildren())
        return std::string(value());
    std::string text;
    for (const XmlNode* node = firstChild() ? nextInSubtree(this, this) : nullptr; node; node = nextInSubtree(node, this))
        if (node->m_type == Type::Text || node->m_type == Type::CData)
            text += node->text();
    return text;
}

// Unlinks the child with its subtree and hands it back, or gives null when it is not a child of
// this node. Its memory stays in the arena until close(), so it can be appended again.
XmlNode* XmlNode::removeChild(XmlNode* child)
{
    if (!child || child->m_parent != this || !hasChildren())
        return nullptr;
    auto* self = static_cast<XmlElement*>(this);
    XmlNode* previous = nullptr;
    // The list has no backward links, so the predecessor is found by walking. The loop has no end
    // test: it relies on a node whose parent is this one being in the list.
    for (XmlNode* node = self->m_firstChild; node != child; node = node->m_next)
        previous = node;
    (previous ? previous->m_next : self->m_firstChild) = child->m_next;
    if (self->m_lastChild == child)
        self->m_lastChild = previous;
    child->m_parent = child->m_next = nullptr;
    return child;
}

XmlNode* XmlNode::appendChild(XmlNode* child)
{
    if (!child || !hasChildren() || child == this)
        return nullptr;
    // An ancestor placed under its own descendant would close a loop, and walks over the tree
    // would not end.
    for (const XmlNode* above = m_parent; above; above = above->m_parent)
        if (above == child)
            return nullptr;
    // Takes the child out of its old list first, since append() overwrites its parent link without
    // looking. The last child of this node can be passed again and ends up last once more. The
    // child's memory stays with the document that made it, so it should belong to this one.
    if (child->m_parent)
        child->m_parent->removeChild(child);
    static_cast<XmlElement*>(this)->append(child);
    return child;
}

// Adds at the end without a walk. The child must be in no other list and its own next link must be
// null, for neither is checked here.
void XmlElement::append(XmlNode* child)
{
    child->m_parent = this;
    (m_lastChild ? m_lastChild->m_next : m_firstChild) = child;
    m_lastChild = child;
}

XmlDocument::XmlDocument() = default;

// Defined here, where the arena is a complete type, as destroying it requires.
XmlDocument::~XmlDocument() = default;

// Stores the view and not a copy, so the text must already lie in the arena. The node is built in
// arena memory and must not be deleted.
XmlNode* XmlDocument::newNode(XmlNode::Type type, std::string_view text)
{
    auto* node = new (m_arena->allocate(sizeof(XmlNode), alignof(XmlNode))) XmlNode(type);
    node->setText(text);
    return node;
}

// Also makes the document node, with an empty name, because that node needs a child list as well.
XmlElement* XmlDocument::newElement(XmlNode::Type type, std::string_view name)
{
    auto* element = new (m_arena->allocate(sizeof(XmlElement), alignof(XmlElement))) XmlElement(type);
    element->setText(name);
    return element;
}

XmlAttribute* XmlDocument::newAttribute(std::string_view name, std::string_view value)
{
    auto* attribute = new (m_arena->allocate(sizeof(XmlAttribute), alignof(XmlAttribute))) XmlAttribute;
    attribute->name = name;
    attribute->value = value;
    return attribute;
}

std::string_view XmlDocument::keep(std::string_view text)
{
    return m_arena->copy(text);
}

// Repeated names share one copy. When another name holds the slot it is replaced there, but its
// bytes stay, so nodes that use it are not affected. Equal names can thus have several copies and
// must be compared by text, not by address.
std::string_view XmlDocument::keepName(std::string_view name)
{
    std::string_view& slot = m_arena->nameSlot(name);
    if (slot != name)
        slot = keepUtf8(name);
    return slot;
}

// Checks first, so that well-formed text is copied just once. A repaired text is a temporary that
// lasts until keep() has copied it.
std::string_view XmlDocument::keepUtf8(std::string_view text)
{
    if (utf8::isValid(text))
        return keep(text);
    return keep(utf8::wellFormed(text));
}

bool XmlDocument::createDocument(std::string_view rootName)
{
    // An open document is not replaced; it has to be closed first.
    if (m_document)
        return false;
    m_lastError.clear();
    // The arena comes first, since the nodes are carved from it.
    m_arena = std::make_unique<Arena>();
    m_document = newElement(XmlNode::Type::Document, {});
    m_document->append(newElement(XmlNode::Type::Element, keepName(rootName)));
    return true;
}

bool XmlDocument::parseFile(const std::string& path)
{
    if (m_document)
        return false;
    m_lastError.clear();
    std::string bytes;
    // Reads the file before anything is built, so a failure here leaves the document closed with
    // nothing to undo.
    if (!readDocumentBytes(path, bytes, m_lastError))
        return false;
    if (!XercesLibrary::start()) {
        m_lastError = "The XML library could not be started.";
        return false;
    }
    m_arena = std::make_unique<Arena>();
    m_document = newElement(XmlNode::Type::Document, {});
    bool parsed = false;
    {
        // The parser holds plain pointers to these objects. They are declared before it so that
        // they outlive it, also when an exception unwinds the block.
        XmlErrorHandler errors;
        XmlTreeBuilder builder(*this);
        SecurityManager security;
        security.setEntityExpansionLimit(kEntityExpansionLimit);
        try {
            std::unique_ptr<SAX2XMLReader> parser(XMLReaderFactory::createXMLReader());
            parser->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
            parser->setFeature(XMLUni::fgSAX2CoreValidation, false);
            parser->setFeature(XMLUni::fgXercesSchema, false);
            // Together with the disabled default entity resolution below, this keeps a parse from
            // fetching external DTDs and entities.
            parser->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
            parser->setFeature(XMLUni::fgXercesSkipDTDValidation, true);
            parser->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
            parser->setProperty(XMLUni::fgXercesSecurityManager, &security);
            parser->setContentHandler(&builder);
            parser->setLexicalHandler(&builder);
            parser->setDeclarationHandler(&builder);
            parser->setErrorHandler(&errors);
            const Utf16 systemId(path);
            MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), systemId.get());
            // The parser reads straight from `bytes` instead of a copy, so the buffer must stay
            // unchanged until the parse is over.
            source.setCopyBufToStream(false);
            parser->parse(source);
            // The parser can return normally after reported errors, and too deep a nesting is
            // known only to the builder, so each source of failure is asked.
            parsed = parser->getErrorCount() == 0 && !errors.hasError() && !builder.tooDeep() && getRootElement();
            if (!parsed) {
                if (builder.tooDeep())
                    m_lastError = "Error at file \"" + path + "\": elements are nested more than "
                        + std::to_string(kMaxDepth) + " deep.\n";
                else
                    m_lastError = errors.text().empty() ? "The file is not a readable XML document." : errors.text();
            }
        } catch (const XMLException& exception) {
            m_lastError = "Error reading \"" + path + "\": " + toUtf8(exception.getMessage());
        } catch (const SAXException& exception) {
            m_lastError = "Error reading \"" + path + "\": " + toUtf8(exception.getMessage());
        } catch (const OutOfMemoryException&) {
            m_lastError = "Error reading \"" + path + "\": out of memory";
        } catch (const std::bad_alloc&) {
            m_lastError = "Error reading \"" + path + "\": out of memory";
        }
    }
    // Drops the half-built tree once the builder, which points into it, is gone. close() leaves
    // `m_lastError` alone, so the caller can still read the reason.
    if (!parsed)
        close();
    return parsed;
}

// With no document open the answer is false, the text empty and no message set.
bool XmlDocument::writeText(std::string& text)
{
    m_lastError.clear();
    text.clear();
    if (!m_document)
        return false;
    XmlWriter writer(text, m_compact);
    if (writer.write(*m_document))
        return true;
    // The message is taken from the writer before the partial text is cleared.
    m_lastError = "An error occurred creating the document: " + writer.error();
    text.clear();
    return false;
}

bool XmlDocument::writeFile(const std::string& path, std::uint64_t maxBytes)
{
    m_lastError.clear();
    if (!m_document)
        return false;
    platform::AtomicOutputFile file;
    bool written = file.create(path);
    if (written) {
        std::string buffer;
        // Room for a full chunk plus as much again for what is added before the next flush, so the
        // buffer seldom has to grow.
        buffer.reserve(2 * 64 * 1024);
        XmlWriter writer(buffer, m_compact, &file, maxBytes);
        written = writer.write(*m_document);
        if (!written)
            m_lastError = "An error occurred creating the document: " + writer.error();
        else
            written = file.commit();
    }
    // Covers a failed create or commit, for which the writer has no message.
    if (!written && m_lastError.empty())
        m_lastError = "An error occurred creating the document: \"" + path + "\" cannot be written";
    if (!written)
        std::cerr << m_lastError << '\n';
    return written;
}

// Ends every node, attribute and view taken from this document. Those still held elsewhere must
// not be used afterwards. Calling it on a closed document changes nothing.
void XmlDocument::close()
{
    m_document = nullptr;
    m_arena.reset();
}

XmlElement* XmlDocument::getRootElement() const
{
    if (!m_document)
        return nullptr;
    // Comments may stand before the root element, so the first child is not necessarily the root.
    for (XmlNode* child = m_document->firstChild(); child; child = child->nextSibling())
        if (child->isElement())
            return static_cast<XmlElement*>(child);
    return nullptr;
}

// The search starts below the document node, so the root element itself can be found.
XmlElement* XmlDocument::findElement(std::string_view name) const
{
    return m_document ? firstDescendant(m_document, name) : nullptr;
}

bool XmlDocument::findElements(std::string_view name, XmlNodeList& list) const
{
    if (!m_document)
        return false;
    // Remembered because the list may arrive with entries in it; the answer is about the matches
    // added here.
    const std::size_t before = list.size();
    allDescendants(m_document, name, list);
    return list.size() > before;
}

// Looks at all levels below `element`, unlike getChildElement(), and does not consider `element`
// itself.
XmlElement* XmlDocument::findDescendant(const XmlNode* element, std::string_view name) const
{
    return element ? firstDescendant(element, name) : nullptr;
}

// Answers true for a node without child elements too; false means only that there was no node.
bool XmlDocument::getChildElements(const XmlNode* node, XmlNodeList& list) const
{
    if (!node)
        return false;
    for (XmlNode* child = node->firstChild(); child; child = child->nextSibling())
        if (child->isElement())
            list.push_back(child);
    return true;
}

bool XmlDocument::getChildElementsByName(const XmlNode* node, std::string_view name, XmlNodeList& list) const
{
    if (!node)
        return false;
    for (XmlNode* child = node->firstChild(); child; child = child->nextSibling())
        if (hasName(child, name))
            list.push_back(child);
    return !list.empty();
}

XmlElement* XmlDocument::getChildElement(const XmlNode* node, std::string_view name) const
{
    if (!node)
        return nullptr;
    for (XmlNode* child = node->firstChild(); child; child = child->nextSibling())
        if (hasName(child, name))
            return static_cast<XmlElement*>(child);
    return nullptr;
}

XmlElement* XmlDocument::addElement(XmlNode* parent, std::string_view name)
{
    // The document node is refused as a parent, so this cannot add a second root element.
    if (!m_document || !parent || !parent->isElement())
        return nullptr;
    XmlElement* element = newElement(XmlNode::Type::Element, keepName(name));
    static_cast<XmlElement*>(parent)->append(element);
    return element;
}

// The text node is added even for an empty text, so such an element is written as <a></a> and not
// as <a/>.
XmlElement* XmlDocument::addElement(XmlNode* parent, std::string_view name, std::string_view text)
{
    XmlElement* element = addElement(parent, name);
    if (element)
        element->append(newNode(XmlNode::Type::Text, keepUtf8(text)));
    return element;
}

void XmlDocument::setAttribute(XmlNode* node, std::string_view name, std::string_view value)
{
    if (!m_document || !node || !node->isElement())
        return;
    auto* element = static_cast<XmlElement*>(node);
    // The old value's bytes are not reused, so setting an attribute over and over takes arena
    // memory each time until the document closes.
    const std::string_view kept = keepUtf8(value);
    XmlAttribute** at = &element->m_attributes;
    // Stops at the attribute itself or at the place where it belongs: with a and c present, b
    // stops at c and is linked in before it.
    while (*at && (*at)->name < name)
        at = &(*at)->next;
    if (*at && (*at)->name == name) {
        (*at)->value = kept;
        return;
    }
    XmlAttribute* attribute = newAttribute(keepName(name), kept);
    attribute->next = *at;
    *at = attribute;
}

void XmlDocument::setText(XmlNode* node, std::string_view text)
{
    if (!m_document || !node || node->type() == XmlNode::Type::Document)
        return;
    // Text, CDATA and comment nodes have their value replaced in place.
    if (!node->isElement()) {
        node->setText(keepUtf8(text));
        return;
    }
    auto* element = static_cast<XmlElement*>(node);
    // The old children lose their parent, so removeChild() refuses them from now on. Their bytes
    // remain in the arena, and `text` may therefore be a view of the element's former text.
    for (XmlNode* child = element->m_firstChild; child; child = child->m_next)
        child->m_parent = nullptr;
    element->m_firstChild = element->m_lastChild = nullptr;
    element->append(newNode(XmlNode::Type::Text, keepUtf8(text)));
}

std::string XmlDocument::getNodeName(const XmlNode* node) const
{
    return node ? std::string(node->name()) : std::string();
}

// A missing attribute and an empty one both give an empty string; findAttribute() tells them
// apart.
std::string XmlDocument::getAttribute(const XmlNode* element, std::string_view name) const
{
    if (!element)
        return {};
    const XmlAttribute* attribute = element->findAttribute(name);
    return attribute ? std::string(attribute->value) : std::string();
}

// Reads leading white space, a sign and digits, and ignores what follows: " -12x" gives -12. A
// missing attribute or one without digits gives 0, and values out of range end at the nearest
// limit.
int XmlDocument::getAttributeInt(const XmlNode* element, std::string_view name) const
{
    const XmlAttribute* found = element ? element->findAttribute(name) : nullptr;
    const std::string_view text = found ? found->value : std::string_view();
    std::size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at 2147483648 after each digit, so a long row of digits cannot overflow. That is
        // one above INT_MAX, which lets "-2147483648" keep its exact value.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    // Only a positive number can still be too large here: "2147483648" becomes 2147483647.
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// Joins the text below a node piece by piece, with CDATA and comments left out: <a> x <b> y <c> z
// </c></b></a> gives "xyz". White space alone is kept when it stands directly in the node, but
// dropped inside a child element.
std::string XmlDocument::getText(const XmlNode* node) const
{
    std::string text;
    if (!node)
        return text;
    for (const XmlNode* child = node->firstChild(); child; child = child->nextSibling()) {
        if (child->type() == XmlNode::Type::Text) {
            text += textPiece(child->value());
        } else if (child->isElement()) {
            for (const XmlNode* grandchild = child->firstChild(); grandchild; grandchild = grandchild->nextSibling()) {
                if (grandchild->type() == XmlNode::Type::Text)
                    text += trimText(grandchild->value());
                else if (grandchild->isElement())
                    text += getText(grandchild);
            }
        }
    }
    return text;
}

// An empty text counts as blank.
bool XmlDocument::isBlank(std::string_view text)
{
    for (char c : text)
        if (!isWhiteSpace(c))
            return false;
    return true;
}

// Inner white space stays as it is, and a blank text gives an empty string. The second loop stops
// at `begin`, so the length cannot become negative.
std::string XmlDocument::trimText(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}
