/*
 * Wraps one Xerces DOM tree that is either built empty around a root element or parsed from a
 * file, then searched, edited and written out. A document must exist first: createDocument and
 * parseFile refuse to run while one is open, and close ends it so that another can follow. The
 * tree belongs to the parser after parseFile and to the object itself after createDocument, which
 * decides how close frees it. Names and values go in through Utf16 and come back through toUtf8.
 * Nodes handed out are plain pointers into the tree and die with it.
 */
#include "musicxml/XmlDocument.h"

#include "musicxml/XmlErrorHandler.h"
#include "musicxml/XmlText.h"
#include "platform/files/DataFile.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <climits>
#include <cstdint>
#include <iostream>

using namespace xercesc;
using xml_text::Utf16;
using xml_text::toUtf8;

namespace {

// The serializer's output, gathered in one growing text.
class StringFormatTarget : public XMLFormatTarget {
public:
    // The serializer delivers its bytes in pieces, so each call appends. The length comes from
    // count and not from a terminating zero.
    void writeChars(const XMLByte* const bytes, const XMLSize_t count, XMLFormatter* const) override
    {
        text.append(reinterpret_cast<const char*>(bytes), count);
    }
    void flush() override {}
    std::string text;
};

// The largest document read: far above any score's intermediate document.
constexpr std::uint64_t kMaxDocumentBytes = 256ULL * 1024 * 1024;

// The whole file, read by us so that any path works whatever the locale.
bool readDocumentBytes(const std::string& path, std::string& bytes, std::string& error)
{
    platform::InputFile file;
    if (!file.open(path)) {
        error = "Error at file \"" + path + "\": the file cannot be opened.\n";
        return false;
    }
    if (file.size() > kMaxDocumentBytes) {
        error = "Error at file \"" + path + "\": the file is too large.\n";
        return false;
    }
    // A read may return less than was asked for, so the loop goes on from the last position. If
    // the file ends early, the buffer is cut to what came: with a size of 100 and reads of 60, 30
    // and 0, 90 bytes remain and the parser sees no padding.
    bytes.resize(static_cast<std::size_t>(file.size()));
    std::size_t done = 0;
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
    bytes.resize(done);
    return true;
}

// Entity expansions allowed in one parse: far above what a real document
// holds, far below what an expansion attack needs.
constexpr XMLSize_t kEntityExpansionLimit = 10000;

// A fixed ASCII set, independent of the locale. Bytes of multi-byte UTF-8 characters never match,
// so trimming cannot split one.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Compares the full node name, a namespace prefix included, and upper and lower case differ.
bool hasName(const DOMNode* node, std::string_view name)
{
    return node && node->getNodeType() == DOMNode::ELEMENT_NODE && toUtf8(node->getNodeName()) == name;
}

// The node type is tested before the cast, since a DOMNode may just as well be a text or a
// comment.
XmlElement* asElement(DOMNode* node)
{
    return node && node->getNodeType() == DOMNode::ELEMENT_NODE ? static_cast<DOMElement*>(node) : nullptr;
}

// The first element below `node` in document order with that name.
DOMElement* firstDescendant(const DOMNode* node, std::string_view name)
{
    // Goes depth first: a child is tested, then everything below it, before its next sibling. The
    // starting node itself is not tested, but when the search starts at the document, the root
    // element can be found.
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (hasName(child, name))
            return static_cast<DOMElement*>(child);
        if (DOMElement* found = firstDescendant(child, name))
            return found;
    }
    return nullptr;
}

void allDescendants(const DOMNode* node, std::string_view name, XmlNodeList& list)
{
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (hasName(child, name))
            list.push_back(child);
        // The search also goes below a node that matched, so nested elements of the same name are
        // all listed, outer before inner.
        allDescendants(child, name, list);
    }
}

// A text child's contribution: trimmed unless it is white space only.
std::string textPiece(std::string text)
{
    return XmlDocument::isBlank(text) ? text : XmlDocument::trimText(text);
}

} // namespace

XmlDocument::XmlDocument() = default;

XmlDocument::~XmlDocument()
{
    // The tree has to go before the library is shut down, and close keeps that order.
    close();
}

// Xerces counts its Initialize calls, and each needs its own Terminate. The flag limits this
// object to one count, however often this is called.
bool XmlDocument::acquireLibrary()
{
    if (m_libraryHeld)
        return true;
    try {
        XMLPlatformUtils::Initialize();
    } catch (const XMLException&) {
        return false;
    }
    m_libraryHeld = true;
    return true;
}

void XmlDocument::releaseLibrary()
{
    if (!m_libraryHeld)
        return;
    m_libraryHeld = false;
    XMLPlatformUtils::Terminate();
}

bool XmlDocument::createDocument(std::string_view rootName)
{
    // Replacing an open tree would leak it and invalidate nodes still in use, so the caller has to
    // close first.
    if (m_document || m_parser)
        return false;
    if (!acquireLibrary())
        return false;
    try {
        DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(Utf16("Core").get());
        if (implementation)
            m_document = implementation->createDocument(nullptr, Utf16(rootName).get(), nullptr);
    } catch (const XMLException&) {
    } catch (const DOMException&) {
    } catch (const OutOfMemoryException&) {
    }
    // On failure the library count is given back here, because close does nothing without a
    // document.
    if (!m_document)
        releaseLibrary();
    return m_document != nullptr;
}

bool XmlDocument::parseFile(const std::string& path)
{
    if (m_document || m_parser)
        return false;
    m_lastError.clear();
    if (!acquireLibrary()) {
        m_lastError = "The XML library could not be started.";
        return false;
    }
    // The parser must be destroyed while the library is still held, so each failure path below
    // resets it before calling releaseLibrary.
    auto parser = std::make_unique<XercesDOMParser>();
    XmlErrorHandler handler;
    SecurityManager security;
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    parser->setErrorHandler(&handler);
    // An external DTD named in the file is not loaded, and the default resolver does not open
    // external entities, so parsing needs nothing beyond the bytes already in memory.
    parser->setLoadExternalDTD(false);
    parser->setSkipDTDValidation(true);
    parser->setDisableDefaultEntityResolution(true);
    parser->setSecurityManager(&security);
    bool parsed = false;
    std::string bytes;
    if (!readDocumentBytes(path, bytes, m_lastError)) {
        parser.reset();
        releaseLibrary();
        return false;
    }
    try {
        const Utf16 systemId(path);
        // The source only refers to the buffer, so bytes has to outlive the parse. The path serves
        // as the system id and the file is not opened again through it.
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), systemId.get());
        parser->parse(source);
        // Returning from parse without an exception is not enough: the parser's count, the handler
        // and the presence of a document must all agree.
        parsed = parser->getErrorCount() == 0 && !handler.hasError() && parser->getDocument();
        if (!parsed)
            m_lastError = handler.text().empty() ? "The file is not a readable XML document." : handler.text();
    } catch (const XMLException& exception) {
        m_lastError = "Error reading \"" + path + "\": " + toUtf8(exception.getMessage());
    } catch (const DOMException& exception) {
        m_lastError = "Error reading \"" + path + "\": " + toUtf8(exception.getMessage());
    } catch (const OutOfMemoryException&) {
        m_lastError = "Error reading \"" + path + "\": out of memory";
    }
    // The handler and the security manager are locals, while the parser may live on in m_parser.
    // They are detached so that it keeps no pointers to dead objects.
    parser->setErrorHandler(nullptr);
    parser->setSecurityManager(nullptr);
    if (!parsed) {
        parser.reset();
        releaseLibrary();
        return false;
    }
    // The document stays the parser's property, so the parser is kept as long as the tree is in
    // use.
    m_document = parser->getDocument();
    m_parser = std::move(parser);
    return true;
}

bool XmlDocument::writeFile(const std::string& path)
{
    m_lastError.clear();
    if (!m_document)
        return false;
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(Utf16("LS").get());
    if (!implementation) {
        m_lastError = "Requested implementation is not supported";
        std::cerr << m_lastError << '\n';
        return false;
    }
    bool serialized = false;
    StringFormatTarget target;
    // Declared outside the try block so that both can be released below, whether or not an
    // exception came.
    DOMLSSerializer* serializer = nullptr;
    DOMLSOutput* output = nullptr;
    try {
        serializer = static_cast<DOMImplementationLS*>(implementation)->createLSSerializer();
        DOMConfiguration* configuration = serializer->getDomConfig();
        if (configuration->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true))
            configuration->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
        serializer->setNewLine(Utf16("\r\n").get());
        output = static_cast<DOMImplementationLS*>(implementation)->createLSOutput();
        // The output object only points to target, which collects the text in memory.
        output->setByteStream(&target);
        serialized = serializer->write(m_document, output);
    } catch (const XMLException& exception) {
        m_lastError = "An error occurred creating the document: " + toUtf8(exception.getMessage());
    } catch (const DOMException& exception) {
        m_lastError = "An error occurred creating the document: " + toUtf8(exception.getMessage());
    } catch (const OutOfMemoryException&) {
        m_lastError = "An error occurred creating the document: out of memory";
    }
    if (output)
        output->release();
    if (serializer)
        serializer->release();

    bool written = false;
    // The file is touched only once the whole text exists, and commit comes last, after a complete
    // write. A failed serialization therefore never reaches the path.
    if (serialized) {
        platform::AtomicOutputFile file;
        written = file.create(path) && file.write(target.text.data(), target.text.size()) && file.commit();
        if (!written)
            m_lastError = "An error occurred creating the document: \"" + path + "\" cannot be written";
    } else if (m_lastError.empty()) {
        m_lastError = "An error occurred creating the document";
    }
    if (!written)
        std::cerr << m_lastError << '\n';
    return written;
}

void XmlDocument::close()
{
    // Without a document there is nothing to undo, since failed creating or parsing has already
    // released the library. This also makes a second close harmless.
    if (!m_document)
        return;
    // A parsed tree must not be released on its own, as the parser would then free it again.
    if (m_parser)
        m_parser.reset();  // takes its document with it
    else
        m_document->release();
    m_document = nullptr;
    releaseLibrary();
}

XmlElement* XmlDocument::getRootElement() const
{
    return m_document ? m_document->getDocumentElement() : nullptr;
}

XmlElement* XmlDocument::findElement(std::string_view name) const
{
    return m_document ? firstDescendant(m_document, name) : nullptr;
}

bool XmlDocument::findElements(std::string_view name, XmlNodeList& list) const
{
    if (!m_document)
        return false;
    // The list may already hold nodes from an earlier search, so only growth counts as a find.
    const std::size_t before = list.size();
    allDescendants(m_document, name, list);
    return list.size() > before;
}

XmlElement* XmlDocument::findDescendant(const XmlNode* element, std::string_view name) const
{
    return element ? firstDescendant(element, name) : nullptr;
}

bool XmlDocument::getChildElements(const XmlNode* node, XmlNodeList& list) const
{
    if (!node)
        return false;
    // Direct children only; text, comments and other node types are passed over. The result is
    // true even when nothing was added.
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::ELEMENT_NODE)
            list.push_back(child);
    return true;
}

bool XmlDocument::getChildElementsByName(const XmlNode* node, std::string_view name, XmlNodeList& list) const
{
    if (!node)
        return false;
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
        if (hasName(child, name))
            list.push_back(child);
    return !list.empty();
}

XmlElement* XmlDocument::getChildElement(const XmlNode* node, std::string_view name) const
{
    if (!node)
        return nullptr;
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
        if (hasName(child, name))
            return static_cast<DOMElement*>(child);
    return nullptr;
}

XmlElement* XmlDocument::addElement(XmlNode* parent, std::string_view name)
{
    if (!m_document || !parent)
        return nullptr;
    // Xerces ties an element to the document that created it, so parent has to belong to this
    // tree. The name must be valid in XML, otherwise a DOMException reaches the caller.
    DOMElement* element = m_document->createElement(Utf16(name).get());
    parent->appendChild(element);
    return element;
}

XmlElement* XmlDocument::addElement(XmlNode* parent, std::string_view name, std::string_view text)
{
    XmlElement* element = addElement(parent, name);
    if (element)
        element->setTextContent(Utf16(text).get());
    return element;
}

void XmlDocument::setAttribute(XmlNode* element, std::string_view name, std::string_view value)
{
    if (DOMElement* target = asElement(element))
        target->setAttribute(Utf16(name).get(), Utf16(value).get());
}

void XmlDocument::setText(XmlNode* node, std::string_view text)
{
    // Replaces everything below the node, child elements included, with the one text.
    if (node)
        node->setTextContent(Utf16(text).get());
}

std::string XmlDocument::getNodeName(const XmlNode* node) const
{
    return node ? toUtf8(node->getNodeName()) : std::string();
}

std::string XmlDocument::getAttribute(const XmlNode* element, std::string_view name) const
{
    if (!element || element->getNodeType() != DOMNode::ELEMENT_NODE)
        return {};
    // A missing attribute and an empty one both give an empty string.
    return toUtf8(static_cast<const DOMElement*>(element)->getAttribute(Utf16(name).get()));
}

// Reads leading white space, one optional sign and then digits up to the first other character: "
// 12px" gives 12, and text without digits gives 0.
int XmlDocument::getAttributeInt(const XmlNode* element, std::string_view name) const
{
    const std::string text = getAttribute(element, name);
    std::size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 prevents overflow however many digits follow, yet leaves
        // room for the smallest int. "-3000000000" is held there and negated to -2147483648, while
        // the same digits without the sign end at 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// Joins the text below a node, treating levels differently: blank text directly under the node is
// kept as it is, but blank text directly under a child element vanishes. For "<a> x <b> y </b>
// </a>" the pieces are "x", "y" and the last blank, giving "xy ". Comments and CDATA sections add
// nothing.
std::string XmlDocument::getText(const XmlNode* node) const
{
    std::string text;
    if (!node)
        return text;
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == DOMNode::TEXT_NODE) {
            text += textPiece(toUtf8(child->getNodeValue()));
        } else if (child->getNodeType() == DOMNode::ELEMENT_NODE) {
            for (DOMNode* grandchild = child->getFirstChild(); grandchild; grandchild = grandchild->getNextSibling()) {
                if (grandchild->getNodeType() == DOMNode::TEXT_NODE)
                    text += trimText(toUtf8(grandchild->getNodeValue()));
                else if (grandchild->getNodeType() == DOMNode::ELEMENT_NODE)
                    text += getText(grandchild);
            }
        }
    }
    return text;
}

bool XmlDocument::isBlank(std::string_view text)
{
    // Empty text counts as blank.
    for (char c : text)
        if (!isWhiteSpace(c))
            return false;
    return true;
}

std::string XmlDocument::trimText(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isWhiteSpace(text[begin]))
        ++begin;
    // Stopping at begin keeps the length from going below zero: for text of white space only, the
    // first loop has already reached the end and the result is empty. Inner white space stays, so
    // " a b\n" gives "a b".
    while (end > begin && isWhiteSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}
