#pragma once

#include "dsp/amps/preamps/ChainedPreampModel.h"
#include "dsp/amps/preamps/VeskarPreampFilters.h"
#include "dsp/circuit/TriodeStage.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"

namespace Norvex
{

/**
    Constants of the grid solve of the Veskar triode stages. For an input x at or
    above the cathode voltage Vk, the grid settles where the current through the
    grid path, G (x - Vg), equals the grid current ka w^2 + kb w of w = Vg - Vk:
        Vg = ((2000 sqrt ((x - Vk) B + A) + Vk C) + E) F,   Ig = (x - Vg) G.
    Below the cathode no grid current flows and Vg = x.
*/
struct VeskarGridSolve
{
    double A, B, C, E, F, G;
};

/** Rest values written into a Veskar triode record by construction and reset. */
struct VeskarRestValues
{
    double Vk0, Ip0, Ig0, Vg0, blockerInPrev0;
};

/**
    Preamp with five dynamic triode stages using their own grid solve:
    VeskarFilter1 -> V1 -> gain pot (VeskarFilter2, smoothed) -> V2 -> VeskarFilter3 ->
    V3 -> VeskarFilter4 -> V4 (plate-curve stage) | tonestack | static stage V5 ->
    VeskarFilter5 -> V6.
    Its rest state is not exactly balanced: after a reset the cathodes of V2, V3, V4
    and V6 settle by a fraction of a millivolt, which the DC blockers remove.
*/
class VeskarPreamp : public ChainedPreampModel<VeskarPreamp>
{
public:
    VeskarPreamp();
    ~VeskarPreamp() override = default;

    void setParameter (int id, float value) override;

    struct Triode
    {
        TriodeStageConstants k;
        VeskarGridSolve grid;
        VeskarRestValues rest;
    };

    /** The constants of the six stages (shared by every instance). */
    struct Stages
    {
        Triode v1, v2, v3, v4, v6;
        TransferStageConstants v5;
    };
    static const Stages& getStages();

    /** One Veskar triode stage over a block, in place: the grid solve, the plate
        current, the cathode step, then the load line (or the output curve of a
        plate-curve stage), the DC blocker and the gain. */
    static void processTriode (TriodeStage& stage, const Triode& triode, double* data, int n);
    static void resetTriode (TriodeStage& stage, const Triode& triode);

    TriodeStage stageV1, stageV2, stageV3, stageV4;
    TransferStage stageV5;
    TriodeStage stageV6;
    VeskarFilter1 filter1;
    FilterParameterChangeSmoother<double, VeskarFilter2> gainPot;
    VeskarFilter3 filter3;
    VeskarFilter4 filter4;
    VeskarFilter5 filter5;

    /** A Veskar triode stage in the chain: its grid solve, constants and rest values. */
    struct TriodePart
    {
        TriodeStage& record;
        const Triode& triode;

        void process (double* data, int n) { processTriode (record, triode, data, n); }
        void setSampleRate (float rate) { record.setSampleRate (rate, triode.k); }
        void reset() { resetTriode (record, triode); }
    };

    /** The stages in signal order, before and after the tonestack: processing, rate changes and
        resets follow from these lists. */
    auto stagesBeforeTonestack()
    {
        const auto& k = getStages();
        return stageChain (filter1, TriodePart { stageV1, k.v1 }, gainPot, TriodePart { stageV2, k.v2 }, filter3,
                           TriodePart { stageV3, k.v3 }, filter4, TriodePart { stageV4, k.v4 });
    }
    auto stagesAfterTonestack()
    {
        const auto& k = getStages();
        return stageChain (withConstants (stageV5, k.v5), filter5, TriodePart { stageV6, k.v6 });
    }
};

} // namespace Norvex
