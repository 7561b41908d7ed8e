/*
 * Holds an ordered list of programs under one bank name and version, and converts it to and from
 * JSON. Programs enter the list through stamp(), which writes the bank's name and version on them,
 * so both must be set first; takeContentsFrom() instead swaps in a list already stamped. Name
 * lookups ignore case. The current program is held as an index, with -1 for none, so sorting and
 * removing also adjust that index. Programs read from JSON each start as a copy of the template
 * program.
 */
#include "framework/program/ProgramBank.h"

namespace Norvex
{

namespace
{
const char* const errorRootNotObject = "JSON root is not an Object.";
const char* const errorBankNameNotValid = "Program Bank Name not valid.";
const char* const errorApplicationMissing = "Application object not present.";
const char* const errorApplicationNameNotValid = "Application name not valid.";
const char* const errorApplicationMismatch = "Application name doesn't match.";
const char* const errorMetadataNotValid = "Metadata object not valid.";
const char* const errorProgramsNotValid = "Error parsing programs array.";

// An index read from a file, kept when it names one of `count` items; otherwise the first
// item, or -1 when there are none.
int checkedIndex (const Variant& value, int count)
{
    // A value that is not an int counts as 0. With three items, 2 stays 2 while 7 or -1 becomes 0;
    // with no items the result is -1.
    const int index = value.isInt() ? value.getInt() : 0;
    if (index >= 0 && index < count)
        return index;
    return count > 0 ? 0 : -1;
}
}

//==============================================================================
int ProgramBank::ProgramComparator::compare (Program* const& a, Program* const& b) const
{
    return String::compareIgnoreCase (a->getName().toUTF8(), b->getName());
}

bool ProgramBank::ProgramComparator::equals (Program* const& a, Program* const& b) const
{
    return compare (a, b) == 0;
}

//==============================================================================
ProgramBank::ProgramBank (const String& bankName, const Program& templateToUse, const ApplicationDescriptor* app)
    : name (bankName), version (app != nullptr ? app->getVersionNumber() : 0), templateProgram (templateToUse),
      currentProgramIndex (0), application (app)
{
    // A new bank starts with one program, a stamped copy of the template, so the initial index of
    // 0 is valid. The template itself is not stamped.
    programs.addNew (makeStampedCopy (templateProgram));
}

// Program has no default constructor, so the template has to be copied in the initialiser list;
// copyFrom() fills in the rest.
ProgramBank::ProgramBank (const ProgramBank& other) : templateProgram (other.templateProgram)
{
    copyFrom (other);
}

ProgramBank& ProgramBank::operator= (const ProgramBank& other)
{
    // Assigning a bank to itself must stop here, because the clearing below would empty the source
    // before it is copied. The clearing is needed because copyFrom() only adds programs and
    // metadata entries to what is there.
    if (this != &other)
    {
        programs.clear();
        metadata.clear();
        templateProgram = other.templateProgram;
        copyFrom (other);
    }
    return *this;
}

ProgramBank::~ProgramBank() = default;

// Takes the programs by swapping lists instead of copying each one, so the other bank is left
// holding this bank's former programs.
void ProgramBank::takeContentsFrom (ProgramBank& other)
{
    if (this == &other)
        return;
    metadata.clear();
    templateProgram = other.templateProgram;
    copyAttributesFrom (other);
    // Stamped by a bank of the same name and version: they stay as they are.
    programs.swapWith (other.programs);
}

void ProgramBank::copyAttributesFrom (const ProgramBank& other)
{
    name = other.name;
    version = other.version;
    currentProgramIndex = other.currentProgramIndex;
    for (const auto& entry : other.metadata)
        metadata.set (entry.key, entry.value);
    application = other.application;
    readOnly = other.readOnly;
}

void ProgramBank::copyFrom (const ProgramBank& other)
{
    // The attributes come first because stamping the copies below reads this bank's name and
    // version.
    copyAttributesFrom (other);
    for (int i = 0; i < other.programs.size(); ++i)
        programs.addNew (makeStampedCopy (*other.programs[i]));
}

Program* ProgramBank::makeStampedCopy (const Program& program) const
{
    return stamp (std::make_unique<Program> (program));
}

// Gives up ownership through release(), so the caller must hand the returned pointer straight to
// the list.
Program* ProgramBank::stamp (std::unique_ptr<Program> program) const
{
    program->setBank (name);
    program->setVersion (version);
    return program.release();
}

//==============================================================================
int ProgramBank::indexOfProgram (const String& programName) const
{
    for (int i = 0; i < programs.size(); ++i)
        if (programs[i]->getName().equalsIgnoreCase (programName))
            return i;
    return -1;
}

// A program whose name is already present takes over the position of the first match, so other
// indices stay valid; otherwise it goes at the end. Without makeCurrent the current index is left
// alone.
void ProgramBank::addOrReplaceProgram (const Program& program, bool makeCurrent)
{
    const int index = indexOfProgram (program.getName());
    if (index >= 0)
    {
        programs.set (index, makeStampedCopy (program));
        if (makeCurrent)
            currentProgramIndex = index;
        return;
    }
    programs.addNew (makeStampedCopy (program));
    if (makeCurrent)
        currentProgramIndex = programs.size() - 1;
}

// Indexes the names once so that adding many programs needs no scan of the list for each. The map
// holds positions, so the bank must not be sorted or have programs removed while the adder is in
// use. With duplicate names emplace keeps the first position, the one indexOfProgram() would find.
ProgramBank::ProgramAdder::ProgramAdder (ProgramBank& bankToUse) : bank (bankToUse)
{
    firstIndexByFoldedName.reserve (static_cast<size_t> (bank.programs.size()));
    for (int i = 0; i < bank.programs.size(); ++i)
        if (const auto& programName = bank.programs[i]->getName(); ! programName.isNull())
            firstIndexByFoldedName.emplace (programName.toLowerCase().toStdString(), i);
}

void ProgramBank::ProgramAdder::addOrReplace (const Program& program)
{
    addOrReplace (std::make_unique<Program> (program));
}

void ProgramBank::ProgramAdder::addOrReplace (std::unique_ptr<Program> program)
{
    // A null name equals no other: such a program is always appended, as indexOfProgram finds none.
    const auto& programName = program->getName();
    if (programName.isNull())
    {
        bank.programs.addNew (bank.stamp (std::move (program)));
        return;
    }
    // The size before adding is the position a new program will get: with five programs, a new
    // name is recorded as 5 and then appended at 5. For a known name emplace changes nothing and
    // returns the existing entry. The key is built before the program is moved from.
    const auto [found, isNew] =
        firstIndexByFoldedName.emplace (programName.toLowerCase().toStdString(), bank.programs.size());
    if (isNew)
        bank.programs.addNew (bank.stamp (std::move (program)));
    else
        bank.programs.set (found->second, bank.stamp (std::move (program)));
}

void ProgramBank::removeProgram (int index)
{
    if (index < 0 || index >= programs.size())
        return;
    programs.removeAndReturn (index);
    // Keeps the same program current when an earlier one goes: current 3 with 1 removed becomes 2.
    // Removing the current program selects the one before it, or at index 0 the one that moves up
    // into its place.
    if (currentProgramIndex > index || (currentProgramIndex == index && currentProgramIndex > 0))
        --currentProgramIndex;
    // Removing the only program leaves index 0 with size 0, which becomes -1 here.
    if (currentProgramIndex >= programs.size())
        currentProgramIndex = programs.size() - 1;
}

void ProgramBank::sortPrograms()
{
    // Remembers the program by pointer, since sorting changes positions. If B at 0 is current in
    // the list B, A, it is found again at 1.
    Program* const current = getCurrentProgram();
    // Programs read from a folder listed by name mostly come in order already: one pass finds
    // that, and names strictly in order have no other sorted order (no equal names to move).
    const auto& comparator = ProgramComparator::getInstance();
    bool inOrder = true;
    for (int i = 1; i < programs.size() && inOrder; ++i)
        inOrder = comparator.compare (programs[i - 1], programs[i]) < 0;
    if (! inOrder)
        programs.sort (comparator);
    currentProgramIndex = current != nullptr ? programs.indexOf (current) : -1;
}

void ProgramBank::setCurrentProgramIndex (int index)
{
    // An index out of range deselects, unlike in checkedIndex(), which falls back to the first
    // program.
    currentProgramIndex = (index >= 0 && index < programs.size()) ? index : -1;
}

Program* ProgramBank::getCurrentProgram()
{
    if (currentProgramIndex < 0 || currentProgramIndex >= programs.size())
        return nullptr;
    return programs[currentProgramIndex];
}

//==============================================================================
void ProgramBank::toVariant (Variant& object) const
{
    object = Variant::makeObject();
    object.setProperty ("Name", Variant (name));

    // Without an application this object is still written, but empty.
    Variant app = Variant::makeObject();
    if (application != nullptr)
    {
        app.setProperty ("Name", Variant (application->getDisplayName()));
        app.setProperty ("Vendor", Variant (application->getMaker()));
        app.setProperty ("Version", Variant (application->getVersionText (0)));
    }
    object.setProperty ("Application", app);

    Variant attributes = Variant::makeObject();
    attributes.setProperty ("Read Only", Variant (readOnly));
    attributes.setProperty ("Version", Variant (version));
    object.setProperty ("Attributes", attributes);

    if (! metadata.isEmpty())
    {
        Variant entries = Variant::makeObject();
        for (const auto& entry : metadata)
            entries.setProperty (entry.key, entry.value);
        object.setProperty ("Metadata", entries);
    }

    Variant list = Variant::makeArray();
    for (int i = 0; i < programs.size(); ++i)
    {
        Variant program;
        programs[i]->toVariant (program);
        list.getElements()->add (program);
    }
    object.setProperty ("Programs", list);
    object.setProperty ("Default Program", Variant (currentProgramIndex));
}

Result ProgramBank::fromVariant (const Variant& json, ProgramReadHandler* handler)
{
    if (! json.isObject())
        return Result::fail (errorRootNotObject);

    const Variant& bankName = json.getProperty ("Name");
    if (! bankName.isString())
        return Result::fail (errorBankNameNotValid);

    const Variant& app = json.getProperty ("Application");
    if (! app.isObject())
        return Result::fail (errorApplicationMissing);
    const Variant& appName = app.getProperty ("Name");
    if (! appName.isString())
        return Result::fail (errorApplicationNameNotValid);
    // The file must name this bank's own application, so a bank without one accepts no file.
    if (application == nullptr || ! appName.getString().equals (application->getDisplayName()))
        return Result::fail (errorApplicationMismatch);

    int versionRead = 0;
    const Variant& attributes = json.getProperty ("Attributes");
    if (attributes.isObject())
    {
        const Variant& readOnlyValue = attributes.getProperty ("Read Only");
        if (readOnlyValue.isBool())
            readOnly = readOnlyValue.getBool();
        const Variant& versionValue = attributes.getProperty ("Version");
        if (versionValue.isInt())
            versionRead = versionValue.getInt();
    }

    const Variant& metadataValue = json.getProperty ("Metadata");
    if (metadataValue.isObject())
    {
        for (const auto& member : *metadataValue.getMembers())
            metadata.set (member.name, member.value);
    }
    else if (! metadataValue.isNull())
        return Result::fail (errorMetadataNotValid);

    const Variant& list = json.getProperty ("Programs");
    if (! list.isNull() && ! list.isArray())
        return Result::fail (errorProgramsNotValid);

    // Name, version and programs are replaced only after the checks above have passed. Name and
    // version must be set before the loop below, which stamps programs with them.
    name = bankName.getString();
    version = versionRead;
    programs.clear();

    if (list.isNull() || list.getElements()->isEmpty())
    {
        currentProgramIndex = -1;
        return Result::ok();
    }

    for (const auto& element : *list.getElements())
    {
        if (! element.isObject() || ! element.hasProperty ("Name"))
            continue;
        // A fresh template copy for each element keeps values from one program out of the next.
        // The handler works on this local object, which ends with the iteration; the bank stores a
        // copy. Elements that fail to read are left out without failing the bank.
        Program program (templateProgram);
        if (program.fromVariant (element, handler).wasOk())
            programs.addNew (makeStampedCopy (program));
    }

    // The range is that of the programs kept, not of the elements in the file: a default of 4 with
    // three kept becomes 0.
    currentProgramIndex = checkedIndex (json.getProperty ("Default Program"), programs.size());
    return Result::ok();
}

} // namespace Norvex
