/*
 * Rearranges the measures of a score document into braille systems and writes the result as a new
 * document. convert() indexes the parts' measures by number, takes for each number the widest
 * estimate over all hands and parts, and lets splitIntoSystems() group those widths into lines. It
 * then detaches the parts and rebuilds the root from the same nodes, one block per system, with a
 * page end where the next system would overrun the page. A finished hand line gets its octave mark
 * last, because the mark goes on whichever pitched note has ended up first.
 */
#include "ZuvoLayout.h"

#include "musicxml/zuvo/ZuvoNames.h"
#include "text/xml/XmlDocument.h"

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

// The result is a snapshot: convert() moves nodes to new parents while looping over it, which
// would break a walk along nextSibling().
std::vector<XmlNode*> childElements(const XmlNode* node, const char* name = nullptr)
{
    std::vector<XmlNode*> list;
    for (XmlNode* child = node->firstChild(); child; child = child->nextSibling())
        if (child->isElement() && (!name || child->name() == name))
            list.push_back(child);
    return list;
}

XmlNode* childNamed(const XmlNode* node, const char* name)
{
    const std::vector<XmlNode*> list = childElements(node, name);
    return list.empty() ? nullptr : list.front();
}

int measureNumber(const XmlNode* measure)
{
    const std::string text = attributeOf(measure, "number");
    // At most six digits are let through, so std::stoi cannot overflow: the largest value is
    // 999999. Signs, blanks and letters give -1, which convert() treats as no number. Leading
    // zeros vanish in the conversion, so "07" and "7" are the same measure.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(text);
}

// The first note with a pitch in document order below `element`.
XmlNode* firstPitchedNote(XmlNode* element)
{
    // What is returned is the note-type element, not the note around it, since markLineOctave()
    // finds both the pitch and the cell code there. A note-type without a pitch child, as a rest
    // has, is passed over, so a line that starts with rests gets its mark further in.
    if (element->name() == "note-type" && childNamed(element, "pitch"))
        return element;
    for (XmlNode* child : childElements(element))
        if (XmlNode* found = firstPitchedNote(child))
            return found;
    return nullptr;
}

std::string staffOf(const XmlNode* hand)
{
    return attributeOf(hand, zuvo::kStaff) == "2" ? "2" : "1";
}

} // namespace

// Works on the rebuilt hand line, so it must run after the measures have been moved in. The mark
// is read from the b-code of the pitch's octave element, two characters for one cell; when that,
// the step letter or the note's own code is missing, the line is left as it is.
void ZuvoLayout::markLineOctave(XmlDocument& document, XmlNode* hand)
{
    XmlNode* noteType = firstPitchedNote(hand);
    if (!noteType)
        return;
    const XmlNode* pitch = childNamed(noteType, "pitch");
    const XmlNode* step = childNamed(pitch, "step");
    const XmlNode* octave = childNamed(pitch, "octave");
    const std::string mark = octave ? attributeOf(octave, zuvo::kBCode) : std::string();
    const std::string code = attributeOf(noteType, zuvo::kBCode);
    const std::string stepText = step ? XmlDocument::trimText(step->textContent()) : std::string();
    if (stepText.size() != 1 || mark.size() != 2 || code.empty())
        return;
    const std::string withMark = withOctaveMark(code, stepText[0], mark);
    if (withMark != code)
        document.setAttribute(noteType, zuvo::kBCode, withMark);
}

// Searches from the last cell back for the cell of the step, so accidentals written before it stay
// in front of the mark. With step C and mark "02", the code "1513" matches at its last cell, 13,
// and becomes "150213"; given "150213" again, it comes back unchanged.
std::string ZuvoLayout::withOctaveMark(const std::string& code, char step, const std::string& mark)
{
    // The dots 1, 2, 4 and 5 of each step's note cell, as the two digits of
    // its cell code masked with 3.
    static constexpr std::string_view kSteps = "CDEFGAB";
    // First digit: dots 1 and 2 as bits 1 and 2; second digit: dots 4 and 5 likewise. Note C is
    // dots 1, 4 and 5, hence { 1, 3 }. The pairs stand in the order of kSteps, because the index
    // found there picks the pattern.
    static constexpr std::pair<int, int> kPatterns[] { { 1, 3 }, { 1, 2 }, { 3, 1 }, { 3, 3 }, { 3, 2 }, { 2, 1 }, { 2, 3 } };
    const std::size_t index = kSteps.find(step);
    if (index == std::string_view::npos || code.size() % 2 != 0)
        return code;
    for (std::size_t at = code.size(); at >= 2; at -= 2) {
        const int high = code[at - 2] - '0';
        const int low = code[at - 1] - '0';
        if (high < 0 || high > 7 || low < 0 || low > 7)
            return code;
        // Masking with 3 drops dots 3 and 6, which in braille music give the note's value, so one
        // pattern serves all lengths: 13, 53, 17 and 57 match C alike.
        if ((high & 3) != kPatterns[index].first || (low & 3) != kPatterns[index].second)
            continue;
        const std::size_t cell = at - 2;
        if (cell >= 2 && code.compare(cell - 2, 2, mark) == 0)
            return code;
        return code.substr(0, cell) + mark + code.substr(cell);
    }
    return code;
}

// Recursive count over the children; the b-code of the element passed in is not read, so a hand's
// own code does not replace the count of its contents.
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

// Greedy filling. Widths 10, 10, 10 and 10 on a line of 32 with four measures asked: the running
// totals 10, 21 and 32 fit and 43 does not, so the first system takes three and the fourth measure
// starts the next. `opens` needs an entry for each width.
std::vector<ZuvoLayout::System> ZuvoLayout::splitIntoSystems(const std::vector<int>& widths,
    const std::vector<bool>& opens, const zuvo::LayoutCommand& command, int width)
{
    std::vector<System> systems;
    std::size_t at = 0;
    while (at < widths.size()) {
        // The floor of 1 keeps the outer loop advancing when the command asks for no measures. The
        // line index passed is the number of systems finished so far, from 0.
        const auto asked = static_cast<std::size_t>(std::max(command.measuresOnLine(systems.size()), 1));
        System system { at, 1 };
        // The first measure is taken without a check; one wider than the line then fails the test
        // for its neighbour and stays alone.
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
    XmlDocument document;
    if (!document.parseFile(zuvoPath)) {
        m_log.stop("The document to lay out cannot be read: " + document.lastError(),
            "レイアウトする文書を読めません: " + document.lastError());
        return m_log.exitCode();
    }
    XmlElement* root = document.getRootElement();
    if (!root || nameOf(root) != zuvo::kRoot) {
        m_log.stop("The document to lay out is no score document.", "レイアウトする文書は楽譜の文書ではありません。");
        return m_log.exitCode();
    }

    // The measures of each part by number, and the numbers in order.
    const std::vector<XmlNode*> parts = childElements(root, zuvo::kPart);
    // One map per part. Measures are later looked up by number in each, so a part may lack
    // measures that others have, and the layout follows ascending numbers rather than document
    // order.
    std::vector<std::map<int, XmlNode*>> measuresOf(parts.size());
    std::map<int, int> widthOf;
    std::map<int, bool> opensAt;
    for (std::size_t p = 0; p < parts.size(); ++p)
        for (XmlNode* measure : childElements(parts[p], zuvo::kMeasure)) {
            const int number = measureNumber(measure);
            // The first measure with a number wins within its part; a second one would overwrite
            // the node already indexed.
            if (number < 0 || measuresOf[p].count(number)) {
                m_log.note("A measure without a number or with a number twice is left out.",
                    "番号のない小節、または番号が重なる小節を省きました。");
                continue;
            }
            measuresOf[p][number] = measure;
            int cells = 0;
            for (const XmlNode* hand : childElements(measure, zuvo::kHand))
                cells = std::max(cells, estimateCells(hand));
            // All parts break their lines at the same measures, so the widest hand of any part
            // sets the width.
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
        // The number has just been pushed, so the size test fails for the first measure alone,
        // which starts the first system anyway.
        opens.push_back(!numbers.empty() && numbers.size() > 1 && opensAt[number]);
        if (cells > m_command.pageWidth)
            m_log.note("Measure " + std::to_string(number) + " is wider than a line and stands alone.",
                "第" + std::to_string(number) + "小節は1段に収まらないため、単独で置きました。");
    }

    // The laid-out document is the same document rearranged: what precedes
    // the parts stays, the parts give way to the systems, and every node
    // moves to its place rather than being copied.
    for (XmlNode* part : parts)
        root->removeChild(part);

    // The detached parts are still the source: measuresOf points at measures inside them, and the
    // loop below takes their children out one system at a time.
    const std::vector<System> systems = splitIntoSystems(widths, opens, m_command, m_command.pageWidth);
    int linesOnPage = 0;
    for (const System& system : systems) {
        // Header signs are taken from the system's first measure alone; that is enough because a
        // later measure holding any is marked in opens and so begins a system.
        const int first = numbers[system.first];
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const auto found = measuresOf[p].find(first);
            if (found == measuresOf[p].end())
                continue;
            for (XmlNode* all : childElements(found->second, "attribute-all"))
                root->appendChild(all);
        }
        // The system's lines: one per hand of every part.
        std::vector<std::vector<std::string>> staves(parts.size());
        int lines = 0;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            for (std::size_t i = 0; i < system.count; ++i) {
                const auto found = measuresOf[p].find(numbers[system.first + i]);
                if (found == measuresOf[p].end())
                    continue;
                for (const XmlNode* hand : childElements(found->second, zuvo::kHand)) {
                    const std::string staff = staffOf(hand);
                    if (std::find(staves[p].begin(), staves[p].end(), staff) == staves[p].end())
                        staves[p].push_back(staff);
                }
            }
            std::sort(staves[p].begin(), staves[p].end());
            lines += static_cast<int>(staves[p].size());
        }
        // With 24 lines used, a system of 4 and a page of 25, the sum 28 passes the foot and a
        // page end comes first. The test for lines already on the page keeps a system taller than
        // the page from producing an empty page.
        if (linesOnPage > 0 && linesOnPage + lines > m_command.pageLength) {
            document.addElement(root, zuvo::kPageEnd);
            linesOnPage = 0;
        }
        linesOnPage += lines;

        XmlElement* block = document.addElement(root, zuvo::kBlock);
        document.setAttribute(block, zuvo::kBlockNumber, std::to_string(first));
        document.setAttribute(block, zuvo::kBCode, "");
        for (std::size_t p = 0; p < parts.size(); ++p) {
            XmlElement* part = document.addElement(block, zuvo::kPart);
            document.setAttribute(part, zuvo::kBCode, "");
            for (const std::string& staff : staves[p]) {
                XmlElement* hand = document.addElement(part, zuvo::kHand);
                document.setAttribute(hand, zuvo::kStaff, staff);
                document.setAttribute(hand, zuvo::kBCode, "");
                for (std::size_t i = 0; i < system.count; ++i) {
                    const int number = numbers[system.first + i];
                    const auto found = measuresOf[p].find(number);
                    if (found == measuresOf[p].end())
                        continue;
                    XmlElement* measure = document.addElement(hand, zuvo::kMeasure);
                    document.setAttribute(measure, "number", std::to_string(number));
                    // A node has one parent, so the measure's attributes can go to one line only,
                    // that of the first staff; empty ones are not carried over.
                    if (staff == "1")
                        for (XmlNode* attributes : childElements(found->second, "attributes"))
                            if (!childElements(attributes).empty())
                                measure->appendChild(attributes);
                    for (const XmlNode* source : childElements(found->second, zuvo::kHand))
                        if (staffOf(source) == staff)
                            for (XmlNode* child : childElements(source))
                                measure->appendChild(child);
                }
                // A braille line begins with an octave mark.
                markLineOctave(document, hand);
                document.setAttribute(document.addElement(hand, zuvo::kLineEnd), zuvo::kBCode, zuvo::kLineEndCode);
            }
        }
    }

    if (!document.writeFile(laidOutPath))
        m_log.stop("The laid-out document cannot be written: " + document.lastError(),
            "レイアウトした文書を書き込めません: " + document.lastError());
    return m_log.exitCode();
}

} // namespace zuvoconv
