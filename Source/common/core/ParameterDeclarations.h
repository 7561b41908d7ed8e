/*
 * Keeps a compile-time table in which a row's position is the parameter's number, and a lookup
 * that picks the name to show for a number. A row joins a range, a normalised default and a text
 * kind, all constant, so reading it needs no lock and no set-up. Nothing here converts or formats
 * a value: the text kinds and curve numbers are tags for whoever reads the row to act on. Because
 * position is identity, moving or inserting a row renumbers the rows behind it, and code that
 * names a parameter by number has to change with it.
 */
#pragma once

// The product's parameters as plain data, without JUCE: the processor declares its parameters from
// this table, and the resource generator prints the same names on the controls' pictures, so a
// caption can never drift from the parameter it stands for.
namespace ParameterDeclarations
{
// The table below is declared with this size, so the number and the rows must change together. A
// row too many does not compile, but a row too few does: the entries left over at the end are
// zeroed, with null name pointers that shownName would read through. With 201 the valid indices
// run from 0 to 200, the last being "FuzzImpedance". The usage queue's Block refers to parameters
// 40, 162, 168 and 174 by number, and these stay right only while new rows go after the last one.
constexpr int parameterCount = 201;

// How a parameter shows its value. Standard: the number with its decimals and label (the host
// adapter's text); Placeholder: hidden from the host under an "UNUSED nn" name, standard text.
enum class Text
{
    // The kind for continuous values, and the one kind whose rows differ in decimals and label:
    // "Comp Ratio" has 1 and ": 1", "Comp Attack" has 0 and "ms". Being first it has the value 0,
    // so a zeroed Declaration would also carry it.
    Standard,
    // Keeps a position in the table occupied, so that the parameters behind it hold their numbers.
    // Rows 0, 1, 4 to 8 and 104 use it, with host names numbered "UNUSED 01" to "UNUSED 08" in
    // table order. Deleting such a row would shift the indices of the rows after it.
    Placeholder,
    // For two-state parameters: the rows with this kind run from 0 to 1, so their normalised
    // default is also their plain value. Most start at 0; the amplifier, the two cabinets and
    // "Delay BPM Sync" (rows 40, 50, 60 and 78) start at 1.
    OnOff,
    // Used by the two position switches, "Delay Position" (85) and "Reverb Position" (95). Both
    // run from 0 to 1 and start at 1, the upper end.
    PrePost,
    // Used by row 2 alone, whose range is -92 to 0. Its normalised default of 0 means the bottom
    // of that range, -92, and not a threshold of 0.
    GateThreshold,
    // Used by row 153 alone, "Octaver Semitone Mode", a 0 to 1 switch that starts at 1. It is a
    // separate parameter from "Octaver Shift" (152), whose range of -12 to 0 is the same whichever
    // mode is set.
    ContStep,
    // Used by row 149 alone, "Wha1 AutoBypass", which starts at 0. The pedal's on and off state is
    // a parameter of its own, row 147, with the OnOff kind.
    BypassAuto,
    // Used by "Delay Delay Tempo" (77) and "TremoloTempo" (186), which share the range 0 to 20 and
    // the default 0.5, so one text routine can serve both. The label is empty because the number
    // is a position in a list of divisions and has no unit.
    TempoDivision,
    // Used by row 144 alone, a 0 to 1 switch that starts at 0. As with the other special kinds,
    // the row's decimals and label columns hold 2 and an empty text.
    ShimmerMode
};

// A plain aggregate, filled by position from the table's braces, so the order of the fields is the
// order of the columns. A new field put in the middle would shift the values behind it, and two
// neighbours of the same type, such as minimum and maximum, can be swapped without an error.
// Braces do refuse narrowing: 0.5 in the decimals column does not compile, while 22.05 in a float
// column does, because it is a constant within range.
struct Declaration
{
    // The parameter's own key, which need not resemble what the user sees. The numbers even cross:
    // "Od1 Status" is shown as "Overdrive 3 Status", "Od2 Status" as "Overdrive 1 Status" and
    // "Boost2 Status" as "Graphic EQ Status". Spacing differs too ("Cab LPF Freq" beside
    // "CabLevel"), so copy a key letter for letter and never build it from the shown name.
    const char* identifier;
    // Empty, but never null, because shownName reads its first character without a check. Changing
    // this text changes the caption and leaves the key as it is.
    const char* hostName; // empty: the identifier
    // In the unit that the label names, and below the maximum in each row. It can be negative, as
    // in "Octaver Shift" with -12 to 0, so zero is not a general lowest value.
    float minimum;
    // The unit can differ between rows of one effect: "Cab HPF Freq" ends at 400 and is in Hz,
    // while "Cab LPF Freq" ends at 22.05 and is in KHz. Comparing two limits therefore needs both
    // labels.
    float maximum;
    // Which mapping the row asks for between the normalised and the plain value. It is 0 except
    // for "Flanger Rate" (101) and "Phaser Rate" (107), which have 1; the mapping itself is up to
    // the reader of the table.
    int curve;
    // Goes with the curve column: 9 in the two rows with curve 1 and 0 in the others. For those
    // two rows the default of 0.5 must not be read as the middle of the range, which would be
    // 5.005 for 0.01 to 10; the curve has to be applied first.
    float skew;
    // A share of the range from 0 to 1, not a value in the label's unit. In "Cab LPF Freq" 1
    // stands for the top, 22.05 KHz, and in "Octaver Shift" 1 stands for 0, meaning no drop. Taken
    // along a straight line, 0.5 between -18 and 18 is 0 dB, and 0.2 between 0 and 100 is 20 %.
    // Changing a row's limits therefore moves its plain default as well, even when this number
    // stays.
    float defaultValue; // normalised
    // Chosen apart from the range: rows that run from 0 to 1 carry OnOff, PrePost, ContStep,
    // BypassAuto, ShimmerMode or Placeholder, so the limits alone do not tell how a value reads.
    Text text;
    // Has to suit the smallest step worth showing. The two speed rows have 2 because their range
    // starts at 0.01, which one decimal would show as 0.0. Rows of kinds other than Standard all
    // hold 2.
    int decimals;
    // A unit for display, empty where there is none. The degree sign in rows 44 and 54 is not
    // ASCII, so its bytes follow the encoding of the source file, and a reader has to decode the
    // label accordingly instead of taking it as plain ASCII.
    const char* label;
    // In JUCE a meta parameter is one whose change may change other parameters, and hosts are told
    // so. It is true only for switches of single effects, such as "Comp Status" or "FuzzStatus";
    // section switches such as "Stomps Status" (3), "Effects Status" (10) and "AmpStatus" (40)
    // have false.
    bool isMeta;
    // JUCE uses this hint to order Audio Unit parameters, so a parameter added later needs a
    // higher hint than those already released, and a released hint must stay as it is. The hints
    // do not rise with the index: "AmpStatus" at 40 has 4, while "Cab Mic X Position" at 41 has 1.
    // The highest in the table is 7.
    int versionHint;
};

// Index order: the entry at position i declares parameter i. Columns: identifier, host name (empty:
// the identifier), minimum, maximum, curve, skew, normalised default, text, decimals, label, meta
// flag, version hint.
// clang-format off
inline constexpr Declaration declarations[parameterCount] = {
    { "UNUSED", "UNUSED 01", 0, 1, 0, 0, 0.5, Text::Placeholder, 2, "", false, 1 }, // 0
    { "Tuner Status", "UNUSED 02", 0, 1, 0, 0, 0.5, Text::Placeholder, 2, "", false, 1 }, // 1
    { "Noise Gate Threshold", "Gate Threshold", -92, 0, 0, 0, 0, Text::GateThreshold, 2, "", false, 1 }, // 2
    { "Stomps Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", false, 1 }, // 3
    { "PreEq Status", "UNUSED 03", 0, 1, 0, 0, 1, Text::Placeholder, 2, "", false, 1 }, // 4
    { "Preamp Status", "UNUSED 04", 0, 1, 0, 0, 1, Text::Placeholder, 2, "", false, 1 }, // 5
    { "Tonestack Status", "UNUSED 05", 0, 1, 0, 0, 1, Text::Placeholder, 2, "", false, 1 }, // 6
    { "Poweramp Status", "UNUSED 06", 0, 1, 0, 0, 1, Text::Placeholder, 2, "", false, 1 }, // 7
    { "Cab Status", "UNUSED 07", 0, 1, 0, 0, 1, Text::Placeholder, 2, "", false, 1 }, // 8
    { "PostEq Status", "EQ Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", false, 1 }, // 9
    { "Effects Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", false, 1 }, // 10
    { "Comp Status", "Compressor Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 11
    { "Comp Threshold", "Compressor Threshold", -24, 6, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 12
    { "Comp Ratio", "Compressor Ratio", 1, 4, 0, 0, 0.5, Text::Standard, 1, ": 1", false, 1 }, // 13
    { "Comp Attack", "Compressor Attack", 1, 20, 0, 0, 0.5, Text::Standard, 0, "ms", false, 1 }, // 14
    { "Comp Release", "Compressor Release", 50, 500, 0, 0, 0.5, Text::Standard, 0, "ms", false, 1 }, // 15
    { "Comp MakeupGain", "Compressor Makeup Gain", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 16
    { "Od1 Status", "Overdrive 3 Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 17
    { "Od1 Gain", "Overdrive 3 Distortion", 0, 10, 0, 0, 0, Text::Standard, 1, "", false, 1 }, // 18
    { "Od1 Tone", "Overdrive 3 Tone", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 19
    { "Od1 Level", "Overdrive 3 Level", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 20
    { "Od2 Status", "Overdrive 1 Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 21
    { "Od2 Gain", "Overdrive 1 Drive", 0, 10, 0, 0, 0, Text::Standard, 1, "", false, 1 }, // 22
    { "Od2 Tone", "Overdrive 1 Tone", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 23
    { "Od2 Level", "Overdrive 1 Balance", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 24
    { "Od3 Status", "Overdrive 2 Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 25
    { "Od3 Gain", "Overdrive 2 Gain", 0, 10, 0, 0, 0, Text::Standard, 1, "", false, 1 }, // 26
    { "Od3 Bass", "Overdrive 2 Bass", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 27
    { "Od3 Treble", "Overdrive 2 Treble", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 28
    { "Od3 Level", "Overdrive 2 Volume", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 29
    { "Preamp Gain", "Amp Gain", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 30
    { "Preamp Bass", "Amp Bass", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 31
    { "Preamp Mids", "Amp Middle", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 32
    { "Preamp Treble", "Amp Treble", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 33
    { "Preamp Volume", "Amp Master", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 34
    { "Poweramp Resonance", "Amp Resonance", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 35
    { "Poweramp Presence", "Amp Presence", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 36
    { "Poweramp Bias", "Amp Bias", 0, 100, 0, 0, 0.5, Text::Standard, 1, "%", false, 1 }, // 37
    { "Poweramp Sag", "Amp Sag", 0, 100, 0, 0, 0, Text::Standard, 1, "%", false, 1 }, // 38
    { "Poweramp Level", "Amp Level", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 39
    { "AmpStatus", "Amp Status", 0, 1, 0, 0, 1, Text::OnOff, 2, "", false, 4 }, // 40
    { "Cab Mic X Position", "Cab1 Mic X Position", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 41
    { "Cab Mic Y Position", "Cab1 Mic Y Position", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 42
    { "Cab Mic Z Position", "Cab1 Mic Distance", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 43
    { "Cab Mic Angle", "Cab1 Mic Angle", 0, 45, 0, 0, 0, Text::Standard, 0, "°", false, 1 }, // 44
    { "Cab Resonance", "Cab1 Resonance", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 45
    { "Cab HPF Freq", "Cab1 Hipass", 10, 400, 0, 0, 0, Text::Standard, 0, "Hz", false, 1 }, // 46
    { "Cab LPF Freq", "Cab1 Lopass", 6, 22.05, 0, 0, 1, Text::Standard, 1, "KHz", false, 1 }, // 47
    { "CabLevel", "Cab1 Level", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 4 }, // 48
    { "CabPhase", "Cab1 Phase", 0, 1, 0, 0, 0, Text::OnOff, 2, "", false, 4 }, // 49
    { "CabStatus", "Cab1 Status", 0, 1, 0, 0, 1, Text::OnOff, 2, "", false, 4 }, // 50
    { "Cab2MicXPosition", "Cab2 Mic X Position", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 4 }, // 51
    { "Cab2MicYPosition", "Cab2 Mic Y Position", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 4 }, // 52
    { "Cab2MicZPosition", "Cab2 Mic Distance", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 4 }, // 53
    { "Cab2MicAngle", "Cab2 Mic Angle", 0, 45, 0, 0, 0, Text::Standard, 0, "°", false, 4 }, // 54
    { "Cab2Resonance", "Cab2 Resonance", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 4 }, // 55
    { "Cab2HPFFrequency", "Cab2 Hipass", 10, 400, 0, 0, 0, Text::Standard, 0, "Hz", false, 4 }, // 56
    { "Cab2LPFFrequency", "Cab2 Lopass", 6, 22.05, 0, 0, 1, Text::Standard, 1, "KHz", false, 4 }, // 57
    { "Cab2Level", "Cab2 Level", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 4 }, // 58
    { "Cab2Phase", "Cab2 Phase", 0, 1, 0, 0, 0, Text::OnOff, 2, "", false, 4 }, // 59
    { "Cab2Status", "Cab2 Status", 0, 1, 0, 0, 1, Text::OnOff, 2, "", false, 4 }, // 60
    { "CabsBalance", "Cabs Balance", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 4 }, // 61
    { "Post Eq Hp Freq", "EQ HP Freq", 10, 400, 0, 0, 0, Text::Standard, 0, "Hz", false, 1 }, // 62
    { "Post Eq Ls Freq", "EQ LS Freq", 40, 1000, 0, 0, 0.5, Text::Standard, 0, "Hz", false, 1 }, // 63
    { "Post Eq Ls Gain", "EQ LS Gain", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 64
    { "Post Eq P1 Freq", "EQ P1 Freq", 10, 4000, 0, 0, 0.5, Text::Standard, 0, "Hz", false, 1 }, // 65
    { "Post Eq P1 Gain", "EQ P1 Gain", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 66
    { "Post Eq P1 Q", "EQ P1 Q", 0.1, 5, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 67
    { "Post Eq P2 Freq", "EQ P2 Freq", 1, 22, 0, 0, 0.5, Text::Standard, 1, "KHz", false, 1 }, // 68
    { "Post Eq P2 Gain", "EQ P2 Gain", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 69
    { "Post Eq P2 Q", "EQ P2 Q", 0.1, 5, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 70
    { "Post Eq Hs Freq", "EQ HS Freq", 0.8, 22, 0, 0, 0.5, Text::Standard, 1, "KHz", false, 1 }, // 71
    { "Post Eq Hs Gain", "EQ HS Gain", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 72
    { "Post Eq Lp Freq", "EQ LP Freq", 2, 22, 0, 0, 1, Text::Standard, 1, "KHz", false, 1 }, // 73
    { "Post Eq Level", "EQ Gain", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 74
    { "Delay Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 75
    { "Delay Delay Time", "Delay Time (ms)", 1, 2000, 0, 0, 0.5, Text::Standard, 0, "ms", false, 1 }, // 76
    { "Delay Delay Tempo", "Delay Time (Tempo Division)", 0, 20, 0, 0, 0.5, Text::TempoDivision, 2, "", false, 1 }, // 77
    { "Delay BPM Sync", "", 0, 1, 0, 0, 1, Text::OnOff, 2, "", false, 1 }, // 78
    { "Delay Feedback", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 79
    { "Delay Mix", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 80
    { "Delay HPF", "Delay Hipass", 20, 1000, 0, 0, 0, Text::Standard, 0, "Hz", false, 1 }, // 81
    { "Delay LPF", "Delay Lopass", 1, 22.05, 0, 0, 1, Text::Standard, 1, "KHz", false, 1 }, // 82
    { "Delay Mod Rate", "", 0.1, 10, 0, 0, 0.5, Text::Standard, 1, "Hz", false, 1 }, // 83
    { "Delay Mod Depth", "", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 84
    { "Delay Position", "", 0, 1, 0, 0, 1, Text::PrePost, 2, "", false, 1 }, // 85
    { "Reverb Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 86
    { "Reverb Wet Level", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 87
    { "Reverb Dry Level", "", 0, 100, 0, 0, 1, Text::Standard, 0, "%", false, 1 }, // 88
    { "Reverb Pre Delay", "Reverb Delay", 0, 200, 0, 0, 0, Text::Standard, 0, "ms", false, 1 }, // 89
    { "Reverb Time", "Reverb Length", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 90
    { "Reverb HPF", "Reverb HP", 20, 1000, 0, 0, 0, Text::Standard, 0, "Hz", false, 1 }, // 91
    { "Reverb LPF", "Reverb LP", 1, 22.05, 0, 0, 1, Text::Standard, 1, "KHz", false, 1 }, // 92
    { "Reverb Mod Rate", "", 0.1, 10, 0, 0, 0.5, Text::Standard, 1, "Hz", false, 1 }, // 93
    { "Reverb Mod Depth", "", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 94
    { "Reverb Position", "", 0, 1, 0, 0, 1, Text::PrePost, 2, "", false, 1 }, // 95
    { "Chorus Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 96
    { "Chorus Rate", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 97
    { "Chorus Depth", "", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 98
    { "Chorus Level", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 99
    { "Flanger Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 100
    { "Flanger Rate", "Flanger Speed", 0.01, 10, 1, 9, 0.5, Text::Standard, 2, "Hz", false, 1 }, // 101
    { "Flanger Depth", "", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 102
    { "Flanger Feedback", "", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 103
    { "Flanger Delay", "UNUSED 08", 0, 1, 0, 0, 0.5, Text::Placeholder, 2, "", false, 1 }, // 104
    { "Flanger Level", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 105
    { "Phaser Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 106
    { "Phaser Rate", "Phaser Speed", 0.01, 20, 1, 9, 0.5, Text::Standard, 2, "Hz", false, 1 }, // 107
    { "Phaser Depth", "", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 108
    { "Phaser Level", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 109
    { "Tremolo Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 110
    { "Tremolo Rate", "Tremolo Rate (Hz)", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 111
    { "Tremolo Depth", "", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 112
    { "Output Level", "", -24, 24, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 113
    { "Boost1 Status", "Overdrive 4 Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 114
    { "Boost1 Level", "Overdrive 4 Level", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 115
    { "Boost2 Status", "Graphic EQ Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 116
    { "Boost2 Band1 Level", "Graphic EQ Band 1", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 117
    { "Boost2 Band2 Level", "Graphic EQ Band 2", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 118
    { "Boost2 Band3 Level", "Graphic EQ Band 3", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 119
    { "Boost2 Band4 Level", "Graphic EQ Band 4", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 120
    { "Boost2 Band5 Level", "Graphic EQ Band 5", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 121
    { "Boost2 Band6 Level", "Graphic EQ Band 6", -18, 18, 0, 0, 0.5, Text::Standard, 1, "dB", false, 1 }, // 122
    { "Od4 Status", "Overdrive 5 Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 123
    { "Od4 Gain", "Overdrive 5 Drive", 0, 10, 0, 0, 0, Text::Standard, 1, "", false, 1 }, // 124
    { "Od4 Bright", "Overdrive 5 Bright", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 125
    { "Od4 Attack", "Overdrive 5 Attack", 0, 10, 0, 0, 0, Text::Standard, 1, "", false, 1 }, // 126
    { "Od4 Level", "Overdrive 5 Vol", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 127
    { "Dist1 Status", "Overdrive 6 Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 128
    { "Dist1 Gain", "Overdrive 6 Distortion", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 129
    { "Dist1 Low", "Overdrive 6 Low", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 130
    { "Dist1 High", "Overdrive 6 High", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 131
    { "Dist1 Level", "Overdrive 6 Level", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 1 }, // 132
    { "Spaceverb Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 133
    { "Spaceverb Wet Level", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 134
    { "Spaceverb Dry Level", "", 0, 100, 0, 0, 1, Text::Standard, 0, "%", false, 1 }, // 135
    { "Spaceverb Pre Delay", "Spaceverb Delay", 0, 200, 0, 0, 0, Text::Standard, 0, "ms", false, 1 }, // 136
    { "Spaceverb Time", "Spaceverb Length", 0, 100, 0, 0, 1, Text::Standard, 0, "%", false, 1 }, // 137
    { "Spaceverb HPF", "Spaceverb HP", 20, 1000, 0, 0, 0, Text::Standard, 0, "Hz", false, 1 }, // 138
    { "Spaceverb LPF", "Spaceverb LP", 1, 22.05, 0, 0, 1, Text::Standard, 1, "kHz", false, 1 }, // 139
    { "Spaceverb Mod Rate", "", 0.1, 10, 0, 0, 0.5, Text::Standard, 1, "Hz", false, 1 }, // 140
    { "Spaceverb Mod Depth", "", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 141
    { "Spaceverb Shimmer Level", "Spaceverb Shimmer Mix", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 142
    { "Spaceverb Shimmer Delay", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 143
    { "Spaceverb Shimmer Mode", "", 0, 1, 0, 0, 0, Text::ShimmerMode, 2, "", false, 1 }, // 144
    { "Volume Pedal Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 145
    { "Volume Pedal Level", "", 0, 100, 0, 0, 1, Text::Standard, 0, "%", false, 1 }, // 146
    { "Wha1 Status", "Wah Pedal Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 147
    { "Wha1 Level", "Wah Pedal Level", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 148
    { "Wha1 AutoBypass", "Wah Pedal Auto/Bypass", 0, 1, 0, 0, 0, Text::BypassAuto, 2, "", false, 1 }, // 149
    { "Effects Tail Spillover", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", false, 1 }, // 150
    { "Octaver Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 151
    { "Octaver Shift", "Octaver Drop", -12, 0, 0, 0, 1, Text::Standard, 1, "", false, 1 }, // 152
    { "Octaver Semitone Mode", "Octaver Mode", 0, 1, 0, 0, 1, Text::ContStep, 2, "", false, 1 }, // 153
    { "Octaver Dry Level", "", 0, 100, 0, 0, 0, Text::Standard, 0, "%", false, 1 }, // 154
    { "Octaver Wet Level", "", 0, 100, 0, 0, 1, Text::Standard, 0, "%", false, 1 }, // 155
    { "Doubler Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 1 }, // 156
    { "Doubler Tightness", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 157
    { "Doubler Spread", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 158
    { "Doubler Balance", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 159
    { "Doubler Focus", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 160
    { "Doubler Stability", "", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 1 }, // 161
    { "Tracer Stomp 1 Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 2 }, // 162
    { "Tracer Stomp 1 Gain", "", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 2 }, // 163
    { "Tracer Stomp 1 Volume", "", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 2 }, // 164
    { "NeuralTracerStomp1Tone1", "Tracer Stomp 1 Treble", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 3 }, // 165
    { "NeuralTracerStomp1Tone2", "Tracer Stomp 1 Bass", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 3 }, // 166
    { "NeuralTracerStomp1Tone3", "Tracer Stomp 1 Middle", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 3 }, // 167
    { "Tracer Stomp 2 Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 2 }, // 168
    { "Tracer Stomp 2 Gain", "", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 2 }, // 169
    { "Tracer Stomp 2 Volume", "", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 2 }, // 170
    { "NeuralTracerStomp2Tone1", "Tracer Stomp 2 Treble", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 3 }, // 171
    { "NeuralTracerStomp2Tone2", "Tracer Stomp 2 Bass", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 3 }, // 172
    { "NeuralTracerStomp2Tone3", "Tracer Stomp 2 Middle", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 3 }, // 173
    { "Tracer Stomp 3 Status", "", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 2 }, // 174
    { "Tracer Stomp 3 Gain", "", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 2 }, // 175
    { "Tracer Stomp 3 Volume", "", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 2 }, // 176
    { "NeuralTracerStomp3Tone1", "Tracer Stomp 3 Treble", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 3 }, // 177
    { "NeuralTracerStomp3Tone2", "Tracer Stomp 3 Bass", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 3 }, // 178
    { "NeuralTracerStomp3Tone3", "Tracer Stomp 3 Middle", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 3 }, // 179
    { "ChorusAssignable1", "Chorus Assignable 1", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 6 }, // 180
    { "ChorusAssignable2", "Chorus Assignable 2", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 6 }, // 181
    { "ChorusAssignable3", "Chorus Assignable 3", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 6 }, // 182
    { "DelayAssignable1", "Delay Assignable 1", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 6 }, // 183
    { "DelayAssignable2", "Delay Assignable 2", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 6 }, // 184
    { "DelayAssignable3", "Delay Assignable 3", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 6 }, // 185
    { "TremoloTempo", "Tremolo Rate (Tempo Division)", 0, 20, 0, 0, 0.5, Text::TempoDivision, 2, "", false, 6 }, // 186
    { "TremoloPhase", "Tremolo Phase", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 6 }, // 187
    { "TremoloBpmSync", "Tremolo BPM Sync", 0, 1, 0, 0, 0, Text::OnOff, 2, "", false, 6 }, // 188
    { "TremoloAssignable1", "Tremolo Assignable 1", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 6 }, // 189
    { "TremoloAssignable2", "Tremolo Assignable 2", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 6 }, // 190
    { "TremoloAssignable3", "Tremolo Assignable 3", 0, 100, 0, 0, 0.5, Text::Standard, 0, "%", false, 6 }, // 191
    { "FuzzStatus", "Fuzz Status", 0, 1, 0, 0, 0, Text::OnOff, 2, "", true, 7 }, // 192
    { "FuzzLoudness", "Fuzz Loudness", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 7 }, // 193
    { "FuzzSustain", "Fuzz Sustain", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 7 }, // 194
    { "FuzzFilter", "Fuzz Filter", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 7 }, // 195
    { "FuzzScoop", "Fuzz Scoop", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 7 }, // 196
    { "FuzzCrunch", "Fuzz Crunch", 0, 10, 0, 0, 0.5, Text::Standard, 1, "", false, 7 }, // 197
    { "FuzzClip", "Fuzz Clip", 0, 10, 0, 0, 0, Text::Standard, 1, "", false, 7 }, // 198
    { "FuzzVoice", "Fuzz Voice", 0, 10, 0, 0, 0, Text::Standard, 1, "", false, 7 }, // 199
    { "FuzzImpedance", "Fuzz Impedance", 0, 100, 0, 0, 0.2, Text::Standard, 0, "%", false, 7 }, // 200
};
// clang-format on

// The name a parameter shows: its host name, or its identifier where it has none.
constexpr const char* shownName (int index)
{
    // The index is not checked and must lie between 0 and 200; in a constant expression a wrong
    // one is a compile error. Index 2 gives "Gate Threshold", its host name, while index 3 has an
    // empty host name and gives "Stomps Status", its identifier. The result points at a string
    // literal, so it stays valid and is not to be freed.
    return declarations[index].hostName[0] != '\0' ? declarations[index].hostName : declarations[index].identifier;
}
} // namespace ParameterDeclarations
