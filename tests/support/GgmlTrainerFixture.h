#pragma once

// A training graph shaped like the trainer's: layer arrays of dilated convolutions with tanh, mixed-in
// conditioning, residual and summed heads, a scaled squared-error loss, its gradients and one Adam node per
// parameter. Sizes are parameters, so speed and correctness tests share it. The tensors live either in the
// context's pool or, as the trainer keeps them, in three CPU back-end buffers (fixed data, parameters, graph)
// sized by measuring allocators and placed by the graph allocator; graphs then run through the back-end.

#include "support/GgmlCompute.h"
#include "tensor/ggml-alloc.h"
#include "tensor/ggml-backend.h"
#include "tensor/ggml.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ggml_trainer_fixture
{
struct ArraySize
{
    int inputSize, headSize, channels, kernelSize;
    std::vector<int> dilations;
};

struct NetworkSize
{
    std::vector<ArraySize> arrays;
    int segment = 64; // output samples per batch item
    int batch = 4;
    // Memory::Buffers: the graph placed as the processor's trainer places it, by a plan from the tensors'
    // lifetimes and with results over their sources where the kernels allow.
    bool planned = false;
};

enum class Memory
{
    ContextPool, // every tensor in the context's own memory
    Buffers      // placed by allocators in CPU back-end buffers, computed through the back-end
};

class TrainingGraph
{
public:
    explicit TrainingGraph (const NetworkSize& network, size_t poolBytes = size_t (256) << 20, uint32_t seed = 7,
                            Memory memory = Memory::ContextPool)
        : size (network), rng (seed)
    {
        if (memory == Memory::ContextPool)
        {
            ctx = ggml_init ({ poolBytes, nullptr, false });
            build();
            return;
        }
        placeInBuffers();
    }

    ~TrainingGraph()
    {
        ggml_allocr_free (allocFixed);
        ggml_allocr_free (allocNet);
        ggml_allocr_free (allocGraph);
        ggml_backend_buffer_free (buffFixed);
        ggml_backend_buffer_free (buffNet);
        ggml_backend_buffer_free (buffGraph);
        ggml_backend_free (backend);
        ggml_free (ctx);
    }
    TrainingGraph (const TrainingGraph&) = delete;
    TrainingGraph& operator= (const TrainingGraph&) = delete;

    // A fixed task: the target is a soft-clipped, slightly delayed copy of the input.
    void fillBatch (uint32_t seed)
    {
        std::mt19937 data (seed);
        std::normal_distribution<float> noise (0.0f, 0.5f);
        const int64_t n = input->ne[0];
        for (int b = 0; b < size.batch; ++b)
        {
            std::vector<float> x (static_cast<size_t> (n));
            for (float& v : x)
                v = noise (data);
            for (int64_t t = 0; t < n; ++t)
                ggml_set_f32_nd (input, int (t), 0, b, 0, x[size_t (t)]);
            for (int t = 0; t < size.segment; ++t)
            {
                const int64_t at = n - size.segment + t;
                ggml_set_f32_nd (target, t, 0, b, 0, std::tanh (1.5f * x[size_t (at)] + 0.3f * x[size_t (at - 1)]));
            }
        }
    }

    // One training step (t counts from 1); returns the loss before the update.
    float step (int t, int threads, float learningRate = 0.004f)
    {
        const float slots[6] = { 0.9f,
                                 0.999f,
                                 learningRate / (1.0f - std::pow (0.9f, float (t))),
                                 1.0f / (1.0f - std::pow (0.999f, float (t))),
                                 1e-8f,
                                 1.0f };
        for (ggml_tensor* node : adamNodes)
            ggml_set_adam_step_params (node, slots);
        compute (gb.get(), threads);
        return ggml_get_f32_1d (loss, 0);
    }

    float evaluate (int threads)
    {
        compute (gf.get(), threads);
        return ggml_get_f32_1d (loss, 0);
    }

    void compute (ggml_cgraph* graph, int threads)
    {
        if (backend == nullptr)
        {
            ggml_support::computeGraph (graph, threads);
            return;
        }
        ggml_backend_cpu_set_n_threads (backend, threads);
        ggml_backend_graph_compute (backend, graph);
    }

    std::vector<float> parameterValues() const
    {
        // Rows are padded to a multiple of four elements: elements are read in row order, not by offset.
        std::vector<float> values;
        for (const ggml_tensor* p : params)
            for (int64_t i = 0; i < ggml_nelements (p); ++i)
                values.push_back (ggml_get_f32_1d (p, int (i)));
        return values;
    }

    ggml_context* ctx = nullptr;
    ggml_tensor* input = nullptr;
    ggml_tensor* target = nullptr;
    ggml_tensor* loss = nullptr;
    std::vector<ggml_tensor*> params;
    std::vector<ggml_tensor*> adamNodes;
    std::unique_ptr<ggml_cgraph> gf, gb;
    // Memory::Buffers only.
    ggml_backend* backend = nullptr;
    ggml_backend_buffer *buffFixed = nullptr, *buffNet = nullptr, *buffGraph = nullptr;
    ggml_allocr *allocFixed = nullptr, *allocNet = nullptr, *allocGraph = nullptr;

private:
    struct Conv
    {
        ggml_tensor* weight = nullptr;
        ggml_tensor* bias = nullptr;
        int dilation = 1;
    };

    Conv makeConv (int inChannels, int outChannels, int kernel, int dilation, bool withBias)
    {
        const float bound = 1.0f / std::sqrt (float (kernel * inChannels));
        std::uniform_real_distribution<float> uniform (-bound, bound);
        auto parameter = [&] (int64_t ne0, int64_t ne1, int64_t ne2)
        {
            ggml_tensor* p = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, ne0, ne1, ne2);
            ggml_set_param (ctx, p);
            place (allocNet, p);
            place (allocNet, p->grad);
            // A measuring pass has no memory and draws nothing, so both kinds of memory get the same values.
            if (! measuring (allocNet))
                for (int64_t i = 0; i < ggml_nelements (p); ++i)
                    ggml_set_f32_1d (p, int (i), uniform (rng));
            params.push_back (p);
            return p;
        };
        Conv conv;
        conv.weight = parameter (outChannels, inChannels, kernel);
        conv.bias = withBias ? parameter (1, outChannels, 1) : nullptr;
        conv.dilation = dilation;
        return conv;
    }

    ggml_tensor* apply (const Conv& conv, ggml_tensor* x, ggml_tensor* inject, bool tanh, int64_t length)
    {
        return ggml_conv_1d_small_kern (ctx, conv.weight, x, conv.bias, inject, tanh, conv.dilation, int32_t (length));
    }

    static void place (ggml_allocr* alloc, ggml_tensor* t)
    {
        if (alloc != nullptr)
            ggml_allocr_alloc (alloc, t);
    }

    void build()
    {
        int receptive = 1;
        for (const ArraySize& a : size.arrays)
            for (int d : a.dilations)
                receptive += (a.kernelSize - 1) * d;
        input = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, size.segment + receptive - 1, 1, size.batch);
        target = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, size.segment, 1, size.batch);
        place (allocFixed, input);
        place (allocFixed, target);
        buildLoss();
        place (allocFixed, loss);
        place (allocFixed, loss->grad);
        gf = std::make_unique<ggml_cgraph> (ggml_build_forward (loss));
        gb = std::make_unique<ggml_cgraph> (*gf);
        ggml_build_backward_expand (ctx, gf.get(), gb.get());
        addAdamSteps();
        if (allocGraph != nullptr)
        {
            ggml_cgraph* const graphs[2] = { gf.get(), gb.get() };
            ggml_allocr_alloc_graph (allocGraph, graphs);
        }
        if (measuring (allocGraph))
            return;
        for (int i = 0; i < gf->n_nodes; ++i)
            if (gf->grads[i] != nullptr && gf->grads[i]->data != nullptr)
                ggml_set_f32 (gf->grads[i], 0.0f);
        ggml_set_f32 (loss->grad, 1.0f);
    }

    void placeAsPlanned()
    {
        ggml_allocr_set_planned (allocGraph, size.planned);
        ggml_allocr_set_in_place (allocGraph, size.planned);
    }

    static bool measuring (const ggml_allocr* alloc) { return alloc != nullptr && ggml_allocr_is_measure (alloc); }

    // The trainer's sequence: every tensor measured in a first pass over a no-alloc context, three CPU
    // buffers of the measured sizes, the same network built again and placed for real.
    void placeInBuffers()
    {
        constexpr size_t recordPool = size_t (4) << 20;
        backend = ggml_backend_cpu_init();
        const size_t alignment = ggml_backend_get_alignment (backend);
        ctx = ggml_init ({ recordPool, nullptr, true });
        allocFixed = ggml_allocr_new_measure (alignment);
        allocNet = ggml_allocr_new_measure (alignment);
        allocGraph = ggml_allocr_new_measure (alignment);
        placeAsPlanned();
        build();
        const size_t fixedBytes = ggml_allocr_max_size (allocFixed);
        const size_t netBytes = ggml_allocr_max_size (allocNet);
        // A free tail stays at the end of the real buffer, as in the measuring range.
        const size_t graphBytes = ggml_allocr_max_size (allocGraph) + alignment;
        for (ggml_allocr** alloc : { &allocFixed, &allocNet, &allocGraph })
        {
            ggml_allocr_free (*alloc);
            *alloc = nullptr;
        }
        ggml_free (ctx);
        params.clear();
        adamNodes.clear();

        buffFixed = ggml_backend_alloc_buffer (backend, fixedBytes);
        buffNet = ggml_backend_alloc_buffer (backend, netBytes);
        buffGraph = ggml_backend_alloc_buffer (backend, graphBytes);
        allocFixed = ggml_allocr_new_from_buffer (buffFixed);
        allocNet = ggml_allocr_new_from_buffer (buffNet);
        allocGraph = ggml_allocr_new_from_buffer (buffGraph);
        placeAsPlanned();
        ctx = ggml_init ({ recordPool, nullptr, true });
        build();
        const std::pair<const char*, ggml_allocr*> named[] = { { "mBuffFixed", allocFixed },
                                                               { "mBuffNet", allocNet },
                                                               { "mBuffGraph", allocGraph } };
        for (const auto& [name, alloc] : named)
            ggml_backend_add_buffer (backend, name, ggml_backend_buffer_get_base (alloc->buffer),
                                     ggml_backend_buffer_get_size (alloc->buffer), ggml_allocr_max_tensor_size (alloc));
    }

    void buildLoss()
    {
        ggml_tensor* c = input;
        ggml_tensor* x = input;
        ggml_tensor* head = nullptr;
        for (const ArraySize& a : size.arrays)
        {
            x = apply (makeConv (a.inputSize, a.channels, 1, 1, false), x, nullptr, false, -1);
            int receptive = 1;
            for (int d : a.dilations)
                receptive += (a.kernelSize - 1) * d;
            const int64_t n = x->ne[0] - (receptive - 1);
            ggml_tensor* arrayHead = nullptr;
            for (size_t l = 0; l < a.dilations.size(); ++l)
            {
                const int d = a.dilations[l];
                const int64_t m = x->ne[0] - int64_t (a.kernelSize - 1) * d;
                const Conv conv = makeConv (a.channels, a.channels, a.kernelSize, d, true);
                const Conv mixer = makeConv (1, a.channels, 1, 1, false);
                const Conv oneByOne = makeConv (a.channels, a.channels, 1, 1, true);
                ggml_tensor* mix = apply (mixer, c, nullptr, false, m);
                ggml_tensor* z = apply (conv, x, mix, true, -1);
                x = apply (oneByOne, z, x, false, m);
                if (l == 0)
                    arrayHead = head != nullptr ? ggml_add_and_trim (ctx, head, z, n) : z;
                else
                    arrayHead = ggml_add_and_trim (ctx, arrayHead, z, n);
            }
            head = apply (makeConv (a.channels, a.headSize, 1, 1, true), arrayHead, nullptr, false, -1);
        }
        ggml_tensor* diff = ggml_sub (ctx, head, target);
        ggml_tensor* flat = ggml_cont (ctx, diff);
        ggml_tensor* sum = ggml_sum (ctx, ggml_sqr (ctx, flat));
        ggml_tensor* scale = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 1);
        place (allocFixed, scale);
        if (! measuring (allocFixed))
            ggml_set_f32 (scale, 1.0f / float (size.batch * size.segment));
        loss = ggml_scale_impl (ctx, sum, scale, false);
    }

    void addAdamSteps()
    {
        const int count = gb->n_nodes;
        for (int i = 0; i < count; ++i)
        {
            ggml_tensor* p = gb->nodes[i];
            if (! p->is_param)
                continue;
            ggml_tensor* m = ggml_dup_tensor (ctx, p);
            ggml_tensor* v = ggml_dup_tensor (ctx, p);
            // Placed and cleared by the graph allocator when there is one.
            if (m->data != nullptr)
            {
                ggml_set_f32 (m, 0.0f);
                ggml_set_f32 (v, 0.0f);
            }
            const float slots[6] = { 0.9f, 0.999f, 0.04f, 1000.0129f, 1e-8f, 1.0f };
            ggml_tensor* node = ggml_special_adam_step (ctx, p, m, v, nullptr, slots);
            gb->nodes[gb->n_nodes++] = node;
            adamNodes.push_back (node);
        }
    }

    NetworkSize size;
    std::mt19937 rng;
};
} // namespace ggml_trainer_fixture
