/*
 * Sets up and tears down the converter and routes its walk over the document. The export flag, the
 * automatic-layout flag and the pre-scan flag together decide whether headers, part list and parts
 * are written, pre-scanned or read. Set them before walkDocument starts, because processPartList
 * and processParts test them again to choose between m_writer and m_reader.
 */
#include "musicxml/KyConverter.h"

#include "musicxml/KyLaidOutReader.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"

#include <filesystem>
#include <system_error>

KyConverter::KyConverter(int exportFlag)
    : m_export_flag(exportFlag)
    , m_score(CurrentScore::score())
{
    buildWordLists();
}

KyConverter::~KyConverter()
{
    m_score = nullptr;
    m_writer.freePartNodeArrays();
    m_document.close();
}

int KyConverter::removeStaleRunFolders()
{
    return KyToolRuns::removeStaleRunFolders();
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
        m_reader.laidOut().prescanLaidOutScore();
        return 1;
    }
    if (m_auto_layout) {
        m_reader.laidOut().readLaidOutScore();
        return 1;
    }
    // Reached only by a pre-scan without automatic layout. A 0 from the part list ends the walk
    // here, before processParts touches a measure.
    if (processPartList() == 0)
        return 0;
    processParts();
    return 1;
}

void KyConverter::processParts()
{
    if (m_export_flag == 1)
        m_writer.writeParts();
    else
        m_reader.readParts();
}

int KyConverter::processPartList()
{
    if (m_export_flag == 1) {
        m_writer.writePartList();
        return 1;
    }
    if (m_pre_scan)
        return m_reader.prescanPartList();
    m_reader.buildPartNameHeaders();
    return 1;
}

