#pragma once

// The blocks' own parameters, each block (or family of blocks sharing one layout) numbered from 0 as
// its receiver takes them. The numbers are stored in programs and presets and named by the control
// map's rows, so they never change; a new parameter goes at the end of its list. The blocks bring their
// list into their own scope (`using enum`), so a receiver switches on its own names. Kept without any
// include so that the control map below every block can name them.
namespace BlockParameters
{
// The amplifier's preamp models: the gain pot, and the bass preamp's own middle control.
namespace Preamp
{
enum Parameters
{
    GainParameter = 0,
    MidrangeParameter,
    NumParameters
};
} // namespace Preamp

// The amplifier's tone stacks: the knobs in the order of their filters' parameters; the fifth is a
// stack's own extra control where it has one (a level, a shunt or a second volume).
namespace Tonestack
{
enum Parameters
{
    BassParameter = 0,
    MiddleParameter,
    TrebleParameter,
    VolumeParameter,
    ExtraParameter,
    NumParameters
};
} // namespace Tonestack

// The amplifier's power stage.
namespace Poweramp
{
enum Parameters
{
    ResonanceParameter = 0,
    PresenceParameter,
    BiasParameter,
    SagParameter,
    LevelParameter,
    NumParameters
};
} // namespace Poweramp

// The amplifier's pre equaliser and the chain's post equaliser: a switch, six bands and a level.
namespace Equaliser
{
enum Parameters
{
    StatusParameter = 0,
    HighPassFrequencyParameter,
    LowShelfFrequencyParameter,
    LowShelfGainParameter,
    Peak1FrequencyParameter,
    Peak1GainParameter,
    Peak1QParameter,
    Peak2FrequencyParameter,
    Peak2GainParameter,
    Peak2QParameter,
    HighShelfFrequencyParameter,
    HighShelfGainParameter,
    LowPassFrequencyParameter,
    LevelParameter,
    NumParameters
};
} // namespace Equaliser

// The overdrive in stomp slot 0.
namespace MaxonOD808
{
enum Parameters
{
    StatusParameter = 0,
    OverdriveParameter,
    ToneParameter,
    BalanceParameter,
    NumParameters
};
} // namespace MaxonOD808

// The preamp pedal in stomp slot 1.
namespace XoticBBPreamp
{
enum Parameters
{
    StatusParameter = 0,
    GainParameter,
    BassParameter,
    TrebleParameter,
    VolumeParameter,
    NumParameters
};
} // namespace XoticBBPreamp

// The distortion in stomp slot 2.
namespace BossDS1
{
enum Parameters
{
    StatusParameter = 0,
    DriveParameter,
    ToneParameter,
    LevelParameter,
    InSaturationParameter,
    InKneeParameter,
    InBiasParameter,
    DiodeSaturationParameter,
    DiodeKneeParameter,
    LowPassFrequencyParameter,
    NumParameters
};
} // namespace BossDS1

// The boost in stomp slot 3.
namespace Fortin33
{
enum Parameters
{
    StatusParameter = 0,
    VolumeParameter,
    NumParameters
};
} // namespace Fortin33

// The overdrive in stomp slot 4.
namespace PrecisionDrive
{
enum Parameters
{
    StatusParameter = 0,
    DriveParameter,
    ToneParameter,
    LevelParameter,
    AttackParameter,
    NumParameters
};
} // namespace PrecisionDrive

// The distortion in stomp slot 5.
namespace BossHM2
{
enum Parameters
{
    StatusParameter = 0,
    AsymmetryPositiveParameter,
    AsymmetryNegativeParameter,
    KneePositiveParameter,
    KneeNegativeParameter,
    ScaleParameter,
    OffsetParameter,
    LevelParameter,
    LowParameter,
    HighParameter,
    DistParameter,
    NumParameters
};
} // namespace BossHM2

// The fuzz in stomp slot 6.
namespace SwollenPickle
{
enum Parameters
{
    StatusParameter = 0,
    ImpedanceParameter,
    SustainParameter,
    ClipParameter,
    CrunchParameter,
    VoiceParameter,
    FilterParameter,
    ScoopParameter,
    LoudnessParameter,
    NumParameters
};
} // namespace SwollenPickle

// The six-band equaliser in stomp slot 7.
namespace MXRM109
{
enum Parameters
{
    StatusParameter = 0,
    Gain100Parameter,
    Gain200Parameter,
    Gain400Parameter,
    Gain800Parameter,
    Gain1600Parameter,
    Gain3200Parameter,
    NumParameters
};
} // namespace MXRM109

// The chain's volume pedal.
namespace VolumePedal
{
enum Parameters
{
    StatusParameter = 0,
    LevelParameter,
    NumParameters
};
} // namespace VolumePedal

// The chain's wah.
namespace CryBaby
{
enum Parameters
{
    StatusParameter = 0,
    LevelParameter,
    AutoBypassParameter,
    NumParameters
};
} // namespace CryBaby

// The chain's compressor.
namespace Compressor
{
enum Parameters
{
    StatusParameter = 0,
    ThresholdParameter,
    RatioParameter,
    AttackParameter,
    ReleaseParameter,
    MakeupGainParameter,
    NumParameters
};
} // namespace Compressor

// The chain's octaver.
namespace Droptaver
{
enum Parameters
{
    StatusParameter = 0,
    ShiftParameter,
    SemitoneModeParameter,
    DryParameter,
    WetParameter,
    NumParameters
};
} // namespace Droptaver

// The chain's two cabinets, as the chain takes their controls.
namespace ChainCabinet
{
enum CabinetControl
{
    MicXControl = 0,
    MicYControl,
    MicZControl,
    MicAngleControl,
    ResonanceControl,
    HighPassControl,
    LowPassControl,
    LevelControl,
    PhaseControl,
    cabinetControlCount
};
} // namespace ChainCabinet

// The delays built on the multichannel delay base (their own parameters follow these).
namespace MultichannelDelay
{
enum Parameters
{
    StatusParameter = 0,
    DelayTimeParameter,
    DelayTempoParameter,
    BpmSyncParameter,
    FeedbackParameter,
    DryLevelParameter,
    WetLevelParameter,
    TailSpilloverParameter,
    numBaseParameters
};
} // namespace MultichannelDelay

// The rack's ping-pong delay, after the multichannel delay base's.
namespace PingPongDelay
{
enum Parameters
{
    HighPassFrequencyParameter = MultichannelDelay::numBaseParameters,
    LowPassFrequencyParameter,
    PingPongParameter,
    ModulationRateParameter,
    ModulationDepthParameter,
    ModulationTypeParameter,
    numParameters
};
} // namespace PingPongDelay

// The rack's multimode delay.
namespace MultimodeDelay
{
enum Parameters
{
    StatusParameter = 0,
    MixParameter,
    TimeParameter,
    TempoParameter,
    FeedbackParameter,
    BpmSyncParameter,
    Assignable01Parameter,
    Assignable02Parameter,
    Assignable03Parameter,
    TailSpilloverParameter,
    numParameters
};
} // namespace MultimodeDelay

// The rack's reverb.
namespace Reverb
{
enum Parameters
{
    StatusParameter = 0,
    AlgorithmParameter,
    DryLevelParameter,
    WetLevelParameter,
    PreDelayParameter,
    TimeParameter,
    ModulationDepthParameter,
    ModulationRateParameter,
    HighPassFrequencyParameter,
    LowPassFrequencyParameter,
    TailSpilloverParameter,
    numParameters
};
} // namespace Reverb

// The space reverb.
namespace SpaceReverb
{
enum Parameters
{
    StatusParameter = 0,
    DryLevelParameter,
    WetLevelParameter,
    PreDelayParameter,
    EarlyReflectionsParameter,
    BandwidthParameter,
    RegenerationParameter,
    Decay1Parameter,
    Decay2Parameter,
    Decay3Parameter,
    DecayDiffusionParameter,
    DampingParameter,
    Diffusion1Parameter,
    Diffusion2Parameter,
    DefinitionParameter,
    Chorus1Parameter,
    Chorus2Parameter,
    ModulationFactorParameter,
    ModulationSpeedParameter,
    ShimmerFactorParameter,
    ShimmerPreDelayParameter,
    ShimmerModeParameter,
    OutputNodesParameter,
    HighPassFrequencyParameter,
    LowPassFrequencyParameter,
    PreModulationRateParameter,
    PreModulationDepthParameter,
    TailSpilloverParameter,
    numParameters
};
} // namespace SpaceReverb

// The rack's chorus.
namespace Chorus
{
enum Parameters
{
    StatusParameter,
    WaveformParameter,
    DepthParameter,
    RateParameter,
    MixParameter,
    numParameters
};
} // namespace Chorus

// The rack's multimode chorus.
namespace MultimodeChorus
{
enum Parameters
{
    StatusParameter = 0,
    MixParameter,
    DepthParameter,
    RateParameter,
    Assignable01Parameter,
    Assignable02Parameter,
    Assignable03Parameter,
    numParameters
};
} // namespace MultimodeChorus

// The rack's flanger.
namespace Flanger
{
enum Parameters
{
    StatusParameter,
    WaveformParameter,
    DelayParameter,
    DepthParameter,
    RateParameter,
    FeedbackParameter,
    MixParameter,
    numParameters
};
} // namespace Flanger

// The rack's phaser.
namespace Phaser
{
enum Parameters
{
    StatusParameter,
    WaveformParameter,
    DepthParameter,
    RateParameter,
    MixParameter,
    numParameters
};
} // namespace Phaser

// The rack's tremolo.
namespace Tremolo
{
enum Parameters
{
    StatusParameter,
    WaveformParameter,
    DepthParameter,
    RateParameter,
    TempoParameter,
    BpmSyncParameter,
    numParameters
};
} // namespace Tremolo

// The rack's multimode tremolo.
namespace MultimodeTremolo
{
enum Parameters
{
    StatusParameter = 0,
    DepthParameter,
    RateParameter,
    TempoParameter,
    PhaseParameter,
    BpmSyncParameter,
    Assignable01Parameter,
    Assignable02Parameter,
    Assignable03Parameter,
    numParameters
};
} // namespace MultimodeTremolo

// The doubler.
namespace Doubler
{
enum Parameters
{
    StatusParameter = 0,
    TightnessParameter,
    SpreadParameter,
    BalanceParameter,
    FocusParameter,
    StabilityParameter,
    numParameters
};
} // namespace Doubler
} // namespace BlockParameters
