/*
 * Answers the plug-in interface with fixed results, so code under test can be given an adapter
 * with no real product behind it. Queries come back empty, upload validation passes, and calls
 * that would create, save or audition a program fail or give null. The class keeps no state, so
 * the order of calls makes no difference.
 */
#pragma once

#include "online/adapter/TavrelPluginInterface.h"

#include <juce_graphics/juce_graphics.h>

namespace corvane::test
{
// A product with no programs: every product operation answers "nothing" or refuses, so a test
// adapter overrides only what its test is about.
class ProductAdapterStub : public TavrelPluginInterface
{
public:
    std::string getEntityType (const ProgramInterface&) override { return {}; }
    std::string getProgramName (const ProgramInterface&) override { return {}; }
    // The new object has no reference held on it yet. JUCE counts references, so the caller must
    // put it in a juce::var or a Ptr for it to be freed.
    juce::DynamicObject* createEntityMetadata (const ProgramInterface&) override { return new juce::DynamicObject(); }
    // No value, which is not the same as an empty block. A test that needs bytes to upload has to
    // override this, even though validation below passes.
    std::optional<juce::MemoryBlock> serializeProgram (const ProgramInterface&) override { return std::nullopt; }
    juce::Result validateProgramForUpload (const ProgramInterface&, const std::string&) override
    {
        return juce::Result::ok();
    }
    std::optional<std::string> getUploadWarning (const ProgramInterface&) override { return std::nullopt; }
    // Hands back the same pointer, so the prepared program and the caller's are one object and a
    // change to either shows in both.
    std::shared_ptr<ProgramInterface> prepareProgramForUpload (std::shared_ptr<ProgramInterface> program) override
    {
        return program;
    }
    std::shared_ptr<ProgramInterface> createProgramFromData (const juce::MemoryBlock&, std::string) override
    {
        return nullptr;
    }
    juce::Result saveProgramIntoFolder (const ProgramInterface&, std::string, std::string, std::string,
                                        PluginProcessorInterface*) override
    {
        return juce::Result::fail ("Invalid entity type");
    }
    juce::Result checkProgramNameAvailable (std::string, std::string, std::string) override
    {
        return juce::Result::fail ("Invalid entity type");
    }
    juce::StringArray getFolderNames (std::string) override { return {}; }
    std::string getEntityDescription (const juce::var&, const std::string&) override { return {}; }
    std::vector<std::pair<std::string, std::string>> getEntityTypeNames() override { return {}; }
    std::vector<std::string> getSyncedConfigNamespaces() override { return {}; }
    std::vector<std::string> getLocalConfigNamespaces() override { return {}; }
    bool canAudition (const std::string&) override { return false; }
    juce::Result auditionProgram (const ProgramInterface&, PluginProcessorInterface&) override
    {
        return juce::Result::fail ("Invalid entity type");
    }
    std::string getEntityTypeName (const TavrelClient::TavrelEntity&) override { return {}; }
    juce::Image getEntityImage (const TavrelClient::TavrelEntity&) override { return {}; }
};
} // namespace corvane::test
