/*
 * Reads and writes a program's metadata entries by key, converting between JUCE strings and the
 * framework's own at this boundary, with text writes passing through the same add-or-set step as
 * other values.
 */
#include "gui/tracer/TraceProgramEntries.h"

#include "framework/juce_ext/JuceText.h"
#include "framework/program/Program.h"

namespace TraceProgramEntries
{
juce::String textOf (const Norvex::Program& program, const juce::String& key)
{
    const auto name = Norvex::juce_ext::fromJuce (key);
    if (! program.hasMetadata (name))
        return {};
    const auto& value = program.getMetadataEntry (name).value;
    return value.isString() ? Norvex::juce_ext::toJuce (value.getString()) : juce::String();
}

void setValue (Norvex::Program& program, const Norvex::String& key, const Norvex::Variant& value)
{
    // Adding and setting are separate calls, so presence picks one: writing a new key twice adds
    // it, then updates it.
    if (program.hasMetadata (key))
        program.setMetadata (key, value);
    else
        program.addMetadata (key, value);
}

void setText (Norvex::Program& program, const juce::String& key, const juce::String& text)
{
    setValue (program, Norvex::juce_ext::fromJuce (key), Norvex::Variant (Norvex::juce_ext::fromJuce (text)));
}
} // namespace TraceProgramEntries
