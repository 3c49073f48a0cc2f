#pragma once

// The converter's XML document: one parsed or newly made document held as a
// light tree of nodes in the document's own memory, and the few element,
// attribute and text operations the intermediate-document writers and readers
// are built from. Every name and text is UTF-8 (the program's own text form).
// Files are read by Xerces-C's SAX parser and written by our own writer.
// Nodes are borrowed pointers into the document, valid until `close`. Node
// lists are appended to, never cleared.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XmlDocument;

// One attribute of an element; an element keeps them ordered by name.
struct XmlAttribute {
    std::string_view name;
    std::string_view value;
    XmlAttribute* next = nullptr;
};

class XmlNode {
public:
    enum class Type : unsigned char { Document, Element, Text, CData, Comment };

    Type type() const { return m_type; }
    bool isElement() const { return m_type == Type::Element; }
    // An element's name; "#text", "#cdata-section", "#comment" or
    // "#document" for the other nodes.
    std::string_view name() const;
    // The text of a text, CDATA or comment node ("" for an element).
    std::string_view value() const { return hasChildren() ? std::string_view() : text(); }

    XmlNode* parent() const { return m_parent; }
    XmlNode* nextSibling() const { return m_next; }
    XmlNode* firstChild() const;
    XmlNode* lastChild() const;
    const XmlAttribute* firstAttribute() const;
    // The attribute's value; null when the element has none of that name.
    const XmlAttribute* findAttribute(std::string_view name) const;
    // The texts of every text and CDATA node below, in document order.
    std::string textContent() const;

    // Unlinks `child` (its subtree stays in the document's memory until the
    // document closes); the child, or null when it is not a child of this node.
    XmlNode* removeChild(XmlNode* child);
    // Moves `child`, a node of the same document, with its subtree to be the
    // last child of this node; the child, or null when this node takes no
    // children or lies within the child.
    XmlNode* appendChild(XmlNode* child);

protected:
    explicit XmlNode(Type type) : m_type(type) {}

private:
    friend class XmlElement;
    friend class XmlDocument;
    friend class XmlTreeBuilder;

    bool hasChildren() const { return m_type == Type::Element || m_type == Type::Document; }
    std::string_view text() const { return { m_text, m_length }; }
    void setText(std::string_view text)
    {
        m_text = text.data();
        m_length = static_cast<std::uint32_t>(text.size());
    }

    const char* m_text = nullptr;  // an element's name, any other node's value
    std::uint32_t m_length = 0;
    Type m_type;
    XmlNode* m_parent = nullptr;
    XmlNode* m_next = nullptr;
};

// An element (or the document node): a node with children and attributes.
class XmlElement : public XmlNode {
private:
    friend class XmlNode;
    friend class XmlDocument;
    friend class XmlTreeBuilder;

    explicit XmlElement(Type type) : XmlNode(type) {}
    void append(XmlNode* child);

    XmlNode* m_firstChild = nullptr;
    XmlNode* m_lastChild = nullptr;
    XmlAttribute* m_attributes = nullptr;
};

inline XmlNode* XmlNode::firstChild() const
{
    return hasChildren() ? static_cast<const XmlElement*>(this)->m_firstChild : nullptr;
}

inline XmlNode* XmlNode::lastChild() const
{
    return hasChildren() ? static_cast<const XmlElement*>(this)->m_lastChild : nullptr;
}

inline const XmlAttribute* XmlNode::firstAttribute() const
{
    return hasChildren() ? static_cast<const XmlElement*>(this)->m_attributes : nullptr;
}

using XmlNodeList = std::vector<XmlNode*>;

class XmlDocument {
public:
    // The largest document read or written: far above any score's
    // intermediate document.
    static constexpr std::uint64_t kMaxDocumentBytes = 256ULL * 1024 * 1024;

    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Document life cycle. `createDocument` and `parseFile` refuse (false) while
    // a document is held. A file that cannot be read, is not well formed or has
    // any error the parser counts gives false and holds nothing; `lastError`
    // then says where and why. No external DTD or entity is ever loaded.
    bool createDocument(std::string_view rootName);
    bool parseFile(const std::string& path);
    // Writes the held document as UTF-8 with CR LF line ends, pretty printed,
    // through a temporary file that replaces `path` only when complete.
    // Paths are UTF-8 and read and written by the program itself. A text
    // holding a character XML cannot carry (a control character other than
    // tab, line feed and carriage return) fails the write, naming the element,
    // and so does a document larger than `maxBytes`.
    bool writeFile(const std::string& path, std::uint64_t maxBytes = kMaxDocumentBytes);
    // The text `writeFile` writes; false, with `lastError` set, when a text
    // cannot be written.
    bool writeText(std::string& text);
    // Writes without line breaks and indentation from now on: for a document
    // only programs read.
    void setCompact(bool compact) { m_compact = compact; }
    void close();
    bool hasDocument() const { return m_document != nullptr; }
    // The reason of the last failed parse or write ("" when none failed).
    const std::string& lastError() const { return m_lastError; }

    // Navigation; null when nothing is found.
    XmlElement* getRootElement() const;
    XmlElement* findElement(std::string_view name) const;
    bool findElements(std::string_view name, XmlNodeList& list) const;
    XmlElement* findDescendant(const XmlNode* element, std::string_view name) const;
    bool getChildElements(const XmlNode* node, XmlNodeList& list) const;
    bool getChildElementsByName(const XmlNode* node, std::string_view name, XmlNodeList& list) const;
    XmlElement* getChildElement(const XmlNode* node, std::string_view name) const;

    // Building. `addElement` appends a new last child of `parent` (null and
    // nothing done without a document); the overload with a text sets it, an
    // empty text included.
    XmlElement* addElement(XmlNode* parent, std::string_view name);
    XmlElement* addElement(XmlNode* parent, std::string_view name, std::string_view text);
    void setAttribute(XmlNode* element, std::string_view name, std::string_view value);
    // Replaces the node's children by one text.
    void setText(XmlNode* node, std::string_view text);

    // Reading values.
    std::string getNodeName(const XmlNode* node) const;
    // "" when the attribute is absent.
    std::string getAttribute(const XmlNode* element, std::string_view name) const;
    // Read as atoi does: leading white space, a sign, digits up to the first
    // other character; 0 when absent, empty or not a number.
    int getAttributeInt(const XmlNode* element, std::string_view name) const;
    // The text of an element: text children trimmed unless blank, element
    // children's texts trimmed and taken recursively, comments and CDATA left out.
    std::string getText(const XmlNode* node) const;

    // White space is the single-byte set space, tab, LF, VT, FF, CR.
    static bool isBlank(std::string_view text);
    static std::string trimText(std::string_view text);

private:
    friend class XmlTreeBuilder;
    class Arena;

    XmlNode* newNode(XmlNode::Type type, std::string_view text);
    XmlElement* newElement(XmlNode::Type type, std::string_view name);
    XmlAttribute* newAttribute(std::string_view name, std::string_view value);
    std::string_view keep(std::string_view text);
    // A name kept once for the whole document however often it is used.
    std::string_view keepName(std::string_view name);
    // The text as well-formed UTF-8 kept in the document's memory.
    std::string_view keepUtf8(std::string_view text);

    std::unique_ptr<Arena> m_arena;
    XmlElement* m_document = nullptr;
    std::string m_lastError;
    bool m_compact = false;
};
