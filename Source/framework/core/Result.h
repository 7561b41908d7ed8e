#pragma once

#include "framework/core/String.h"

#include <cstdint>

namespace Norvex
{

// Outcome of a framework operation that can fail: a success flag, an integer code (always 0 in
// results the framework builds) and a message, "OK" on success, otherwise the error text.
class Result
{
public:
    // The success result, message "OK".
    static Result ok() { return Result (true, 0, okString); }
    // A failed result with code 0 and the given message.
    static Result fail (const String& message) { return Result (false, 0, message); }
    // From the return value of a system call: -1 gives a failure with strerror(errno), any other
    // value the success result.
    static Result fromErrno (int64_t systemCallResult);

    Result (bool ok, int32_t code, const String& message) : success (ok), resultCode (code), text (message) {}

    bool wasOk() const noexcept { return success; }
    bool failed() const noexcept { return ! success; }
    explicit operator bool() const noexcept { return success; }
    int32_t getCode() const noexcept { return resultCode; }
    const String& getMessage() const noexcept { return text; }

private:
    bool success;
    int32_t resultCode;
    String text;
};

} // namespace Norvex
