#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"

#include <filesystem>
#include <system_error>

namespace {

int partKindOf(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type ? type->m_kind : kStaffPart;
}

} // namespace

KyConverter::KyConverter(int exportFlag)
    : m_export_flag(exportFlag)
    , m_score(CurrentScore::score())
{
    if (m_export_flag == 1 && m_score) {
        const auto parts = static_cast<std::size_t>(std::max(m_score->getPartCount(), 0));
        m_last_barline.assign(parts, nullptr);
        m_last_hand.assign(parts, nullptr);
    }
    buildWordLists();
    buildChordSuffixTable();
    buildHandlerTables();
}

KyConverter::~KyConverter()
{
    m_score = nullptr;
    freePartNodeArrays();
    m_document.close();
}

int KyConverter::removeStaleRunFolders()
{
    return KyToolRuns::removeStaleRunFolders();
}

void KyConverter::freePartNodeArrays()
{
    m_last_barline.clear();
    m_last_hand.clear();
}

int KyConverter::walkDocument()
{
    if (m_export_flag == 1 || (!m_auto_layout && !m_pre_scan)) {
        processMovementTitle();
        processIdentification();
        writeDefaults();
        writeCredits();
        processPartList();
        processParts();
        return 1;
    }
    if (m_auto_layout && m_pre_scan) {
        processPartList();
        prescanLaidOutScore();
        return 1;
    }
    if (m_auto_layout) {
        readLaidOutScore();
        return 1;
    }
    if (processPartList() == 0)
        return 0;
    processParts();
    return 1;
}

void KyConverter::processParts()
{
    if (m_export_flag == 1)
        writeParts();
    else
        readParts();
}

int KyConverter::processPartList()
{
    if (m_export_flag == 1) {
        writePartList();
        return 1;
    }
    if (m_pre_scan)
        return prescanPartList();
    buildPartNameHeaders();
    return 1;
}

void KyConverter::writeParts()
{
    if (!m_score)
        return;
    XmlElement* root = m_document.getRootElement();
    const int partCount = m_score->getPartCount();
    std::vector<XmlElement*> partNodes(static_cast<std::size_t>(std::max(partCount, 0)), nullptr);
    int written = 0;
    const auto newPart = [&] {
        XmlElement* part = m_document.addElement(root, "part");
        m_document.setAttribute(part, "id", "P" + intToText(++written));
        return part;
    };

    for (int i = 0; i < partCount; ++i) {
        const int kind = partKindOf(*m_score, i);
        if (kind == kPianoLeftHand || kind == kLyricPart || kind == kChordNamePart)
            continue;
        if (m_auto_layout && m_option_copy && m_option_copy->getPartFlag(i) == 0)
            continue;
        XmlElement* part = newPart();
        partNodes[static_cast<std::size_t>(i)] = part;

        m_lyric_lines.clear();
        for (int j = 0; j < partCount; ++j) {
            const ScPartType* type = m_score->getPartType(j);
            if (j != i && type && type->m_kind == kLyricPart && type->m_attached_part == i)
                m_lyric_lines.push_back(static_cast<long>(j) * 1000 + type->m_lyric_line);
        }
        m_last_note = {};
        m_open_pedal = {};
        m_open_hairpin = {};
        for (int m = 0; m < m_measure_count; ++m) {
            m_current_part = m_score->getPart(m, i);
            writeMeasure(part, written, i, m);
        }
    }

    for (int c = 0; c < partCount; ++c) {
        if (partKindOf(*m_score, c) != kChordNamePart)
            continue;
        int first = c;
        for (int p = 0; p < partCount; ++p) {
            const int kind = partKindOf(*m_score, p);
            if (kind != kLyricPart && kind != kChordNamePart) {
                first = p;
                break;
            }
        }
        m_chord_part = c;
        XmlElement*& part = partNodes[static_cast<std::size_t>(first)];
        if (!part)
            part = newPart();
        const int measures = isLastMeasureEmpty() ? m_measure_count - 1 : m_measure_count;
        for (int k = 0; k < measures; ++k) {
            // The measure of this index, found by its number: the measure
            // writer leaves out empty part-measures, so counting the written
            // measures would put chord names into the wrong measure.
            if (XmlElement* measure = measureElementOf(part, k))
                writeHarmonyGroup(m_document.findDescendant(measure, "hand"), first, c, k);
        }
    }
}

XmlElement* KyConverter::measureElementOf(XmlElement* part, int measure) const
{
    if (!m_score || measure < 0 || measure >= m_score->getMeasureCount())
        return nullptr;
    const std::string number = intToText(m_score->getMeasure(measure).getDisplayNumber());
    XmlNodeList measures;
    m_document.getChildElementsByName(part, "measure", measures);
    for (XmlNode* node : measures)
        if (m_document.getAttribute(node, "number") == number)
            return static_cast<XmlElement*>(node);
    return nullptr;
}
