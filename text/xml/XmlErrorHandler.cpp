/*
 * Turns the errors Xerces-C reports into a flag and one text; errors and fatal errors are recorded
 * alike and differ only in their heading, while warnings are dropped and leave the flag alone.
 */
#include "text/xml/XmlErrorHandler.h"

#include "text/xml/XmlText.h"

#include <xercesc/sax/SAXParseException.hpp>

void XmlErrorHandler::warning(const xercesc::SAXParseException&) {}

void XmlErrorHandler::error(const xercesc::SAXParseException& exception)
{
    record("Error at file ", exception);
}

void XmlErrorHandler::fatalError(const xercesc::SAXParseException& exception)
{
    record("Fatal Error at file ", exception);
}

void XmlErrorHandler::resetErrors()
{
    // The text is kept, so it counts only while the flag is set.
    m_error = false;
}

void XmlErrorHandler::record(const char* heading, const xercesc::SAXParseException& exception)
{
    m_error = true;
    m_text = heading;
    m_text += '"' + xml_text::toUtf8(exception.getSystemId()) + "\", line "
        + std::to_string(exception.getLineNumber()) + ", column " + std::to_string(exception.getColumnNumber())
        + "\n   Message: " + xml_text::toUtf8(exception.getMessage()) + "\n";
}
