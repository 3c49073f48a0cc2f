#pragma once

// A zero-filled temporary buffer on the heap. When the memory cannot be had
// it holds nothing: Pointer() is null and Length() 0.

#include <memory>

class CTempMem {
public:
    CTempMem() = default;
    explicit CTempMem(long size) { Alloc(size); }
    virtual ~CTempMem() = default;
    CTempMem(const CTempMem&) = delete;
    CTempMem& operator=(const CTempMem&) = delete;

    void Alloc(long size);
    unsigned char* Pointer() { return m_buffer.get(); }
    long Length() const { return m_size; }

private:
    long m_size = 0;
    std::unique_ptr<unsigned char[]> m_buffer;
};
