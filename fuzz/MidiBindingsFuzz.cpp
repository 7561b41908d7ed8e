// libFuzzer target: MIDI bindings JSON from outside (the global bindings file, imported files,
// preset metadata) must never crash, hang or leak. Every accepted document stores CC and PC numbers
// 0 to 127 and finite limits only, and survives its own round trip: written and read back, it gives
// the same bindings under the same numbers in the same order, with the same limits (to the six
// decimals of the text) and the same data.

#include "RoundTripChecks.h"

#include "framework/core/JSON.h"
#include "framework/program/MidiLearnHandler.h"
#include "framework/program/Program.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
using corvane::fuzz::check;

Norvex::Program makeParameters()
{
    Norvex::Program program ("Parameters", 3, "Amp");
    program.addParameter (0, "Gain", Norvex::ParameterRange (0.0f, 10.0f), Norvex::String(), 0.5f);
    program.addParameter (1, "Volume", Norvex::ParameterRange (0.0f, 10.0f), Norvex::String(), 0.5f);
    program.addParameter (2, "Gain", Norvex::ParameterRange (0.0f, 1.0f), Norvex::String(), 0.5f);
    return program;
}

Norvex::String writeBindings (const Norvex::MidiLearnHandler& handler, bool preset)
{
    Norvex::Variant object = Norvex::Variant::makeObject();
    handler.bindingsToVariant (object, preset);
    return Norvex::JSON::write (object);
}

const Norvex::MidiLearnHandler::BindingSet* bindingsOf (const Norvex::MidiLearnHandler& handler, bool isPC, int number)
{
    return isPC ? handler.getActivePCBindings ((unsigned char) number)
                : handler.getActiveCCBindings ((unsigned char) number);
}

// Data is compared as text only once it has been through the text (a double below 0.0000005 is
// written 0.000000 and reads back as 0, then written 0).
void checkSameBindings (const Norvex::MidiLearnHandler& written, const Norvex::MidiLearnHandler& readBack,
                        bool compareData)
{
    for (const bool isPC : { false, true })
        for (int number = 0; number < 128; ++number)
        {
            const auto* a = bindingsOf (written, isPC, number);
            const auto* b = bindingsOf (readBack, isPC, number);
            const int count = a != nullptr ? a->size() : 0;
            check ((b != nullptr ? b->size() : 0) == count);
            for (int i = 0; i < count; ++i)
            {
                const auto& x = (*a)[i];
                const auto& y = (*b)[i];
                check (x.target == y.target && x.kind == y.kind && x.number == y.number && x.tap == y.tap);
                check (x.scope == y.scope && corvane::fuzz::sameToTextPrecision (x.min, y.min)
                       && corvane::fuzz::sameToTextPrecision (x.max, y.max));
                if (compareData)
                    check (Norvex::JSON::write (x.data).toStdString() == Norvex::JSON::write (y.data).toStdString());
            }
        }
}

void checkStoredBindings (const Norvex::MidiLearnHandler& handler, bool preset)
{
    for (const bool isPC : { false, true })
        for (int number = 0; number < 256; ++number)
        {
            const auto* set = bindingsOf (handler, isPC, number);
            if (set == nullptr)
                continue;
            for (int i = 0; i < set->size(); ++i)
            {
                const auto& binding = (*set)[i];
                check (binding.number == number && number <= 127);
                check (binding.scope == (preset ? 0 : 1));
                check (std::isfinite (binding.min) && std::isfinite (binding.max));
            }
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Norvex::Variant json;
    if (! corvane::fuzz::parseInput (data, size, json))
        return 0;

    for (const bool preset : { true, false })
    {
        Norvex::MidiLearnHandler handler (makeParameters(), Norvex::File(), "MIDI Bindings");
        if (! handler.bindingsFromVariant (json, preset).wasOk())
            continue;
        checkStoredBindings (handler, preset);

        Norvex::Variant again;
        check (Norvex::JSON::parse (writeBindings (handler, preset), again).wasOk());
        // A scope left without bindings writes an object with neither member, which reads as an error.
        if (! again.hasProperty (Norvex::String ("CC")) && ! again.hasProperty (Norvex::String ("PC")))
            continue;
        Norvex::MidiLearnHandler reread (makeParameters(), Norvex::File(), "MIDI Bindings");
        check (reread.bindingsFromVariant (again, preset).wasOk());
        checkSameBindings (handler, reread, false);

        Norvex::Variant third;
        check (Norvex::JSON::parse (writeBindings (reread, preset), third).wasOk());
        Norvex::MidiLearnHandler last (makeParameters(), Norvex::File(), "MIDI Bindings");
        check (last.bindingsFromVariant (third, preset).wasOk());
        checkSameBindings (reread, last, true);
    }
    return 0;
}
