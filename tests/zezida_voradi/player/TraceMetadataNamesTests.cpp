/*
 * Checks the trace, tracer and player name tables by position and runs names through the
 * translators between them. Tonestack names go from trace to tracer, trace to player and tracer to
 * player, and an unknown one yields a default model. Trace types work differently: an unmatched
 * type yields no value, so the caller has to test for one.
 */
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace Norvex;

TEST (TraceMetadataNames, KeyListsAreInDeclarationOrderAndDistinct)
{
    // The key lists hold pointers to strings, hence the dereference, while the model lists below
    // hold the strings themselves.
    EXPECT_EQ (*TracePlayerKeys::all.front(), String ("NamModelData"));
    EXPECT_EQ (*TracePlayerKeys::all.back(), String ("CabMatchingAudioFileEndTime"));
    EXPECT_EQ (*TracerKeys::all[8], String ("PlayerAmpType"));
    EXPECT_EQ (*TracerKeys::all.back(), String ("NeuralTracerAmpExternalCabIR2"));
    // A repeated name collapses in the set and leaves it smaller than the list, so equal sizes
    // prove the tracer keys distinct.
    std::set<std::string> tracerNames;
    for (const String* name : TracerKeys::all)
        tracerNames.insert (name->toStdString());
    EXPECT_EQ (tracerNames.size(), TracerKeys::all.size());
    EXPECT_EQ (TracerPreampModelNames::all.back(), String ("Veskar"));
    EXPECT_EQ (TracerPreampModelNames::all[3], String ("Wizard Low"));
    EXPECT_EQ (TracerTonestackModelNames::all[0], String ("JCM800"));
    for (const String& name : TracerTonestackModelNames::all)
        EXPECT_FALSE (name == String ("Wizard Low"));
}

TEST (TraceMetadataNames, TonestackTranslationsFollowTheirRows)
{
    struct Case
    {
        const char* traceName;
        const char* tracerName;
        const char* playerName;
    };
    // Several trace names may share one target: the IbanezTS9 and GenericStomp rows both end at
    // MaxonOD808. Two rows keep the full trace name as the player name. The last three rows match
    // nothing, the final one only because of its lower-case first letter, and fall back to JCM800.
    const Case cases[] = {
        { "TonestackModelJCM800", "NeuralTracerTonestackModelJCM800", "MarshallJCM800" },
        { "TonestackModelMesaTripleCrown", "NeuralTracerTonestackModelMesaTripleCrown", "MesaBoogieTripleCrown" },
        { "TonestackModelVoxAC30", "NeuralTracerTonestackModelVoxAC30", "VoxAC30" },
        { "TonestackModelXoticBBPreamp", "NeuralTracerTonestackModelXoticBBPreamp", "XoticBBPreamp" },
        { "TonestackModelMaxonOD808", "NeuralTracerTonestackModelMaxonOD808", "MaxonOD808" },
        { "TonestackModelIbanezTS9", "NeuralTracerTonestackModelMaxonOD808", "MaxonOD808" },
        { "TonestackModelGenericStomp", "NeuralTracerTonestackModelMaxonOD808", "MaxonOD808" },
        { "TonestackModelFenderHotRodDeville", "NeuralTracerTonestackModelFenderHotRodDeville",
          "TonestackModelFenderHotRodDeville" },
        { "TonestackModelTech21BassDriverDI", "NeuralTracerTonestackModelTech21BassDriverDI",
          "TonestackModelTech21BassDriverDI" },
        { "TonestackModelGenericAmp", "NeuralTracerTonestackModelJCM800", "MarshallJCM800" },
        { "", "NeuralTracerTonestackModelJCM800", "MarshallJCM800" },
        { "tonestackModelVoxAC30", "NeuralTracerTonestackModelJCM800", "MarshallJCM800" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ (traceTonestackToTracerTonestack (String (c.traceName)), String (c.tracerName)) << c.traceName;
        EXPECT_EQ (traceTonestackToPlayerTonestack (String (c.traceName)), String (c.playerName)) << c.traceName;
    }

    // Tracer to player: through each row, and "VoxAC30" for anything else.
    for (size_t i = 0; i < TracerTonestackModels::all.size(); ++i)
        EXPECT_EQ (tracerTonestackToPlayerTonestack (TracerTonestackModels::all[i]),
                   TracePlayerTonestackModels::all[i]);
    // The loop above only compares the two tables with each other, so this literal pair also fixes
    // what a row contains.
    EXPECT_EQ (tracerTonestackToPlayerTonestack (String ("NeuralTracerTonestackModelMesaTripleCrown")),
               String ("MesaBoogieTripleCrown"));
    // The default depends on the direction: an unknown tracer name becomes VoxAC30, whereas an
    // unknown trace name becomes JCM800 above.
    EXPECT_EQ (tracerTonestackToPlayerTonestack (String ("Unknown")), String ("VoxAC30"));
    EXPECT_EQ (tracerTonestackToPlayerTonestack (String()), String ("VoxAC30"));
    EXPECT_EQ (TracePlayerTonestackModels::all[19], String ("TonestackModelFenderHotRodDeville"));
    EXPECT_EQ (TracePlayerTonestackModels::all[18], String ("XoticBBPreamp"));
}

TEST (TraceMetadataNames, TraceTypesTranslateExactlyAndMergedTypesLeaveTheTarget)
{
    // Spaces and case count: "Amp + Cab" translates, "Amp+Cab" and "amp" do not.
    EXPECT_EQ (traceTypeFromTraceMetadata (String ("Amp + Cab")).value(), String ("AmpCab"));
    EXPECT_EQ (traceTypeFromTraceMetadata (String ("Stomp + Amp + Cab")).value(), String ("StompAmpCab"));
    EXPECT_EQ (traceTypeFromTraceMetadata (String ("Stomp")).value(), String ("Stomp"));
    for (const char* other : { "Merged Stomp + Amp", "Merged Amp", "amp", "Amp+Cab", "" })
        EXPECT_FALSE (traceTypeFromTraceMetadata (String (other)).has_value()) << other;
}
