#pragma once

#include "framework/core/LinkedHashMap.h"
#include "framework/core/Set.h"
#include "presets/core/PluginGlobalSettings.h"
#include "presets/core/SettingsSection.h"

#include <cstdint>

// The column layout of a browser table, one record per column id in the order the ids were first
// set. Stored as an array of objects "id", "index", "name", "width", "visible", "sorting".
class TableSettings : public SettingsSection
{
public:
    struct ColumnSettings
    {
        int32_t id = -1;
        int32_t index = -1; // position in the header, hidden columns counted
        Norvex::String name { "" };
        int32_t width = 0;
        bool visible = false;
        int32_t sorting = 0; // 1 sorted forwards by this column, -1 backwards, 0 not the sort column
    };

    TableSettings (PluginGlobalSettings& owner, const Norvex::String& name);

    Norvex::String getName() const override { return name; }
    Norvex::Variant::Type getVariantType() const override { return Norvex::Variant::Type::Array; }
    Norvex::Result fromVariant (const Norvex::Variant& value) override;
    Norvex::Result toVariant (Norvex::Variant& value) const override;

    Norvex::LinkedHashMap<int32_t, ColumnSettings> columns;

private:
    Norvex::String name;
};

// The layout of a browser's filter panel, one record per list id in the order the ids were first
// set. Stored as an array of objects "id", "index", "width", "visible".
class BrowserFilterComponentSettings : public SettingsSection
{
public:
    struct ListSettings
    {
        int32_t id = 0; // the filter category the list shows; always given by its maker
        int32_t index = -1;
        int32_t width = 0;
        bool visible = false;
    };

    BrowserFilterComponentSettings (PluginGlobalSettings& owner, const Norvex::String& name);

    Norvex::String getName() const override { return name; }
    Norvex::Variant::Type getVariantType() const override { return Norvex::Variant::Type::Array; }
    Norvex::Result fromVariant (const Norvex::Variant& value) override;
    Norvex::Result toVariant (Norvex::Variant& value) const override;

    Norvex::LinkedHashMap<int32_t, ListSettings> lists;

private:
    Norvex::String name;
};

// Pack names, each once (compared byte for byte), in insertion order; "Favorite Packs".
class FavoritePackSettings : public SettingsSection
{
public:
    explicit FavoritePackSettings (PluginGlobalSettings& owner);

    Norvex::String getName() const override;
    Norvex::Variant::Type getVariantType() const override { return Norvex::Variant::Type::Array; }
    // An element that is not a text rejects the whole array.
    Norvex::Result fromVariant (const Norvex::Variant& value) override;
    Norvex::Result toVariant (Norvex::Variant& value) const override;

    Norvex::Set<Norvex::String> packNames;
};

// One 32-bit integer.
class GlobalIntegerSettings : public SettingsSection
{
public:
    GlobalIntegerSettings (PluginGlobalSettings& owner, const Norvex::String& name);

    Norvex::String getName() const override { return name; }
    Norvex::Variant::Type getVariantType() const override { return Norvex::Variant::Type::Integer; }
    Norvex::Result fromVariant (const Norvex::Variant& value) override;
    Norvex::Result toVariant (Norvex::Variant& value) const override;

    int32_t value = 0;

private:
    Norvex::String name;
};
