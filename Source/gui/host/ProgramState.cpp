/*
 * Forwards each call to the application adapter and keeps nothing but the reference to it, so two
 * ProgramState objects over one adapter ask the same source. The adapter must outlive them.
 */
#include "ProgramState.h"

#include "framework/juce_ext/AudioApplication.h"

ProgramState::ProgramState (Norvex::juce_ext::AudioApplication& applicationToUse) : application (applicationToUse) {}

const Norvex::Variant& ProgramState::getProgramMetadata (const Norvex::String& key)
{
    return application.getProgramMetadata (key);
}

Norvex::Result ProgramState::setProgramMetadata (const Norvex::String& key, const Norvex::Variant& value)
{
    return application.setProgramMetadata (key, value);
}

Norvex::Result ProgramState::validateProgramMetadata (const Norvex::String& key, const Norvex::Variant& value)
{
    return application.validateProgramMetadata (key, value);
}

const Norvex::Variant& ProgramState::getSessionMetadata (const Norvex::String& key)
{
    return application.getSessionMetadata (key);
}

Norvex::Result ProgramState::setSessionMetadata (const Norvex::String& key, const Norvex::Variant& value)
{
    return application.setSessionMetadata (key, value);
}

Norvex::Program* ProgramState::getCurrentProgramObject()
{
    return application.getCurrentProgramObject();
}

Norvex::ProgramBank* ProgramState::getCurrentBank()
{
    return application.getCurrentBank();
}

int ProgramState::getCurrentBankIndex() const
{
    return application.getCurrentBankIndex();
}

int ProgramState::getPreferredBankIndex()
{
    // Asked of the bank list, not of the playing program, so it can differ from
    // getCurrentBankIndex().
    return application.getProgramBanks().getPreferredBankIndex();
}

uint64_t ProgramState::getChangeCount() const noexcept
{
    // Meant for comparing: a view that kept 41 and now reads 42 has something to refresh, and at
    // 41 it can skip the work.
    return application.getChangeCount();
}
