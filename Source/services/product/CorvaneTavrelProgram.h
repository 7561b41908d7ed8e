#pragma once

#include "framework/core/Variant.h"
#include "framework/program/Program.h"
#include "online/adapter/TavrelPluginInterface.h"

#include <array>
#include <string>

// A trace as the exchange service sees it: a copy of the trace program whose owner's id and name
// and service id are its metadata entries. A merged trace also carries its owner inside each trace
// program embedded in it, so the owner travels with every part.
class CorvaneTavrelProgram : public TavrelPluginInterface::ProgramInterface
{
public:
    explicit CorvaneTavrelProgram (const Norvex::Program& programToCopy) : program (programToCopy) {}

    std::string getUserId() const override;
    // The trace and each embedded trace program keep an owner already recorded unless `overwrite`;
    // programs named "Default" never change.
    void setUserId (const std::string& id, bool overwrite) override;
    std::string getUserName() const override;
    // Every program not named "Default" takes the name.
    void setUserName (const std::string& name) override;
    std::string getTavrelId() const override;
    // The trace only; embedded programs are not touched.
    void setTavrelId (const std::string& id) override;

    // The text of a metadata entry: empty when it is missing or null; other values in their text form.
    static std::string metadataText (const Norvex::Program& program, const char* key);
    // Whether a value holds a program JSON object (a name and parameters).
    static bool isProgramObject (const Norvex::Variant& value);

    // The metadata entries that may hold an embedded trace program, in the order they are visited.
    static const std::array<const char*, 4> embeddedTraceKeys;

    Norvex::Program program;

private:
    void setOwnerEntries (const char* ownKey, const char* embeddedKey, const std::string& value, bool overwrite);
};
