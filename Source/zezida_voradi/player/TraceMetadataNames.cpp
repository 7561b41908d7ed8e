/*
 * Defines the exact texts used as metadata keys and values, and translates names between the
 * vocabularies of a trace, the tracer and the player. The tone-stack names come from one table of
 * thirty rows, expanded into three parallel arrays, so a translation finds the row in one array
 * and returns the same row of another. An unknown tone stack still gives a fallback name, while an
 * unknown trace type gives an empty optional. Initialisers of static objects in other source files
 * can't count on these strings being built yet.
 */
#include "zezida_voradi/player/TraceMetadataNames.h"

namespace Norvex
{

const String TracePlayerKeys::NamModelData ("NamModelData");
const String TracePlayerKeys::TraceType ("TraceType");
const String TracePlayerKeys::TonestackModel ("TonestackModel");
const String TracePlayerKeys::CompensationSpectrum ("CompensationSpectrum");
const String TracePlayerKeys::InputLevelScalingFactor ("InputLevelScalingFactor");
const String TracePlayerKeys::ProcessedTracerAudioFileSpectrum ("ProcessedTracerAudioFileSpectrum");
const String TracePlayerKeys::PreviewRawTrace ("PreviewRawTrace");
const String TracePlayerKeys::CabMatchingAudioFileStartTime ("CabMatchingAudioFileStartTime");
const String TracePlayerKeys::CabMatchingAudioFileEndTime ("CabMatchingAudioFileEndTime");
// Holds pointers to the strings above, so the list and the named members can't drift apart in
// text. A new key needs its definition, a place here and a larger size in both the header and this
// line; raising the size without adding the pointer compiles and leaves a null at the end.
const std::array<const String*, 9> TracePlayerKeys::all { &NamModelData,
                                                          &TraceType,
                                                          &TonestackModel,
                                                          &CompensationSpectrum,
                                                          &InputLevelScalingFactor,
                                                          &ProcessedTracerAudioFileSpectrum,
                                                          &PreviewRawTrace,
                                                          &CabMatchingAudioFileStartTime,
                                                          &CabMatchingAudioFileEndTime };

const String TracePlayerTraceTypes::Amp ("Amp");
const String TracePlayerTraceTypes::AmpCab ("AmpCab");
const String TracePlayerTraceTypes::Stomp ("Stomp");
const String TracePlayerTraceTypes::StompAmp ("StompAmp");
const String TracePlayerTraceTypes::StompAmpCab ("StompAmpCab");
// The order matters: traceTypeFromTraceMetadata picks an element by its position, so this list and
// that function's list of trace names have to change together.
const std::array<const String*, 5> TracePlayerTraceTypes::all { &Amp, &AmpCab, &Stomp, &StompAmp, &StompAmpCab };

const String TracerTraceTypes::Amp ("Amp");
const String TracerTraceTypes::AmpCab ("AmpCab");
const String TracerTraceTypes::Stomp ("Stomp");
const String TracerTraceTypes::StompAmp ("StompAmp");
const String TracerTraceTypes::StompAmpCab ("StompAmpCab");
const std::array<const String*, 5> TracerTraceTypes::all { &Amp, &AmpCab, &Stomp, &StompAmp, &StompAmpCab };

const String TracerKeys::PreampModel ("PreampModel");
const String TracerKeys::TonestackModel ("TonestackModel");
const String TracerKeys::PowerampModel ("PowerampModel");
const String TracerKeys::PowerampTubes ("PowerampTubes");
const String TracerKeys::MatchingEq ("MatchingEq");
const String TracerKeys::AudioDirect ("AudioDirect");
const String TracerKeys::AudioReference ("AudioReference");
const String TracerKeys::OutputMode ("OutputMode");
const String TracerKeys::PlayerAmpType ("PlayerAmpType");
const String TracerKeys::NeuralTracerAmpNamModelData ("NeuralTracerAmpNamModelData");
const String TracerKeys::NeuralTracerAmpTraceType ("NeuralTracerAmpTraceType");
const String TracerKeys::NeuralTracerAmpTonestackModel ("NeuralTracerAmpTonestackModel");
const String TracerKeys::NeuralTracerAmpCompensationSpectrum ("NeuralTracerAmpCompensationSpectrum");
const String TracerKeys::NeuralTracerStomp1NamModelData ("NeuralTracerStomp1NamModelData");
const String TracerKeys::NeuralTracerStomp1TonestackModel ("NeuralTracerStomp1TonestackModel");
const String TracerKeys::NeuralTracerStomp1CompensationSpectrum ("NeuralTracerStomp1CompensationSpectrum");
const String TracerKeys::NeuralTracerStomp2NamModelData ("NeuralTracerStomp2NamModelData");
const String TracerKeys::NeuralTracerStomp2TonestackModel ("NeuralTracerStomp2TonestackModel");
const String TracerKeys::NeuralTracerStomp2CompensationSpectrum ("NeuralTracerStomp2CompensationSpectrum");
const String TracerKeys::NeuralTracerStomp3NamModelData ("NeuralTracerStomp3NamModelData");
const String TracerKeys::NeuralTracerStomp3TonestackModel ("NeuralTracerStomp3TonestackModel");
const String TracerKeys::NeuralTracerStomp3CompensationSpectrum ("NeuralTracerStomp3CompensationSpectrum");
const String TracerKeys::NeuralTracerInputLevelScalingFactor ("NeuralTracerInputLevelScalingFactor");
const String TracerKeys::NeuralTracerAmpCabIRMode1 ("NeuralTracerAmpCabIRMode1");
const String TracerKeys::NeuralTracerAmpCabIRMode2 ("NeuralTracerAmpCabIRMode2");
const String TracerKeys::NeuralTracerAmpExternalCabIR1 ("NeuralTracerAmpExternalCabIR1");
const String TracerKeys::NeuralTracerAmpExternalCabIR2 ("NeuralTracerAmpExternalCabIR2");
const std::array<const String*, 27> TracerKeys::all {
    &PreampModel,
    &TonestackModel,
    &PowerampModel,
    &PowerampTubes,
    &MatchingEq,
    &AudioDirect,
    &AudioReference,
    &OutputMode,
    &PlayerAmpType,
    &NeuralTracerAmpNamModelData,
    &NeuralTracerAmpTraceType,
    &NeuralTracerAmpTonestackModel,
    &NeuralTracerAmpCompensationSpectrum,
    &NeuralTracerStomp1NamModelData,
    &NeuralTracerStomp1TonestackModel,
    &NeuralTracerStomp1CompensationSpectrum,
    &NeuralTracerStomp2NamModelData,
    &NeuralTracerStomp2TonestackModel,
    &NeuralTracerStomp2CompensationSpectrum,
    &NeuralTracerStomp3NamModelData,
    &NeuralTracerStomp3TonestackModel,
    &NeuralTracerStomp3CompensationSpectrum,
    &NeuralTracerInputLevelScalingFactor,
    &NeuralTracerAmpCabIRMode1,
    &NeuralTracerAmpCabIRMode2,
    &NeuralTracerAmpExternalCabIR1,
    &NeuralTracerAmpExternalCabIR2,
};

const std::array<String, 11> TracerPreampModelNames::all {
    String ("EVH5150III"),    String ("Peavey5150"),       String ("Wizard"),          String ("Wizard Low"),
    String ("DiezelVH4"),     String ("BognerUberschall"), String ("MesaTripleCrown"), String ("VoxAC30"),
    String ("FenderBassman"), String ("AmpegSVT"),         String ("Veskar"),
};

// These nine match the model parts of the first nine rows of tonestackRows, in the same order.
// Nothing links the two lists, so a renaming has to be made in both.
const std::array<String, 9> TracerTonestackModelNames::all {
    String ("JCM800"),    String ("EVH5150III"),       String ("Peavey5150"),
    String ("DiezelVH4"), String ("BognerUberschall"), String ("MesaTripleCrown"),
    String ("VoxAC30"),   String ("FenderBassman"),    String ("AmpegSVT"),
};

const String TracerPowerampNames::Default ("Default");
const std::array<String, 6> TracerPowerampNames::all {
    String ("Default"), String ("EL34"), String ("6L6"), String ("KT88"), String ("KT77"), String ("EL84"),
};

const String TracerOutputModeNames::Stream ("Stream");
const String TracerOutputModeNames::LoopDirect ("LoopDirect");
const String TracerOutputModeNames::LoopReference ("LoopReference");
const std::array<const String*, 3> TracerOutputModeNames::all { &Stream, &LoopDirect, &LoopReference };

const String TracerPlayerAmpTypes::PlayerAmpTypeCorvaneTracer ("PlayerAmpTypeCorvaneTracer");
const String TracerPlayerAmpTypes::PlayerAmpTypeNeuralTracer ("PlayerAmpTypeNeuralTracer");

const String TracerCabIRModes::NeuralTracerAmpCabIRModeInternal ("NeuralTracerAmpCabIRModeInternal");
const String TracerCabIRModes::NeuralTracerAmpCabIRModeExternal ("NeuralTracerAmpCabIRModeExternal");

namespace
{
// The thirty rows: the model part of each name; the three vocabularies add their own prefixes, and
// the player drops it for rows 1 to 19 (with its own spelling of rows 1 and 6).
struct TonestackRow
{
    const char* model;
    // Used as it stands, with no prefix added, which is why the later rows spell out
    // "TonestackModel" themselves. selectTonestack compares against this same text.
    const char* playerName;
};

// The row position is the link between the vocabularies. maxonRow, the references MarshallJCM800
// (index 0) and VoxAC30 (index 6) and the fallback to row 0 count on it, so a row inserted in the
// middle shifts them. Appending leaves them valid, but the size 30 has to be raised in the arrays
// too.
constexpr TonestackRow tonestackRows[30] = {
    { "JCM800", "MarshallJCM800" },
    { "EVH5150III", "EVH5150III" },
    { "Peavey5150", "Peavey5150" },
    { "DiezelVH4", "DiezelVH4" },
    { "BognerUberschall", "BognerUberschall" },
    { "MesaTripleCrown", "MesaBoogieTripleCrown" },
    { "VoxAC30", "VoxAC30" },
    { "FenderBassman", "FenderBassman" },
    { "AmpegSVT", "AmpegSVT" },
    { "DiezelHerbertCh2", "DiezelHerbertCh2" },
    { "DriftwoodPurpleNightmareClean", "DriftwoodPurpleNightmareClean" },
    { "DriftwoodPurpleNightmareLead", "DriftwoodPurpleNightmareLead" },
    { "OrangeRockerverbClean", "OrangeRockerverbClean" },
    { "OrangeRockerverbDirty", "OrangeRockerverbDirty" },
    { "SoldanoSLO100", "SoldanoSLO100" },
    { "BossHM2", "BossHM2" },
    { "HorizonDevicesPrecisionDrive", "HorizonDevicesPrecisionDrive" },
    { "MaxonOD808", "MaxonOD808" },
    { "XoticBBPreamp", "XoticBBPreamp" },
    { "FenderHotRodDeville", "TonestackModelFenderHotRodDeville" },
    { "FenderTwin", "TonestackModelFenderTwin" },
    { "HiwattCustom100DR103", "TonestackModelHiwattCustom100DR103" },
    { "MarshallJTM45", "TonestackModelMarshallJTM45" },
    { "MarshallSL100", "TonestackModelMarshallSL100" },
    { "MesaDualRectifier2ChOrange", "TonestackModelMesaDualRectifier2ChOrange" },
    { "MesaDualRectifier2ChRed", "TonestackModelMesaDualRectifier2ChRed" },
    { "EarthQuakerDevicesPlumes", "TonestackModelEarthQuakerDevicesPlumes" },
    { "KlonCentaur", "TonestackModelKlonCentaur" },
    { "TCIntegratedPreamp", "TonestackModelTCIntegratedPreamp" },
    { "Tech21BassDriverDI", "TonestackModelTech21BassDriverDI" },
};

// Zero-based index of "MaxonOD808" in the table.
constexpr int maxonRow = 17;

// Builds one vocabulary by calling make once per row, in table order, so element i of each result
// belongs to the same model. The table is constexpr and thus ready before the arrays made from it
// are initialised.
template <typename Make>
std::array<String, 30> makeColumn (Make make)
{
    std::array<String, 30> column;
    for (size_t i = 0; i < column.size(); ++i)
        column[i] = make (tonestackRows[i]);
    return column;
}

// The names a trace's own metadata carries, row by row.
const std::array<String, 30> traceTonestackNames =
    makeColumn ([] (const TonestackRow& row) { return String ("TonestackModel") + String (row.model); });

// The two extra trace names of the overdrive row.
const String ibanezTraceName ("TonestackModelIbanezTS9");
const String genericStompTraceName ("TonestackModelGenericStomp");

// Returns the zero-based row of a trace's tone-stack name, or -1 when it isn't listed.
// "TonestackModelVoxAC30" gives 6 and "TonestackModelIbanezTS9" gives 17.
int traceRowOf (const String& traceName)
{
    for (size_t i = 0; i < traceTonestackNames.size(); ++i)
        if (traceName == traceTonestackNames[i])
            return static_cast<int> (i);
    // These two names have no row of their own, so the translation loses them: the tracer's or
    // player's name that comes out is the Maxon one.
    if (traceName == ibanezTraceName || traceName == genericStompTraceName)
        return maxonRow;
    return -1;
}
} // namespace

const std::array<String, 30> TracerTonestackModels::all =
    makeColumn ([] (const TonestackRow& row) { return String ("NeuralTracerTonestackModel") + String (row.model); });

const std::array<String, 30> TracePlayerTonestackModels::all =
    makeColumn ([] (const TonestackRow& row) { return String (row.playerName); });
const String& TracePlayerTonestackModels::MarshallJCM800 = TracePlayerTonestackModels::all[0];
const String& TracePlayerTonestackModels::VoxAC30 = TracePlayerTonestackModels::all[6];

// Returns a reference into a static array, so the result outlives the argument. Going through the
// row number means the prefix is never cut or parsed: "TonestackModelKlonCentaur" is index 27 and
// gives "NeuralTracerTonestackModelKlonCentaur".
const String& traceTonestackToTracerTonestack (const String& traceName)
{
    const int row = traceRowOf (traceName);
    // The test has to come before the cast, as -1 turned into size_t would index far past the end.
    // An unknown name can't be told from a real JCM800 by the result.
    return TracerTonestackModels::all[static_cast<size_t> (row < 0 ? 0 : row)];
}

// Finds the row just as the tracer's version does, so both names for one trace describe the same
// model. "TonestackModelIbanezTS9" gives "MaxonOD808", while "TonestackModelFenderTwin" comes back
// with the same text because the player keeps the prefix in that row.
const String& traceTonestackToPlayerTonestack (const String& traceName)
{
    const int row = traceRowOf (traceName);
    return TracePlayerTonestackModels::all[static_cast<size_t> (row < 0 ? 0 : row)];
}

const String& tracerTonestackToPlayerTonestack (const String& tracerName)
{
    for (size_t i = 0; i < TracerTonestackModels::all.size(); ++i)
        if (tracerName == TracerTonestackModels::all[i])
            return TracePlayerTonestackModels::all[i];
    // This fallback differs from that of the two functions above: an unknown trace name gives the
    // JCM800, an unknown tracer name the VoxAC30.
    return TracePlayerTonestackModels::VoxAC30;
}

std::optional<String> traceTypeFromTraceMetadata (const String& traceTypeName)
{
    // Spelled with " + " between the parts, unlike the joined forms of TracePlayerTraceTypes, and
    // kept in the order of that type's list, so index 3 pairs "Stomp + Amp" with "StompAmp". Built
    // on the first call and kept after that.
    static const std::array<String, 5> traceNames {
        String ("Amp"), String ("Amp + Cab"), String ("Stomp"), String ("Stomp + Amp"), String ("Stomp + Amp + Cab"),
    };
    for (size_t i = 0; i < traceNames.size(); ++i)
        if (traceTypeName == traceNames[i])
            return *TracePlayerTraceTypes::all[i];
    // The joined form "AmpCab" ends here too, since the spaced spellings are what is compared;
    // "Amp" and "Stomp" read the same in both.
    return std::nullopt;
}

} // namespace Norvex
