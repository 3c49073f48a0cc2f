#pragma once

// One zero-terminated string owned on the heap, or none.

#include <memory>

class CAeString {
public:
    CAeString() = default;
    CAeString(const char* text);
    CAeString(const CAeString& other);
    virtual ~CAeString();

    CAeString& operator=(const char* text);
    CAeString& operator=(const CAeString& other);
    operator const char*() const { return m_text.get(); }

private:
    std::unique_ptr<char[]> m_text;
};
