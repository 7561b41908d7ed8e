#pragma once

#include "framework/core/File.h"
#include "framework/core/HashMap.h"
#include "framework/core/Result.h"
#include "framework/core/Set.h"
#include "framework/program/MidiBindingChangeBroadcaster.h"
#include "framework/program/ParametricComponent.h"

namespace Norvex
{

// Holds every MIDI binding in four maps (preset and global scope, CC and PC kind) from a number
// to the set of bindings of that number, turns them into and out of the bindings JSON, keeps the
// global bindings file, tells listeners about changes and carries the state of a pending learn.
// It takes no lock: the owner serialises map replacement against audio-thread look-ups.
class MidiLearnHandler : public MidiBindingChangeBroadcaster
{
public:
    using BindingSet = Set<MidiBinding>;
    using BindingMap = HashMap<unsigned char, BindingSet>;

    // `parameters` is copied: its parameter names are the target names of parameter bindings.
    // Temporaries that interrupted saves left beside the bindings file are removed.
    MidiLearnHandler (const ParametricComponent& parameters, const File& bindingsFile, const String& metadataKey);
    ~MidiLearnHandler() override = default;

    // The preset set of a number when it holds a binding, else the global set; null when neither
    // map has the number.
    const BindingSet* getActiveCCBindings (unsigned char number) const;
    const BindingSet* getActivePCBindings (unsigned char number) const;

    // The binding with that target under the number in the scope's map of the kind (0 CC, 1 PC).
    MidiBinding* findBinding (bool global, int kind, int target, unsigned char number);

    // Sets min or max of the first binding of the target in the scope (CC map, then PC map). A value
    // that is not finite is ignored.
    void setBindingLimit (int target, bool preset, bool isMax, float value);

    // Removes the binding and returns it (the empty binding when there was none).
    MidiBinding removePresetBinding (int target, bool isPC, unsigned char number);
    MidiBinding removeGlobalBinding (int target, bool isPC, unsigned char number);

    // Turns the pending learn into a binding of the message's kind (0 CC, 1 PC) and number:
    // drops the replaced binding, adds the learned one, ends the learn, announces the addition
    // and saves global bindings. False when no learn is armed or the target is already bound
    // under that number.
    bool completeLearn (int kind, unsigned char number);

    // Adds the scope's "CC" and "PC" members to an object variant.
    void bindingsToVariant (Variant& object, bool preset) const;
    // Replaces the scope's maps by the bindings JSON; on failure nothing changes.
    Result bindingsFromVariant (const Variant& value, bool preset);

    // Stores the preset bindings under the metadata key, when the metadata already has that key.
    void storePresetBindings (HashMap<String, Variant>& metadata) const;
    void storePresetBindings (ParametricComponent& program) const;

    // Reads a bindings file into the global maps.
    Result loadBindingsFromFile (const File& file);
    // Writes the global bindings to the bindings file (replacing it whole).
    Result saveGlobalBindings() const;

    BindingMap& getBindings (bool global, bool isPC);
    const BindingMap& getBindings (bool global, bool isPC) const;
    const File& getBindingsFile() const { return bindingsFile; }
    const String& getMetadataKey() const { return metadataKey; }

    // The learn state, armed by the MIDI settings views and the controls' learn menus.
    bool learning = false;
    MidiBinding learnBinding;
    MidiBinding replacedBinding;

private:
    String targetName (int target) const;
    int targetFromName (const String& name) const;
    void readBindings (const Variant& list, int scope, int kind, BindingMap& into) const;
    MidiBinding removeBinding (BindingMap& map, int target, unsigned char number);

    ParametricComponent parameters;
    File bindingsFile;
    String metadataKey;
    BindingMap presetCC, presetPC, globalCC, globalPC;
};

} // namespace Norvex
