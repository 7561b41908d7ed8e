#pragma once

#include "support/GgmlCompute.h"
#include "tensor/ggml.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ggml_test
{
// The path every assertion line of the library names.
inline const char* const familyPath = "Source/tensor/ggml";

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
// `path` is the source the assertion line must name.
template <typename Body>
std::string failedConditionIn (const std::string& path, Body&& body)
{
    const ggml_assert_handler_t previous = ggml_set_assert_handler (throwAssertion);
    std::string condition;
    try
    {
        body();
    }
    catch (const Assertion& assertion)
    {
        EXPECT_EQ (assertion.file, path);
        condition = assertion.condition;
    }
    ggml_set_assert_handler (previous);
    return condition;
}

template <typename Body>
std::string failedCondition (Body&& body)
{
    return failedConditionIn (familyPath, std::forward<Body> (body));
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

// A context test that also computes graphs and reads tensors back in row order.
class GraphTest : public ContextTest
{
protected:
    static std::unique_ptr<ggml_cgraph> graphOf (ggml_tensor* result)
    {
        return std::unique_ptr<ggml_cgraph> (new ggml_cgraph (ggml_build_forward (result)));
    }

    static ggml_cplan compute (ggml_cgraph* graph, int n_threads)
    {
        return ggml_support::computeGraph (graph, n_threads);
    }

    static void compute (ggml_tensor* result, int n_threads)
    {
        auto graph = graphOf (result);
        compute (graph.get(), n_threads);
    }

    // The elements in row order through the tensor's own strides.
    static std::vector<float> rowOrder (const ggml_tensor* t)
    {
        std::vector<float> values;
        for (int i3 = 0; i3 < t->ne[3]; ++i3)
            for (int i2 = 0; i2 < t->ne[2]; ++i2)
                for (int i1 = 0; i1 < t->ne[1]; ++i1)
                    for (int i0 = 0; i0 < t->ne[0]; ++i0)
                        values.push_back (ggml_get_f32_nd (t, i0, i1, i2, i3));
        return values;
    }

    // A tensor of `type` and up to four extents holding a smooth, non-repeating pattern in row order.
    ggml_tensor* varying (ggml_type type, std::initializer_list<int64_t> shape, float phase)
    {
        int64_t ne[4] = { 1, 1, 1, 1 };
        int i = 0;
        for (auto n : shape)
            ne[i++] = n;
        std::vector<float> values;
        for (int k = 0; k < 97; ++k)
            values.push_back (std::sin (0.61f * float (k) + phase));
        return setRowOrder (ggml_new_tensor_4d (ctx, type, ne[0], ne[1], ne[2], ne[3]), values);
    }

    // Writes `values` in row order (repeated when shorter than the tensor).
    static ggml_tensor* setRowOrder (ggml_tensor* t, const std::vector<float>& values)
    {
        size_t k = 0;
        for (int i3 = 0; i3 < t->ne[3]; ++i3)
            for (int i2 = 0; i2 < t->ne[2]; ++i2)
                for (int i1 = 0; i1 < t->ne[1]; ++i1)
                    for (int i0 = 0; i0 < t->ne[0]; ++i0)
                        ggml_set_f32_nd (t, i0, i1, i2, i3, values[k++ % values.size()]);
        return t;
    }
};
} // namespace ggml_test
