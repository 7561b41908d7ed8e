/*
 * Implements the kinds of section kept in the global settings file and the factory that builds one
 * for each section number. On loading, PluginGlobalSettings hands a section its member of the JSON
 * root, and the section checks it completely before replacing what it holds. On saving, it hands
 * over an empty value of the section's kind to be filled, then stores that under the section's
 * name. Table and filter sections share the record templates below, which pick the matching
 * readRecord or toObject overload by record type.
 */
#include "presets/core/SettingsSections.h"

using Norvex::Result;
using Norvex::String;
using Norvex::Variant;

namespace
{
// Saves a section through the settings object it was made for.
std::function<Result (const SettingsSection&)> saverOf (PluginGlobalSettings& owner)
{
    // The owner is captured by reference, so it must outlive the section. This holds for the
    // sections PluginGlobalSettings registers, since it owns them itself.
    return [&owner] (const SettingsSection& section) { return owner.saveSubSettings (section); };
}

const char* const notAnArray = "Supplied Variant object must be of type Array";
const char* const formatNotValid = "Supplied Variant format is not valid";
const char* const arrayNotEmpty = "Supplied Variant array must be empty";
const char* const unexpectedType = "Unexpected Variant type";

// The member of that exact name when it has exactly that kind.
const Variant* memberOfType (const Variant& object, const char* name, Variant::Type type)
{
    // No conversion between kinds takes place: a width stored as a Double or a String counts as
    // missing, and the whole section is then refused.
    const Variant& member = object.getProperty (name);
    return member.getType() == type ? &member : nullptr;
}

bool readInt (const Variant& object, const char* name, int32_t& destination)
{
    const Variant* member = memberOfType (object, name, Variant::Type::Integer);
    if (member != nullptr)
        destination = member->getInt();
    return member != nullptr;
}

bool readBool (const Variant& object, const char* name, bool& destination)
{
    const Variant* member = memberOfType (object, name, Variant::Type::Boolean);
    if (member != nullptr)
        destination = member->getBool();
    return member != nullptr;
}

bool readString (const Variant& object, const char* name, String& destination)
{
    const Variant* member = memberOfType (object, name, Variant::Type::String);
    if (member != nullptr)
        destination = member->getString();
    return member != nullptr;
}

bool readRecord (const Variant& element, TableSettings::ColumnSettings& column)
{
    // The chain stops at the first member that is missing or of the wrong kind, leaving the
    // earlier fields already written. Callers therefore pass a scratch record and drop it on
    // failure. Additional members in the element are ignored.
    return element.isObject() && readInt (element, "id", column.id) && readInt (element, "index", column.index)
           && readString (element, "name", column.name) && readInt (element, "width", column.width)
           && readBool (element, "visible", column.visible) && readInt (element, "sorting", column.sorting);
}

bool readRecord (const Variant& element, BrowserFilterComponentSettings::ListSettings& list)
{
    return element.isObject() && readInt (element, "id", list.id) && readInt (element, "index", list.index)
           && readInt (element, "width", list.width) && readBool (element, "visible", list.visible);
}

Variant toObject (const TableSettings::ColumnSettings& column)
{
    // The member names and kinds must match those readRecord asks for. If one side changes alone,
    // the next load rejects the section and its saved layout is replaced by the one in memory.
    Variant object = Variant::makeObject();
    object.setProperty ("id", Variant (column.id));
    object.setProperty ("index", Variant (column.index));
    object.setProperty ("name", Variant (column.name));
    object.setProperty ("width", Variant (column.width));
    object.setProperty ("visible", Variant (column.visible));
    object.setProperty ("sorting", Variant (column.sorting));
    return object;
}

Variant toObject (const BrowserFilterComponentSettings::ListSettings& list)
{
    Variant object = Variant::makeObject();
    object.setProperty ("id", Variant (list.id));
    object.setProperty ("index", Variant (list.index));
    object.setProperty ("width", Variant (list.width));
    object.setProperty ("visible", Variant (list.visible));
    return object;
}

// An array of records into a fresh map, installed only when every element is a valid record; an
// id seen again keeps its first place and takes the later record.
template <typename Record>
Result readRecords (const Variant& value, Norvex::LinkedHashMap<int32_t, Record>& map)
{
    if (! value.isArray())
        return Result::fail (notAnArray);
    // Filling a separate map keeps the current one whole when a later element turns out invalid.
    // An empty array is valid and leaves the section with no records.
    Norvex::LinkedHashMap<int32_t, Record> fresh;
    for (const Variant& element : *value.getElements())
    {
        Record record;
        if (! readRecord (element, record))
            return Result::fail (formatNotValid);
        // Elements with ids 3, 5, 3 give two records: id 3 first, with the fields of the third
        // element, then id 5.
        fresh.set (record.id, record);
    }
    map = fresh;
    return Result::ok();
}

template <typename Record>
Result writeRecords (const Norvex::LinkedHashMap<int32_t, Record>& map, Variant& value)
{
    // The caller supplies the array, because the kind of the value is fixed before the section is
    // asked to fill it; setSectionMember creates it from getVariantType.
    if (! value.isArray())
        return Result::fail (notAnArray);
    // Records are appended, so an array with content would mix old records with the current ones.
    if (value.getElements()->size() > 0)
        return Result::fail (arrayNotEmpty);
    // Records are written in the map's order, so reading the array back restores the same
    // sequence.
    for (const auto& entry : map)
        value.getElements()->add (toObject (entry.value));
    return Result::ok();
}
} // namespace

//==============================================================================
TableSettings::TableSettings (PluginGlobalSettings& owner, const String& sectionName)
    : SettingsSection (saverOf (owner)), name (sectionName)
{
}

Result TableSettings::fromVariant (const Variant& value)
{
    // A failure leaves the columns as they were, and the settings constructor then writes those to
    // the file in place of the rejected member.
    return readRecords (value, columns);
}

Result TableSettings::toVariant (Variant& value) const
{
    return writeRecords (columns, value);
}

//==============================================================================
BrowserFilterComponentSettings::BrowserFilterComponentSettings (PluginGlobalSettings& owner, const String& sectionName)
    : SettingsSection (saverOf (owner)), name (sectionName)
{
}

Result BrowserFilterComponentSettings::fromVariant (const Variant& value)
{
    return readRecords (value, lists);
}

Result BrowserFilterComponentSettings::toVariant (Variant& value) const
{
    return writeRecords (lists, value);
}

//==============================================================================

String FavoritePackSettings::getName() const
{
    // The name is fixed, unlike in the other classes, because a single section has this type. It
    // is also the member name in the file, so changing it would detach the favourites already
    // saved.
    return String ("Favorite Packs");
}

Result FavoritePackSettings::fromVariant (const Variant& value)
{
    if (! value.isArray())
        return Result::fail (unexpectedType);
    // A set drops repeats: "A", "B", "A" in the file loads as two names. One element that is not a
    // string rejects the whole list, and packNames keeps its former content.
    Norvex::Set<String> fresh;
    for (const Variant& element : *value.getElements())
    {
        if (! element.isString())
            return Result::fail (unexpectedType);
        fresh.add (element.getString());
    }
    packNames = fresh;
    return Result::ok();
}

Result FavoritePackSettings::toVariant (Variant& value) const
{
    if (! value.isArray())
        return Result::fail (unexpectedType);
    // Names are added after whatever the array already holds, so the caller passes a new one for
    // each save, as setSectionMember does.
    for (const String& packName : packNames)
        value.getElements()->add (Variant (packName));
    return Result::ok();
}

//==============================================================================
FavoritePackSettings::FavoritePackSettings (PluginGlobalSettings& owner) : SettingsSection (saverOf (owner)) {}

GlobalIntegerSettings::GlobalIntegerSettings (PluginGlobalSettings& owner, const String& sectionName)
    : SettingsSection (saverOf (owner)), name (sectionName)
{
}

Result GlobalIntegerSettings::fromVariant (const Variant& stored)
{
    // Any integer is accepted. What the number means, such as 0 for dark and 1 for light in the
    // theme section, is left to the code that uses it.
    if (! stored.isInt())
        return Result::fail (unexpectedType);
    value = stored.getInt();
    return Result::ok();
}

Result GlobalIntegerSettings::toVariant (Variant& destination) const
{
    // The destination must arrive with the section's own kind, which tells a caller that prepared
    // the wrong value; its content is then replaced, not added to.
    if (destination.getType() != getVariantType())
        return Result::fail (unexpectedType);
    destination = Variant (value);
    return Result::ok();
}

// Ties each section number to a class and to the member name used in the file. The numbers
// themselves are never stored, so section 7 is found again only through "User Preset Settings".
// Names must stay distinct, as two sections with one name would overwrite each other's member.
// After a renaming, the old member stays in the file unread and the section starts from its
// defaults.
std::unique_ptr<SettingsSection> makeSettingsSection (PluginGlobalSettings& owner, int number)
{
    switch (number)
    {
        case PluginGlobalSettings::favoritePacks: return std::make_unique<FavoritePackSettings> (owner);
        case PluginGlobalSettings::presetTable: return std::make_unique<TableSettings> (owner, "Preset Table Settings");
        case PluginGlobalSettings::presetFilterPanel:
            return std::make_unique<BrowserFilterComponentSettings> (owner, "Preset Filter Component Settings");
        case PluginGlobalSettings::traceTable: return std::make_unique<TableSettings> (owner, "Trace Table Settings");
        case PluginGlobalSettings::traceFilterPanel:
            return std::make_unique<BrowserFilterComponentSettings> (owner, "Trace Filter Component Settings");
        case PluginGlobalSettings::loadingAmpTraceAlertBypass:
            return std::make_unique<GlobalIntegerSettings> (owner, "Loading Amp Trace Alert Bypass");
        case PluginGlobalSettings::tracerCloseAlertBypass:
            return std::make_unique<GlobalIntegerSettings> (owner, "Tracer Close Alert Bypass");
        case PluginGlobalSettings::userPresetTable:
            return std::make_unique<TableSettings> (owner, "User Preset Settings");
        case PluginGlobalSettings::userPresetFilterPanel:
            return std::make_unique<BrowserFilterComponentSettings> (owner, "User Preset Component Settings");
        case PluginGlobalSettings::guiTheme: return std::make_unique<GlobalIntegerSettings> (owner, "GUI Theme");
        case PluginGlobalSettings::favoritePresetsTable:
            return std::make_unique<TableSettings> (owner, "Favorite Presets Table Settings");
        case PluginGlobalSettings::favoritePresetsFilterPanel:
            return std::make_unique<BrowserFilterComponentSettings> (owner,
                                                                     "Favorite Presets Filter Component Settings");
        // The settings constructor registers and loads the result for every number from 0 to
        // numSections - 1, so a number added to the enum needs a case here too.
        default: return nullptr;
    }
}
