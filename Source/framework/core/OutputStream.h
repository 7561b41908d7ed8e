#pragma once

#include "framework/core/Result.h"
#include "framework/core/String.h"

#include <cstdint>

namespace Norvex
{
// Base of the framework's output streams. Raw values are written as their bytes in host order;
// text goes through writeText, which writes line feeds as carriage return + line feed. A stream
// never throws: its status is "OK" until a system call fails, then holds the system's error text.
class OutputStream
{
public:
    OutputStream() : status (Result::ok()) {}
    virtual ~OutputStream() = default;

    OutputStream (const OutputStream&) = delete;
    OutputStream& operator= (const OutputStream&) = delete;

    virtual bool write (const void* data, std::int64_t count) = 0;
    virtual void flush() = 0;
    virtual std::int64_t getPosition() = 0;
    virtual bool setPosition (std::int64_t position) = 0;
    virtual void close() { flush(); }

    virtual bool writeText (const String& text, bool asUtf16, bool writeByteOrderMark);
    virtual bool writeString (const String& text) { return writeText (text, false, false); }

    virtual bool writeInt8 (std::int8_t value) { return writeRaw (value); }
    virtual bool writeInt16 (std::int16_t value) { return writeRaw (value); }
    virtual bool writeUInt16 (std::uint16_t value) { return writeRaw (value); }
    virtual bool writeInt32 (std::int32_t value) { return writeRaw (value); }
    virtual bool writeUInt32 (std::uint32_t value) { return writeRaw (value); }
    virtual bool writeInt64 (std::int64_t value) { return writeRaw (value); }
    virtual bool writeUInt64 (std::uint64_t value) { return writeRaw (value); }
    virtual bool writeFloat (float value) { return writeRaw (value); }
    virtual bool writeDouble (double value) { return writeRaw (value); }
    virtual bool writeUInt8 (std::uint8_t value) { return writeRaw (value); }
    virtual bool writeBool (bool value) { return writeRaw (static_cast<std::uint8_t> (value ? 1 : 0)); }
    virtual bool writeChar32 (char32_t value) { return writeRaw (value); }
    // The bytes of a zero-terminated text, without the terminator.
    virtual bool writeCText (const char* text);

    // Text inserters: each writes the value as text with writeString.
    virtual OutputStream& operator<< (bool value);
    virtual OutputStream& operator<< (int value);
    virtual OutputStream& operator<< (unsigned int value);
    virtual OutputStream& operator<< (long value);
    virtual OutputStream& operator<< (unsigned long value);
    virtual OutputStream& operator<< (long long value);
    virtual OutputStream& operator<< (unsigned long long value);
    virtual OutputStream& operator<< (float value);
    virtual OutputStream& operator<< (double value);
    virtual OutputStream& operator<< (char byte); // the byte as a code point 0-255, UTF-8 encoded
    virtual OutputStream& operator<< (char32_t codePoint);
    virtual OutputStream& operator<< (short value);
    virtual OutputStream& operator<< (const char* text);
    virtual OutputStream& operator<< (const String& text);

    const Result& getStatus() const noexcept { return status; }

protected:
    // Records a failed system call: the status takes strerror(errno) and never returns to "OK".
    void setErrorFromErrno();

    Result status;

private:
    template <typename T>
    bool writeRaw (const T& value)
    {
        return write (&value, static_cast<std::int64_t> (sizeof (T)));
    }
};
} // namespace Norvex
