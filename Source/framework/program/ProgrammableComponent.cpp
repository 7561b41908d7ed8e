#include "framework/program/ProgrammableComponent.h"

namespace Norvex
{

ProgrammableComponent::ProgrammableComponent (const String& componentName, int parameterCount)
    : name (componentName), currentProgram (String ("Default"), parameterCount, componentName),
      committedProgram (String ("Default"), parameterCount, componentName), listeners (16)
{
}

ProgrammableComponent::~ProgrammableComponent() = default;

void ProgrammableComponent::addListener (ParameterChangeListener* listener)
{
    if (listener != nullptr && ! listeners.contains (listener))
        listeners.add (listener);
}

void ProgrammableComponent::removeListener (ParameterChangeListener* listener)
{
    listeners.removeFirstMatching (listener);
}

//==============================================================================
bool ProgrammableComponent::setParameter (int index, float value)
{
    if (! isParameterIndex (index))
        return false;
    if ((getParameterFlags (index) & ParametricComponent::Locked) != 0)
        return false;
    if (! validateParameter (index, value))
        return false;

    parameterWillChange (index, value);
    currentProgram.setParameterValue (index, value); // stores and marks modified only on a change
    parameterChanged (index, value);

    for (int i = 0; i < listeners.size(); ++i)
        listeners[i]->parameterChanged (*this, index, value);
    return true;
}

bool ProgrammableComponent::refreshParameter (int index, bool force, bool notify)
{
    if (! isParameterIndex (index))
        return false;
    const float value = getParameterValue (index);
    if (! force)
    {
        if ((getParameterFlags (index) & ParametricComponent::Locked) != 0)
            return false;
        if (! validateParameter (index, value))
            return false;
    }

    parameterWillChange (index, value);
    currentProgram.setParameterValue (index, value);
    parameterChanged (index, value);

    if (notify)
        for (int i = 0; i < listeners.size(); ++i)
            listeners[i]->parameterChanged (*this, index, value);
    return true;
}

bool ProgrammableComponent::setParameterPlainValue (int index, float plainValue)
{
    if (! isParameterIndex (index))
        return false;
    return setParameter (index, getParameterRange (index).toNormalisedValue (plainValue));
}

bool ProgrammableComponent::setParameterSavedValue (int index, float value)
{
    if (! isParameterIndex (index))
        return false;
    if (! validateParameter (index, value))
        return false;

    currentProgram.setParameterSavedValue (index, value); // refused by a read-only program
    committedProgram.setParameterSavedValue (index, value);
    committedProgram.setParameterValue (index, value);
    parameterSavedValueChanged (index, value);
    return true;
}

void ProgrammableComponent::addParameterFlags (int index, uint64_t flags)
{
    currentProgram.addParameterFlags (index, flags);
    committedProgram.addParameterFlags (index, flags);
}

Result ProgrammableComponent::setMetadata (const String& entryName, const Variant& value)
{
    if (! currentProgram.hasMetadata (entryName) || ! committedProgram.hasMetadata (entryName))
        return Result::fail (String ("Metadata not found: ") + entryName);
    if ((getMetadataFlags (entryName) & ParametricComponent::Locked) != 0)
        return Result::fail ("Metadata locked");

    Result result = validateMetadata (entryName, value);
    if (result.failed())
        return result;

    currentProgram.setMetadata (entryName, value);
    metadataChanged (entryName, value);
    for (int i = 0; i < listeners.size(); ++i)
        listeners[i]->metadataChanged (*this, entryName, value);
    return result;
}

void ProgrammableComponent::addMetadataFlags (const String& entryName, uint64_t flags)
{
    if (currentProgram.hasMetadata (entryName))
        currentProgram.addMetadataFlags (entryName, flags);
    if (committedProgram.hasMetadata (entryName))
        committedProgram.addMetadataFlags (entryName, flags);
}

//==============================================================================
const ProgrammableComponent::Parameter* ProgrammableComponent::getParameter (int index) const
{
    return &committedProgram.getParameter (index);
}
float ProgrammableComponent::getParameterSavedValue (int index) const
{
    return committedProgram.getParameter (index).savedValue;
}
float ProgrammableComponent::getParameterValue (int index) const
{
    return currentProgram.getParameter (index).value;
}

float ProgrammableComponent::getParameterPlainValue (int index) const
{
    return committedProgram.getParameter (index).description.range.toPlainValue (getParameterValue (index));
}

uint64_t& ProgrammableComponent::getParameterFlags (int index)
{
    return committedProgram.getParameter (index).description.flags;
}
ParameterRange& ProgrammableComponent::getParameterRange (int index)
{
    return committedProgram.getParameter (index).description.range;
}
ParametricComponent::MetadataMap& ProgrammableComponent::getMetadata()
{
    return currentProgram.getMetadataMap();
}
Variant& ProgrammableComponent::getMetadata (const String& entryName)
{
    return currentProgram.getMetadataEntry (entryName).value;
}
uint64_t& ProgrammableComponent::getMetadataFlags (const String& entryName)
{
    return committedProgram.getMetadataEntry (entryName).flags;
}

//==============================================================================
void ProgrammableComponent::commitProgram()
{
    if (! currentProgram.isReadOnly())
        currentProgram.commitChanges();

    if (! committedProgram.isReadOnly())
    {
        for (int i = 0; i < currentProgram.getNumParameters(); ++i)
            committedProgram.setParameterSavedValue (i, currentProgram.getParameter (i).value);
        for (const auto& entry : currentProgram.getMetadataMap())
            if (committedProgram.hasMetadata (entry.key))
                committedProgram.setMetadataSavedValue (entry.key, entry.value.value);
    }

    committedProgram.revertChanges (true);
    committedProgram.setModified (false);
    programCommitted();
}

void ProgrammableComponent::applyProgram()
{
    for (int i = 0; i < currentProgram.getNumParameters(); ++i)
        parameterChanged (i, currentProgram.getParameter (i).value);
    for (const auto& entry : currentProgram.getMetadataMap())
        metadataChanged (entry.key, entry.value.value);
}

void ProgrammableComponent::revertProgram()
{
    loadProgram (committedProgram, false);
}

void ProgrammableComponent::loadProgram (const Program& program, bool throughSetters)
{
    if (! throughSetters)
    {
        currentProgram.copyValuesFrom (program);
        applyProgram();
        return;
    }

    for (int i = 0; i < program.getNumParameters(); ++i)
    {
        const Parameter& parameter = program.getParameter (i);
        const int index = currentProgram.getParameterIndex (parameter.name);
        if (index >= 0)
            setParameter (index, parameter.value);
    }
    for (const auto& entry : program.getMetadataMap())
        if (currentProgram.hasMetadata (entry.key))
            setMetadata (entry.key, entry.value.value);
}

void ProgrammableComponent::setParameterRange (int index, const ParameterRange& range)
{
    currentProgram.setParameterRange (index, range);
    committedProgram.setParameterRange (index, range);
    parameterRangeChanged (index, range);
}

void ProgrammableComponent::addParameter (int index, const String& parameterName, const ParameterRange& range,
                                          float defaultValue)
{
    currentProgram.addParameter (index, parameterName, range, String(), defaultValue);
    committedProgram.addParameter (index, parameterName, range, String(), defaultValue);
}

void ProgrammableComponent::addMetadata (const String& entryName, const Variant& value)
{
    currentProgram.addMetadata (entryName, value);
    committedProgram.addMetadata (entryName, value);
}

//==============================================================================
bool ProgrammableComponent::validateParameter (int, float)
{
    return true;
}
Result ProgrammableComponent::validateMetadata (const String&, const Variant&)
{
    return Result::ok();
}
void ProgrammableComponent::parameterWillChange (int, float) {}
void ProgrammableComponent::parameterChanged (int, float) {}
void ProgrammableComponent::parameterSavedValueChanged (int, float) {}
void ProgrammableComponent::parameterRangeChanged (int, const ParameterRange&) {}
void ProgrammableComponent::programCommitted() {}
void ProgrammableComponent::metadataChanged (const String&, const Variant&) {}

} // namespace Norvex
