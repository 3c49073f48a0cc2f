#include "ZuvoLayout.h"

#include "musicxml/zuvo/ZuvoNames.h"
#include "text/xml/XmlDocument.h"
#include "text/xml/XmlOutput.h"

#include <algorithm>
#include <map>

namespace zuvoconv {

namespace {

std::string nameOf(const XmlNode* node)
{
    return std::string(node->name());
}

std::string attributeOf(const XmlNode* node, const char* name)
{
    const XmlAttribute* attribute = node->findAttribute(name);
    return attribute ? std::string(attribute->value) : std::string();
}

std::vector<const XmlNode*> childElements(const XmlNode* node, const char* name = nullptr)
{
    std::vector<const XmlNode*> list;
    for (const XmlNode* child = node->firstChild(); child; child = child->nextSibling())
        if (child->isElement() && (!name || child->name() == name))
            list.push_back(child);
    return list;
}

// A copy of `node` with its attributes, its text (when it holds no element)
// and its element children, appended to `parent`.
void copyElement(XmlOutput& out, XmlOutput::Element* parent, const XmlNode* node)
{
    XmlOutput::Element* copy = out.add(parent, nameOf(node));
    for (const XmlAttribute* attribute = node->firstAttribute(); attribute; attribute = attribute->next)
        XmlOutput::set(copy, attribute->name, attribute->value);
    const std::vector<const XmlNode*> children = childElements(node);
    if (children.empty()) {
        const std::string text = XmlDocument::trimText(node->textContent());
        if (!text.empty())
            copy->text = text;
    }
    for (const XmlNode* child : children)
        copyElement(out, copy, child);
}

int measureNumber(const XmlNode* measure)
{
    const std::string text = attributeOf(measure, "number");
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(text);
}

const XmlOutput::Element* childNamed(const XmlOutput::Element& element, std::string_view name)
{
    for (const XmlOutput::Element* child : element.children)
        if (child->name == name)
            return child;
    return nullptr;
}

std::string attributeNamed(const XmlOutput::Element& element, std::string_view name)
{
    for (const auto& [key, value] : element.attributes)
        if (key == name)
            return value;
    return {};
}

// The first note with a pitch in document order below `element`.
XmlOutput::Element* firstPitchedNote(XmlOutput::Element& element)
{
    if (element.name == "note-type" && childNamed(element, "pitch"))
        return &element;
    for (XmlOutput::Element* child : element.children)
        if (XmlOutput::Element* found = firstPitchedNote(*child))
            return found;
    return nullptr;
}

} // namespace

void ZuvoLayout::markLineOctave(XmlOutput::Element& hand)
{
    XmlOutput::Element* noteType = firstPitchedNote(hand);
    if (!noteType)
        return;
    const XmlOutput::Element* pitch = childNamed(*noteType, "pitch");
    const XmlOutput::Element* step = childNamed(*pitch, "step");
    const XmlOutput::Element* octave = childNamed(*pitch, "octave");
    const std::string mark = octave ? attributeNamed(*octave, zuvo::kBCode) : std::string();
    const std::string code = attributeNamed(*noteType, zuvo::kBCode);
    if (!step || step->text.size() != 1 || mark.size() != 2 || code.empty())
        return;
    const std::string withMark = withOctaveMark(code, step->text[0], mark);
    if (withMark != code)
        XmlOutput::set(noteType, zuvo::kBCode, withMark);
}

std::string ZuvoLayout::withOctaveMark(const std::string& code, char step, const std::string& mark)
{
    // The dots 1, 2, 4 and 5 of each step's note cell, as the two digits of
    // its cell code masked with 3.
    static constexpr std::string_view kSteps = "CDEFGAB";
    static constexpr std::pair<int, int> kPatterns[] { { 1, 3 }, { 1, 2 }, { 3, 1 }, { 3, 3 }, { 3, 2 }, { 2, 1 }, { 2, 3 } };
    const std::size_t index = kSteps.find(step);
    if (index == std::string_view::npos || code.size() % 2 != 0)
        return code;
    for (std::size_t at = code.size(); at >= 2; at -= 2) {
        const int high = code[at - 2] - '0';
        const int low = code[at - 1] - '0';
        if (high < 0 || high > 7 || low < 0 || low > 7)
            return code;
        if ((high & 3) != kPatterns[index].first || (low & 3) != kPatterns[index].second)
            continue;
        const std::size_t cell = at - 2;
        if (cell >= 2 && code.compare(cell - 2, 2, mark) == 0)
            return code;
        return code.substr(0, cell) + mark + code.substr(cell);
    }
    return code;
}

int ZuvoLayout::estimateCells(const XmlNode* hand)
{
    int cells = 0;
    for (const XmlNode* child : childElements(hand)) {
        const std::string name = nameOf(child);
        const std::string code = attributeOf(child, zuvo::kBCode);
        if (!code.empty()) {
            // The braille written for the element holds its children's.
            cells += static_cast<int>((code.size() + 1) / 2);
            continue;
        }
        const int inner = estimateCells(child);
        if (name == "note")
            cells += std::max(inner, 2); // at least the note's cell and its octave mark
        else if (name == "in-accord-group")
            cells += inner + 2;
        else if (name == "barline")
            cells += std::max(inner, 1);
        else
            cells += inner + (name == "dot" || name == "alter" ? 1 : 0);
    }
    return cells;
}

std::vector<ZuvoLayout::System> ZuvoLayout::splitIntoSystems(const std::vector<int>& widths,
    const std::vector<bool>& opens, const zuvo::LayoutCommand& command, int width)
{
    std::vector<System> systems;
    std::size_t at = 0;
    while (at < widths.size()) {
        const auto asked = static_cast<std::size_t>(std::max(command.measuresOnLine(systems.size()), 1));
        System system { at, 1 };
        int used = widths[at];
        while (system.count < asked && at + system.count < widths.size()) {
            const std::size_t next = at + system.count;
            if (opens[next] || used + 1 + widths[next] > width)
                break;
            used += 1 + widths[next];
            ++system.count;
        }
        systems.push_back(system);
        at += system.count;
    }
    return systems;
}

ToolExit ZuvoLayout::convert(const std::string& zuvoPath, const std::string& laidOutPath)
{
    XmlDocument input;
    if (!input.parseFile(zuvoPath)) {
        m_log.stop("The document to lay out cannot be read: " + input.lastError(),
            "レイアウトする文書を読めません: " + input.lastError());
        return m_log.exitCode();
    }
    const XmlNode* root = input.getRootElement();
    if (!root || nameOf(root) != "dotwen") {
        m_log.stop("The document to lay out is no score document.", "レイアウトする文書は楽譜の文書ではありません。");
        return m_log.exitCode();
    }

    // The measures of each part by number, and the numbers in order.
    const std::vector<const XmlNode*> parts = childElements(root, "part");
    std::vector<std::map<int, const XmlNode*>> measuresOf(parts.size());
    std::map<int, int> widthOf;
    std::map<int, bool> opensAt;
    for (std::size_t p = 0; p < parts.size(); ++p)
        for (const XmlNode* measure : childElements(parts[p], "measure")) {
            const int number = measureNumber(measure);
            if (number < 0 || measuresOf[p].count(number)) {
                m_log.note("A measure without a number or with a number twice is left out.",
                    "番号のない小節、または番号が重なる小節を省きました。");
                continue;
            }
            measuresOf[p][number] = measure;
            int cells = 0;
            for (const XmlNode* hand : childElements(measure, "hand"))
                cells = std::max(cells, estimateCells(hand));
            widthOf[number] = std::max(widthOf[number], cells);
            if (!childElements(measure, "attribute-all").empty())
                opensAt[number] = true;
        }
    std::vector<int> numbers;
    std::vector<int> widths;
    std::vector<bool> opens;
    for (const auto& [number, cells] : widthOf) {
        numbers.push_back(number);
        widths.push_back(cells);
        opens.push_back(!numbers.empty() && numbers.size() > 1 && opensAt[number]);
        if (cells > m_command.pageWidth)
            m_log.note("Measure " + std::to_string(number) + " is wider than a line and stands alone.",
                "第" + std::to_string(number) + "小節は1段に収まらないため、単独で置きました。");
    }

    XmlOutput out("dotwen");
    for (const XmlNode* child : childElements(root))
        if (nameOf(child) != "part")
            copyElement(out, out.root(), child);

    const std::vector<System> systems = splitIntoSystems(widths, opens, m_command, m_command.pageWidth);
    int linesOnPage = 0;
    for (const System& system : systems) {
        const int first = numbers[system.first];
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const auto found = measuresOf[p].find(first);
            if (found == measuresOf[p].end())
                continue;
            for (const XmlNode* all : childElements(found->second, "attribute-all"))
                copyElement(out, out.root(), all);
        }
        // The system's lines: one per hand of every part.
        std::vector<std::vector<std::string>> staves(parts.size());
        int lines = 0;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            for (std::size_t i = 0; i < system.count; ++i) {
                const auto found = measuresOf[p].find(numbers[system.first + i]);
                if (found == measuresOf[p].end())
                    continue;
                for (const XmlNode* hand : childElements(found->second, "hand")) {
                    const std::string staff = attributeOf(hand, zuvo::kStaff) == "2" ? "2" : "1";
                    if (std::find(staves[p].begin(), staves[p].end(), staff) == staves[p].end())
                        staves[p].push_back(staff);
                }
            }
            std::sort(staves[p].begin(), staves[p].end());
            lines += static_cast<int>(staves[p].size());
        }
        if (linesOnPage > 0 && linesOnPage + lines > m_command.pageLength) {
            out.add(out.root(), zuvo::kPageEnd);
            linesOnPage = 0;
        }
        linesOnPage += lines;

        XmlOutput::Element* block = out.add(out.root(), zuvo::kBlock);
        XmlOutput::set(block, zuvo::kBlockNumber, std::to_string(first));
        XmlOutput::set(block, zuvo::kBCode, "");
        for (std::size_t p = 0; p < parts.size(); ++p) {
            XmlOutput::Element* part = out.add(block, "part");
            XmlOutput::set(part, zuvo::kBCode, "");
            for (const std::string& staff : staves[p]) {
                XmlOutput::Element* hand = out.add(part, "hand");
                XmlOutput::set(hand, zuvo::kStaff, staff);
                XmlOutput::set(hand, zuvo::kBCode, "");
                for (std::size_t i = 0; i < system.count; ++i) {
                    const int number = numbers[system.first + i];
                    const auto found = measuresOf[p].find(number);
                    if (found == measuresOf[p].end())
                        continue;
                    XmlOutput::Element* measure = out.add(hand, "measure");
                    XmlOutput::set(measure, "number", std::to_string(number));
                    if (staff == "1")
                        for (const XmlNode* attributes : childElements(found->second, "attributes"))
                            if (!childElements(attributes).empty())
                                copyElement(out, measure, attributes);
                    for (const XmlNode* source : childElements(found->second, "hand"))
                        if ((attributeOf(source, zuvo::kStaff) == "2" ? "2" : "1") == staff)
                            for (const XmlNode* child : childElements(source))
                                copyElement(out, measure, child);
                }
                // A braille line begins with an octave mark.
                markLineOctave(*hand);
                XmlOutput::set(out.add(hand, zuvo::kLineEnd), zuvo::kBCode, zuvo::kLineEndCode);
            }
        }
    }

    std::string error;
    if (!out.writeFile(laidOutPath, error))
        m_log.stop("The laid-out document cannot be written: " + error, "レイアウトした文書を書き込めません: " + error);
    return m_log.exitCode();
}

} // namespace zuvoconv
