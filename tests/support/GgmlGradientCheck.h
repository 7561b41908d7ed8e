#pragma once

// Gradient check of the tensor library's backward builder: for loss = sum (w * op (parameters)) with fixed
// random weights w, every parameter's built gradient against central differences of the loss.

#include "support/GgmlCompute.h"
#include "tensor/ggml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ggml_gradient_check
{
// Makes the parameters of one case and the operation's result from them.
class CaseBuilder
{
public:
    CaseBuilder (ggml_context* context, std::mt19937& generator) : ctx (context), rng (generator) {}

    enum class Values
    {
        any,      // in +-[0.2, 1]: away from the kinks of abs, relu and sign
        positive, // in [0.5, 1.5]: for roots, logarithms and divisors
    };

    ggml_tensor* param (int64_t ne0, int64_t ne1 = 1, int64_t ne2 = 1, int64_t ne3 = 1, Values values = Values::any)
    {
        ggml_tensor* t = constant (ne0, ne1, ne2, ne3, values);
        ggml_set_param (ctx, t);
        params.push_back (t);
        return t;
    }

    ggml_tensor* constant (int64_t ne0, int64_t ne1 = 1, int64_t ne2 = 1, int64_t ne3 = 1, Values values = Values::any)
    {
        ggml_tensor* t = ggml_new_tensor_4d (ctx, GGML_TYPE_F32, ne0, ne1, ne2, ne3);
        std::uniform_real_distribution<float> magnitude (0.2f, 1.0f), shifted (0.5f, 1.5f);
        for (int i3 = 0; i3 < ne3; ++i3)
            for (int i2 = 0; i2 < ne2; ++i2)
                for (int i1 = 0; i1 < ne1; ++i1)
                    for (int i0 = 0; i0 < ne0; ++i0)
                    {
                        const float v = values == Values::positive ? shifted (rng)
                                                                   : magnitude (rng) * (rng() % 2 == 0 ? 1.0f : -1.0f);
                        ggml_set_f32_nd (t, i0, i1, i2, i3, v);
                    }
        return t;
    }

    ggml_context* ctx;
    std::mt19937& rng;
    std::vector<ggml_tensor*> params;
};

struct Case
{
    std::string name;
    std::function<ggml_tensor*(CaseBuilder&)> build;
    float step = 1e-3f; // central-difference step; above the half spacing for table-driven functions
};

inline float lossOf (ggml_cgraph* graph, ggml_tensor* loss, int threads)
{
    ggml_support::computeGraph (graph, threads);
    return ggml_get_f32_1d (loss, 0);
}

// Builds the case, derives the gradients and compares each parameter element with central differences
// (relative tolerance, floored at an absolute tolerance of the same size).
inline void checkIn (ggml_context* ctx, const Case& c, float tolerance, int threads);

struct FailedCheck
{
    std::string condition;
};

inline void check (const Case& c, float tolerance = 1e-2f, int threads = 2)
{
    SCOPED_TRACE (c.name);
    ggml_context* ctx = ggml_init ({ 64 * 1024 * 1024, nullptr, false });
    ASSERT_NE (ctx, nullptr);
    // A failed check while building reaches the test as a failure instead of stopping the process.
    const ggml_assert_handler_t previous =
        ggml_set_assert_handler ([] (const char*, int, const char* condition) { throw FailedCheck { condition }; });
    try
    {
        checkIn (ctx, c, tolerance, threads);
    }
    catch (const FailedCheck& failed)
    {
        ADD_FAILURE() << "stopped with " << failed.condition;
    }
    ggml_set_assert_handler (previous);
    ggml_free (ctx);
}

inline void checkIn (ggml_context* ctx, const Case& c, float tolerance, int threads)
{
    std::mt19937 rng (1234);
    CaseBuilder builder (ctx, rng);
    ggml_tensor* y = c.build (builder);
    if (! ggml_is_contiguous (y))
        y = ggml_cont (ctx, y);
    ggml_tensor* w = builder.constant (y->ne[0], y->ne[1], y->ne[2], y->ne[3]);
    ggml_tensor* loss = ggml_sum (ctx, ggml_mul (ctx, y, w));

    auto gf = std::make_unique<ggml_cgraph> (ggml_build_forward (loss));
    auto gb = std::make_unique<ggml_cgraph> (*gf);
    ggml_build_backward_expand (ctx, gf.get(), gb.get());
    for (int i = 0; i < gf->n_nodes; ++i)
        if (gf->grads[i] != nullptr)
            ggml_set_f32 (gf->grads[i], 0.0f);
    ggml_set_f32 (loss->grad, 1.0f);
    lossOf (gb.get(), loss, threads);

    for (size_t p = 0; p < builder.params.size(); ++p)
    {
        ggml_tensor* x = builder.params[p];
        ASSERT_NE (x->grad, nullptr);
        ASSERT_TRUE (ggml_are_same_shape (x, x->grad));
        for (int i3 = 0; i3 < x->ne[3]; ++i3)
            for (int i2 = 0; i2 < x->ne[2]; ++i2)
                for (int i1 = 0; i1 < x->ne[1]; ++i1)
                    for (int i0 = 0; i0 < x->ne[0]; ++i0)
                    {
                        const float built = ggml_get_f32_nd (x->grad, i0, i1, i2, i3);
                        const float value = ggml_get_f32_nd (x, i0, i1, i2, i3);
                        ggml_set_f32_nd (x, i0, i1, i2, i3, value + c.step);
                        const double up = lossOf (gf.get(), loss, threads);
                        ggml_set_f32_nd (x, i0, i1, i2, i3, value - c.step);
                        const double down = lossOf (gf.get(), loss, threads);
                        ggml_set_f32_nd (x, i0, i1, i2, i3, value);
                        const double numeric = (up - down) / (2.0 * double (c.step));
                        EXPECT_NEAR (built, numeric, tolerance * std::max (1.0, std::fabs (numeric)))
                            << "parameter " << p << " at " << i0 << "," << i1 << "," << i2 << "," << i3;
                    }
    }
}
} // namespace ggml_gradient_check
