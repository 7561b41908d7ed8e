/*
 * Validates a training configuration's network before it is used and reads JSON numbers as floats.
 * checkNetworkConfiguration walks the layer arrays in order, carrying each array's channels and
 * head size forward to compare with the next, and sums the receptive field and the weights as it
 * goes. Those sums run through add and multiply, which throw once a result passes the memory
 * budget. Sizes reach them through sizeAt and int32At, so the arithmetic starts from bounded
 * values. No state is kept between calls.
 */
#include "zezida_voradi/training/TrainingConfigurationCheck.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace training_check
{
namespace
{
[[noreturn]] void refuse (const std::string& what)
{
    throw std::runtime_error (what);
}

// The result refers into the given object, so the caller's JSON must outlive it. The path is the
// message's prefix: "config." with the key "layers" gives "config.layers is missing".
const nlohmann::json& required (const nlohmann::json& object, const char* key, const std::string& path)
{
    if (! object.is_object() || ! object.contains (key))
        refuse (path + key + " is missing");
    return object.at (key);
}

// A 32-bit integer the network builder can read without an out-of-range conversion.
int64_t int32At (const nlohmann::json& value, const std::string& what)
{
    double number = 0.0;
    // The unsigned test comes first because is_number_integer also holds for unsigned values:
    // 18446744073709551615 read as int64_t would become -1 and pass the range test.
    if (value.is_number_unsigned())
        number = double (value.get<uint64_t>());
    else if (value.is_number_integer())
        number = double (value.get<int64_t>());
    else if (value.is_number_float())
        number = value.get<double>();
    else
        return value.get<int32_t>(); // the JSON library's type error
    // The negated form also refuses a NaN, for which both comparisons are false. A fraction in
    // range passes and is cut at the return: 2.9 gives 2.
    if (! (number >= double (INT32_MIN) && number <= double (INT32_MAX)))
        refuse (what + " is out of range");
    return int64_t (number);
}

// A count or size of at least `minimum`, and small enough that the products below stay in 64 bits.
int64_t sizeAt (const nlohmann::json& object, const char* key, const std::string& path, int64_t minimum)
{
    // A missing key is read as null and so ends in the JSON library's type error, unlike in
    // required, which names the key.
    static const nlohmann::json null;
    const int64_t value = int32At (object.contains (key) ? object.at (key) : null, path + key);
    if (value < minimum)
        refuse (path + key + " must be at least " + std::to_string (minimum));
    return value;
}

// Both operands must be non-negative: only overflow and the upper bound of 2147483648 are tested.
int64_t add (int64_t a, int64_t b, const std::string& what)
{
    int64_t sum = 0;
    if (__builtin_add_overflow (a, b, &sum) || sum > int64_t (memoryBudget))
        refuse (what + " is too large");
    return sum;
}

int64_t multiply (int64_t a, int64_t b, const std::string& what)
{
    int64_t product = 0;
    if (__builtin_mul_overflow (a, b, &product) || product > int64_t (memoryBudget))
        refuse (what + " is too large");
    return product;
}
} // namespace

int64_t checkNetworkConfiguration (const nlohmann::json& configuration, uint64_t segmentLength, uint64_t batchSize)
{
    if (segmentLength < 1 || batchSize < 1)
        refuse ("segment length and batch size must be at least 1");
    // Has to come before the casts to int64_t further down, where a larger unsigned value could
    // turn negative.
    if (segmentLength > memoryBudget || batchSize > memoryBudget)
        refuse ("segment length or batch size is too large");
    const nlohmann::json& config = required (configuration, "config", "");
    const std::string prefix = "config.";
    const auto layers = required (config, "layers", prefix).get<std::vector<nlohmann::json>>();
    // The value is dropped; the call is made for the type error, as is the reading of head_bias in
    // the loop.
    toFloat (required (config, "head_scale", prefix));
    if (layers.empty())
        refuse (prefix + "layers is empty");
    const int64_t preSize = config.contains ("pre_ir_size") ? sizeAt (config, "pre_ir_size", prefix, 0) : 0;
    const int64_t postSize = config.contains ("post_ir_size") ? sizeAt (config, "post_ir_size", prefix, 0) : 0;

    // Receptive field and the largest activation, both bounded by the budget in elements.
    int64_t receptive = preSize > 0 ? preSize : 1;
    // Filters in a row extend each other by their length minus one: sizes 10 and 5 reach 10 + 4 =
    // 14 samples.
    receptive = add (receptive, postSize > 0 ? postSize - 1 : 0, "the receptive field");
    int64_t weights = preSize + postSize + 1;
    int64_t widestChannels = 1;
    int64_t previousChannels = 0, previousHeadSize = 0;
    for (size_t i = 0; i < layers.size(); ++i)
    {
        const nlohmann::json& array = layers[i];
        const std::string path = prefix + "layers[" + std::to_string (i) + "].";
        if (! array.is_object())
            refuse (path.substr (0, path.size() - 1) + " is not an object");
        const int64_t inputSize = sizeAt (array, "input_size", path, 1);
        const int64_t conditionSize = sizeAt (array, "condition_size", path, 1);
        const int64_t headSize = sizeAt (array, "head_size", path, 1);
        const int64_t channels = sizeAt (array, "channels", path, 1);
        const int64_t kernelSize = sizeAt (array, "kernel_size", path, 1);
        static const nlohmann::json null;
        // Taken as raw JSON values so that int32At can range-check each one and name its index.
        const auto dilationValues =
            (array.contains ("dilations") ? array.at ("dilations") : null).get<std::vector<nlohmann::json>>();
        std::vector<int64_t> dilations;
        for (size_t l = 0; l < dilationValues.size(); ++l)
            dilations.push_back (int32At (dilationValues[l], path + "dilations[" + std::to_string (l) + "]"));
        (array.contains ("head_bias") ? array.at ("head_bias") : null).get<bool>();
        if (dilations.empty())
            refuse (path + "dilations is empty");
        if (conditionSize != 1)
            refuse (path + "condition_size must be 1");
        // From here the arrays are matched as a chain: one with channels 16 and head_size 8 must
        // be followed by one with input_size 16 and channels 8, and the chain starts and ends at
        // width 1.
        if (i == 0 && inputSize != 1)
            refuse (path + "input_size must be 1");
        if (i > 0 && inputSize != previousChannels)
            refuse (path + "input_size must equal the channels of layers[" + std::to_string (i - 1) + "]");
        if (i > 0 && channels != previousHeadSize)
            refuse (path + "channels must equal the head_size of layers[" + std::to_string (i - 1) + "]");
        if (i + 1 == layers.size() && headSize != 1)
            refuse (path + "head_size must be 1");
        int64_t reach = 0;
        for (size_t l = 0; l < dilations.size(); ++l)
        {
            if (dilations[l] < 1)
                refuse (path + "dilations[" + std::to_string (l) + "] must be at least 1");
            // With kernel_size 3 and dilations 1, 2 and 4 the reach is 2 + 4 + 8 = 14, a receptive
            // field of 15 without pre and post filters.
            reach = add (reach, multiply (kernelSize - 1, dilations[l], "the receptive field"), "the receptive field");
        }
        receptive = add (receptive, reach, "the receptive field");
        // For 16 channels and kernel_size 3 this is 256 * 4 + 32 + 16 = 1072 weights a layer.
        const int64_t perLayer = add (multiply (multiply (channels, channels, "a layer"), kernelSize + 1, "a layer"),
                                      2 * channels + channels * conditionSize, "a layer");
        weights = add (weights, multiply (perLayer, int64_t (dilations.size()), "the weights"), "the weights");
        // These plain products cannot overflow, as each factor has passed int32At and lies below
        // 2^31.
        weights = add (weights, channels * inputSize + headSize * channels + headSize, "the weights");
        widestChannels = std::max (widestChannels, std::max (channels, headSize));
        previousChannels = channels;
        previousHeadSize = headSize;
    }
    // Called only for its throw: at 16 bytes a weight, more than 134217728 weights are refused.
    multiply (weights, 4 * 4, "the weights and their optimiser state");
    // One activation of the widest array over the whole input, in bytes.
    const int64_t inputLength = add (int64_t (segmentLength), receptive - 1, "the input");
    // For a segment of 8192, a receptive field of 15, 16 channels and a batch of 16: 8206 * 16 *
    // 16 * 4 = 8402944 bytes.
    multiply (multiply (multiply (inputLength, widestChannels, "an activation"), int64_t (batchSize), "an activation"),
              4, "an activation");
    return receptive;
}

float toFloat (const nlohmann::json& value)
{
    // IEEE narrowing: beyond the float range gives an infinity.
    return float (value.get<double>());
}

std::vector<float> toFloats (const nlohmann::json& list)
{
    std::vector<float> values;
    for (const nlohmann::json& value : list.get<std::vector<nlohmann::json>>())
        values.push_back (toFloat (value));
    return values;
}
} // namespace training_check
