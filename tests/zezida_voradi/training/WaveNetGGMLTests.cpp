/*
 * Checks how a WaveNetGGML is laid out, named and initialised, and how it is turned into a JSON
 * model document and back. PlacedNetwork builds the network twice from one configuration, first to
 * measure the memory and then in a real buffer, because tensor values exist only after the second
 * pass. The tests then look at its tensors directly or pass it to makeTraceModelDocument. Such a
 * document is itself a valid configuration, which closes the circle for the round-trip test.
 */
#include "TrainingConfigurations.h"
#include "tensor/ggml-alloc.h"
#include "tensor/ggml-backend.h"
#include "zezida_voradi/training/TraceModelDocument.h"
#include "zezida_voradi/training/WaveNetGGML.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace training_test;

namespace
{
// A network measured, then built for real in a CPU buffer of the measured size.
struct PlacedNetwork
{
    // Both passes must get the same type and configuration, since the buffer is exactly as large
    // as the first one reports.
    explicit PlacedNetwork (const nlohmann::json& configuration, ggml_type type = GGML_TYPE_F32)
    {
        // The last argument keeps tensor data out of the context: its 8 MiB hold the tensor
        // headers of both passes, and the data comes from the allocator.
        ctx = ggml_init ({ size_t (8) << 20, nullptr, true });
        backend = ggml_backend_cpu_init();
        ggml_allocr* measure = ggml_allocr_new_measure (256);
        // The returned network is dropped at once; what counts is the peak size now recorded in
        // `measure`, which has to be read before the allocator is freed.
        WaveNetGGML::create (type, ctx, measure, configuration);
        buffer = ggml_backend_alloc_buffer (backend, ggml_allocr_max_size (measure));
        ggml_allocr_free (measure);
        alloc = ggml_allocr_new_from_buffer (buffer);
        network = WaveNetGGML::create (type, ctx, alloc, configuration);
    }
    // Releases in reverse order of dependence. The network is reset by hand because members are
    // destroyed only after this body, when the context and buffer its tensors use would be gone.
    ~PlacedNetwork()
    {
        network.reset();
        ggml_allocr_free (alloc);
        ggml_backend_buffer_free (buffer);
        ggml_backend_free (backend);
        ggml_free (ctx);
    }

    // Reads the weights through the model document, so they come in file order with the head scale
    // last. Going from float to double and back changes no value.
    std::vector<float> weights() const
    {
        std::vector<float> values;
        const nlohmann::json document = makeTraceModelDocument (*network, {});
        for (const auto& w : document.at ("weights"))
            values.push_back (float (w.get<double>()));
        return values;
    }

    ggml_context* ctx = nullptr;
    ggml_backend* backend = nullptr;
    ggml_backend_buffer* buffer = nullptr;
    ggml_allocr* alloc = nullptr;
    std::unique_ptr<WaveNetGGML> network;
};

// Names in the order in which the network visits its weights.
std::vector<std::string> weightNames (const WaveNetGGML& network)
{
    std::vector<std::string> names;
    network.forEachWeightTensor ([&names] (ggml_tensor* t) { names.push_back (t->name); });
    return names;
}

// Works on its own copy, so the configuration passed in keeps its form.
nlohmann::json withPreStage (nlohmann::json configuration, int size)
{
    configuration["config"]["pre_ir_size"] = size;
    return configuration;
}
} // namespace

// A pre-stage of size 128 adds 128 weights and 127 samples of receptive field: 13802 + 128 = 13930
// and 4093 + 127 = 4220. Without it, 4093 is what two fields of 2047 samples give when they share
// one: 2047 + 2047 - 1.
TEST (WaveNetGGML, StandardNetworkHasItsWeightCountAndReceptiveField)
{
    struct Case
    {
        nlohmann::json configuration;
        int64_t weights;
        int32_t receptive;
        const char* first;
    };
    const Case cases[] = {
        { standardConfiguration(), 13802, 4093, "ls1_rechannel_filt" },
        { withPreStage (standardConfiguration(), 128), 13930, 4220, "pre_ir_filt" },
    };
    for (const Case& c : cases)
    {
        PlacedNetwork placed (c.configuration);
        EXPECT_EQ (placed.network->weightCount(), c.weights);
        EXPECT_EQ (placed.network->receptiveField(), c.receptive);
        // The pre-stage, when present, comes before the first array in the weight order.
        EXPECT_EQ (weightNames (*placed.network).front(), c.first);
        EXPECT_EQ (placed.network->layerArrays[0]->receptiveField(), 2047);
    }
}

// Names count arrays and layers from 1 while the vectors count from 0, so layers[2] of
// layerArrays[0] is "ls1_layer3". A gradient carries its parameter's name with "_grad" added.
TEST (WaveNetGGML, NamesEveryTensorByArrayLayerAndRole)
{
    PlacedNetwork placed (withPreStage (standardConfiguration(), 128));
    const WaveNetGGML& net = *placed.network;
    struct Case
    {
        const ggml_tensor* tensor;
        const char* name;
    };
    const Case cases[] = {
        { net.layerArrays[0]->rechannel.weight, "ls1_rechannel_filt" },
        { net.layerArrays[0]->layers[2]->conv.bias->grad, "ls1_layer3_conv_bias_grad" },
        { net.layerArrays[1]->layers[9]->inputMixer.weight, "ls2_layer10_input_mixer_filt" },
        { net.layerArrays[1]->headRechannel.bias, "ls2_head_rechannel_bias" },
        { net.layerArrays[0]->layers[0]->oneByOne.weight->grad, "ls1_layer1_1x1_filt_grad" },
        { net.headScale, "head_scale" },
        { net.preStage->weight, "pre_ir_filt" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ (c.tensor->name, c.name);
    // The head scale is stored among the weights but is not a trainable parameter.
    EXPECT_FALSE (net.headScale->is_param);
    EXPECT_TRUE (net.preStage->weight->is_param);
    // The first array's head has no bias and the second's has one, so code that walks the layers
    // must expect a null bias.
    EXPECT_EQ (net.layerArrays[0]->headRechannel.bias, nullptr);

    // Names are cut at 63 characters.
    ggml_allocr* measure = ggml_allocr_new_measure (256);
    // Built against the measuring allocator because only the name matters here; the tensor's
    // values must not be read.
    Conv1dGGML conv (GGML_TYPE_F32, placed.ctx, measure, 1, 1, 1, 1, false, std::string (70, 'x'));
    EXPECT_EQ (std::string (conv.weight->name), std::string (63, 'x'));
    ggml_allocr_free (measure);
}

// Seeding twice with the same value makes the generator repeat itself: if the measuring pass draws
// nothing, the next number is again `first`. A draw there would make the initial weights depend on
// the number of passes.
TEST (WaveNetGGML, ParametersAreUniformWithinTheirBoundsAndMeasuringDrawsNothing)
{
    std::srand (5);
    const int first = std::rand();
    std::srand (5);
    // Set up by hand, since PlacedNetwork also runs the second pass, which does draw numbers.
    ggml_context* ctx = ggml_init ({ size_t (8) << 20, nullptr, true });
    ggml_allocr* measure = ggml_allocr_new_measure (256);
    WaveNetGGML::create (GGML_TYPE_F32, ctx, measure, standardConfiguration());
    EXPECT_EQ (std::rand(), first) << "the measuring pass drew random numbers";
    ggml_allocr_free (measure);
    ggml_free (ctx);

    PlacedNetwork placed (tinyConfiguration());
    const Conv1dGGML& conv = placed.network->layerArrays[0]->layers[0]->conv; // kernel 2, 2 inputs: bound 0.5
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 2; ++i)
            for (int o = 0; o < 2; ++o)
            {
                // Dimension 0 is the output channel, 1 the input channel and 2 the position in the
                // kernel.
                const float w = ggml_get_f32_nd (conv.weight, o, i, k, 0);
                // The range is half open: the lower bound may occur, the upper one may not.
                EXPECT_GE (w, -0.5f);
                EXPECT_LT (w, 0.5f);
            }
    // The head scale comes from the configuration and is not drawn.
    EXPECT_EQ (ggml_get_f32_1d (placed.network->headScale, 0), 0.5f);
}

TEST (TraceModelDocument, KeysAreSortedAndValuesWrittenAsTheModelFormWants)
{
    PlacedNetwork placed (standardConfiguration());
    TraceTrainingRecord record;
    record.epochs = 3;
    record.validationLoss = 0.5;
    record.validationLossHistory = { 0.75, 0.5 };
    record.dataSet = TraceTrainingRecord::DataSet { 48000.0, "/tmp/ref.wav", "/tmp/proc.wav" };
    const nlohmann::json document = makeTraceModelDocument (*placed.network, record);
    // nlohmann::json keeps object keys sorted and dump() adds no spaces, so the text is fixed and
    // can be searched for whole runs of neighbouring keys.
    const std::string text = document.dump();

    // rfind with position 0 tests for a prefix. The long head_scale is 0.02f widened to double,
    // written with all the digits it needs.
    EXPECT_EQ (
        text.rfind ("{\"architecture\":\"WaveNet\",\"config\":{\"head\":null,\"head_scale\":0.019999999552965164,"
                    "\"layers\":[{\"activation\":\"Tanh\",\"channels\":16,\"condition_size\":1,\"dilations\":[1,2,",
                    0),
        0u)
        << text.substr (0, 300);
    EXPECT_NE (text.find ("\"gated\":false,\"head_bias\":false,\"head_size\":8,\"input_size\":1,\"kernel_size\":3}"),
               std::string::npos);
    // Matching neighbouring keys in one string also shows that no other key stands between them.
    // Whole numbers held as double keep their ".0".
    EXPECT_NE (text.find ("\"epochs\":3,\"proc_file_path\":\"/tmp/proc.wav\",\"ref_file_path\":\"/tmp/ref.wav\","
                          "\"samplerate\":48000.0,\"validation_loss\":0.5,\"validation_loss_history\":[0.75,0.5],"
                          "\"version\":\"0.5.0\",\"weights\":["),
               std::string::npos);
    EXPECT_EQ (text.find ("pre_ir_size"), std::string::npos);
    EXPECT_EQ (text.find ("post_ir_size"), std::string::npos);
    EXPECT_EQ (document.at ("weights").size(), 13802u);
    // The head scale sits after the last array's head bias.
    EXPECT_EQ (document.at ("weights")[13801].get<double>(), double (0.02f));

    // With an empty record the three data set keys are left out, not written as null, while the
    // loss and its history stay as 0.0 and an empty list.
    const std::string withoutData = makeTraceModelDocument (*placed.network, {}).dump();
    for (const char* key : { "samplerate", "ref_file_path", "proc_file_path" })
        EXPECT_EQ (withoutData.find (key), std::string::npos) << key;
    EXPECT_NE (withoutData.find ("\"validation_loss\":0.0,\"validation_loss_history\":[],"), std::string::npos);
}

TEST (TraceModelDocument, WeightValuesAreWrittenExactly)
{
    PlacedNetwork placed (tinyConfiguration());
    // Without a pre-stage this tensor opens the weight list, so its first two values are the first
    // two in the text.
    ggml_tensor* rechannel = placed.network->layerArrays[0]->rechannel.weight;
    ggml_set_f32_nd (rechannel, 0, 0, 0, 0, 0.0f);
    ggml_set_f32_nd (rechannel, 1, 0, 0, 0, 0.5f);
    const std::string text = makeTraceModelDocument (*placed.network, {}).dump();
    EXPECT_NE (text.find ("\"weights\":[0.0,0.5,"), std::string::npos) << text;
}

// The second network would start from random weights if it did not take them from the document, so
// equal values show that they were loaded.
TEST (TraceModelDocument, ReadBackAsAConfigurationRebuildsEveryParameterBitForBit)
{
    for (const nlohmann::json& configuration : { smallConfiguration(), withPreStage (tinyConfiguration(), 5) })
    {
        PlacedNetwork first (configuration);
        nlohmann::json document = makeTraceModelDocument (*first.network, {});
        const std::vector<float> written = first.weights();

        PlacedNetwork again (document);
        EXPECT_EQ (again.network->receptiveField(), first.network->receptiveField());
        const std::vector<float> read = again.weights();
        // Fatal, because the loop below indexes both vectors by one size.
        ASSERT_EQ (read.size(), written.size());
        // Comparing bits tells 0.0 from -0.0, which == on floats would not.
        for (size_t i = 0; i < read.size(); ++i)
            ASSERT_EQ (std::bit_cast<uint32_t> (read[i]), std::bit_cast<uint32_t> (written[i])) << i;

        // Surplus values are ignored; the head scale of "weights" wins over "head_scale".
        document["weights"].push_back (123.0);
        // The head scale is found by its position in the list, not taken from the end: 123.0 now
        // stands behind it, and neither that value nor 7.0 may show up in weights().
        document["config"]["head_scale"] = 7.0;
        PlacedNetwork surplus (document);
        EXPECT_EQ (surplus.weights(), written);
    }
}

// The raw list runs fastest along the last dimension, so element (a, b, c) of this 2x2x2 tensor is
// raw value 4a + 2b + c: (0, 0, 1) gets 1, (0, 1, 0) gets 2 and (1, 0, 0) gets 4.
TEST (WaveNetGGML, LoadsTensorsDimensionZeroOutermost)
{
    PlacedNetwork placed (tinyConfiguration());
    ggml_tensor* conv = placed.network->layerArrays[0]->layers[0]->conv.weight; // (2, 2, 2)
    std::vector<float> raw { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    loadTensorFromRawData (raw, conv);
    // The eight values used are removed from the front, which lets successive tensors be loaded
    // from one list.
    EXPECT_EQ (raw, (std::vector<float> { 8 }));
    EXPECT_EQ (ggml_get_f32_nd (conv, 0, 0, 1, 0), 1.0f);
    EXPECT_EQ (ggml_get_f32_nd (conv, 0, 1, 0, 0), 2.0f);
    EXPECT_EQ (ggml_get_f32_nd (conv, 1, 0, 0, 0), 4.0f);
    // One value is left for a tensor of eight, and too short a list is an error.
    EXPECT_THROW (loadTensorFromRawData (raw, conv), std::runtime_error);
}
