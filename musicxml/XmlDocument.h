#pragma once

// The converter's XML document: one parsed or newly made DOM document over
// Xerces-C, and the few element, attribute and text operations the
// intermediate-document writers and readers are built from. Every name and
// text crosses as UTF-8 (the program's own text form); the library's UTF-16
// stays inside this class. Nodes are borrowed pointers into the document,
// valid until `close`. Node lists are appended to, never cleared.

#include <xercesc/dom/DOMElement.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class XercesDOMParser;
XERCES_CPP_NAMESPACE_END

using XmlNode = xercesc::DOMNode;
using XmlElement = xercesc::DOMElement;
using XmlNodeList = std::vector<XmlNode*>;

class XmlDocument {
public:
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
    // Paths are UTF-8 and read and written by the program itself.
    bool writeFile(const std::string& path);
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
    bool acquireLibrary();
    void releaseLibrary();

    std::unique_ptr<xercesc::XercesDOMParser> m_parser;
    xercesc::DOMDocument* m_document = nullptr;
    bool m_libraryHeld = false;
    std::string m_lastError;
};
