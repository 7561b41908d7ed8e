#pragma once

#include "framework/core/Array.h"
#include "framework/core/HashMap.h"
#include "framework/core/Set.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Norvex
{

// Plain range and curve of a parameter. A normalised value c (0 to 1) stands for the plain value
// minimum + (maximum - minimum) * mapParameterCurve (curve, c, curveShape, curvePoint).
struct ParameterRange
{
    ParameterRange() = default;
    ParameterRange (float minimumValue, float maximumValue) : minimum (minimumValue), maximum (maximumValue) {}
    ParameterRange (float minimumValue, float maximumValue, int curveKind, float shape, float point)
        : minimum (minimumValue), maximum (maximumValue), curve (curveKind), curveShape (shape), curvePoint (point)
    {
    }

    // Normalised -> plain through the curve.
    float toPlainValue (float normalised) const;

    // Plain -> normalised: 1 at or above the maximum (tested first), 0 at or below the minimum,
    // otherwise the inverse curve of the plain value's place in the range.
    float toNormalisedValue (float plain) const;

    bool operator== (const ParameterRange& other) const;
    bool operator!= (const ParameterRange& other) const { return ! (*this == other); }

    float minimum = 0.0f;
    float maximum = 1.0f;
    int32_t curve = 0;
    float curveShape = 0.0f;
    float curvePoint = 0.0f;
    bool includesMinimum = true;
    bool includesMaximum = true;
};

// An ordered list of named parameters (normalised values) and a map of named metadata values.
// Every parameter and entry keeps a current and a saved value, so a component can tell what
// changed since it was last stored and go back to it.
class ParametricComponent
{
public:
    // Flags of parameters and metadata entries.
    enum Flags : uint64_t
    {
        Transient = 2, // never written to program JSON
        Locked = 4     // a programmable component refuses to change it
    };

    struct Parameter;

    // Host parameter class of a meta parameter over a host parameter class (defined by the host
    // adapter, which alone knows the host's classes).
    template <typename Base>
    class MetaParameter;

    using ValueToText = std::function<String (float value, int maximumLength)>;

    struct ParameterInfo
    {
        ParameterInfo() = default;
        ParameterInfo (ValueToText function, float minimum, float maximum);

        Parameter* parameter = nullptr;
        ParameterRange range;
        int32_t kind = 1; // below 2 continuous; 2 or more a choice among choiceLabels
        int32_t decimals = 2;
        String unit;
        Array<String> choiceLabels;
        uint64_t flags = 0;
        String hostName;
        ValueToText valueToText;
        bool isMetaParameter = false;
        int32_t versionHint = 1;
    };

    struct Parameter
    {
        Parameter (const String& name, const ParameterRange& range, const String& hostName, float defaultValue);
        Parameter (const String& name, const ParameterInfo& description, float defaultValue);
        Parameter (const Parameter& other);
        Parameter& operator= (const Parameter&) = delete;

        String name;
        float value;
        float savedValue;
        ParameterInfo description;
    };

    struct Metadata
    {
        Metadata() = default;
        Metadata (const String& entryName, const Variant& entryValue, const Variant& entrySavedValue,
                  uint64_t entryFlags)
            : name (entryName), value (entryValue), savedValue (entrySavedValue), flags (entryFlags)
        {
        }

        String name;
        Variant value;
        Variant savedValue;
        uint64_t flags = 0;
    };

    using MetadataMap = HashMap<String, Metadata>;

    ParametricComponent();
    ParametricComponent (const ParametricComponent& other);
    ParametricComponent& operator= (const ParametricComponent& other);
    virtual ~ParametricComponent();

    virtual void setParameterValue (int index, float value);
    virtual void setParameterValue (const String& name, float value);
    virtual void setParameterSavedValue (int index, float value);
    virtual void setParameterSavedValue (const String& name, float value);
    virtual void setParameterRange (int index, const ParameterRange& range);
    virtual void setParameterRange (const String& name, const ParameterRange& range);
    virtual void setParameterPlainValue (int index, float plainValue);
    virtual void setParameterPlainValue (const String& name, float plainValue);
    virtual void addParameterFlags (int index, uint64_t flags);
    virtual void addParameterFlags (const String& name, uint64_t flags);
    // Absent names are ignored.
    virtual void setMetadata (const String& name, const Variant& value);
    virtual void setMetadataSavedValue (const String& name, const Variant& value);
    virtual void addMetadataFlags (const String& name, uint64_t flags);
    virtual void revertChanges (bool notify);
    virtual void commitChanges();

    // Index of the first parameter named exactly `name`, -1 when there is none.
    int getParameterIndex (const String& name) const;
    // The same for a name given as its bytes, looking at likelyIndex first: when the parameter
    // there is the first one of that name, no text is made for the name.
    int getParameterIndex (std::string_view name, int likelyIndex) const;
    int getNumParameters() const { return readParameters().size(); }
    // A parameter to change: a component that shares its parameters takes its own copy first.
    Parameter& getParameter (int index) { return *ownParameters()[index]; }
    const Parameter& getParameter (int index) const { return *readParameters()[index]; }

    // Parameters frozen for sharing: components read onto one template (the programs of a user's
    // library, most of which change few or none of its values) share them instead of holding a
    // copy each, and a component takes its own copy at its first change of a parameter (value,
    // saved value, range or flags). Copies of a sharing component share too. A component the audio
    // thread writes owns its parameters (ownParameters, called before it is handed over), so that
    // no copy is ever taken there.
    using SharedParameters = std::shared_ptr<const OwnedPointersSet<Parameter>>;
    SharedParameters freezeParameters() const;
    // Shares the frozen parameters, which must have this component's count and names.
    void shareParameters (const SharedParameters& frozen);
    bool sharesParameters() const noexcept { return sharedParameters != nullptr; }
    OwnedPointersSet<Parameter>& ownParameters();
    // The same for the metadata entries.
    using SharedMetadata = std::shared_ptr<const MetadataMap>;
    SharedMetadata freezeMetadata() const;
    void shareMetadata (const SharedMetadata& frozen);
    bool sharesMetadata() const noexcept { return sharedMetadata != nullptr; }
    MetadataMap& ownMetadata();
    const MetadataMap& readMetadataMap() const { return sharedMetadata != nullptr ? *sharedMetadata : metadata; }
    // Every parameter's value equals its saved value.
    bool parametersAreSaved() const;
    bool metadataIsSaved() const;

    // Inserts or replaces the entry: value and saved value equal, flags 0.
    void addMetadata (const String& name, const Variant& value);
    bool hasMetadata (const String& name) const { return readMetadataMap().contains (name); }
    // The entry's text: empty when there is no such entry or it holds no text.
    String getMetadataText (const String& name) const;
    // An entry or the map to change: a component that shares its metadata takes its own copy first.
    Metadata& getMetadataEntry (const String& name) { return ownMetadata().get (name); }
    const Metadata& getMetadataEntry (const String& name) const { return readMetadataMap().get (name); }
    MetadataMap& getMetadataMap() { return ownMetadata(); }
    const MetadataMap& getMetadataMap() const { return readMetadataMap(); }

    // A parameter over the range with every other description field at its default.
    void addParameter (int index, const String& name, const ParameterRange& range, const String& hostName,
                       float defaultValue);

    // Replaces the parameter at index (an empty component gets it as its only parameter). On a
    // non-empty component an index outside 0 to count - 1 changes nothing.
    void replaceParameter (int index, const String& name, const ParameterInfo& description, const String& hostName,
                           bool isMetaParameter, float defaultValue, int versionHint);

protected:
    // Appends a parameter just made (the component owns it from now on).
    void appendParameter (Parameter* parameter);

    const OwnedPointersSet<Parameter>& readParameters() const
    {
        return sharedParameters != nullptr ? *sharedParameters : parameters;
    }

private:
    // The metadata this component owns: empty while it shares frozen entries.
    MetadataMap metadata;
    SharedMetadata sharedMetadata;
    void copyParametersFrom (const ParametricComponent& other);

    // The parameters this component owns: empty while it shares frozen ones.
    OwnedPointersSet<Parameter> parameters;
    SharedParameters sharedParameters;
    void parametersChanged() { nameIndex.reset(); }

    // First index of each parameter name, made on the first lookup by name of a component with
    // many parameters and dropped whenever the parameters change, so that reading a program of n
    // parameters by name takes linear time. Names are fixed when a parameter is made, so a copy
    // shares the index of the component it copies: programs copied from one template build it once.
    struct NameIndex
    {
        HashMap<String, int> firstIndexes;
        bool namesRepeat = false; // some parameters share a name
    };
    const NameIndex& getNameIndex() const;
    mutable std::shared_ptr<const NameIndex> nameIndex;
};

} // namespace Norvex
