// Any bytes as an intermediate document: parsing gives a document or a clear
// error, and every element, text and attribute of a parsed document can be
// read, never a crash, a hang or an unbounded expansion.

#include "FuzzSupport.h"

#include "text/xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void readAll(const XmlDocument& document, const XmlNode* node, int depth)
{
    if (depth > 200)
        return;
    (void)document.getText(node);
    (void)document.getAttributeInt(node, "_b-code");
    (void)document.getAttribute(node, "number");
    XmlNodeList children;
    document.getChildElements(node, children);
    for (const XmlNode* child : children)
        readAll(document, child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::writeInput("input.xml", data, size);
    XmlDocument document;
    if (!document.parseFile(file.string())) {
        if (document.lastError().empty() || document.hasDocument())
            std::abort();
        return 0;
    }
    readAll(document, document.getRootElement(), 0);
    XmlNodeList measures;
    document.findElements("measure", measures);
    return 0;
}
