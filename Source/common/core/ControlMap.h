/*
 * Joins the numbers that one control has at the host, chain and core levels and answers lookups
 * between them, all worked out while compiling. A block parameter remembers which list its
 * enumerator came from, so a static_assert can hold the rows' parameters against the blocks that
 * receive them. Index arrays filled from the finished table serve the lookups by number, while the
 * lookups by name search the rows themselves and run only in the compiler. Declaration order
 * matters: the list specialisations precede the table, and the table precedes its count, its check
 * and its index arrays.
 */
#pragma once

#include "common/core/BlockParameters.h"

#include <array>
#include <cstddef>

// Every control of the rig as one row, without JUCE: the host parameter a plug-in host sees, the
// guitar chain's parameter it reaches, the circuit core's parameter behind that, and the block that
// finally owns it with that block's own parameter. Binders, dispatch, trace and section sets and the
// named indexes of the processor, the chain, the core and the GUI are all read from this table, so a
// control added here reaches every level at once. Only read, from any thread.
namespace ControlMap
{
// Stands for "no number" in a row's columns and for "no row" in the index arrays. Host indexes,
// chain and core ids, player numbers and stomp slots all start at 0, so a test for a negative
// value is enough to tell a missing number from a real one.
constexpr int none = -1;
// Host indexes run from 0 to 200. This count sizes the host index array, and a row whose index
// lies at or above it is passed over while that array is filled, so a new host row 201 would be
// found by atHost only once this reads 202.
constexpr int hostCount = 201;
// Chain ids run from 0 to 150. Id 9 is the one without a row, which leaves 150 rows with a chain
// id: 122 shared with the host and 28 that belong to the chain alone. An id at or above this count
// is not found by atChain.
constexpr int chainCount = 151;
// Core ids run from 0 to 72, and each of 1 to 72 has a row. Id 0 has none, so atCore (0) is null
// and coreBlockOf (0) is None; code that walks the ids from 0 has to allow for that.
constexpr int coreCount = 73;

// The processor's receivers of a host parameter. None: the host parameter acts on nothing;
// Processor: the processor handles it itself (section switches, positions, levels).
enum class HostBlock
{
    // Default of both the receiver and the twin, so a row that sets neither is delivered to no
    // block. The rows that only the chain has stay at this value, as do most of the placeholder
    // rows.
    None,
    // A row sent here carries no block parameter, so the host index itself tells the controls
    // apart. The delay, reverb, chorus and tremolo switches arrive here, while the flanger,
    // phaser, space reverb and doubler switches go straight to their block's own status parameter;
    // a new effect switch has to pick one of the two routes.
    Processor,
    // For these rows the chain column says which parameter is meant, and the receiver parameter
    // has to stay empty or the table check fails. Host 11, the compressor's switch, travels on as
    // chain id 20, and the chain columns of the same row say what happens next.
    Chain,
    // Its rows draw on two lists: time, tempo, sync, feedback and mix come from MultichannelDelay,
    // the two filters and the modulation from PingPongDelay. The numbers of two separate enums can
    // coincide, so the list kept in the block parameter is what tells them apart.
    PingPongDelay,
    // Reached in two ways: as the twin of the ping-pong delay for time, tempo, sync, feedback and
    // mix, and as the direct receiver of the three assignable controls, hosts 183 to 185. Code
    // that collects this block's parameters has to look in both the receiver and the twin columns.
    MultimodeDelay,
    Reverb,
    Chorus,
    // The twin of the chorus for rate, depth and mix, and the direct receiver of hosts 180 to 182.
    // The plain chorus gets nothing from those three rows, as they name no twin.
    MultimodeChorus,
    Flanger,
    Phaser,
    Tremolo,
    // The twin of the tremolo for rate, depth, tempo and sync. Phase, host 187, and the assignable
    // controls, hosts 189 to 191, come here directly and do not reach the plain tremolo.
    MultimodeTremolo,
    SpaceReverb,
    Doubler
};

// The guitar chain's receivers of its parameters. Chain: the chain acts on it itself; Core: the
// circuit cores (and, with a player parameter, the amplifier's trace player beside them).
enum class ChainBlock
{
    // Default for rows without a chain id, and the answer of chainBlockOf for an id that has no
    // row. Each row with a chain id names a block, so within the range 0 to 150 this value comes
    // back only for id 9.
    None,
    // These parameters have no number inside a further block; the chain id is all there is to tell
    // them apart. Among them are the amplifier and cabinet switches 110, 120 and 130, the cabinet
    // balance 131 and the ids 145 to 150.
    Chain,
    // Rows with this block go one level further down, and their core columns say where. The
    // amplifier's gain is host 30, chain 98 and core 61, and ends as the preamp's GainParameter.
    // The chain parameter stays empty on the way, since the block's own parameter is named in the
    // core columns.
    Core,
    Octaver,
    VolumePedal,
    Wah,
    Compressor,
    // A stomp player's rows give a player number in place of a chain parameter, and that number
    // does not follow the chain id. For the first player, chain ids 26 to 31 are player numbers 0,
    // 1, 2, 5, 3 and 4: switch, gain, volume, treble, bass, middle. Working the number out from
    // the id would swap the tone controls.
    StompPlayer1,
    StompPlayer2,
    StompPlayer3,
    // Uses the same Equaliser list as the core's pre equaliser, so the list alone does not say
    // which of the two is meant. This one is reached by a chain parameter, the other by a core
    // parameter.
    PostEq,
    // Both cabinets take the ChainCabinet list, and only this column tells their rows apart. Rows
    // of the first cabinet, hosts 41 to 47, also carry player numbers 9 to 15; rows of the second
    // carry none, nor do the first one's level and phase.
    Cabinet1,
    Cabinet2
};

// The circuit core's receivers. Core: the core's own switches and levels; Stomp: the light stomp
// in the row's stomp slot; None: declared and acting on nothing.
enum class CoreBlock
{
    // Given in so many words on the core ids 3, 4 and 5, the preamp, tonestack and power amplifier
    // switches. coreBlockOf returns the same value for an id without a row, so a caller who needs
    // to know whether the id exists asks atCore.
    None,
    // Holds three core ids: 1 for the stomp section, 6 for the amplifier and 72 for the direct dry
    // level. Like the chain's own parameters they carry no block parameter, and the core id
    // identifies them.
    Core,
    // Core ids 7 to 47 belong here. The block alone does not say which stomp is meant; the slot
    // column does, and it also decides which parameter list the row is checked against.
    Stomp,
    // Its switch is core id 2, and its settings are core ids 48 to 60. The host has no parameter
    // for those settings: they are chain ids 85 to 97 and are reached from pack presets through
    // the template numbers 29 to 41, in the same order. Core id 48 is thus chain id 85 and
    // template 29, the high-pass frequency.
    PreEq,
    // Takes a single parameter, the gain at core id 61. The amplifier's bass, middle, treble and
    // master are named "Preamp" at the host but belong to the tonestack.
    Preamp,
    // Owns core ids 62 to 66. The last of them, 66, is the ExtraParameter behind the nameless
    // chain id 103, so it has a route through the chain but none from the host.
    Tonestack,
    // Owns core ids 67 to 71. Bias and sag, 69 and 70, have no player number, unlike resonance,
    // presence and level beside them, so those two settings reach the circuit only.
    Poweramp
};

// The section locks a parameter belongs to (a locked section keeps its values when a pack preset or
// a trace is applied).
enum class Section
{
    // Left on the amplifier and cabinet rows, the gate threshold and the output level, which no
    // section lock covers, and on the rows that only the chain has.
    None,
    // Covers the section's own switch, host 3, as well as the pedals' switches and settings. A
    // lock on the section therefore holds whether the section is on, along with what is in it.
    Stomps,
    // Means the post equaliser alone: host 9 and hosts 62 to 74. The graphic equaliser pedal
    // belongs to the stomps, and the pre equaliser's rows name no section.
    Eq,
    // Covers the section switch, host 10, the effects' own controls and the tail spillover. Tail
    // spillover, host 150, is also kept out of traces, so the two columns have to be looked at
    // separately.
    Effects
};

// The GUI's panel that shows a host parameter: the footer (section switches, gate, output), the
// amplifier, cabinet, post equaliser and effects-rack views, and each pedal (the overdrive pedals as the
// GUI numbers them). The footer also shows the post equaliser's switch, which belongs to its panel.
enum class Panel
{
    // Shared by the eight placeholder parameters and by the rows without a host index, so no panel
    // is expected to show them.
    None,
    // Holds hosts 2, 3, 10 and 113: gate threshold, stomp switch, effects switch and output level.
    // The post equaliser's switch, host 9, is not found by this value, so code that fills the
    // footer from this column has to fetch that one by name or index.
    Footer,
    Amplifier,
    Cabinet,
    // Takes in the switch, host 9, together with hosts 62 to 74. The switch stands far from the
    // settings in the table, so a loop over a run of neighbouring host indexes would miss one or
    // the other.
    PostEq,
    // Only the tail spillover, host 150, sits on the rack itself; each effect's controls have that
    // effect's own panel.
    EffectsRack,
    Compressor,
    // The panel's number is the stomp slot plus one, and not the number in the identifier. Panel 1
    // is slot 0 with the "Od2" controls, panel 2 is slot 1 with "Od3", and panel 3 is slot 2 with
    // "Od1". Panels 4, 5 and 6 carry "Boost1", "Od4" and "Dist1". Take the panel from the row and
    // never from the digits of an identifier.
    Overdrive1,
    Overdrive2,
    Overdrive3,
    Overdrive4,
    Overdrive5,
    Overdrive6,
    // This pedal's identifiers begin with "Boost2", and it sits in stomp slot 7, the last one,
    // although its host indexes 116 to 122 come before those of two other stomp slots' pedals in
    // the table.
    GraphicEq,
    // One panel covers controls of two blocks: hosts 75 to 85, and the assignable hosts 183 to 185
    // that only the multimode delay receives. The chorus and tremolo panels are mixed in the same
    // way, so a panel cannot be turned back into a receiver.
    Delay,
    Reverb,
    Chorus,
    Flanger,
    Phaser,
    Tremolo,
    Spaceverb,
    VolumePedal,
    Wah,
    Octaver,
    Doubler,
    // The three tracer panels stand for the chain's three trace players for stomps. The
    // identifiers follow two styles, "Tracer Stomp 1 Gain" and "NeuralTracerStomp1Tone1", so a
    // search by prefix would not gather a whole panel; this column does.
    TracerStomp1,
    TracerStomp2,
    TracerStomp3,
    // Hosts 192 to 200, stomp slot 6. Its chain ids and core ids run in different orders: loudness
    // is chain 70 but core 40, and impedance is chain 77 but core 33. One can't be had from the
    // other by adding a fixed offset.
    Fuzz
};

// The blocks' parameter lists (common/core/BlockParameters.h) a row's block parameter can come from.
enum class ParameterList
{
    // Means that no block parameter is named. The unspecialised enumList gives the same value for
    // a foreign type, and BlockParameter's constructor rejects exactly that value.
    None,
    Preamp,
    Tonestack,
    Poweramp,
    // Shared by the post equaliser in the chain and the pre equaliser in the core, so both use the
    // same parameter numbers for their bands.
    Equaliser,
    // This and the next seven are the light stomps. stompSlotLists ties each of them to a slot,
    // and that array, not the order of these enumerators, decides which slot a list belongs to.
    MaxonOD808,
    XoticBBPreamp,
    BossDS1,
    Fortin33,
    PrecisionDrive,
    BossHM2,
    SwollenPickle,
    MXRM109,
    VolumePedal,
    CryBaby,
    Compressor,
    Droptaver,
    // Serves both cabinets. The first and second cabinet's rows name the same enumerators and
    // differ only in their chain block.
    ChainCabinet,
    // The base part of the ping-pong delay's parameters. No host block is named after it; it is
    // accepted only for rows received by the ping-pong delay.
    MultichannelDelay,
    PingPongDelay,
    MultimodeDelay,
    Reverb,
    SpaceReverb,
    Chorus,
    MultimodeChorus,
    Flanger,
    Phaser,
    Tremolo,
    MultimodeTremolo,
    Doubler
};

// The list an enum of BlockParameters is; None for any other type.
template <typename Enum>
inline constexpr ParameterList enumList = ParameterList::None;
// Each specialisation ties one enum to its list. They have to be seen before the first use of
// enumList with that enum, which is why they stand ahead of BlockParameter and the table. A new
// block's list needs an enumerator above, a specialisation here and a place in takesList,
// parameterListOf or stompSlotLists; with the first two alone its parameters can be written in a
// row, but the table check refuses them.
template <>
inline constexpr ParameterList enumList<BlockParameters::Preamp::Parameters> = ParameterList::Preamp;
template <>
inline constexpr ParameterList enumList<BlockParameters::Tonestack::Parameters> = ParameterList::Tonestack;
template <>
inline constexpr ParameterList enumList<BlockParameters::Poweramp::Parameters> = ParameterList::Poweramp;
template <>
inline constexpr ParameterList enumList<BlockParameters::Equaliser::Parameters> = ParameterList::Equaliser;
template <>
inline constexpr ParameterList enumList<BlockParameters::MaxonOD808::Parameters> = ParameterList::MaxonOD808;
template <>
inline constexpr ParameterList enumList<BlockParameters::XoticBBPreamp::Parameters> = ParameterList::XoticBBPreamp;
template <>
inline constexpr ParameterList enumList<BlockParameters::BossDS1::Parameters> = ParameterList::BossDS1;
template <>
inline constexpr ParameterList enumList<BlockParameters::Fortin33::Parameters> = ParameterList::Fortin33;
template <>
inline constexpr ParameterList enumList<BlockParameters::PrecisionDrive::Parameters> = ParameterList::PrecisionDrive;
template <>
inline constexpr ParameterList enumList<BlockParameters::BossHM2::Parameters> = ParameterList::BossHM2;
template <>
inline constexpr ParameterList enumList<BlockParameters::SwollenPickle::Parameters> = ParameterList::SwollenPickle;
template <>
inline constexpr ParameterList enumList<BlockParameters::MXRM109::Parameters> = ParameterList::MXRM109;
template <>
inline constexpr ParameterList enumList<BlockParameters::VolumePedal::Parameters> = ParameterList::VolumePedal;
template <>
inline constexpr ParameterList enumList<BlockParameters::CryBaby::Parameters> = ParameterList::CryBaby;
template <>
inline constexpr ParameterList enumList<BlockParameters::Compressor::Parameters> = ParameterList::Compressor;
template <>
inline constexpr ParameterList enumList<BlockParameters::Droptaver::Parameters> = ParameterList::Droptaver;
// The enum behind this list is called CabinetControl, where the other blocks name theirs
// Parameters. Specialising for a type of the usual name here would leave the cabinet's real
// enumerators unknown.
template <>
inline constexpr ParameterList enumList<BlockParameters::ChainCabinet::CabinetControl> = ParameterList::ChainCabinet;
// Kept apart from the ping-pong delay's own list, so a parameter still shows which of the two
// enums it came from even when both have the same number. takesList brings the two together again.
template <>
inline constexpr ParameterList enumList<BlockParameters::MultichannelDelay::Parameters> =
    ParameterList::MultichannelDelay;
template <>
inline constexpr ParameterList enumList<BlockParameters::PingPongDelay::Parameters> = ParameterList::PingPongDelay;
template <>
inline constexpr ParameterList enumList<BlockParameters::MultimodeDelay::Parameters> = ParameterList::MultimodeDelay;
template <>
inline constexpr ParameterList enumList<BlockParameters::Reverb::Parameters> = ParameterList::Reverb;
template <>
inline constexpr ParameterList enumList<BlockParameters::SpaceReverb::Parameters> = ParameterList::SpaceReverb;
template <>
inline constexpr ParameterList enumList<BlockParameters::Chorus::Parameters> = ParameterList::Chorus;
template <>
inline constexpr ParameterList enumList<BlockParameters::MultimodeChorus::Parameters> = ParameterList::MultimodeChorus;
template <>
inline constexpr ParameterList enumList<BlockParameters::Flanger::Parameters> = ParameterList::Flanger;
template <>
inline constexpr ParameterList enumList<BlockParameters::Phaser::Parameters> = ParameterList::Phaser;
template <>
inline constexpr ParameterList enumList<BlockParameters::Tremolo::Parameters> = ParameterList::Tremolo;
template <>
inline constexpr ParameterList enumList<BlockParameters::MultimodeTremolo::Parameters> =
    ParameterList::MultimodeTremolo;
template <>
inline constexpr ParameterList enumList<BlockParameters::Doubler::Parameters> = ParameterList::Doubler;

// A block's own parameter as a row names it: made only from an enumerator of one of the blocks' lists,
// and remembering which list, so that the table below can check it against the row's block. Reads as
// the block's parameter number.
struct BlockParameter
{
    // Used by the table check only. The conversion to int drops it, so code that has to tell
    // blocks apart reads this field or the row's block column.
    ParameterList list = ParameterList::None;
    // Stays at -1 until an enumerator is given, so a row that names no parameter reads as -1
    // wherever the number is used. Callers have to rule that out before they use it as an index.
    int number = none;

    // Declared because the constructor below would otherwise suppress it. The columns' empty
    // initialisers and the rows that leave a block parameter out depend on it.
    constexpr BlockParameter() = default;

    // Not explicit, so that a row can write the bare enumerator. The constraint lets in only types
    // for which enumList has a specialisation: a plain int, or an enum from elsewhere, finds no
    // constructor and the row does not compile. Preamp::GainParameter, for example, becomes the
    // list Preamp together with that enumerator's number.
    template <typename Enum>
    requires (enumList<Enum> != ParameterList::None) constexpr BlockParameter (Enum parameter)
        : list (enumList<Enum>), number (static_cast<int> (parameter))
    {
    }

    // Lets a row's parameter be passed where a block expects its number. Since the list is lost on
    // the way, comparing two block parameters compares numbers alone, and parameters of different
    // blocks can come out equal; the table check therefore compares the list fields.
    constexpr operator int() const { return number; }
};

// The parameter list of each slot of the core's board of light stomps, in slot order.
inline constexpr ParameterList stompSlotLists[] = { ParameterList::MaxonOD808,     ParameterList::XoticBBPreamp,
                                                    ParameterList::BossDS1,        ParameterList::Fortin33,
                                                    ParameterList::PrecisionDrive, ParameterList::BossHM2,
                                                    ParameterList::SwollenPickle,  ParameterList::MXRM109 };

// Whether a host block takes parameters of a list (the ping-pong delay takes its base's and its own).
constexpr bool takesList (HostBlock block, ParameterList list)
{
    // A yes-or-no answer instead of a single list, as one of the blocks accepts two. There is no
    // default label, so a compiler that warns about unhandled enumerators can point at a block
    // added without a case; until it has one, such a block accepts only an empty parameter.
    switch (block)
    {
        // The empty list is refused here, as it is for the other blocks that return from within
        // the switch. A row that names this receiver but forgets its parameter therefore stops the
        // build instead of sending a parameter number of -1.
        case HostBlock::PingPongDelay:
            return list == ParameterList::MultichannelDelay || list == ParameterList::PingPongDelay;
        case HostBlock::MultimodeDelay: return list == ParameterList::MultimodeDelay;
        case HostBlock::Reverb: return list == ParameterList::Reverb;
        case HostBlock::Chorus: return list == ParameterList::Chorus;
        case HostBlock::MultimodeChorus: return list == ParameterList::MultimodeChorus;
        case HostBlock::Flanger: return list == ParameterList::Flanger;
        case HostBlock::Phaser: return list == ParameterList::Phaser;
        case HostBlock::Tremolo: return list == ParameterList::Tremolo;
        case HostBlock::MultimodeTremolo: return list == ParameterList::MultimodeTremolo;
        case HostBlock::SpaceReverb: return list == ParameterList::SpaceReverb;
        case HostBlock::Doubler: return list == ParameterList::Doubler;
        // These three fall out of the switch to the last line. For the twin column this is the
        // common case: a row without a twin has HostBlock::None and an empty twin parameter, and
        // both calls of the check use this same function.
        case HostBlock::None:
        case HostBlock::Processor:
        case HostBlock::Chain: break;
    }
    // A receiver that takes no block parameter must not be given one. A row going to the chain
    // with a receiver parameter filled in would hold two answers to the question of which
    // parameter is meant, and is rejected.
    return list == ParameterList::None;
}

// The parameter list each block takes; None for a block that takes no parameter of its own.
constexpr ParameterList parameterListOf (ChainBlock block)
{
    // Unlike the host blocks, each chain block has exactly one list, so the list can be returned
    // and compared for equality. That catches both mistakes at once: a parameter from the wrong
    // block, and one that is missing or superfluous.
    switch (block)
    {
        case ChainBlock::Octaver: return ParameterList::Droptaver;
        case ChainBlock::VolumePedal: return ParameterList::VolumePedal;
        case ChainBlock::Wah: return ParameterList::CryBaby;
        case ChainBlock::Compressor: return ParameterList::Compressor;
        // The same list as CoreBlock::PreEq gets in the overload below. A pre equaliser row still
        // cannot put its parameter in the chain column by mistake, because its chain block is Core
        // and that demands an empty one.
        case ChainBlock::PostEq: return ParameterList::Equaliser;
        case ChainBlock::Cabinet1:
        case ChainBlock::Cabinet2: return ParameterList::ChainCabinet;
        // None of these takes a parameter from this column. The chain's own controls are known by
        // their id, the core's have theirs in the core columns, and the stomp players' have a
        // player number.
        case ChainBlock::None:
        case ChainBlock::Chain:
        case ChainBlock::Core:
        case ChainBlock::StompPlayer1:
        case ChainBlock::StompPlayer2:
        case ChainBlock::StompPlayer3: break;
    }
    // Also reached by a block that was added to the enum without a case, whose rows then compile
    // only with an empty chain parameter.
    return ParameterList::None;
}

// The slot matters only for a stomp and is ignored for the other blocks, so their rows can leave
// it at -1. The table check relies on this and passes every row's slot along without looking at
// the block first.
constexpr ParameterList parameterListOf (CoreBlock block, int stompSlot)
{
    switch (block)
    {
        case CoreBlock::PreEq: return ParameterList::Equaliser;
        case CoreBlock::Preamp: return ParameterList::Preamp;
        case CoreBlock::Tonestack: return ParameterList::Tonestack;
        case CoreBlock::Poweramp: return ParameterList::Poweramp;
        // The slot picks the list. Host 17 has slot 2, which gives BossDS1, and its parameter
        // BossDS1::StatusParameter matches; with slot 1 typed instead the answer would be
        // XoticBBPreamp and the build would stop.
        case CoreBlock::Stomp:
            // The bounds are tested before the array is read, so slot -1 or 8 gives None and not a
            // read outside the eight entries. A stomp row that names a parameter but no slot is
            // then refused, as its list is not None.
            return stompSlot >= 0 && stompSlot < static_cast<int> (std::size (stompSlotLists))
                       ? stompSlotLists[stompSlot]
                       : ParameterList::None;
        // The core's own switches and levels are known by their core id, and the parameters that
        // act on nothing have no number in any block, so in both cases the core parameter has to
        // be empty.
        case CoreBlock::None:
        case CoreBlock::Core: break;
    }
    return ParameterList::None;
}

// How a host parameter shows its value. Standard: the number with its decimals and label (the host
// adapter's text); Placeholder: hidden from the host under an "UNUSED nn" name, standard text.
enum class Text
{
    // Default, so a row that says nothing here shows its number with the decimals and label of its
    // other columns. For the remaining kinds those columns are mostly left at their defaults.
    Standard,
    // Eight host rows are of this kind: hosts 0, 1, 4 to 8 and 104. They keep their index, so the
    // later rows keep theirs. Hidden does not mean cut off in every case: host 104 still leads to
    // the flanger's delay parameter, and its default of 0.5 counts.
    Placeholder,
    // Used by the switches, whose range stays at 0 to 1, and also by the two cabinet phases, the
    // tempo syncs and the tail spillover. It says how a value reads and not that the row switches
    // a block.
    OnOff,
    // Hosts 85 and 95, the positions of the delay and the reverb. Both default to 1, and both go
    // to the processor and not to the effect's block.
    PrePost,
    // Host 2 only. The row still gives its range, -92 to 0, but leaves decimals and label at their
    // defaults.
    GateThreshold,
    // Host 153 only, the octaver's mode, which defaults to 1 at the host and in the chain alike.
    ContStep,
    // Host 149 only, the wah's choice between automatic operation and bypass. It is a setting of
    // the pedal, so unlike the wah's status it is not a stomp switch.
    BypassAuto,
    // Hosts 77 and 186, for the delay and the tremolo. Their range is 0 to 20 where the other rows
    // with a special text use 0 to 1, the gate threshold aside.
    TempoDivision,
    // Host 144 only. Its range is left at 0 to 1, so the mode has to be read from a normalised
    // value.
    ShimmerMode
};

// An aggregate with a default for each field, so a row lists only what differs. Rows use
// designated initialisers, which C++20 requires in declaration order: moving a field here means
// reordering the rows, and a constructor added to the type would stop them compiling. The tests
// for a missing level rely on the defaults of -1 in the host, chain and core columns.
struct Control
{
    // The host's parameter index and identifier; controls only the chain has carry its name here.
    int host = none;
    // The key for hostControl, and the chain's name too where chainName is not given. It need not
    // be unique over the whole table: "PreEq Status" is host 4 on one row and chain id 2 on
    // another, and each lookup skips rows without a number at its own level.
    const char* identifier = "";
    // How the host declares it: the name it shows (empty: the identifier), its range, curve and skew,
    // normalised default, text, decimals and label, whether it is a meta parameter, and the version
    // of the list it came in. The resource generator prints the same names on the controls' pictures.
    const char* hostName = "";
    // Given in the unit of the row's label, which differs between related controls. The delay's
    // high-pass runs from 20 to 1000 in Hz, its low-pass from 1 to 22.05 in KHz, so two ranges can
    // be compared only after looking at both labels.
    float minimum = 0.0f;
    float maximum = 1.0f;
    // Only the flanger and phaser speeds, hosts 101 and 107, set this to 1, together with a skew
    // of 9. The other rows leave both at 0.
    int curve = 0;
    float skew = 0.0f;
    // A position from 0 to 1 and not a value in the row's unit. The output level has a range of
    // -24 to 24 dB and a default of 0.5, so reading this as decibels would be wrong. The chain's
    // default is a separate column and may differ.
    float hostDefault = 0.0f;
    Text text = Text::Standard;
    // Rows with standard text nearly all set this; the flanger and phaser speeds are the two that
    // keep 2 decimals, as their range begins at 0.01 and one decimal would show that as zero.
    int decimals = 2;
    // The unit shown after the number. The two microphone angles use a degree sign, which is not
    // an ASCII character, so code that turns this into another string type has to treat it as
    // encoded text and not as plain ASCII.
    const char* label = "";
    // Tells the host that changing this parameter can change others. It is set on the fifteen
    // stomp switches and on the eight effects' own switches. The section switches, hosts 3, 9 and
    // 10, do not have it.
    bool isMeta = false;
    // The rows carry 1, 2, 3, 4, 6 and 7. It does not rise with the host index: hosts 40 and 48 to
    // 61 have 4 while most rows after them have 1, so it cannot be worked out from the position in
    // the table.
    int versionHint = 1;
    // The processor's block that receives the host parameter, with that block's parameter, and the
    // multimode twin that receives the same control. A chain receiver takes the chain's id.
    HostBlock receiver = HostBlock::None;
    // A number in the receiver's own list, unrelated to the host index. It has to be filled for an
    // effect block and empty for the processor and the chain; takesList checks both.
    BlockParameter receiverParameter {};
    // A second receiver of the same value. A dispatcher has to serve both columns, or the
    // multimode version of an effect would not follow the shared knobs. It is set for the delay,
    // chorus and tremolo rows that have a counterpart in both versions of the effect.
    HostBlock twin = HostBlock::None;
    // Has to be looked up separately from the receiver's parameter, as the two blocks have their
    // own lists. The delay's mix is WetLevelParameter for the ping-pong delay and MixParameter for
    // the multimode one.
    BlockParameter twinParameter {};
    // Independent of the receiver: stomp and post equaliser rows both go to the chain and still
    // belong to different sections.
    Section section = Section::None;
    // Set on eleven host rows: the eight placeholders, the gate threshold, the output level and
    // the tail spillover. A trace that carried these would change how the instance is set up for
    // its user.
    bool keptOutOfTraces = false; // a setting of the instance, not of the sound
    // Set on the status rows of fifteen pedals, the volume pedal, wah, octaver, compressor and
    // tracer stomps included. Without it a pedal could be switched on while the stomp section
    // stays off. The section's own switch, host 3, does not carry it.
    bool stompSwitch = false;     // switching it on switches the stomp section on
    // Follows the GUI's grouping and not the signal's: controls received by different blocks can
    // share a panel, as the delay's do, while both cabinets are found under one.
    Panel gui = Panel::None;

    // The guitar chain's parameter: its id, its name where it differs from the identifier, its range
    // and normalised default, the chain's block that receives it with that block's parameter.
    int chain = none;
    // Filled where the chain calls the control something else, as for the compressor, the wah, the
    // first cabinet's two filters and part of the tracer stomps. Read it through chainNameOf,
    // since most rows leave it out and mean the identifier.
    const char* chainName = "";
    // The rows shared with the host keep 0 to 1 whatever range the host shows, so the cabinet
    // level is -18 to 18 at the host and 0 to 1 here. Only the reference level and the direct
    // output level, chain ids 147 and 149, set a range of -18 to 18.
    float chainMinimum = 0.0f;
    float chainMaximum = 1.0f;
    // Set apart from the host's default, and not always equal to it: the compressor's ratio has
    // 0.5 at the host and 1.0 here, the stomp section's switch 0 and 1. Changing one does not
    // change the other, so which value holds before the host's has been passed on depends on this
    // column.
    float chainDefault = 0.0f;
    // Decides which of the following columns counts: the core columns for Core, the player number
    // for a stomp player, the chain parameter for the blocks that have a list.
    ChainBlock chainBlock = ChainBlock::None;
    // Has to be empty unless the chain block has a list of its own. For a cabinet row it says
    // which control, and the chain block says which cabinet.
    BlockParameter chainParameter {};
    // The trace player's parameter: a stomp player's own, or the amplifier player's beside the core.
    // A trace program stores it one lower (the player's parameter 0 is its switch).
    int player = none;
    // The pack-preset parameter that goes straight to the chain, bypassing the host's list.
    int packTemplate = none;

    // The circuit core's parameter, the core's block that receives it, its parameter there and, for
    // a light stomp, the stomp's slot.
    int core = none;
    // None is also the default for rows without a core id, so this column alone does not show
    // whether a row reaches the core; the core number does.
    CoreBlock coreBlock = CoreBlock::None;
    // Has to come from the list of the core block or, for a stomp, of its slot. The number is that
    // block's own and differs from the core id, which runs through the whole core.
    BlockParameter coreParameter {};
    // From 0 to 7 on stomp rows, as an index into stompSlotLists, and -1 elsewhere. All rows of
    // one pedal have to repeat the same slot, as each of them is checked and delivered by itself.
    int stompSlot = none;
};

// Host rows in index order, then the chain's own controls in id order. The chain's ids 9 and 103
// are placeholders: 9 has no row, 103 no name (it is not declared, yet its core parameter is bound).
// clang-format off
inline constexpr Control controls[] = {
    { .host = 0, .identifier = "UNUSED", .hostName = "UNUSED 01", .hostDefault = 0.5f, .text = Text::Placeholder, .keptOutOfTraces = true },
    { .host = 1, .identifier = "Tuner Status", .hostName = "UNUSED 02", .hostDefault = 0.5f, .text = Text::Placeholder, .keptOutOfTraces = true },
    { .host = 2, .identifier = "Noise Gate Threshold", .hostName = "Gate Threshold", .minimum = -92.0f, .maximum = 0.0f, .text = Text::GateThreshold, .receiver = HostBlock::Processor, .keptOutOfTraces = true, .gui = Panel::Footer },
    { .host = 3, .identifier = "Stomps Status", .text = Text::OnOff, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Footer, .chain = 1, .chainDefault = 1.0f, .chainBlock = ChainBlock::Core, .core = 1, .coreBlock = CoreBlock::Core },
    { .host = 4, .identifier = "PreEq Status", .hostName = "UNUSED 03", .hostDefault = 1.0f, .text = Text::Placeholder, .keptOutOfTraces = true },
    { .host = 5, .identifier = "Preamp Status", .hostName = "UNUSED 04", .hostDefault = 1.0f, .text = Text::Placeholder, .keptOutOfTraces = true },
    { .host = 6, .identifier = "Tonestack Status", .hostName = "UNUSED 05", .hostDefault = 1.0f, .text = Text::Placeholder, .keptOutOfTraces = true },
    { .host = 7, .identifier = "Poweramp Status", .hostName = "UNUSED 06", .hostDefault = 1.0f, .text = Text::Placeholder, .keptOutOfTraces = true },
    { .host = 8, .identifier = "Cab Status", .hostName = "UNUSED 07", .hostDefault = 1.0f, .text = Text::Placeholder, .keptOutOfTraces = true },
    { .host = 9, .identifier = "PostEq Status", .hostName = "EQ Status", .text = Text::OnOff, .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 8, .chainDefault = 1.0f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::StatusParameter },
    { .host = 10, .identifier = "Effects Status", .text = Text::OnOff, .receiver = HostBlock::Processor, .section = Section::Effects, .gui = Panel::Footer },
    { .host = 11, .identifier = "Comp Status", .hostName = "Compressor Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::Compressor, .chain = 20, .chainName = "Compressor Status", .chainBlock = ChainBlock::Compressor, .chainParameter = BlockParameters::Compressor::StatusParameter },
    { .host = 12, .identifier = "Comp Threshold", .hostName = "Compressor Threshold", .minimum = -24.0f, .maximum = 6.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Compressor, .chain = 21, .chainName = "Compressor Threshold", .chainDefault = 0.5f, .chainBlock = ChainBlock::Compressor, .chainParameter = BlockParameters::Compressor::ThresholdParameter },
    { .host = 13, .identifier = "Comp Ratio", .hostName = "Compressor Ratio", .minimum = 1.0f, .maximum = 4.0f, .hostDefault = 0.5f, .decimals = 1, .label = ": 1", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Compressor, .chain = 22, .chainName = "Compressor Ratio", .chainDefault = 1.0f, .chainBlock = ChainBlock::Compressor, .chainParameter = BlockParameters::Compressor::RatioParameter },
    { .host = 14, .identifier = "Comp Attack", .hostName = "Compressor Attack", .minimum = 1.0f, .maximum = 20.0f, .hostDefault = 0.5f, .decimals = 0, .label = "ms", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Compressor, .chain = 23, .chainName = "Compressor Attack", .chainDefault = 0.5f, .chainBlock = ChainBlock::Compressor, .chainParameter = BlockParameters::Compressor::AttackParameter },
    { .host = 15, .identifier = "Comp Release", .hostName = "Compressor Release", .minimum = 50.0f, .maximum = 500.0f, .hostDefault = 0.5f, .decimals = 0, .label = "ms", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Compressor, .chain = 24, .chainName = "Compressor Release", .chainDefault = 0.5f, .chainBlock = ChainBlock::Compressor, .chainParameter = BlockParameters::Compressor::ReleaseParameter },
    { .host = 16, .identifier = "Comp MakeupGain", .hostName = "Compressor Makeup Gain", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Compressor, .chain = 25, .chainName = "Compressor Makeup Gain", .chainDefault = 0.5f, .chainBlock = ChainBlock::Compressor, .chainParameter = BlockParameters::Compressor::MakeupGainParameter },
    { .host = 17, .identifier = "Od1 Status", .hostName = "Overdrive 3 Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::Overdrive3, .chain = 44, .chainBlock = ChainBlock::Core, .core = 7, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::BossDS1::StatusParameter, .stompSlot = 2 },
    { .host = 18, .identifier = "Od1 Gain", .hostName = "Overdrive 3 Distortion", .maximum = 10.0f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive3, .chain = 45, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 8, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::BossDS1::DriveParameter, .stompSlot = 2 },
    { .host = 19, .identifier = "Od1 Tone", .hostName = "Overdrive 3 Tone", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive3, .chain = 46, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 9, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::BossDS1::ToneParameter, .stompSlot = 2 },
    { .host = 20, .identifier = "Od1 Level", .hostName = "Overdrive 3 Level", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive3, .chain = 47, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 10, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::BossDS1::LevelParameter, .stompSlot = 2 },
    { .host = 21, .identifier = "Od2 Status", .hostName = "Overdrive 1 Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::Overdrive1, .chain = 48, .chainBlock = ChainBlock::Core, .core = 11, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MaxonOD808::StatusParameter, .stompSlot = 0 },
    { .host = 22, .identifier = "Od2 Gain", .hostName = "Overdrive 1 Drive", .maximum = 10.0f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive1, .chain = 49, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 12, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MaxonOD808::OverdriveParameter, .stompSlot = 0 },
    { .host = 23, .identifier = "Od2 Tone", .hostName = "Overdrive 1 Tone", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive1, .chain = 50, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 13, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MaxonOD808::ToneParameter, .stompSlot = 0 },
    { .host = 24, .identifier = "Od2 Level", .hostName = "Overdrive 1 Balance", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive1, .chain = 51, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 14, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MaxonOD808::BalanceParameter, .stompSlot = 0 },
    { .host = 25, .identifier = "Od3 Status", .hostName = "Overdrive 2 Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::Overdrive2, .chain = 52, .chainBlock = ChainBlock::Core, .core = 15, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::XoticBBPreamp::StatusParameter, .stompSlot = 1 },
    { .host = 26, .identifier = "Od3 Gain", .hostName = "Overdrive 2 Gain", .maximum = 10.0f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive2, .chain = 53, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 16, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::XoticBBPreamp::GainParameter, .stompSlot = 1 },
    { .host = 27, .identifier = "Od3 Bass", .hostName = "Overdrive 2 Bass", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive2, .chain = 54, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 17, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::XoticBBPreamp::BassParameter, .stompSlot = 1 },
    { .host = 28, .identifier = "Od3 Treble", .hostName = "Overdrive 2 Treble", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive2, .chain = 55, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 18, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::XoticBBPreamp::TrebleParameter, .stompSlot = 1 },
    { .host = 29, .identifier = "Od3 Level", .hostName = "Overdrive 2 Volume", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive2, .chain = 56, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 19, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::XoticBBPreamp::VolumeParameter, .stompSlot = 1 },
    { .host = 30, .identifier = "Preamp Gain", .hostName = "Amp Gain", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 98, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .player = 1, .core = 61, .coreBlock = CoreBlock::Preamp, .coreParameter = BlockParameters::Preamp::GainParameter },
    { .host = 31, .identifier = "Preamp Bass", .hostName = "Amp Bass", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 99, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .player = 3, .core = 62, .coreBlock = CoreBlock::Tonestack, .coreParameter = BlockParameters::Tonestack::BassParameter },
    { .host = 32, .identifier = "Preamp Mids", .hostName = "Amp Middle", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 100, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .player = 4, .core = 63, .coreBlock = CoreBlock::Tonestack, .coreParameter = BlockParameters::Tonestack::MiddleParameter },
    { .host = 33, .identifier = "Preamp Treble", .hostName = "Amp Treble", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 101, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .player = 5, .core = 64, .coreBlock = CoreBlock::Tonestack, .coreParameter = BlockParameters::Tonestack::TrebleParameter },
    { .host = 34, .identifier = "Preamp Volume", .hostName = "Amp Master", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 102, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .player = 2, .core = 65, .coreBlock = CoreBlock::Tonestack, .coreParameter = BlockParameters::Tonestack::VolumeParameter },
    { .host = 35, .identifier = "Poweramp Resonance", .hostName = "Amp Resonance", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 104, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .player = 6, .core = 67, .coreBlock = CoreBlock::Poweramp, .coreParameter = BlockParameters::Poweramp::ResonanceParameter },
    { .host = 36, .identifier = "Poweramp Presence", .hostName = "Amp Presence", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 105, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .player = 7, .core = 68, .coreBlock = CoreBlock::Poweramp, .coreParameter = BlockParameters::Poweramp::PresenceParameter },
    { .host = 37, .identifier = "Poweramp Bias", .hostName = "Amp Bias", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 1, .label = "%", .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 106, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 69, .coreBlock = CoreBlock::Poweramp, .coreParameter = BlockParameters::Poweramp::BiasParameter },
    { .host = 38, .identifier = "Poweramp Sag", .hostName = "Amp Sag", .maximum = 100.0f, .decimals = 1, .label = "%", .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 107, .chainBlock = ChainBlock::Core, .core = 70, .coreBlock = CoreBlock::Poweramp, .coreParameter = BlockParameters::Poweramp::SagParameter },
    { .host = 39, .identifier = "Poweramp Level", .hostName = "Amp Level", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 108, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .player = 8, .core = 71, .coreBlock = CoreBlock::Poweramp, .coreParameter = BlockParameters::Poweramp::LevelParameter },
    { .host = 40, .identifier = "AmpStatus", .hostName = "Amp Status", .hostDefault = 1.0f, .text = Text::OnOff, .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Amplifier, .chain = 110, .chainDefault = 1.0f, .chainBlock = ChainBlock::Chain },
    { .host = 41, .identifier = "Cab Mic X Position", .hostName = "Cab1 Mic X Position", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 111, .chainDefault = 0.5f, .chainBlock = ChainBlock::Cabinet1, .chainParameter = BlockParameters::ChainCabinet::MicXControl, .player = 9 },
    { .host = 42, .identifier = "Cab Mic Y Position", .hostName = "Cab1 Mic Y Position", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 112, .chainDefault = 0.5f, .chainBlock = ChainBlock::Cabinet1, .chainParameter = BlockParameters::ChainCabinet::MicYControl, .player = 10 },
    { .host = 43, .identifier = "Cab Mic Z Position", .hostName = "Cab1 Mic Distance", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 113, .chainBlock = ChainBlock::Cabinet1, .chainParameter = BlockParameters::ChainCabinet::MicZControl, .player = 11 },
    { .host = 44, .identifier = "Cab Mic Angle", .hostName = "Cab1 Mic Angle", .maximum = 45.0f, .decimals = 0, .label = "°", .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 114, .chainBlock = ChainBlock::Cabinet1, .chainParameter = BlockParameters::ChainCabinet::MicAngleControl, .player = 12 },
    { .host = 45, .identifier = "Cab Resonance", .hostName = "Cab1 Resonance", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 115, .chainBlock = ChainBlock::Cabinet1, .chainParameter = BlockParameters::ChainCabinet::ResonanceControl, .player = 13 },
    { .host = 46, .identifier = "Cab HPF Freq", .hostName = "Cab1 Hipass", .minimum = 10.0f, .maximum = 400.0f, .decimals = 0, .label = "Hz", .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 116, .chainName = "Cab HPF", .chainBlock = ChainBlock::Cabinet1, .chainParameter = BlockParameters::ChainCabinet::HighPassControl, .player = 14 },
    { .host = 47, .identifier = "Cab LPF Freq", .hostName = "Cab1 Lopass", .minimum = 6.0f, .maximum = 22.05f, .hostDefault = 1.0f, .decimals = 1, .label = "KHz", .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 117, .chainName = "Cab LPF", .chainDefault = 1.0f, .chainBlock = ChainBlock::Cabinet1, .chainParameter = BlockParameters::ChainCabinet::LowPassControl, .player = 15 },
    { .host = 48, .identifier = "CabLevel", .hostName = "Cab1 Level", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 118, .chainDefault = 0.5f, .chainBlock = ChainBlock::Cabinet1, .chainParameter = BlockParameters::ChainCabinet::LevelControl },
    { .host = 49, .identifier = "CabPhase", .hostName = "Cab1 Phase", .text = Text::OnOff, .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 119, .chainBlock = ChainBlock::Cabinet1, .chainParameter = BlockParameters::ChainCabinet::PhaseControl },
    { .host = 50, .identifier = "CabStatus", .hostName = "Cab1 Status", .hostDefault = 1.0f, .text = Text::OnOff, .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 120, .chainDefault = 1.0f, .chainBlock = ChainBlock::Chain },
    { .host = 51, .identifier = "Cab2MicXPosition", .hostName = "Cab2 Mic X Position", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 121, .chainDefault = 0.5f, .chainBlock = ChainBlock::Cabinet2, .chainParameter = BlockParameters::ChainCabinet::MicXControl },
    { .host = 52, .identifier = "Cab2MicYPosition", .hostName = "Cab2 Mic Y Position", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 122, .chainDefault = 0.5f, .chainBlock = ChainBlock::Cabinet2, .chainParameter = BlockParameters::ChainCabinet::MicYControl },
    { .host = 53, .identifier = "Cab2MicZPosition", .hostName = "Cab2 Mic Distance", .maximum = 100.0f, .decimals = 0, .label = "%", .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 123, .chainBlock = ChainBlock::Cabinet2, .chainParameter = BlockParameters::ChainCabinet::MicZControl },
    { .host = 54, .identifier = "Cab2MicAngle", .hostName = "Cab2 Mic Angle", .maximum = 45.0f, .decimals = 0, .label = "°", .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 124, .chainBlock = ChainBlock::Cabinet2, .chainParameter = BlockParameters::ChainCabinet::MicAngleControl },
    { .host = 55, .identifier = "Cab2Resonance", .hostName = "Cab2 Resonance", .maximum = 100.0f, .decimals = 0, .label = "%", .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 125, .chainBlock = ChainBlock::Cabinet2, .chainParameter = BlockParameters::ChainCabinet::ResonanceControl },
    { .host = 56, .identifier = "Cab2HPFFrequency", .hostName = "Cab2 Hipass", .minimum = 10.0f, .maximum = 400.0f, .decimals = 0, .label = "Hz", .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 126, .chainBlock = ChainBlock::Cabinet2, .chainParameter = BlockParameters::ChainCabinet::HighPassControl },
    { .host = 57, .identifier = "Cab2LPFFrequency", .hostName = "Cab2 Lopass", .minimum = 6.0f, .maximum = 22.05f, .hostDefault = 1.0f, .decimals = 1, .label = "KHz", .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 127, .chainDefault = 1.0f, .chainBlock = ChainBlock::Cabinet2, .chainParameter = BlockParameters::ChainCabinet::LowPassControl },
    { .host = 58, .identifier = "Cab2Level", .hostName = "Cab2 Level", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 128, .chainDefault = 0.5f, .chainBlock = ChainBlock::Cabinet2, .chainParameter = BlockParameters::ChainCabinet::LevelControl },
    { .host = 59, .identifier = "Cab2Phase", .hostName = "Cab2 Phase", .text = Text::OnOff, .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 129, .chainBlock = ChainBlock::Cabinet2, .chainParameter = BlockParameters::ChainCabinet::PhaseControl },
    { .host = 60, .identifier = "Cab2Status", .hostName = "Cab2 Status", .hostDefault = 1.0f, .text = Text::OnOff, .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 130, .chainDefault = 1.0f, .chainBlock = ChainBlock::Chain },
    { .host = 61, .identifier = "CabsBalance", .hostName = "Cabs Balance", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 4, .receiver = HostBlock::Chain, .gui = Panel::Cabinet, .chain = 131, .chainDefault = 0.5f, .chainBlock = ChainBlock::Chain },
    { .host = 62, .identifier = "Post Eq Hp Freq", .hostName = "EQ HP Freq", .minimum = 10.0f, .maximum = 400.0f, .decimals = 0, .label = "Hz", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 132, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::HighPassFrequencyParameter },
    { .host = 63, .identifier = "Post Eq Ls Freq", .hostName = "EQ LS Freq", .minimum = 40.0f, .maximum = 1000.0f, .hostDefault = 0.5f, .decimals = 0, .label = "Hz", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 133, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::LowShelfFrequencyParameter },
    { .host = 64, .identifier = "Post Eq Ls Gain", .hostName = "EQ LS Gain", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 134, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::LowShelfGainParameter },
    { .host = 65, .identifier = "Post Eq P1 Freq", .hostName = "EQ P1 Freq", .minimum = 10.0f, .maximum = 4000.0f, .hostDefault = 0.5f, .decimals = 0, .label = "Hz", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 135, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::Peak1FrequencyParameter },
    { .host = 66, .identifier = "Post Eq P1 Gain", .hostName = "EQ P1 Gain", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 136, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::Peak1GainParameter },
    { .host = 67, .identifier = "Post Eq P1 Q", .hostName = "EQ P1 Q", .minimum = 0.1f, .maximum = 5.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 137, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::Peak1QParameter },
    { .host = 68, .identifier = "Post Eq P2 Freq", .hostName = "EQ P2 Freq", .minimum = 1.0f, .maximum = 22.0f, .hostDefault = 0.5f, .decimals = 1, .label = "KHz", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 138, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::Peak2FrequencyParameter },
    { .host = 69, .identifier = "Post Eq P2 Gain", .hostName = "EQ P2 Gain", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 139, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::Peak2GainParameter },
    { .host = 70, .identifier = "Post Eq P2 Q", .hostName = "EQ P2 Q", .minimum = 0.1f, .maximum = 5.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 140, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::Peak2QParameter },
    { .host = 71, .identifier = "Post Eq Hs Freq", .hostName = "EQ HS Freq", .minimum = 0.8f, .maximum = 22.0f, .hostDefault = 0.5f, .decimals = 1, .label = "KHz", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 141, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::HighShelfFrequencyParameter },
    { .host = 72, .identifier = "Post Eq Hs Gain", .hostName = "EQ HS Gain", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 142, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::HighShelfGainParameter },
    { .host = 73, .identifier = "Post Eq Lp Freq", .hostName = "EQ LP Freq", .minimum = 2.0f, .maximum = 22.0f, .hostDefault = 1.0f, .decimals = 1, .label = "KHz", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 143, .chainDefault = 1.0f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::LowPassFrequencyParameter },
    { .host = 74, .identifier = "Post Eq Level", .hostName = "EQ Gain", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Eq, .gui = Panel::PostEq, .chain = 144, .chainDefault = 0.5f, .chainBlock = ChainBlock::PostEq, .chainParameter = BlockParameters::Equaliser::LevelParameter },
    { .host = 75, .identifier = "Delay Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Processor, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 76, .identifier = "Delay Delay Time", .hostName = "Delay Time (ms)", .minimum = 1.0f, .maximum = 2000.0f, .hostDefault = 0.5f, .decimals = 0, .label = "ms", .receiver = HostBlock::PingPongDelay, .receiverParameter = BlockParameters::MultichannelDelay::DelayTimeParameter, .twin = HostBlock::MultimodeDelay, .twinParameter = BlockParameters::MultimodeDelay::TimeParameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 77, .identifier = "Delay Delay Tempo", .hostName = "Delay Time (Tempo Division)", .maximum = 20.0f, .hostDefault = 0.5f, .text = Text::TempoDivision, .receiver = HostBlock::PingPongDelay, .receiverParameter = BlockParameters::MultichannelDelay::DelayTempoParameter, .twin = HostBlock::MultimodeDelay, .twinParameter = BlockParameters::MultimodeDelay::TempoParameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 78, .identifier = "Delay BPM Sync", .hostDefault = 1.0f, .text = Text::OnOff, .receiver = HostBlock::PingPongDelay, .receiverParameter = BlockParameters::MultichannelDelay::BpmSyncParameter, .twin = HostBlock::MultimodeDelay, .twinParameter = BlockParameters::MultimodeDelay::BpmSyncParameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 79, .identifier = "Delay Feedback", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::PingPongDelay, .receiverParameter = BlockParameters::MultichannelDelay::FeedbackParameter, .twin = HostBlock::MultimodeDelay, .twinParameter = BlockParameters::MultimodeDelay::FeedbackParameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 80, .identifier = "Delay Mix", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::PingPongDelay, .receiverParameter = BlockParameters::MultichannelDelay::WetLevelParameter, .twin = HostBlock::MultimodeDelay, .twinParameter = BlockParameters::MultimodeDelay::MixParameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 81, .identifier = "Delay HPF", .hostName = "Delay Hipass", .minimum = 20.0f, .maximum = 1000.0f, .decimals = 0, .label = "Hz", .receiver = HostBlock::PingPongDelay, .receiverParameter = BlockParameters::PingPongDelay::HighPassFrequencyParameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 82, .identifier = "Delay LPF", .hostName = "Delay Lopass", .minimum = 1.0f, .maximum = 22.05f, .hostDefault = 1.0f, .decimals = 1, .label = "KHz", .receiver = HostBlock::PingPongDelay, .receiverParameter = BlockParameters::PingPongDelay::LowPassFrequencyParameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 83, .identifier = "Delay Mod Rate", .minimum = 0.1f, .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .label = "Hz", .receiver = HostBlock::PingPongDelay, .receiverParameter = BlockParameters::PingPongDelay::ModulationRateParameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 84, .identifier = "Delay Mod Depth", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::PingPongDelay, .receiverParameter = BlockParameters::PingPongDelay::ModulationDepthParameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 85, .identifier = "Delay Position", .hostDefault = 1.0f, .text = Text::PrePost, .receiver = HostBlock::Processor, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 86, .identifier = "Reverb Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Processor, .section = Section::Effects, .gui = Panel::Reverb },
    { .host = 87, .identifier = "Reverb Wet Level", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Reverb, .receiverParameter = BlockParameters::Reverb::WetLevelParameter, .section = Section::Effects, .gui = Panel::Reverb },
    { .host = 88, .identifier = "Reverb Dry Level", .maximum = 100.0f, .hostDefault = 1.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Reverb, .receiverParameter = BlockParameters::Reverb::DryLevelParameter, .section = Section::Effects, .gui = Panel::Reverb },
    { .host = 89, .identifier = "Reverb Pre Delay", .hostName = "Reverb Delay", .maximum = 200.0f, .decimals = 0, .label = "ms", .receiver = HostBlock::Reverb, .receiverParameter = BlockParameters::Reverb::PreDelayParameter, .section = Section::Effects, .gui = Panel::Reverb },
    { .host = 90, .identifier = "Reverb Time", .hostName = "Reverb Length", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Reverb, .receiverParameter = BlockParameters::Reverb::TimeParameter, .section = Section::Effects, .gui = Panel::Reverb },
    { .host = 91, .identifier = "Reverb HPF", .hostName = "Reverb HP", .minimum = 20.0f, .maximum = 1000.0f, .decimals = 0, .label = "Hz", .receiver = HostBlock::Reverb, .receiverParameter = BlockParameters::Reverb::HighPassFrequencyParameter, .section = Section::Effects, .gui = Panel::Reverb },
    { .host = 92, .identifier = "Reverb LPF", .hostName = "Reverb LP", .minimum = 1.0f, .maximum = 22.05f, .hostDefault = 1.0f, .decimals = 1, .label = "KHz", .receiver = HostBlock::Reverb, .receiverParameter = BlockParameters::Reverb::LowPassFrequencyParameter, .section = Section::Effects, .gui = Panel::Reverb },
    { .host = 93, .identifier = "Reverb Mod Rate", .minimum = 0.1f, .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .label = "Hz", .receiver = HostBlock::Reverb, .receiverParameter = BlockParameters::Reverb::ModulationRateParameter, .section = Section::Effects, .gui = Panel::Reverb },
    { .host = 94, .identifier = "Reverb Mod Depth", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Reverb, .receiverParameter = BlockParameters::Reverb::ModulationDepthParameter, .section = Section::Effects, .gui = Panel::Reverb },
    { .host = 95, .identifier = "Reverb Position", .hostDefault = 1.0f, .text = Text::PrePost, .receiver = HostBlock::Processor, .section = Section::Effects, .gui = Panel::Reverb },
    { .host = 96, .identifier = "Chorus Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Processor, .section = Section::Effects, .gui = Panel::Chorus },
    { .host = 97, .identifier = "Chorus Rate", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Chorus, .receiverParameter = BlockParameters::Chorus::RateParameter, .twin = HostBlock::MultimodeChorus, .twinParameter = BlockParameters::MultimodeChorus::RateParameter, .section = Section::Effects, .gui = Panel::Chorus },
    { .host = 98, .identifier = "Chorus Depth", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Chorus, .receiverParameter = BlockParameters::Chorus::DepthParameter, .twin = HostBlock::MultimodeChorus, .twinParameter = BlockParameters::MultimodeChorus::DepthParameter, .section = Section::Effects, .gui = Panel::Chorus },
    { .host = 99, .identifier = "Chorus Level", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Chorus, .receiverParameter = BlockParameters::Chorus::MixParameter, .twin = HostBlock::MultimodeChorus, .twinParameter = BlockParameters::MultimodeChorus::MixParameter, .section = Section::Effects, .gui = Panel::Chorus },
    { .host = 100, .identifier = "Flanger Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Flanger, .receiverParameter = BlockParameters::Flanger::StatusParameter, .section = Section::Effects, .gui = Panel::Flanger },
    { .host = 101, .identifier = "Flanger Rate", .hostName = "Flanger Speed", .minimum = 0.01f, .maximum = 10.0f, .curve = 1, .skew = 9.0f, .hostDefault = 0.5f, .label = "Hz", .receiver = HostBlock::Flanger, .receiverParameter = BlockParameters::Flanger::RateParameter, .section = Section::Effects, .gui = Panel::Flanger },
    { .host = 102, .identifier = "Flanger Depth", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Flanger, .receiverParameter = BlockParameters::Flanger::DepthParameter, .section = Section::Effects, .gui = Panel::Flanger },
    { .host = 103, .identifier = "Flanger Feedback", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Flanger, .receiverParameter = BlockParameters::Flanger::FeedbackParameter, .section = Section::Effects, .gui = Panel::Flanger },
    { .host = 104, .identifier = "Flanger Delay", .hostName = "UNUSED 08", .hostDefault = 0.5f, .text = Text::Placeholder, .receiver = HostBlock::Flanger, .receiverParameter = BlockParameters::Flanger::DelayParameter, .section = Section::Effects, .keptOutOfTraces = true },
    { .host = 105, .identifier = "Flanger Level", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Flanger, .receiverParameter = BlockParameters::Flanger::MixParameter, .section = Section::Effects, .gui = Panel::Flanger },
    { .host = 106, .identifier = "Phaser Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Phaser, .receiverParameter = BlockParameters::Phaser::StatusParameter, .section = Section::Effects, .gui = Panel::Phaser },
    { .host = 107, .identifier = "Phaser Rate", .hostName = "Phaser Speed", .minimum = 0.01f, .maximum = 20.0f, .curve = 1, .skew = 9.0f, .hostDefault = 0.5f, .label = "Hz", .receiver = HostBlock::Phaser, .receiverParameter = BlockParameters::Phaser::RateParameter, .section = Section::Effects, .gui = Panel::Phaser },
    { .host = 108, .identifier = "Phaser Depth", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Phaser, .receiverParameter = BlockParameters::Phaser::DepthParameter, .section = Section::Effects, .gui = Panel::Phaser },
    { .host = 109, .identifier = "Phaser Level", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Phaser, .receiverParameter = BlockParameters::Phaser::MixParameter, .section = Section::Effects, .gui = Panel::Phaser },
    { .host = 110, .identifier = "Tremolo Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Processor, .section = Section::Effects, .gui = Panel::Tremolo },
    { .host = 111, .identifier = "Tremolo Rate", .hostName = "Tremolo Rate (Hz)", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Tremolo, .receiverParameter = BlockParameters::Tremolo::RateParameter, .twin = HostBlock::MultimodeTremolo, .twinParameter = BlockParameters::MultimodeTremolo::RateParameter, .section = Section::Effects, .gui = Panel::Tremolo },
    { .host = 112, .identifier = "Tremolo Depth", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Tremolo, .receiverParameter = BlockParameters::Tremolo::DepthParameter, .twin = HostBlock::MultimodeTremolo, .twinParameter = BlockParameters::MultimodeTremolo::DepthParameter, .section = Section::Effects, .gui = Panel::Tremolo },
    { .host = 113, .identifier = "Output Level", .minimum = -24.0f, .maximum = 24.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Processor, .keptOutOfTraces = true, .gui = Panel::Footer },
    { .host = 114, .identifier = "Boost1 Status", .hostName = "Overdrive 4 Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::Overdrive4, .chain = 57, .chainBlock = ChainBlock::Core, .core = 20, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::Fortin33::StatusParameter, .stompSlot = 3 },
    { .host = 115, .identifier = "Boost1 Level", .hostName = "Overdrive 4 Level", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive4, .chain = 58, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 21, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::Fortin33::VolumeParameter, .stompSlot = 3 },
    { .host = 116, .identifier = "Boost2 Status", .hostName = "Graphic EQ Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::GraphicEq, .chain = 78, .chainBlock = ChainBlock::Core, .core = 41, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MXRM109::StatusParameter, .stompSlot = 7 },
    { .host = 117, .identifier = "Boost2 Band1 Level", .hostName = "Graphic EQ Band 1", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::GraphicEq, .chain = 79, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 42, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MXRM109::Gain100Parameter, .stompSlot = 7 },
    { .host = 118, .identifier = "Boost2 Band2 Level", .hostName = "Graphic EQ Band 2", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::GraphicEq, .chain = 80, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 43, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MXRM109::Gain200Parameter, .stompSlot = 7 },
    { .host = 119, .identifier = "Boost2 Band3 Level", .hostName = "Graphic EQ Band 3", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::GraphicEq, .chain = 81, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 44, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MXRM109::Gain400Parameter, .stompSlot = 7 },
    { .host = 120, .identifier = "Boost2 Band4 Level", .hostName = "Graphic EQ Band 4", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::GraphicEq, .chain = 82, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 45, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MXRM109::Gain800Parameter, .stompSlot = 7 },
    { .host = 121, .identifier = "Boost2 Band5 Level", .hostName = "Graphic EQ Band 5", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::GraphicEq, .chain = 83, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 46, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MXRM109::Gain1600Parameter, .stompSlot = 7 },
    { .host = 122, .identifier = "Boost2 Band6 Level", .hostName = "Graphic EQ Band 6", .minimum = -18.0f, .maximum = 18.0f, .hostDefault = 0.5f, .decimals = 1, .label = "dB", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::GraphicEq, .chain = 84, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 47, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::MXRM109::Gain3200Parameter, .stompSlot = 7 },
    { .host = 123, .identifier = "Od4 Status", .hostName = "Overdrive 5 Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::Overdrive5, .chain = 59, .chainBlock = ChainBlock::Core, .core = 22, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::PrecisionDrive::StatusParameter, .stompSlot = 4 },
    { .host = 124, .identifier = "Od4 Gain", .hostName = "Overdrive 5 Drive", .maximum = 10.0f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive5, .chain = 60, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 23, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::PrecisionDrive::DriveParameter, .stompSlot = 4 },
    { .host = 125, .identifier = "Od4 Bright", .hostName = "Overdrive 5 Bright", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive5, .chain = 61, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 24, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::PrecisionDrive::ToneParameter, .stompSlot = 4 },
    { .host = 126, .identifier = "Od4 Attack", .hostName = "Overdrive 5 Attack", .maximum = 10.0f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive5, .chain = 62, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 25, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::PrecisionDrive::AttackParameter, .stompSlot = 4 },
    { .host = 127, .identifier = "Od4 Level", .hostName = "Overdrive 5 Vol", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive5, .chain = 63, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 26, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::PrecisionDrive::LevelParameter, .stompSlot = 4 },
    { .host = 128, .identifier = "Dist1 Status", .hostName = "Overdrive 6 Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::Overdrive6, .chain = 64, .chainBlock = ChainBlock::Core, .core = 27, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::BossHM2::StatusParameter, .stompSlot = 5 },
    { .host = 129, .identifier = "Dist1 Gain", .hostName = "Overdrive 6 Distortion", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive6, .chain = 65, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 28, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::BossHM2::DistParameter, .stompSlot = 5 },
    { .host = 130, .identifier = "Dist1 Low", .hostName = "Overdrive 6 Low", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive6, .chain = 66, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 29, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::BossHM2::LowParameter, .stompSlot = 5 },
    { .host = 131, .identifier = "Dist1 High", .hostName = "Overdrive 6 High", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive6, .chain = 67, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 30, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::BossHM2::HighParameter, .stompSlot = 5 },
    { .host = 132, .identifier = "Dist1 Level", .hostName = "Overdrive 6 Level", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Overdrive6, .chain = 68, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 31, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::BossHM2::LevelParameter, .stompSlot = 5 },
    { .host = 133, .identifier = "Spaceverb Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::StatusParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 134, .identifier = "Spaceverb Wet Level", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::WetLevelParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 135, .identifier = "Spaceverb Dry Level", .maximum = 100.0f, .hostDefault = 1.0f, .decimals = 0, .label = "%", .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::DryLevelParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 136, .identifier = "Spaceverb Pre Delay", .hostName = "Spaceverb Delay", .maximum = 200.0f, .decimals = 0, .label = "ms", .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::PreDelayParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 137, .identifier = "Spaceverb Time", .hostName = "Spaceverb Length", .maximum = 100.0f, .hostDefault = 1.0f, .decimals = 0, .label = "%", .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::RegenerationParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 138, .identifier = "Spaceverb HPF", .hostName = "Spaceverb HP", .minimum = 20.0f, .maximum = 1000.0f, .decimals = 0, .label = "Hz", .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::HighPassFrequencyParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 139, .identifier = "Spaceverb LPF", .hostName = "Spaceverb LP", .minimum = 1.0f, .maximum = 22.05f, .hostDefault = 1.0f, .decimals = 1, .label = "kHz", .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::LowPassFrequencyParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 140, .identifier = "Spaceverb Mod Rate", .minimum = 0.1f, .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .label = "Hz", .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::PreModulationRateParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 141, .identifier = "Spaceverb Mod Depth", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::PreModulationDepthParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 142, .identifier = "Spaceverb Shimmer Level", .hostName = "Spaceverb Shimmer Mix", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::ShimmerFactorParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 143, .identifier = "Spaceverb Shimmer Delay", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::ShimmerPreDelayParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 144, .identifier = "Spaceverb Shimmer Mode", .text = Text::ShimmerMode, .receiver = HostBlock::SpaceReverb, .receiverParameter = BlockParameters::SpaceReverb::ShimmerModeParameter, .section = Section::Effects, .gui = Panel::Spaceverb },
    { .host = 145, .identifier = "Volume Pedal Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::VolumePedal, .chain = 15, .chainBlock = ChainBlock::VolumePedal, .chainParameter = BlockParameters::VolumePedal::StatusParameter },
    { .host = 146, .identifier = "Volume Pedal Level", .maximum = 100.0f, .hostDefault = 1.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::VolumePedal, .chain = 16, .chainDefault = 1.0f, .chainBlock = ChainBlock::VolumePedal, .chainParameter = BlockParameters::VolumePedal::LevelParameter },
    { .host = 147, .identifier = "Wha1 Status", .hostName = "Wah Pedal Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::Wah, .chain = 17, .chainName = "Wah1 Status", .chainBlock = ChainBlock::Wah, .chainParameter = BlockParameters::CryBaby::StatusParameter },
    { .host = 148, .identifier = "Wha1 Level", .hostName = "Wah Pedal Level", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Wah, .chain = 18, .chainName = "Wah1 Level", .chainDefault = 0.5f, .chainBlock = ChainBlock::Wah, .chainParameter = BlockParameters::CryBaby::LevelParameter },
    { .host = 149, .identifier = "Wha1 AutoBypass", .hostName = "Wah Pedal Auto/Bypass", .text = Text::BypassAuto, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Wah, .chain = 19, .chainName = "Wah1 AutoBypass", .chainBlock = ChainBlock::Wah, .chainParameter = BlockParameters::CryBaby::AutoBypassParameter },
    { .host = 150, .identifier = "Effects Tail Spillover", .text = Text::OnOff, .receiver = HostBlock::Processor, .section = Section::Effects, .keptOutOfTraces = true, .gui = Panel::EffectsRack },
    { .host = 151, .identifier = "Octaver Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::Octaver, .chain = 10, .chainBlock = ChainBlock::Octaver, .chainParameter = BlockParameters::Droptaver::StatusParameter },
    { .host = 152, .identifier = "Octaver Shift", .hostName = "Octaver Drop", .minimum = -12.0f, .maximum = 0.0f, .hostDefault = 1.0f, .decimals = 1, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Octaver, .chain = 11, .chainDefault = 1.0f, .chainBlock = ChainBlock::Octaver, .chainParameter = BlockParameters::Droptaver::ShiftParameter },
    { .host = 153, .identifier = "Octaver Semitone Mode", .hostName = "Octaver Mode", .hostDefault = 1.0f, .text = Text::ContStep, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Octaver, .chain = 12, .chainDefault = 1.0f, .chainBlock = ChainBlock::Octaver, .chainParameter = BlockParameters::Droptaver::SemitoneModeParameter },
    { .host = 154, .identifier = "Octaver Dry Level", .maximum = 100.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Octaver, .chain = 13, .chainBlock = ChainBlock::Octaver, .chainParameter = BlockParameters::Droptaver::DryParameter },
    { .host = 155, .identifier = "Octaver Wet Level", .maximum = 100.0f, .hostDefault = 1.0f, .decimals = 0, .label = "%", .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Octaver, .chain = 14, .chainDefault = 1.0f, .chainBlock = ChainBlock::Octaver, .chainParameter = BlockParameters::Droptaver::WetParameter },
    { .host = 156, .identifier = "Doubler Status", .text = Text::OnOff, .isMeta = true, .receiver = HostBlock::Doubler, .receiverParameter = BlockParameters::Doubler::StatusParameter, .section = Section::Effects, .gui = Panel::Doubler },
    { .host = 157, .identifier = "Doubler Tightness", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Doubler, .receiverParameter = BlockParameters::Doubler::TightnessParameter, .section = Section::Effects, .gui = Panel::Doubler },
    { .host = 158, .identifier = "Doubler Spread", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Doubler, .receiverParameter = BlockParameters::Doubler::SpreadParameter, .section = Section::Effects, .gui = Panel::Doubler },
    { .host = 159, .identifier = "Doubler Balance", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Doubler, .receiverParameter = BlockParameters::Doubler::BalanceParameter, .section = Section::Effects, .gui = Panel::Doubler },
    { .host = 160, .identifier = "Doubler Focus", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Doubler, .receiverParameter = BlockParameters::Doubler::FocusParameter, .section = Section::Effects, .gui = Panel::Doubler },
    { .host = 161, .identifier = "Doubler Stability", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .receiver = HostBlock::Doubler, .receiverParameter = BlockParameters::Doubler::StabilityParameter, .section = Section::Effects, .gui = Panel::Doubler },
    { .host = 162, .identifier = "Tracer Stomp 1 Status", .text = Text::OnOff, .isMeta = true, .versionHint = 2, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::TracerStomp1, .chain = 26, .chainName = "NeuralTracerStomp1Status", .chainBlock = ChainBlock::StompPlayer1, .player = 0 },
    { .host = 163, .identifier = "Tracer Stomp 1 Gain", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 2, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp1, .chain = 27, .chainName = "NeuralTracerStomp1Gain", .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer1, .player = 1 },
    { .host = 164, .identifier = "Tracer Stomp 1 Volume", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 2, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp1, .chain = 28, .chainName = "NeuralTracerStomp1Volume", .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer1, .player = 2 },
    { .host = 165, .identifier = "NeuralTracerStomp1Tone1", .hostName = "Tracer Stomp 1 Treble", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 3, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp1, .chain = 29, .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer1, .player = 5 },
    { .host = 166, .identifier = "NeuralTracerStomp1Tone2", .hostName = "Tracer Stomp 1 Bass", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 3, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp1, .chain = 30, .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer1, .player = 3 },
    { .host = 167, .identifier = "NeuralTracerStomp1Tone3", .hostName = "Tracer Stomp 1 Middle", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 3, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp1, .chain = 31, .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer1, .player = 4 },
    { .host = 168, .identifier = "Tracer Stomp 2 Status", .text = Text::OnOff, .isMeta = true, .versionHint = 2, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::TracerStomp2, .chain = 32, .chainName = "NeuralTracerStomp2Status", .chainBlock = ChainBlock::StompPlayer2, .player = 0 },
    { .host = 169, .identifier = "Tracer Stomp 2 Gain", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 2, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp2, .chain = 33, .chainName = "NeuralTracerStomp2Gain", .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer2, .player = 1 },
    { .host = 170, .identifier = "Tracer Stomp 2 Volume", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 2, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp2, .chain = 34, .chainName = "NeuralTracerStomp2Volume", .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer2, .player = 2 },
    { .host = 171, .identifier = "NeuralTracerStomp2Tone1", .hostName = "Tracer Stomp 2 Treble", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 3, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp2, .chain = 35, .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer2, .player = 5 },
    { .host = 172, .identifier = "NeuralTracerStomp2Tone2", .hostName = "Tracer Stomp 2 Bass", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 3, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp2, .chain = 36, .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer2, .player = 3 },
    { .host = 173, .identifier = "NeuralTracerStomp2Tone3", .hostName = "Tracer Stomp 2 Middle", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 3, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp2, .chain = 37, .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer2, .player = 4 },
    { .host = 174, .identifier = "Tracer Stomp 3 Status", .text = Text::OnOff, .isMeta = true, .versionHint = 2, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::TracerStomp3, .chain = 38, .chainName = "NeuralTracerStomp3Status", .chainBlock = ChainBlock::StompPlayer3, .player = 0 },
    { .host = 175, .identifier = "Tracer Stomp 3 Gain", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 2, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp3, .chain = 39, .chainName = "NeuralTracerStomp3Gain", .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer3, .player = 1 },
    { .host = 176, .identifier = "Tracer Stomp 3 Volume", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 2, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp3, .chain = 40, .chainName = "NeuralTracerStomp3Volume", .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer3, .player = 2 },
    { .host = 177, .identifier = "NeuralTracerStomp3Tone1", .hostName = "Tracer Stomp 3 Treble", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 3, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp3, .chain = 41, .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer3, .player = 5 },
    { .host = 178, .identifier = "NeuralTracerStomp3Tone2", .hostName = "Tracer Stomp 3 Bass", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 3, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp3, .chain = 42, .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer3, .player = 3 },
    { .host = 179, .identifier = "NeuralTracerStomp3Tone3", .hostName = "Tracer Stomp 3 Middle", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 3, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::TracerStomp3, .chain = 43, .chainDefault = 0.5f, .chainBlock = ChainBlock::StompPlayer3, .player = 4 },
    { .host = 180, .identifier = "ChorusAssignable1", .hostName = "Chorus Assignable 1", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 6, .receiver = HostBlock::MultimodeChorus, .receiverParameter = BlockParameters::MultimodeChorus::Assignable01Parameter, .section = Section::Effects, .gui = Panel::Chorus },
    { .host = 181, .identifier = "ChorusAssignable2", .hostName = "Chorus Assignable 2", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 6, .receiver = HostBlock::MultimodeChorus, .receiverParameter = BlockParameters::MultimodeChorus::Assignable02Parameter, .section = Section::Effects, .gui = Panel::Chorus },
    { .host = 182, .identifier = "ChorusAssignable3", .hostName = "Chorus Assignable 3", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 6, .receiver = HostBlock::MultimodeChorus, .receiverParameter = BlockParameters::MultimodeChorus::Assignable03Parameter, .section = Section::Effects, .gui = Panel::Chorus },
    { .host = 183, .identifier = "DelayAssignable1", .hostName = "Delay Assignable 1", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 6, .receiver = HostBlock::MultimodeDelay, .receiverParameter = BlockParameters::MultimodeDelay::Assignable01Parameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 184, .identifier = "DelayAssignable2", .hostName = "Delay Assignable 2", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 6, .receiver = HostBlock::MultimodeDelay, .receiverParameter = BlockParameters::MultimodeDelay::Assignable02Parameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 185, .identifier = "DelayAssignable3", .hostName = "Delay Assignable 3", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 6, .receiver = HostBlock::MultimodeDelay, .receiverParameter = BlockParameters::MultimodeDelay::Assignable03Parameter, .section = Section::Effects, .gui = Panel::Delay },
    { .host = 186, .identifier = "TremoloTempo", .hostName = "Tremolo Rate (Tempo Division)", .maximum = 20.0f, .hostDefault = 0.5f, .text = Text::TempoDivision, .versionHint = 6, .receiver = HostBlock::Tremolo, .receiverParameter = BlockParameters::Tremolo::TempoParameter, .twin = HostBlock::MultimodeTremolo, .twinParameter = BlockParameters::MultimodeTremolo::TempoParameter, .section = Section::Effects, .gui = Panel::Tremolo },
    { .host = 187, .identifier = "TremoloPhase", .hostName = "Tremolo Phase", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 6, .receiver = HostBlock::MultimodeTremolo, .receiverParameter = BlockParameters::MultimodeTremolo::PhaseParameter, .section = Section::Effects, .gui = Panel::Tremolo },
    { .host = 188, .identifier = "TremoloBpmSync", .hostName = "Tremolo BPM Sync", .text = Text::OnOff, .versionHint = 6, .receiver = HostBlock::Tremolo, .receiverParameter = BlockParameters::Tremolo::BpmSyncParameter, .twin = HostBlock::MultimodeTremolo, .twinParameter = BlockParameters::MultimodeTremolo::BpmSyncParameter, .section = Section::Effects, .gui = Panel::Tremolo },
    { .host = 189, .identifier = "TremoloAssignable1", .hostName = "Tremolo Assignable 1", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 6, .receiver = HostBlock::MultimodeTremolo, .receiverParameter = BlockParameters::MultimodeTremolo::Assignable01Parameter, .section = Section::Effects, .gui = Panel::Tremolo },
    { .host = 190, .identifier = "TremoloAssignable2", .hostName = "Tremolo Assignable 2", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 6, .receiver = HostBlock::MultimodeTremolo, .receiverParameter = BlockParameters::MultimodeTremolo::Assignable02Parameter, .section = Section::Effects, .gui = Panel::Tremolo },
    { .host = 191, .identifier = "TremoloAssignable3", .hostName = "Tremolo Assignable 3", .maximum = 100.0f, .hostDefault = 0.5f, .decimals = 0, .label = "%", .versionHint = 6, .receiver = HostBlock::MultimodeTremolo, .receiverParameter = BlockParameters::MultimodeTremolo::Assignable03Parameter, .section = Section::Effects, .gui = Panel::Tremolo },
    { .host = 192, .identifier = "FuzzStatus", .hostName = "Fuzz Status", .text = Text::OnOff, .isMeta = true, .versionHint = 7, .receiver = HostBlock::Chain, .section = Section::Stomps, .stompSwitch = true, .gui = Panel::Fuzz, .chain = 69, .chainBlock = ChainBlock::Core, .core = 32, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::SwollenPickle::StatusParameter, .stompSlot = 6 },
    { .host = 193, .identifier = "FuzzLoudness", .hostName = "Fuzz Loudness", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 7, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Fuzz, .chain = 70, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 40, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::SwollenPickle::LoudnessParameter, .stompSlot = 6 },
    { .host = 194, .identifier = "FuzzSustain", .hostName = "Fuzz Sustain", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 7, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Fuzz, .chain = 71, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 34, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::SwollenPickle::SustainParameter, .stompSlot = 6 },
    { .host = 195, .identifier = "FuzzFilter", .hostName = "Fuzz Filter", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 7, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Fuzz, .chain = 72, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 38, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::SwollenPickle::FilterParameter, .stompSlot = 6 },
    { .host = 196, .identifier = "FuzzScoop", .hostName = "Fuzz Scoop", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 7, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Fuzz, .chain = 73, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 39, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::SwollenPickle::ScoopParameter, .stompSlot = 6 },
    { .host = 197, .identifier = "FuzzCrunch", .hostName = "Fuzz Crunch", .maximum = 10.0f, .hostDefault = 0.5f, .decimals = 1, .versionHint = 7, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Fuzz, .chain = 74, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .core = 36, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::SwollenPickle::CrunchParameter, .stompSlot = 6 },
    { .host = 198, .identifier = "FuzzClip", .hostName = "Fuzz Clip", .maximum = 10.0f, .decimals = 1, .versionHint = 7, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Fuzz, .chain = 75, .chainBlock = ChainBlock::Core, .core = 35, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::SwollenPickle::ClipParameter, .stompSlot = 6 },
    { .host = 199, .identifier = "FuzzVoice", .hostName = "Fuzz Voice", .maximum = 10.0f, .decimals = 1, .versionHint = 7, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Fuzz, .chain = 76, .chainBlock = ChainBlock::Core, .core = 37, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::SwollenPickle::VoiceParameter, .stompSlot = 6 },
    { .host = 200, .identifier = "FuzzImpedance", .hostName = "Fuzz Impedance", .maximum = 100.0f, .hostDefault = 0.2f, .decimals = 0, .label = "%", .versionHint = 7, .receiver = HostBlock::Chain, .section = Section::Stomps, .gui = Panel::Fuzz, .chain = 77, .chainDefault = 0.2f, .chainBlock = ChainBlock::Core, .core = 33, .coreBlock = CoreBlock::Stomp, .coreParameter = BlockParameters::SwollenPickle::ImpedanceParameter, .stompSlot = 6 },
    { .identifier = "Status", .chain = 0, .chainDefault = 1.0f, .chainBlock = ChainBlock::Chain },
    { .identifier = "PreEq Status", .chain = 2, .chainDefault = 1.0f, .chainBlock = ChainBlock::Core, .core = 2, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::StatusParameter },
    { .identifier = "Preamp Status", .chain = 3, .chainDefault = 1.0f, .chainBlock = ChainBlock::Core, .core = 3, .coreBlock = CoreBlock::None },
    { .identifier = "Tonestack Status", .chain = 4, .chainDefault = 1.0f, .chainBlock = ChainBlock::Core, .core = 4, .coreBlock = CoreBlock::None },
    { .identifier = "Poweramp Status", .chain = 5, .chainDefault = 1.0f, .chainBlock = ChainBlock::Core, .core = 5, .coreBlock = CoreBlock::None },
    { .identifier = "Amplifier Status", .chain = 6, .chainDefault = 1.0f, .chainBlock = ChainBlock::Core, .core = 6, .coreBlock = CoreBlock::Core },
    { .identifier = "Cabinet Status", .chain = 7, .chainDefault = 1.0f, .chainBlock = ChainBlock::Chain },
    { .identifier = "Pre Eq Hp Freq", .chain = 85, .chainBlock = ChainBlock::Core, .packTemplate = 29, .core = 48, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::HighPassFrequencyParameter },
    { .identifier = "Pre Eq Ls Freq", .chain = 86, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 30, .core = 49, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::LowShelfFrequencyParameter },
    { .identifier = "Pre Eq Ls Gain", .chain = 87, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 31, .core = 50, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::LowShelfGainParameter },
    { .identifier = "Pre Eq P1 Freq", .chain = 88, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 32, .core = 51, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::Peak1FrequencyParameter },
    { .identifier = "Pre Eq P1 Gain", .chain = 89, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 33, .core = 52, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::Peak1GainParameter },
    { .identifier = "Pre Eq P1 Q", .chain = 90, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 34, .core = 53, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::Peak1QParameter },
    { .identifier = "Pre Eq P2 Freq", .chain = 91, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 35, .core = 54, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::Peak2FrequencyParameter },
    { .identifier = "Pre Eq P2 Gain", .chain = 92, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 36, .core = 55, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::Peak2GainParameter },
    { .identifier = "Pre Eq P2 Q", .chain = 93, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 37, .core = 56, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::Peak2QParameter },
    { .identifier = "Pre Eq Hs Freq", .chain = 94, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 38, .core = 57, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::HighShelfFrequencyParameter },
    { .identifier = "Pre Eq Hs Gain", .chain = 95, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 39, .core = 58, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::HighShelfGainParameter },
    { .identifier = "Pre Eq Lp Freq", .chain = 96, .chainDefault = 1.0f, .chainBlock = ChainBlock::Core, .packTemplate = 40, .core = 59, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::LowPassFrequencyParameter },
    { .identifier = "Pre Eq Level", .chain = 97, .chainDefault = 0.5f, .chainBlock = ChainBlock::Core, .packTemplate = 41, .core = 60, .coreBlock = CoreBlock::PreEq, .coreParameter = BlockParameters::Equaliser::LevelParameter },
    { .chain = 103, .chainBlock = ChainBlock::Core, .core = 66, .coreBlock = CoreBlock::Tonestack, .coreParameter = BlockParameters::Tonestack::ExtraParameter },
    { .identifier = "Direct Dry Level", .chain = 109, .chainBlock = ChainBlock::Core, .packTemplate = 175, .core = 72, .coreBlock = CoreBlock::Core },
    { .identifier = "Matching Region Start", .chain = 145, .chainBlock = ChainBlock::Chain },
    { .identifier = "Matching Region End", .chain = 146, .chainDefault = 1.0f, .chainBlock = ChainBlock::Chain },
    { .identifier = "Reference Level", .chain = 147, .chainMinimum = -18.0f, .chainMaximum = 18.0f, .chainDefault = 0.5f, .chainBlock = ChainBlock::Chain },
    { .identifier = "Direct Input Level", .chain = 148, .chainDefault = 0.5f, .chainBlock = ChainBlock::Chain },
    { .identifier = "Direct Output Level", .chain = 149, .chainMinimum = -18.0f, .chainMaximum = 18.0f, .chainDefault = 0.5f, .chainBlock = ChainBlock::Chain },
    { .identifier = "NoiseGateThreshold", .chain = 150, .chainBlock = ChainBlock::Chain },
};
// clang-format on

constexpr int controlCount = static_cast<int> (std::size (controls));

// Every row names only its own block's parameters: a row naming another block's does not compile.
constexpr bool rowsNameOnlyTheirBlocksParameters()
{
    // Checks four places in each row: receiver, twin, chain parameter and core parameter. Most
    // rows have several of these empty, and an empty block with an empty parameter passes, so no
    // row needs an exception. The comparison is of lists, so it is settled by which enum was
    // written and does not depend on the enumerators' numbers.
    for (const Control& control : controls)
        if (! takesList (control.receiver, control.receiverParameter.list)
            || ! takesList (control.twin, control.twinParameter.list)
            || control.chainParameter.list != parameterListOf (control.chainBlock)
            || control.coreParameter.list != parameterListOf (control.coreBlock, control.stompSlot))
            return false;
    // Reached only when no row failed. The first mismatch ends the loop, and the result does not
    // say which row it was; after a failed build, look at the rows just edited.
    return true;
}
// Runs the check in each source file that includes the header, at no cost while the program runs.
// The message is the same for a wrong, a missing and a superfluous block parameter, and for a
// stomp row with the wrong slot.
static_assert (rowsNameOnlyTheirBlocksParameters(), "a row names a parameter of another block");

// The chain's name of a row: its own where it has one, else the identifier.
constexpr const char* chainNameOf (const Control& control)
{
    // Looking at the first character is enough to tell whether a name was given. Host 11 has the
    // identifier "Comp Status" and the chain name "Compressor Status", so the latter is returned;
    // host 17 has no chain name and gives "Od1 Status".
    return control.chainName[0] != '\0' ? control.chainName : control.identifier;
}

// Written out as a loop because std::strcmp can't be used in a constant expression, and comparing
// the pointers would compare addresses and not letters. Both arguments have to point to terminated
// text. Case and spaces count: "CabLevel" and "Cab Level" differ.
constexpr bool sameText (const char* a, const char* b)
{
    // Testing only the first text for its end is enough. If the second ends earlier, its
    // terminator differs from the first one's letter and the loop stops there, so neither is read
    // past its end.
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    // Equal only if both stand at their terminator, as the loop does not stop on two equal
    // letters. For "Od1" and "Od1 Tone" it stops after three steps with a terminator against a
    // space, so a name that merely begins like another is not taken for it.
    return *a == *b;
}

namespace detail
{
// Row of each number of one level, or none.
template <int count, typename Number>
constexpr std::array<int, count> rowsBy (Number number)
{
    // The braces are needed: a constexpr function could not hold an uninitialised array before
    // C++20, and they also give each element a defined value before the fill.
    std::array<int, count> rows {};
    // Has to come before the loop. Zero would not do as the mark for a missing row, because row 0
    // is a real one; without this step chain id 9 would lead to the first host row.
    rows.fill (none);
    // Goes through the rows in table order, so if two rows carried the same number the later one
    // would be kept. The lookup itself does not depend on the order of the table: chain id 0 is
    // found although its row, 201, comes after all the host rows.
    for (int row = 0; row < controlCount; ++row)
    {
        // The function passed in picks the column, which lets one loop serve all three levels. It
        // has to be usable in a constant expression, as the arrays are computed by the compiler.
        const int n = number (controls[row]);
        // Drops rows without a number at this level, which read as -1, and numbers outside the
        // array. The test has to come before the cast below, since -1 as an unsigned index would
        // be a huge number.
        if (n >= 0 && n < count)
            rows[static_cast<std::size_t> (n)] = row;
    }
    // An array from number to row. For the row of host 11, which is also chain id 20, the host
    // array holds 11 at position 11 and the chain array holds 11 at position 20.
    return rows;
}

// Host rows come first and in index order, so position and content are the same number here. The
// lookup still goes through the array, so it would keep working if a row were moved.
inline constexpr auto rowOfHost = rowsBy<hostCount> ([] (const Control& c) { return c.host; });
// Position 9 keeps the mark for a missing row. Position 103 does have one, row 221, which carries
// a core id but no name.
inline constexpr auto rowOfChain = rowsBy<chainCount> ([] (const Control& c) { return c.chain; });
// Position 0 keeps the mark for a missing row. The order differs from the table's, as the fuzz
// shows: core id 33 belongs to host 200 and core id 40 to host 193.
inline constexpr auto rowOfCore = rowsBy<coreCount> ([] (const Control& c) { return c.core; });

// The size is taken from the array's type, so the bound tested always fits the array passed,
// without each caller naming its count.
template <std::size_t count>
constexpr const Control* rowAt (const std::array<int, count>& rows, int number)
{
    // The order of the three tests matters: the number is known to lie inside the array before it
    // is used as an index. The last test catches a number inside the range that no row carries,
    // such as chain id 9 or core id 0, and keeps -1 from being used as an index into the table.
    if (number < 0 || number >= static_cast<int> (count) || rows[static_cast<std::size_t> (number)] < 0)
        return nullptr;
    // Points into the table itself, which lives as long as the program and is the same object in
    // every source file. Callers neither own nor free it, and may keep the pointer.
    return &controls[rows[static_cast<std::size_t> (number)]];
}
} // namespace detail

// The row of a host index, chain id or core id; null where none exists.
constexpr const Control* atHost (int index)
{
    // Accepts any int, negative ones included, and gives a row for 0 to 200. Numbers are not
    // interchangeable between the three lookups: 20 is the first overdrive's level here and the
    // compressor's switch in atChain.
    return detail::rowAt (detail::rowOfHost, index);
}
// Gives null for id 9 as well as for ids out of range, so a loop over all chain ids has to test
// the result. The row found may have no host index; chain id 85, for instance, exists in the chain
// and the core only.
constexpr const Control* atChain (int id)
{
    return detail::rowAt (detail::rowOfChain, id);
}
// From the core's number back to the whole row, and so up to the chain and host. Core id 7 gives
// the row of chain id 44 and host 17, while core id 2 gives a row whose host index is -1.
constexpr const Control* atCore (int id)
{
    return detail::rowAt (detail::rowOfCore, id);
}

// The name a host parameter shows: its host name, or its identifier where it has none.
constexpr const char* shownName (int index)
{
    // Dereferences the lookup's result without a test, so the index has to be one that has a row,
    // 0 to 200. An index from elsewhere should go through atHost and be checked for null first.
    const Control& control = *atHost (index);
    // Host 75 gives no host name and shows "Delay Status", its identifier; host 17 shows
    // "Overdrive 3 Status" and not "Od1 Status". The result suits display, while lookups by name
    // need the identifier.
    return control.hostName[0] != '\0' ? control.hostName : control.identifier;
}

// Spares callers the null test of atChain by folding an unknown id into None. Id 20 gives
// Compressor, and id 103 gives Core although it has no name; id 9 and ids out of range give None.
constexpr ChainBlock chainBlockOf (int id)
{
    const Control* control = atChain (id);
    return control != nullptr ? control->chainBlock : ChainBlock::None;
}
// Works like chainBlockOf, with one difference for the caller: here None has two meanings. Core id
// 3 has a row that names None, core id 0 has no row at all, and both give the same answer.
constexpr CoreBlock coreBlockOf (int id)
{
    const Control* control = atCore (id);
    return control != nullptr ? control->coreBlock : CoreBlock::None;
}

// Named numbers, looked up while compiling: a name that is not in the table does not compile.
consteval const Control& hostControl (const char* identifier)
{
    // Rows without a host index are skipped before the text is compared, which keeps the names
    // shared with the chain apart. "PreEq Status" gives host 4 here, not the chain's row of that
    // name. The first match in table order is returned, so identifiers have to be unique among the
    // host rows.
    for (const Control& control : controls)
        if (control.host != none && sameText (control.identifier, identifier))
            return control;
    // Nothing is thrown while the program runs. Reaching this line means the call is not a
    // constant expression, which a consteval function has to be, so the compiler rejects the call
    // and points here. A mistyped name thus surfaces in the build.
    throw "no host parameter of this identifier";
}
// Looks for the chain's name, which is not always the identifier: "Compressor Status" finds chain
// id 20, while "Comp Status" does not compile. As a consteval function it takes only text known to
// the compiler; a name read at run time needs a search of its own.
consteval const Control& chainControl (const char* name)
{
    // Compares through chainNameOf, so a row with its own chain name is not found by its
    // identifier. Host rows without a chain id are skipped: "PreEq Status" passes over host 4 and
    // finds the later row with chain id 2.
    for (const Control& control : controls)
        if (control.chain != none && sameText (chainNameOf (control), name))
            return control;
    // Ends the compilation of the call, as in hostControl. It is also what a renamed chain control
    // leads to: each place that still uses the old name stops compiling.
    throw "no chain parameter of this name";
}
// Gives a plain constant, so it can serve as a case label, an array size or a template argument.
// "Comp Status" gives 11. Writing the name in place of the number keeps the code right if a row's
// index changes.
consteval int hostIndex (const char* identifier)
{
    return hostControl (identifier).host;
}
// Takes the chain's name and not the host's identifier: "Wah1 Status" gives 17, whereas the
// identifier "Wha1 Status" of the same row does not compile.
consteval int chainId (const char* name)
{
    return chainControl (name).chain;
}
// The core has no names of its own in the table, so its parameters are found by the chain's.
// "FuzzImpedance" gives 33, though its chain id is 77. The lookup fails only for an unknown name:
// a chain control that does not reach the core, such as "CabLevel", compiles and gives -1.
consteval int coreId (const char* chainName)
{
    return chainControl (chainName).core;
}
} // namespace ControlMap
