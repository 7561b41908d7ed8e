/*
 * Builds a bank in memory from the presets, converts it to a variant tree, and replaces the
 * version and application name there before writing the JSON.
 */
#include "presets/core/PackBankWriter.h"

#include "framework/core/JSON.h"
#include "framework/program/ProgramBank.h"
#include "presets/core/PackTemplate.h"

Norvex::String writePackBankText (const Norvex::String& bankName, const std::vector<Norvex::Program>& presets,
                                  int version, const Norvex::String& applicationName)
{
    Norvex::ProgramBank bank (bankName, makePackTemplateProgram(), &PackApplicationDescriptor::getInstance());
    // Drops the program the new bank starts with, so that the presets alone end up in the text.
    bank.removeProgram (0);
    for (const Norvex::Program& preset : presets)
        bank.addOrReplaceProgram (preset, false);

    Norvex::Variant object;
    bank.toVariant (object);
    Norvex::Variant attributes = object.getProperty ("Attributes");
    attributes.setProperty ("Version", Norvex::Variant (static_cast<int32_t> (version)));
    // `attributes` is a local variant, so it is set back for the new version to reach the written
    // object.
    object.setProperty ("Attributes", attributes);
    Norvex::Variant application = Norvex::Variant::makeObject();
    application.setProperty ("Name", Norvex::Variant (applicationName));
    object.setProperty ("Application", application);
    return Norvex::JSON::write (object);
}
