/*
 * Builds the network, its loss and its training graph in the tensor library and runs them batch by
 * batch on the processor or a GPU. The constructor does all the planning: it checks the
 * configuration, measures and allocates three buffers (fixed tensors, network, graph), places
 * every tensor and registers the buffers with the chosen back-end. After that a training step is
 * fillSlot for the slots of the batch, setStepParameters, then trainBatch; validateBatch runs the
 * forward graph alone. Batches are written in host memory and uploaded, and readBackParameters has
 * to run before host code uses parameters trained on a GPU.
 */
#include "zezida_voradi/training/TrainingGraphGGML.h"

#include "tensor/ggml-metal.h"
#include "tensor/ggml-wgpu.h"
#include "zezida_voradi/training/LibraryFailures.h"
#include "zezida_voradi/training/TrainingConfigurationCheck.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace
{
// The context is created without tensor data (the last flag given to ggml_init), so these 4 MB
// hold only the tensors' descriptions; the data lies in the three buffers.
constexpr size_t contextBytes = size_t (4) << 20;

// A buffer of the given size, when the run's memory with it stays within the budget.
ggml_backend_buffer* allocateBuffer (ggml_backend* backend, uint64_t size, uint64_t& total, const char* name)
{
    // Comparing with the budget minus size, after size itself is known to fit, keeps the unsigned
    // arithmetic from wrapping. With 1500 MB planned, a further 600 MB is refused, since 1500
    // exceeds 2048 - 600 = 1448.
    if (size > training_check::memoryBudget || total > training_check::memoryBudget - size)
        throw std::runtime_error (std::string (name) + " of " + std::to_string (size >> 20)
                                  + " MB would take the training run beyond "
                                  + std::to_string (training_check::memoryBudget >> 20) + " MB");
    total += size;
    ggml_backend_buffer* buffer = ggml_backend_alloc_buffer (backend, size_t (size));
    if (buffer == nullptr)
        throw std::runtime_error (std::string ("Not enough memory for ") + name + " (" + std::to_string (size)
                                  + " bytes)");
    return buffer;
}

// Step parameters of the first step of a run with the given gradient scale.
void firstStepParameters (float slots[6], float gradientScale)
{
    // The same values setStepParameters gives for step 1 at this rate: 0.004 / 0.1 = 0.04 and 1 /
    // 0.001 = 1000, up to rounding.
    const float learningRate = 0.004f;
    slots[0] = 0.9f;
    slots[1] = 0.999f;
    slots[2] = learningRate / (1.0f - 0.9f);
    slots[3] = 1.0f / (1.0f - 0.999f);
    slots[4] = 1e-8f;
    slots[5] = 1.0f / gradientScale;
}
} // namespace

// Appends one optimiser step for each parameter behind the nodes already in gb. It must therefore
// run after the backward expansion, so that the gradients are computed before the steps that use
// them. The slots written here assume a gradient scale of 1 and stand until setStepParameters
// replaces them with the run's own.
void addAdamSteps (ggml_context* ctx, ggml_cgraph* gb)
{
    float slots[6];
    firstStepParameters (slots, 1.0f);
    // Fixed before the loop, because the loop itself lengthens the node list.
    const int count = gb->n_nodes;
    for (int i = 0; i < count; ++i)
    {
        ggml_tensor* param = gb->nodes[i];
        if (! param->is_param)
            continue;
        // The node array has a fixed capacity, so the room is tested before each append.
        if (gb->n_nodes >= GGML_MAX_NODES)
            throw std::runtime_error ("The backward graph has no room for the optimiser steps");
        ggml_tensor* m = ggml_new_tensor (ctx, GGML_TYPE_F32, param->n_dims, param->ne);
        ggml_tensor* v = ggml_new_tensor (ctx, GGML_TYPE_F32, param->n_dims, param->ne);
        // Only a parameter that is not single precision gets this extra single-precision tensor.
        ggml_tensor* copy =
            param->type != GGML_TYPE_F32 ? ggml_new_tensor (ctx, GGML_TYPE_F32, param->n_dims, param->ne) : nullptr;
        gb->nodes[gb->n_nodes++] = ggml_special_adam_step (ctx, param, m, v, copy, slots);
    }
}

// Input and target together hold (2T + R - 1) * B samples, counted at 4 bytes even when they are
// stored in half precision. The loss scale, the loss, its gradient and the moved graph constants
// share the added 3588 bytes with any alignment gaps. For T = 100, B = 2 and R = 11: 210 * 2 * 4 +
// 3588 = 5268.
uint64_t TrainingGraphGGML::fixedBufferSize (uint64_t segmentLength, uint64_t batchSize, uint64_t receptiveField)
{
    return ((2 * segmentLength + receptiveField - 1) * batchSize) * 4 + 3588;
}

std::string TrainingGraphGGML::ramReport (uint64_t totalBytes)
{
    std::ostringstream text;
    text << "Total RAM used: " << double (totalBytes) / 1048576.0 << "MB";
    return text.str();
}

TrainingGraphGGML::TrainingGraphGGML (const nlohmann::json& configuration, uint64_t segmentLength, uint64_t batchSize,
                                      bool useGpu, int threads)
{
    LibraryFailuresThrow failuresThrow;
    // The destructor does not run for an object whose constructor throws, so whatever setUp had
    // created is released here before the exception goes on.
    try
    {
        setUp (configuration, segmentLength, batchSize, useGpu, threads);
    }
    catch (...)
    {
        release();
        throw;
    }
}

TrainingGraphGGML::~TrainingGraphGGML()
{
    release();
}

// Goes from dependents to owners: the allocators work on the buffers, so they are freed first, and
// the back-ends go after the buffers.
void TrainingGraphGGML::release()
{
    for (ggml_allocr** alloc : { &mAllocFixed, &mAllocNet, &mAllocGraph })
    {
        ggml_allocr_free (*alloc);
        *alloc = nullptr;
    }
    for (ggml_backend_buffer** buffer : { &mBuffFixed, &mBuffNet, &mBuffGraph })
    {
        ggml_backend_buffer_free (*buffer);
        *buffer = nullptr;
    }
    // mBackend is only an alias of one of these two, so it is cleared but never freed itself.
    ggml_backend_free (mBackendGpu);
    ggml_backend_free (mBackendCpu);
    mBackendGpu = mBackendCpu = mBackend = nullptr;
    if (mCtx != nullptr)
        ggml_free (mCtx);
    mCtx = nullptr;
    mModel.reset();
}

// The nodes come in graph order, which is also the order in which setUp hands out the values of
// "optimizer_data".
std::vector<ggml_tensor*> TrainingGraphGGML::adamNodes() const
{
    std::vector<ggml_tensor*> nodes;
    for (int i = 0; i < mGb->n_nodes; ++i)
        if (mGb->nodes[i]->op == GGML_OP_SPECIAL_ADAM_STEP)
            nodes.push_back (mGb->nodes[i]);
    return nodes;
}

float TrainingGraphGGML::fillSlot (const TrainingDataPair& pair, int slot, int segment)
{
    fillBatchSlot (pair, mInput, mTarget, slot, segment);
    float energy = 0.0f;
    for (int k = 0; k < int (mTarget->ne[0]); ++k)
    {
        // Read back from the tensor instead of taken from the pair, so the energy includes the
        // rounding of a half-precision target. Zero padding adds nothing.
        const float value = ggml_get_f32_nd (mTarget, k, 0, slot, 0);
        energy += value * value;
    }
    return energy;
}

// The step number t counts from 1: at 0 both powers are 1 and the divisions are by zero. For a
// rate of 0.004 and t = 2 the third slot is 0.004 / 0.19, about 0.021, and the fourth 1 /
// 0.001999, about 500; both corrections fade as t grows.
void TrainingGraphGGML::setStepParameters (float learningRate, float t)
{
    const float slots[6] = { 0.9f,
                             0.999f,
                             learningRate / (1.0f - std::pow (0.9f, t)),
                             1.0f / (1.0f - std::pow (0.999f, t)),
                             1e-8f,
                             1.0f / mGradientScale };
    for (ggml_tensor* node : adamNodes())
        ggml_set_adam_step_params (node, slots);
}

void TrainingGraphGGML::trainBatch()
{
    ggml_backend_tensor_upload (mBackend, mInput);
    ggml_backend_tensor_upload (mBackend, mTarget);
    // mGb began as a copy of the forward graph, so this one call covers everything from the
    // network's output to the parameter update.
    ggml_backend_graph_compute (mBackend, mGb.get());
}

// Computes mGf, which contains no optimiser step, so the parameters stay as they are. The loss
// must be downloaded before it is read, and the caller divides it by gradientScale() to get the
// plain mean of the squared errors.
float TrainingGraphGGML::validateBatch()
{
    ggml_backend_tensor_upload (mBackend, mInput);
    ggml_backend_tensor_upload (mBackend, mTarget);
    ggml_backend_graph_compute (mBackend, mGf.get());
    ggml_backend_tensor_download (mBackend, mLoss);
    return ggml_get_f32_1d (mLoss, 0);
}

void TrainingGraphGGML::readBackParameters()
{
    // The name has to match the one setUp registers the network's buffer under. modelDocument does
    // not make this call itself.
    ggml_backend_buffer_read_back (mBackend, "mBuffNet");
}

nlohmann::json TrainingGraphGGML::modelDocument (const TraceTrainingRecord& record) const
{
    return makeTraceModelDocument (*mModel, record);
}

// The order matters throughout: sizes are checked before the library is used, the network is
// created once to be measured and again in its real buffer, and the back-end learns of the buffers
// only after the tensors are placed.
void TrainingGraphGGML::setUp (const nlohmann::json& configuration, uint64_t T, uint64_t B, bool useGpu, int threads)
{
    mGradientScale = 1.0f;
    if (configuration.is_object() && configuration.contains ("precision") && configuration.at ("precision").is_object())
    {
        const nlohmann::json& precision = configuration.at ("precision");
        if (precision.contains ("low"))
            mLowPrecisionRequested = precision.at ("low").get<bool>();
        if (precision.contains ("gradient_scale"))
            mGradientScale = training_check::toFloat (precision.at ("gradient_scale"));
    }
    if (threads < 1)
        throw std::runtime_error ("The thread count must be at least 1");
    const int64_t receptive = training_check::checkNetworkConfiguration (configuration, T, B);
    // The check has already bounded the input activation over the whole batch, so this product
    // cannot wrap.
    const uint64_t fixedSize = fixedBufferSize (T, B, uint64_t (receptive));

    mCtx = ggml_init ({ contextBytes, nullptr, true });
    if (mCtx == nullptr)
        throw std::runtime_error ("The tensor library has no free context");
    mBackendCpu = ggml_backend_cpu_init();
    ggml_backend_cpu_set_n_threads (mBackendCpu, threads);

    mBackend = mBackendCpu;
    size_t alignment = 256;
    if (useGpu)
    {
        // Metal where the Mac offers it, else WebGPU on a hardware adapter; a run with no GPU trains on the
        // processor exactly as a CPU run does, and says so.
        mBackendGpu = ggml_backend_metal_init();
        if (mBackendGpu == nullptr)
            mBackendGpu = ggml_backend_wgpu_init();
        if (mBackendGpu != nullptr)
        {
            mBackend = mBackendGpu;
            alignment = std::max (alignment, ggml_backend_get_alignment (mBackendGpu));
        }
        else
            mStatusNote = noGpuNote;
    }
    // Half precision runs on a GPU back-end only: the processor's kernels take single precision.
    mType = mLowPrecisionRequested && mBackend == mBackendGpu ? GGML_TYPE_F16 : GGML_TYPE_F32;
    if (mLowPrecisionRequested && mType == GGML_TYPE_F32)
        mStatusNote += std::string (mStatusNote.empty() ? "" : "; ")
                       + "low precision is not available on the CPU: training in single precision";
    // All three buffers are allocated by the processor's back-end and then registered with the one
    // in use, so the alignment has to satisfy both.
    alignment = std::max (alignment, ggml_backend_get_alignment (mBackendCpu));

    // A measuring allocator only records how much room is asked for; this first network exists to
    // find the size of mBuffNet.
    mAllocNet = ggml_allocr_new_measure (alignment);
    // On the processor the graph's tensors go where a plan from their lifetimes puts them, sized by the plan
    // of the graphs that train (the GPU back-ends keep the placement one by one, sized by a measuring pass).
    const bool planned = mBackend == mBackendCpu;
    auto measured = WaveNetGGML::create (mType, mCtx, mAllocNet, configuration);
    // The buffer size and the input length rest on the checked value, so a network that counts
    // differently would not fit its tensors.
    if (measured->receptiveField() != receptive)
        throw std::runtime_error ("The network's receptive field differs from its configuration's");

    mTotalBytes = contextBytes;
    mBuffFixed = allocateBuffer (mBackendCpu, fixedSize, mTotalBytes, "mBuffFixed");
    mAllocFixed = ggml_allocr_new_from_buffer (mBuffFixed);

    // Every one of the T outputs needs receptive - 1 earlier samples: T = 100 with a receptive
    // field of 11 takes 110 inputs.
    mInput = ggml_new_tensor_3d (mCtx, mType, int64_t (T) + receptive - 1, 1, int64_t (B));
    mTarget = ggml_new_tensor_3d (mCtx, mType, int64_t (T), 1, int64_t (B));
    mLossScale = ggml_new_tensor_1d (mCtx, mType, 1);
    for (ggml_tensor* t : { mInput, mTarget, mLossScale })
    {
        ggml_allocr_alloc (mAllocFixed, t);
        std::memset (t->data, 0, ggml_nbytes (t));
    }
    // Turns the sum of squares into a mean times the gradient scale: with B = 16, T = 8192 and a
    // scale of 1 the factor is 1 / 131072.
    ggml_set_f32 (mLossScale, mGradientScale / float (B * T));
    ggml_set_name (mInput, "input");
    ggml_set_name (mTarget, "target");
    ggml_set_name (mLossScale, "loss_scale");

    if (! planned)
    {
        // On this path the loss and graphs are built twice, first on the measured network and
        // later on the real one, and each time the loss and its gradient take room in the fixed
        // buffer.
        buildLossAndGraphs (*measured, T, B);
        mAllocGraph = ggml_allocr_new_measure (alignment);
        ggml_cgraph* const graphs[2] = { mGf.get(), mGb.get() };
        ggml_allocr_alloc_graph (mAllocGraph, graphs);
        // One alignment beyond the high-water mark keeps a free tail at the end of the real buffer, as the
        // measuring range always has one: the real placement then makes the measured choices exactly (with
        // the tail used up, the last inner block would take the tail's place and the choices could differ).
        const uint64_t graphSize = ggml_allocr_max_size (mAllocGraph) + alignment;
        ggml_allocr_free (mAllocGraph);
        mAllocGraph = nullptr;
        mBuffGraph = allocateBuffer (mBackendCpu, graphSize, mTotalBytes, "mBuffGraph");
        mAllocGraph = ggml_allocr_new_from_buffer (mBuffGraph);
    }

    // The size must be read before the measuring allocator is freed.
    const uint64_t netSize = ggml_allocr_max_size (mAllocNet);
    ggml_allocr_free (mAllocNet);
    mAllocNet = nullptr;
    mBuffNet = allocateBuffer (mBackendCpu, netSize, mTotalBytes, "mBuffNet");
    mAllocNet = ggml_allocr_new_from_buffer (mBuffNet);

    mModel = WaveNetGGML::create (mType, mCtx, mAllocNet, configuration);
    measured.reset();
    // Has to follow the second create: graphs built on the measured network refer to its tensors,
    // not to the ones in mBuffNet.
    buildLossAndGraphs (*mModel, T, B);
    {
        ggml_cgraph* const graphs[2] = { mGf.get(), mGb.get() };
        if (planned)
        {
            // Sized by the plan of the graphs that train, at the real buffer's alignment: the measured
            // network's graphs were planned at the measuring alignment, so their plan can end higher or lower.
            const size_t plannedSize =
                ggml_allocr_planned_size (ggml_backend_get_alignment (mBackendCpu), true, graphs);
            mBuffGraph = allocateBuffer (mBackendCpu, plannedSize, mTotalBytes, "mBuffGraph");
            mAllocGraph = ggml_allocr_new_from_buffer (mBuffGraph);
            ggml_allocr_set_planned (mAllocGraph, true);
            ggml_allocr_set_in_place (mAllocGraph, true);
        }
        ggml_allocr_alloc_graph (mAllocGraph, graphs);
    }
    // Runs after the graph allocation, since a leaf still without a buffer is how it recognises a
    // constant, and before the buffers are registered, since it places tensors in the fixed one.
    moveGraphConstants();

    // The derivative of the loss by itself, from which the backward pass starts. The tensor lies
    // in the fixed buffer, and nothing here writes it again between batches.
    ggml_set_f32 (mLoss->grad, 1.0f);
    if (configuration.contains ("optimizer_data"))
    {
        std::vector<float> moments = training_check::toFloats (configuration.at ("optimizer_data"));
        const std::vector<ggml_tensor*> steps = adamNodes();
        // Each parameter needs two values per element, one for each moment: 48 weights take 96.
        // The count is compared before any loading, so a short list fails before a moment is
        // overwritten; surplus values raise no error.
        size_t needed = 0;
        for (const ggml_tensor* node : steps)
            needed += 2 * size_t (ggml_nelements (node->src[0]));
        if (moments.size() < needed)
            throw std::runtime_error ("Too few values in \"optimizer_data\"");
        for (ggml_tensor* node : steps)
        {
            loadTensorFromRawData (moments, node->src[2]);
            loadTensorFromRawData (moments, node->src[3]);
        }
    }

    // Registered last because the largest tensor size of each allocator is passed along and is
    // final only once everything has been placed.
    const std::pair<const char*, ggml_allocr*> buffers[] = { { "mBuffFixed", mAllocFixed },
                                                             { "mBuffNet", mAllocNet },
                                                             { "mBuffGraph", mAllocGraph } };
    for (const auto& [name, alloc] : buffers)
        if (! ggml_backend_add_buffer (mBackend, name, ggml_backend_buffer_get_base (alloc->buffer),
                                       ggml_backend_buffer_get_size (alloc->buffer),
                                       ggml_allocr_max_tensor_size (alloc)))
            throw std::runtime_error (std::string ("The compute back-end refused ") + name);
    std::cout << ramReport (mTotalBytes) << std::endl;
}

// Chains the network's output into a scaled sum of squared errors, then derives two graphs: mGf
// ends at the loss, and mGb extends a copy of it with the gradients and the optimiser steps. A
// second call replaces mLoss and both graphs.
void TrainingGraphGGML::buildLossAndGraphs (const WaveNetGGML& network, uint64_t T, uint64_t B)
{
    // On the processor the layers' inputs are rebuilt for the gradients instead of kept, and input gradients
    // start from the windows of earlier contributions (the GPU back-ends have kernels for neither).
    WaveNetRebuild rebuild;
    const bool rebuildInputs = mBackend == mBackendCpu;
    ggml_tensor* y = network.forward (mInput, rebuildInputs ? &rebuild : nullptr);
    if (y->ne[0] != int64_t (T) || y->ne[1] != 1 || y->ne[2] != int64_t (B))
        throw std::runtime_error ("The network's output does not match the target");
    // The sum runs over the tensor through its strides, so the padding of rows never enters the loss.
    ggml_tensor* sum = ggml_sum (mCtx, ggml_sqr (mCtx, ggml_sub (mCtx, y, mTarget)));
    mLoss = ggml_scale_impl (mCtx, sum, mLossScale, false);
    ggml_set_name (mLoss, "loss");
    // Kept out of the graph's buffer, where the allocator reuses memory between tensors, so the
    // loss can still be read after the run and its gradient keeps its starting value.
    ggml_allocr_alloc (mAllocFixed, mLoss);
    ggml_allocr_alloc (mAllocFixed, mLoss->grad);

    // The copied samples of each layer input are made right after it (so the input can go once its layer is
    // done), then the rest of the loss.
    mGf = std::make_unique<ggml_cgraph>();
    // Without rebuilding, this list is empty and expanding from the loss alone orders the graph.
    for (ggml_tensor* tensor : rebuild.forwardOrder)
        ggml_build_forward_expand (mGf.get(), tensor);
    ggml_build_forward_expand (mGf.get(), mLoss);
    mGb = std::make_unique<ggml_cgraph> (*mGf);
    ggml_backward_options options;
    // The options hold bare pointers into rebuild's vectors, so rebuild must stay alive and
    // unchanged until the backward expansion returns.
    options.rebuilt = rebuild.inputs.data();
    options.n_rebuilt = int (rebuild.inputs.size());
    options.windows_start_input_gradients = rebuildInputs;
    options.first_filters = rebuild.firstFilters.data();
    options.n_first_filters = int (rebuild.firstFilters.size());
    ggml_build_backward_expand_with (mCtx, mGf.get(), mGb.get(), options);
    addAdamSteps (mCtx, mGb.get());
}

// Gives the single-value constants in the graph a place in the fixed buffer, so that the back-end
// finds them in registered memory. Leaves that already have a buffer are passed over; one that is
// not a lone single-precision number throws.
void TrainingGraphGGML::moveGraphConstants()
{
    for (int i = 0; i < mGb->n_leafs; ++i)
    {
        ggml_tensor* tensor_to_fix = mGb->leafs[i];
        if (tensor_to_fix->buffer != nullptr)
            continue;
        const char* const conditions[] = { "tensor_to_fix->ne[0] == 1", "tensor_to_fix->ne[1] == 1",
                                           "tensor_to_fix->ne[2] == 1", "tensor_to_fix->ne[3] == 1" };
        for (int d = 0; d < 4; ++d)
            if (tensor_to_fix->ne[d] != 1)
                throw std::runtime_error (conditions[d]);
        if (tensor_to_fix->type != GGML_TYPE_F32 || tensor_to_fix->data == nullptr)
            throw std::runtime_error ("tensor_to_fix->type == GGML_TYPE_F32");
        // The value is saved first, because clearing the data pointer, which makes the tensor look
        // unplaced to the allocator, loses its old storage.
        const float value = ggml_get_f32_1d (tensor_to_fix, 0);
        tensor_to_fix->data = nullptr;
        if (mType == GGML_TYPE_F16)
        {
            tensor_to_fix->type = GGML_TYPE_F16;
            // Half precision takes two bytes instead of four, so strides of 4 become 2, in step
            // with the changed type.
            for (size_t& stride : tensor_to_fix->nb)
                stride /= 2;
        }
        ggml_allocr_alloc (mAllocFixed, tensor_to_fix);
        ggml_set_f32_1d (tensor_to_fix, 0, value);
    }
}
