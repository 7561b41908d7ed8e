#pragma once

#include "framework/core/PointersArray.h"
#include "framework/program/Program.h"

namespace Norvex
{

// A component whose settings are a program. It keeps a current program, which every change
// writes to, and a committed program (the state as of the last commit), from which descriptions,
// flags and ranges are read and to which a revert returns. Every change takes one path: refused
// when locked, validated by the subclass, stored, applied by the subclass, then told to the
// listeners. Subclasses react through the hooks at the end of the interface.
class ProgrammableComponent
{
public:
    using Parameter = ParametricComponent::Parameter;

    class ParameterChangeListener
    {
    public:
        virtual ~ParameterChangeListener() = default;
        virtual void parameterChanged (ProgrammableComponent& component, int index, float value) = 0;
        virtual void metadataChanged (ProgrammableComponent& component, const String& name, const Variant& value) = 0;
    };

    // Both programs start as "Default" with `parameterCount` placeholder parameters; the owner
    // then declares its parameters with addParameter and its metadata with addMetadata.
    ProgrammableComponent (const String& name, int parameterCount);
    virtual ~ProgrammableComponent();

    ProgrammableComponent (const ProgrammableComponent&) = delete;
    ProgrammableComponent& operator= (const ProgrammableComponent&) = delete;

    virtual bool setParameter (int index, float value);
    virtual bool refreshParameter (int index, bool force, bool notify);
    virtual bool setParameterPlainValue (int index, float plainValue);
    virtual bool setParameterSavedValue (int index, float value);
    virtual void addParameterFlags (int index, uint64_t flags);
    virtual Result setMetadata (const String& name, const Variant& value);
    virtual void addMetadataFlags (const String& name, uint64_t flags);
    virtual const Parameter* getParameter (int index) const;
    virtual float getParameterSavedValue (int index) const;
    virtual float getParameterValue (int index) const;
    virtual float getParameterPlainValue (int index) const;
    virtual uint64_t& getParameterFlags (int index);
    virtual ParameterRange& getParameterRange (int index);
    virtual ParametricComponent::MetadataMap& getMetadata();
    virtual Variant& getMetadata (const String& name);
    // A parameter's range, the entries and an entry's value, to read.
    const ParameterRange& getParameterRange (int index) const
    {
        return committedProgram.getParameter (index).description.range;
    }
    const ParametricComponent::MetadataMap& getMetadata() const { return currentProgram.getMetadataMap(); }
    const Variant& getMetadata (const String& name) const { return currentProgram.getMetadataEntry (name).value; }
    virtual uint64_t& getMetadataFlags (const String& name);
    virtual void commitProgram();
    virtual void applyProgram();
    virtual void revertProgram();
    virtual void loadProgram (const Program& program, bool throughSetters);
    virtual void setParameterRange (int index, const ParameterRange& range);
    virtual void addParameter (int index, const String& name, const ParameterRange& range, float defaultValue);
    virtual void addMetadata (const String& name, const Variant& value);

    // Hooks. The processor crossfader forwards them to the processors it wraps, so they are public.
    virtual bool validateParameter (int index, float value);
    virtual Result validateMetadata (const String& name, const Variant& value);
    virtual void parameterWillChange (int index, float value);
    virtual void parameterChanged (int index, float value);
    virtual void parameterSavedValueChanged (int index, float value);
    virtual void parameterRangeChanged (int index, const ParameterRange& range);
    virtual void programCommitted();
    virtual void metadataChanged (const String& name, const Variant& value);

    const String& getName() const { return name; }
    int getNumParameters() const { return committedProgram.getNumParameters(); }
    // Setters given an index outside the parameter list (from a host, a file or MIDI) change
    // nothing and answer false.
    bool isParameterIndex (int index) const { return index >= 0 && index < getNumParameters(); }
    bool hasMetadata (const String& entryName) const { return currentProgram.hasMetadata (entryName); }
    Program& getCurrentProgram() { return currentProgram; }
    const Program& getCurrentProgram() const { return currentProgram; }
    Program& getCommittedProgram() { return committedProgram; }
    const Program& getCommittedProgram() const { return committedProgram; }

    // Listeners are told of changes in the order they were added; adding one twice is ignored.
    void addListener (ParameterChangeListener* listener);
    void removeListener (ParameterChangeListener* listener);

protected:
    String name;
    Program currentProgram;
    Program committedProgram;
    PointersArray<ParameterChangeListener> listeners;
};

} // namespace Norvex
