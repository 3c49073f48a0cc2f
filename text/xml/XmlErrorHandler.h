#pragma once

// Collects the parser's errors while a file is read: a flag and the text of
// the most recent error, which names the file, line and column.

#include <xercesc/sax/ErrorHandler.hpp>

#include <string>

class XmlErrorHandler : public xercesc::ErrorHandler {
public:
    void warning(const xercesc::SAXParseException& exception) override;
    void error(const xercesc::SAXParseException& exception) override;
    void fatalError(const xercesc::SAXParseException& exception) override;
    void resetErrors() override;

    bool hasError() const { return m_error; }
    const std::string& text() const { return m_text; }

private:
    void record(const char* heading, const xercesc::SAXParseException& exception);

    bool m_error = false;
    std::string m_text;
};
