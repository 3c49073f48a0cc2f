/*
 * Keeps a tree of elements and turns it into XML text by one recursive, depth-first walk. Callers
 * start from the root, hang new elements under pointers they got earlier and set attributes on
 * them. `text` and `writeFile` both put the XML declaration first and then walk from the root;
 * only `writeFile` applies a caller's size limit and touches the disk.
 */
#include "text/xml/XmlOutput.h"

#include "platform/files/DataFile.h"
#include "text/XmlEscape.h"

#include <limits>


XmlOutput::XmlOutput(std::string_view rootName, bool indented) : m_indented(indented)
{
    m_elements.push_back(Element { std::string(rootName), {}, {}, {} });
}

XmlOutput::Element* XmlOutput::add(Element* parent, std::string_view name)
{
    // Growing a deque at its end moves no element, so the pointers held in `children` and by
    // callers stay valid.
    m_elements.push_back(Element { std::string(name), {}, {}, {} });
    Element* element = &m_elements.back();
    parent->children.push_back(element);
    return element;
}

XmlOutput::Element* XmlOutput::add(Element* parent, std::string_view name, std::string_view text)
{
    Element* element = add(parent, name);
    element->text = text;
    return element;
}

void XmlOutput::set(Element* element, std::string_view name, std::string_view value)
{
    for (auto& [existing, current] : element->attributes)
        if (existing == name) {
            current = value;
            return;
        }
    element->attributes.emplace_back(name, value);
}

bool XmlOutput::write(const Element& element, int depth, std::string& out, std::uint64_t maxBytes) const
{
    // Tested on entry and again at the end, so an oversized tree stops soon after passing the
    // limit, not after the whole walk.
    if (out.size() > maxBytes)
        return false;
    const auto indent = [&](int level) {
        if (m_indented)
            out.append(static_cast<std::size_t>(level) * 2, ' ');
    };
    const char* lineEnd = m_indented ? "\r\n" : "";
    indent(depth);
    out += '<';
    out += element.name;
    for (const auto& [name, value] : element.attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        xml_text::appendEscaped(out, value, xml_text::EscapeFor::Attribute);
        out += '"';
    }
    if (element.children.empty() && element.text.empty()) {
        out += "/>";
        out += lineEnd;
        return true;
    }
    out += '>';
    // Text alone stays between its tags with nothing added; beside children it gets a line of its
    // own when indented, which puts white space around it.
    if (element.children.empty()) {
        xml_text::appendEscaped(out, element.text, xml_text::EscapeFor::Text);
    } else {
        out += lineEnd;
        if (!element.text.empty()) {
            indent(depth + 1);
            xml_text::appendEscaped(out, element.text, xml_text::EscapeFor::Text);
            out += lineEnd;
        }
        for (const Element* child : element.children)
            if (!write(*child, depth + 1, out, maxBytes))
                return false;
        indent(depth);
    }
    out += "</";
    out += element.name;
    out += '>';
    out += lineEnd;
    return out.size() <= maxBytes;
}

std::string XmlOutput::text() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    out.reserve(m_elements.size() * 48);
    // With the largest limit the walk cannot fail, so its result is ignored.
    write(m_elements.front(), 0, out, std::numeric_limits<std::uint64_t>::max());
    return out;
}

bool XmlOutput::writeFile(const std::string& path, std::string& error, std::uint64_t maxBytes) const
{
    std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    // The whole document is built in memory first, so one over the limit leaves no file begun.
    if (!write(m_elements.front(), 0, bytes, maxBytes)) {
        // What the program would refuse to read is not written at all.
        error = "the document would be larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    platform::AtomicOutputFile file;
    if (!file.create(path) || !file.write(bytes.data(), bytes.size()) || !file.commit()) {
        error = "the file \"" + path + "\" cannot be written";
        return false;
    }
    return true;
}

