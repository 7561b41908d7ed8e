/*
 * Reads and writes the owner, owner name and service id that a trace carries as metadata, working
 * on the object's own copy of the trace. Reads go through metadataText, so a missing entry and a
 * null one look alike to callers. Both owner setters go through setOwnerEntries, which handles the
 * trace first and then its embedded programs, asking mayChange for each separately. The result is
 * in the public program member, as the trace given to the constructor is not altered.
 */
#include "CorvaneTavrelProgram.h"

namespace
{
const Norvex::String defaultProgramName ("Default");

Norvex::String toText (const std::string& text)
{
    return Norvex::String (text.data(), text.size());
}

std::string textOf (const Norvex::Program& program, const char* key)
{
    return CorvaneTavrelProgram::metadataText (program, key);
}

// setMetadata changes existing entries only (raising the modified flag); a missing one is added.
void setText (Norvex::Program& program, const char* key, const std::string& value)
{
    const Norvex::String name (key);
    if (program.hasMetadata (name))
        program.setMetadata (name, Norvex::Variant (toText (value)));
    else
    {
        program.addMetadata (name, Norvex::Variant (toText (value)));
        program.setModified (true);
    }
}

bool mayChange (const Norvex::Program& program, const char* key, bool overwrite)
{
    if (program.getName() == defaultProgramName)
        return false;
    // Without overwrite, an entry that exists but is null or empty still counts as unowned and is
    // filled.
    return overwrite || textOf (program, key).empty();
}
} // namespace

const std::array<const char*, 4> CorvaneTavrelProgram::embeddedTraceKeys { "TracerAmpTrace", "TracerStomp1Trace",
                                                                           "TracerStomp2Trace", "TracerStomp3Trace" };

std::string CorvaneTavrelProgram::metadataText (const Norvex::Program& program, const char* key)
{
    const Norvex::String name (key);
    if (! program.hasMetadata (name))
        return {};
    const Norvex::Variant& value = program.getMetadataEntry (name).value;
    return value.isNull() ? std::string() : value.toString().toStdString();
}

bool CorvaneTavrelProgram::isProgramObject (const Norvex::Variant& value)
{
    return value.isObject() && value.getProperty ("Name").isString() && value.getProperty ("Parameters").isArray();
}

std::string CorvaneTavrelProgram::getUserId() const
{
    return textOf (program, "TraceUserId");
}

void CorvaneTavrelProgram::setUserId (const std::string& id, bool overwrite)
{
    setOwnerEntries ("TraceUserId", "UserId", id, overwrite);
}

std::string CorvaneTavrelProgram::getUserName() const
{
    return textOf (program, "TraceUserName");
}

void CorvaneTavrelProgram::setUserName (const std::string& name)
{
    setOwnerEntries ("TraceUserName", "User", name, true);
}

std::string CorvaneTavrelProgram::getTavrelId() const
{
    return textOf (program, "TraceQxId");
}

void CorvaneTavrelProgram::setTavrelId (const std::string& id)
{
    // There is no mayChange test here: the id is replaced even on a program named "Default".
    setText (program, "TraceQxId", id);
}

void CorvaneTavrelProgram::setOwnerEntries (const char* ownKey, const char* embeddedKey, const std::string& value,
                                            bool overwrite)
{
    // A refusal here does not end the method: a trace that keeps its owner can still have an
    // unowned embedded program filled in below.
    if (mayChange (program, ownKey, overwrite))
        setText (program, ownKey, value);

    for (const char* key : embeddedTraceKeys)
    {
        const Norvex::String name (key);
        // An object that is no program would be rewritten as an empty one named "Error": left alone.
        if (! program.hasMetadata (name) || ! isProgramObject (program.getMetadataEntry (name).value))
            continue;
        // The edit is made on a program built from the stored value, so it reaches the trace only
        // through the setMetadata call at the end. That call needs an existing entry, which the
        // test above has established.
        Norvex::Program embedded (program.getMetadataEntry (name).value);
        if (! mayChange (embedded, embeddedKey, overwrite))
            continue;
        setText (embedded, embeddedKey, value);
        Norvex::Variant object;
        embedded.toVariant (object);
        program.setMetadata (name, object);
    }
}
