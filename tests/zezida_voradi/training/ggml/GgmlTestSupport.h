#pragma once

#include "zezida_voradi/training/ggml/ggml.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace ggml_test
{
// The path every assertion line of the library names.
inline const char* const familyPath = "Source/zezida_voradi/training/ggml/ggml";

struct Assertion
{
    std::string file;
    std::string condition;
};

inline void throwAssertion (const char* file, int, const char* condition)
{
    throw Assertion { file, condition };
}

// The condition text of the first failed assertion while running `body`, empty when none failed. The
// failure reaches the test through a throwing handler, so the process goes on.
template <typename Body>
std::string failedCondition (Body&& body)
{
    const ggml_assert_handler_t previous = ggml_set_assert_handler (throwAssertion);
    std::string condition;
    try
    {
        body();
    }
    catch (const Assertion& assertion)
    {
        EXPECT_EQ (assertion.file, familyPath);
        condition = assertion.condition;
    }
    ggml_set_assert_handler (previous);
    return condition;
}

// A death-test pattern for the whole assertion line of `condition`.
inline std::string assertionLine (const std::string& condition)
{
    std::string escaped;
    for (char c : condition)
    {
        if (std::string ("\\^$.|?*+()[]{}").find (c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return std::string ("^GGML_ASSERT: ") + familyPath + ":[0-9]+: " + escaped + "\n$";
}

inline uint32_t bitsOf (float f)
{
    return std::bit_cast<uint32_t> (f);
}

inline float floatOf (uint32_t w)
{
    return std::bit_cast<float> (w);
}

// A context with its own pool, freed at the end of the test.
class ContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx = ggml_init ({ poolSize(), nullptr, noAlloc() });
        ASSERT_NE (ctx, nullptr);
    }
    void TearDown() override { ggml_free (ctx); }

    virtual size_t poolSize() const { return 16 * 1024 * 1024; }
    virtual bool noAlloc() const { return false; }

    ggml_tensor* f32 (int64_t ne0, int64_t ne1 = 1, int64_t ne2 = 1, int64_t ne3 = 1)
    {
        return ggml_new_tensor_4d (ctx, GGML_TYPE_F32, ne0, ne1, ne2, ne3);
    }

    ggml_context* ctx = nullptr;
};
} // namespace ggml_test
