/*
 * Turns a system call's return value into a Result, reading errno before building the message.
 */
#include "framework/core/Result.h"

#include <cerrno>
#include <cstring>

namespace Norvex
{

Result Result::fromErrno (int64_t systemCallResult)
{
    if (systemCallResult != -1)
        return ok();
    const int error = errno;
    return fail (String (std::strerror (error)));
}

} // namespace Norvex
