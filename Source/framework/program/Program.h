#pragma once

#include "framework/core/Result.h"
#include "framework/program/ParametricComponent.h"

#include <atomic>

namespace Norvex
{

class Program;

// Receives what reading a program JSON can't place on the program it reads into.
class ProgramReadHandler
{
public:
    virtual ~ProgramReadHandler() = default;
    virtual void handleExtraParameter (Program& program, const ParametricComponent::Parameter& parameter) = 0;
    virtual void handleExtraMetadata (Program& program, const ParametricComponent::Metadata& metadata) = 0;
};

// One complete setting of a component: parameter values, metadata and a few attributes, stored
// as program JSON. It knows whether values changed since they were last saved (modified) and can
// refuse changes to its saved state and name (read-only).
class Program : public ParametricComponent
{
public:
    // `count` placeholder parameters "Parameter 0", "Parameter 1", ... over 0 to 1, at 0.5.
    Program (const String& name, int count, const String& model);
    Program (const Program& other);
    // A copy of the template, not read-only, not favourited, copyable, with this name, committed.
    Program (const String& name, const Program& templateProgram);
    Program (const String& name, const Program& templateProgram, const String& bank, int version);
    // A program built from its JSON object alone; invalid JSON gives the program named "Error".
    explicit Program (const Variant& json);
    ~Program() override = default;

    Program& operator= (const Program& other);

    void setParameterValue (int index, float value) override;
    void setParameterValue (const String& name, float value) override;
    void setParameterSavedValue (int index, float value) override;
    void setParameterSavedValue (const String& name, float value) override;
    void setMetadata (const String& name, const Variant& value) override;
    void setMetadataSavedValue (const String& name, const Variant& value) override;
    void revertChanges (bool notify) override;
    void commitChanges() override;
    using ParametricComponent::setParameterPlainValue;

    // Favourite flag, then the values of the parameters and entries whose names exist here.
    void copyValuesFrom (const Program& other);

    // Writes the program JSON object into `object`.
    void toVariant (Variant& object) const;

    // Reads a program JSON object onto this program (normally a copy of a bank's template).
    Result fromVariant (const Variant& json, ProgramReadHandler* handler);
    // Reads program JSON text onto this program as JSON::parse followed by fromVariant does, with
    // the same outcome for every text, but reads the parameter elements (most of a program file)
    // straight onto the parameters instead of building them into a document first.
    Result fromJsonText (const String& text, ProgramReadHandler* handler);

    const String& getName() const { return name; }
    void setName (const String& newName); // ignored while read-only
    const String& getModel() const { return model; }
    void setModel (const String& newModel) { model = newModel; }
    const String& getBank() const { return bank; }
    void setBank (const String& newBank) { bank = newBank; }
    int getVersion() const { return version; }
    void setVersion (int newVersion) { version = newVersion; }

    bool isModified() const { return modified.load (std::memory_order_relaxed); }
    void setModified (bool shouldBeModified) { modified.store (shouldBeModified, std::memory_order_relaxed); }
    bool isReadOnly() const { return readOnly; }
    void setReadOnly (bool shouldBeReadOnly) { readOnly = shouldBeReadOnly; }
    bool isUnsaved() const { return unsaved; }
    void setUnsaved (bool shouldBeUnsaved) { unsaved = shouldBeUnsaved; }
    bool isCopyable() const { return copyable; }
    void setCopyable (bool shouldBeCopyable) { copyable = shouldBeCopyable; }
    bool isFavourited() const { return favourited; }
    void setFavourited (bool shouldBeFavourited) { favourited = shouldBeFavourited; }

private:
    void copyAttributesFrom (const Program& other);
    void readAttributes (const Variant& json);
    // The steps of fromVariant after its checks: one parameter element's number, then the
    // metadata object (or its absence), which ends the read.
    void readParameterValue (const String& parameterName, float value, ProgramReadHandler* handler);
    // A value read from a file, as the value and the saved value.
    void storeReadValue (int index, float value);
    // A parameter element whose name the program does not have goes to the read handler.
    void handOverExtraParameter (const String& parameterName, float value, ProgramReadHandler& handler);
    Result readMetadata (const Variant& metadataValue, ProgramReadHandler* handler);

    String model { "" };
    String name;
    // A block's values change on the thread that runs it and its metadata on the thread that
    // configures it; this flag is the one field both mark, so it is atomic.
    std::atomic<bool> modified { false };
    bool readOnly = false;
    bool unsaved = false;
    bool copyable = true;
    bool favourited = false;
    String bank { "" };
    int32_t version = 0;
};

} // namespace Norvex
