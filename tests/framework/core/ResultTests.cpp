/*
 * Checks that success flag, numeric code and message agree for a Result made by ok, by fail or
 * from a system call's return value.
 */
#include "framework/core/Result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using Norvex::Result;
using Norvex::String;

TEST (Result, SuccessCarriesOk)
{
    const Result r = Result::ok();
    EXPECT_TRUE (r.wasOk());
    EXPECT_FALSE (r.failed());
    EXPECT_TRUE (static_cast<bool> (r));
    EXPECT_EQ (r.getCode(), 0);
    EXPECT_EQ (r.getMessage().toStdString(), "OK");
}

TEST (Result, FailureCarriesMessage)
{
    const Result r = Result::fail (String ("File does not exist: /x"));
    EXPECT_FALSE (r.wasOk());
    EXPECT_TRUE (r.failed());
    EXPECT_EQ (r.getCode(), 0);
    EXPECT_EQ (r.getMessage().toStdString(), "File does not exist: /x");
}

TEST (Result, FromErrno)
{
    EXPECT_TRUE (Result::fromErrno (0).wasOk());
    EXPECT_TRUE (Result::fromErrno (5).wasOk());
    // Set by hand just before the call, because fromErrno takes the failure text from errno; the
    // code stays 0 even so.
    errno = ENOENT;
    const Result r = Result::fromErrno (-1);
    EXPECT_TRUE (r.failed());
    EXPECT_EQ (r.getCode(), 0);
    EXPECT_EQ (r.getMessage().toStdString(), std::strerror (ENOENT));
}

TEST (Result, CopiesShareTheMessage)
{
    const Result a = Result::fail (String ("KO"));
    const Result b = a;
    // Comparing buffer addresses proves sharing, which equal text alone would not.
    EXPECT_EQ (a.getMessage().getCharPointer(), b.getMessage().getCharPointer());
}
