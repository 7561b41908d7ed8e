#include "common/TraceVocabulary.h"
#include "framework/program/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace
{
Norvex::Program traceProgramWithTonestack (const char* tonestackModel)
{
    Norvex::Program program ("Trace", 0, "FullNeuralTraceModel");
    program.addMetadata (Norvex::String (TraceMetadata::TonestackModel.toRawUTF8()),
                         Norvex::Variant (Norvex::String (tonestackModel)));
    return program;
}
} // namespace

TEST (TonestackModelTableTest, ProgramsGetTheRowOfTheirModelOrTheGenericAmplifier)
{
    struct Case
    {
        const char* tonestackModel;
        int index;
        const char* displayName;
        int isStompModel;
        int extraToneControls;
    };
    const Case cases[] = {
        { "", 0, "Generic Amp", 0, 2 },
        { "TonestackModelFromANewerVersion", 0, "Generic Amp", 0, 2 },
        { "tonestackmodeljcm800", 0, "Generic Amp", 0, 2 },
        { "TonestackModelJCM800", 3, "JCM800", 0, 2 },
        { "TonestackModelOrangeRockerverbClean", 14, "Rockerverb - Clean Channel", 0, 1 },
        { "TonestackModelOrangeRockerverbDirty", 15, "Rockerverb - Dirty Channel", 0, 2 },
        { "TonestackModelIbanezTS9", 20, "TS9", 1, 0 },
        { "TonestackModelFenderHotRodDeville", 22, "Hot Rod DeVille", 0, 2 },
        { "TonestackModelTech21BassDriverDI", 32, "Bass Driver DI", 1, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tonestackModel);
        const auto& info = getTonestackModelInfo (traceProgramWithTonestack (c.tonestackModel));
        EXPECT_EQ (info.index, c.index);
        EXPECT_EQ (info.displayName, juce::String (c.displayName));
        EXPECT_EQ (info.isStompModel, c.isStompModel);
        EXPECT_EQ (info.extraToneControls, c.extraToneControls);
    }

    // No entry at all, or a value that is not text, reads as the default too.
    EXPECT_EQ (getTonestackModelInfo (Norvex::Program ("Empty", 0, "")).displayName, "Generic Amp");
    Norvex::Program numeric ("Numeric", 0, "");
    numeric.addMetadata (Norvex::String (TraceMetadata::TonestackModel.toRawUTF8()), Norvex::Variant (3));
    EXPECT_EQ (getTonestackModelInfo (numeric).index, 0);
}

TEST (TonestackModelTableTest, IdentifiersAreFoundExactlyAndMenuItemsMapBack)
{
    EXPECT_EQ (findTonestackModelEntry ("tonestackmodeljcm800"), nullptr);
    EXPECT_EQ (findTonestackModelEntry ("TonestackModelJCM800 "), nullptr);
    ASSERT_NE (findTonestackModelEntry (TonestackModelIds::TonestackModelJCM800), nullptr);

    const auto* ts9 = findTonestackModelEntry (TonestackModelIds::TonestackModelIbanezTS9);
    ASSERT_NE (ts9, nullptr);
    EXPECT_EQ (ts9->index + 1, 21);

    const auto* first = findTonestackModelByItemId (1);
    const auto* last = findTonestackModelByItemId (33);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (first->first, TonestackModelIds::TonestackModelGenericAmp);
    EXPECT_EQ (last->first, TonestackModelIds::TonestackModelTech21BassDriverDI);
    EXPECT_EQ (findTonestackModelByItemId (0), nullptr);
    EXPECT_EQ (findTonestackModelByItemId (34), nullptr);

    // The default model is the generic amplifier's text itself, so it reads as "Generic Amp".
    EXPECT_EQ (DefaultTonestackModel, TonestackModelIds::TonestackModelGenericAmp);
    EXPECT_EQ (DefaultTonestackModel.getCharPointer().getAddress(),
               TonestackModelIds::TonestackModelGenericAmp.getCharPointer().getAddress());
    EXPECT_EQ (getTonestackModelInfo (DefaultTonestackModel).displayName, "Generic Amp");
}

TEST (TonestackModelTableTest, TheTableNumbersEveryModelOnceAndSplitsAmplifiersFromPedals)
{
    ASSERT_EQ (tonestackModelTable.size(), 33u);
    std::set<int> indexes;
    int pedals = 0;
    std::vector<juce::String> amplifiersWithTwoControls;
    for (const auto& [id, info] : tonestackModelTable)
    {
        EXPECT_TRUE (id.startsWith ("TonestackModel")) << id;
        indexes.insert (info.index);
        pedals += info.isStompModel;
        EXPECT_TRUE (info.extraToneControls >= 0 && info.extraToneControls <= 2) << id;
        if (info.isStompModel == 0 && info.extraToneControls == 1)
            amplifiersWithTwoControls.push_back (info.displayName);
    }
    EXPECT_EQ (indexes.size(), 33u);
    EXPECT_EQ (*indexes.begin(), 0);
    EXPECT_EQ (*indexes.rbegin(), 32);
    EXPECT_EQ (pedals, 10);
    EXPECT_EQ (amplifiersWithTwoControls, std::vector<juce::String> { "Rockerverb - Clean Channel" });
    EXPECT_LE (tonestackModelTable.max_load_factor(), 1.0f);
}

TEST (TonestackModelTableTest, TheFirstRowOfAnIdentifierStays)
{
    insertTonestackModelEntry (TonestackModelIds::TonestackModelJCM800, { 99, "Other", 1, 0 });
    EXPECT_EQ (findTonestackModelEntry (TonestackModelIds::TonestackModelJCM800)->displayName, "JCM800");

    const juce::String added ("TonestackModelAddedByTest");
    insertTonestackModelEntry (added, { 40, "Added", 1, 1 });
    insertTonestackModelEntry (added, { 41, "Second", 0, 2 });
    ASSERT_NE (findTonestackModelEntry (added), nullptr);
    EXPECT_EQ (findTonestackModelEntry (added)->index, 40);
    tonestackModelTable.erase (added);
}

TEST (TonestackModelTableTest, IdentifiersHashWithTheStringHashOfTheStoredTexts)
{
    // hash = hash * 101 + code point over the text, in unsigned 64-bit arithmetic.
    uint64_t expected = 0;
    for (const auto c : juce::String (juce::CharPointer_UTF8 ("Tonestack\xc3\xa9")))
        expected = expected * 101 + static_cast<uint64_t> (c);
    EXPECT_EQ (TonestackModelIdHash() (juce::String (juce::CharPointer_UTF8 ("Tonestack\xc3\xa9"))),
               static_cast<size_t> (expected));
}

TEST (TraceVocabularyTest, KeysAndTypesAreDistinctObjectsWithExactTexts)
{
    // The metadata key and the trace type share the text "Stomp" but are different constants.
    EXPECT_EQ (TraceMetadata::Stomp, TraceTypes::Stomp);
    EXPECT_NE (&TraceMetadata::Stomp, &TraceTypes::Stomp);

    std::set<juce::String> keyTexts;
    for (const auto* key : TraceMetadata::allKeys)
        keyTexts.insert (*key);
    EXPECT_EQ (keyTexts.size(), TraceMetadata::allKeys.size());
    EXPECT_EQ (*TraceMetadata::allKeys.front(), "TraceData");
    EXPECT_EQ (*TraceMetadata::allKeys.back(), "Stomp");
    for (const auto* key : TraceMetadata::descriptiveKeys)
        EXPECT_EQ (keyTexts.count (*key), 1u) << *key;

    EXPECT_TRUE (TraceMetadata::EmptyValue.isEmpty());
    EXPECT_EQ (TraceMetadata::EmptyValue.getCharPointer().getAddress(), juce::String().getCharPointer().getAddress());

    const std::pair<const char*, bool> mergedCases[] = {
        { "Merged Amp", true },
        { "Merged Amp + Cab", true },
        { "Merged Stomp + Amp", true },
        { "Merged Stomp + Amp + Cab", true },
        { "Amp", false },
        { "Merged Stomp", false },
        { "merged amp", false },
        { "Merged Amp+Cab", false },
        { "", false },
    };
    for (const auto& [text, merged] : mergedCases)
        EXPECT_EQ (isMergedTraceTypeText (text), merged) << text;

    EXPECT_EQ (TraceTypes::all.size(), 9u);
    EXPECT_EQ (*TraceTypes::all[4], "Stomp + Amp + Cab");
    EXPECT_EQ (*TraceTypes::all[8], "Merged Stomp + Amp + Cab");
}

TEST (TraceVocabularyTest, OnlyTheInstanceParametersAreGlobal)
{
    const int global[] = { 0, 1, 2, 4, 5, 6, 7, 8, 104, 113, 150 };
    for (int index = 0; index <= 200; ++index)
        EXPECT_EQ (GlobalParameterIndices.contains (index),
                   std::find (std::begin (global), std::end (global), index) != std::end (global))
            << index;
    EXPECT_EQ (GlobalParameterIndices.size(), 11);
}
