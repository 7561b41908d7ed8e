#pragma once

#include "framework/core/Result.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"

#include <functional>

// One section of the global settings file: its member name in the file, the kind of its value and
// how it reads and writes itself. A failed read changes nothing. The settings object that holds the
// section tells it how it is saved. Message thread.
class SettingsSection
{
public:
    // `saver` writes a section into the file of the settings that hold it.
    explicit SettingsSection (std::function<Norvex::Result (const SettingsSection&)> saverToUse)
        : saver (std::move (saverToUse))
    {
    }
    virtual ~SettingsSection() = default;
    SettingsSection (const SettingsSection&) = delete;
    SettingsSection& operator= (const SettingsSection&) = delete;

    virtual Norvex::String getName() const = 0;
    virtual Norvex::Variant::Type getVariantType() const = 0;
    virtual Norvex::Result fromVariant (const Norvex::Variant& value) = 0;
    virtual Norvex::Result toVariant (Norvex::Variant& value) const = 0;

    // Writes the section's current state into the file of the settings that hold it.
    Norvex::Result save() const { return saver (*this); }

private:
    std::function<Norvex::Result (const SettingsSection&)> saver;
};
