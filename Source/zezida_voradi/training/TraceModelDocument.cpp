/*
 * Builds the JSON document in two passes over the network, first the configuration with the stage
 * sizes that exist, then all weights as one flat list, and adds the training record. The list
 * carries no names or shapes, so a reader depends entirely on the order of forEachWeightTensor and
 * of the loops inside it.
 */
#include "zezida_voradi/training/TraceModelDocument.h"

nlohmann::json makeTraceModelDocument (const WaveNetGGML& network, const TraceTrainingRecord& record)
{
    nlohmann::json config = nlohmann::json::object();
    config["head"] = nullptr;
    config["head_scale"] = double (ggml_get_f32_1d (network.headScale, 0));
    nlohmann::json layers = nlohmann::json::array();
    for (const auto& array : network.layerArrays)
        layers.push_back (array->configuration);
    config["layers"] = std::move (layers);
    if (network.preStage != nullptr)
        config["pre_ir_size"] = network.preStage->kernelSize;
    if (network.postStage != nullptr)
        config["post_ir_size"] = network.postStage->kernelSize;

    std::vector<double> weights;
    weights.reserve (size_t (network.weightCount()));
    network.forEachWeightTensor (
        [&weights] (ggml_tensor* t)
        {
            // The last index runs fastest, the reverse of ggml's memory order, where ne[0] is
            // contiguous. A 2 by 3 tensor is written as (0,0), (0,1), (0,2), (1,0) and so on;
            // copying the buffer straight out would transpose it.
            for (int i0 = 0; i0 < t->ne[0]; ++i0)
                for (int i1 = 0; i1 < t->ne[1]; ++i1)
                    for (int i2 = 0; i2 < t->ne[2]; ++i2)
                        for (int i3 = 0; i3 < t->ne[3]; ++i3)
                            weights.push_back (double (ggml_get_f32_nd (t, i0, i1, i2, i3)));
        });

    nlohmann::json document = nlohmann::json::object();
    document["architecture"] = "WaveNet";
    document["config"] = std::move (config);
    document["epochs"] = record.epochs;
    if (record.dataSet.has_value())
    {
        document["proc_file_path"] = record.dataSet->processedPath;
        document["ref_file_path"] = record.dataSet->referencePath;
        document["samplerate"] = record.dataSet->sampleRate;
    }
    document["validation_loss"] = record.validationLoss;
    document["validation_loss_history"] = record.validationLossHistory;
    document["version"] = "0.5.0";
    document["weights"] = std::move (weights);
    return document;
}
