#pragma once

#include "framework/core/HashMap.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"

#include <atomic>

namespace Norvex
{

/**
    Which of a multimode effect's N preset models runs: the models are looked up by their names and
    the running one is an atomic pointer, so the audio thread reads it without waiting and a choice
    from the message thread allocates nothing.
*/
template <typename Model, int N>
class ModelChoice
{
public:
    ModelChoice (Model (&modelArray)[N], const String (&names)[N], int initial)
        : models (modelArray), running (&modelArray[initial])
    {
        for (int i = 0; i < N; ++i)
            indices.set (names[i], i);
    }

    Model* current() const { return running.load (std::memory_order_acquire); }
    int index() const { return (int) (current() - models); }

    /** The model a "Model" entry names, or null when the entry is not one of the names. */
    Model* named (const Variant& value) const
    {
        if (! value.isString() || ! indices.contains (value.getString()))
            return nullptr;
        return &models[indices.get (value.getString())];
    }

    void choose (Model* model) { running.store (model, std::memory_order_release); }

private:
    Model (&models)[N];
    HashMap<String, int> indices;
    std::atomic<Model*> running;
};

/** Writes a table of per-model preset values: each row names a parameter and its value in every model. */
template <typename Model, int N, typename Row, size_t R>
void applyModelTable (Model (&models)[N], const Row (&rows)[R])
{
    for (int model = 0; model < N; ++model)
        for (const auto& row : rows)
            models[model].setParameter (row.parameter, row.values[model]);
}

} // namespace Norvex
