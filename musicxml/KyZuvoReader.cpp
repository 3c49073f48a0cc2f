/*
 * Ties a reader to its converter: the references bind to the converter's own members, so the
 * converter must outlive the reader and changes are seen on both sides.
 */
#include "musicxml/KyZuvoReader.h"

#include "musicxml/KyConverter.h"
#include "musicxml/KyLaidOutReader.h"

KyZuvoReader::KyZuvoReader(KyConverter& converter)
    : m_converter(converter)
    , m_document(converter.m_document)
    , m_score(converter.m_score)
    , m_current_part(converter.m_current_part)
    , m_auto_layout(converter.m_auto_layout)
    , m_option_copy(converter.m_option_copy)
    , m_dynamics_words(converter.m_dynamics_words)
    , m_tempo_words(converter.m_tempo_words)
    , m_expression_words(converter.m_expression_words)
    , m_pre_scan(converter.m_pre_scan)
    , m_chord_part(converter.m_chord_part)
    , m_part_names(converter.m_part_names)
    , m_laid_out(std::make_unique<KyLaidOutReader>(*this, converter))
{
    buildHandlerTables();
}

// Defined here because unique_ptr needs the complete KyLaidOutReader type to delete it.
KyZuvoReader::~KyZuvoReader() = default;
