#pragma once

#include "framework/core/AbstractComparator.h"
#include "framework/core/HashMap.h"
#include "framework/core/Result.h"
#include "framework/core/Set.h"
#include "framework/core/Singleton.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"
#include "framework/program/ApplicationDescriptor.h"
#include "framework/program/Program.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Norvex
{

// A named, ordered list of programs that all derive from one template program, with the
// application that made them, a current program, metadata and a read-only attribute. Every
// program that enters the bank is a copy stamped with the bank's name and version.
class ProgramBank
{
public:
    // Orders programs by their lower-cased names, byte by byte.
    class ProgramComparator : public AbstractComparator<Program*>, public Singleton<ProgramComparator>
    {
    public:
        int compare (Program* const& a, Program* const& b) const override;
        bool equals (Program* const& a, Program* const& b) const override;
    };

    using MetadataMap = HashMap<String, Variant>;

    // A bank holding one program: a stamped copy of the template. The descriptor is not owned
    // and must outlive the bank.
    ProgramBank (const String& name, const Program& templateProgram, const ApplicationDescriptor* application);
    ProgramBank (const ProgramBank& other);
    ProgramBank& operator= (const ProgramBank& other);
    virtual ~ProgramBank();

    // Becomes what `other` was without copying its programs: they move here, and `other` is left
    // holding this bank's previous programs.
    void takeContentsFrom (ProgramBank& other);

    // Replaces the first program with the same name (ignoring case) in place, else appends.
    void addOrReplaceProgram (const Program& program, bool makeCurrent);

    // Adds many programs by addOrReplaceProgram's rule (never making one current) at a constant
    // cost each: the bank's names are indexed once, by their lower-cased text. The bank must not
    // change in any other way while the adder lives.
    class ProgramAdder
    {
    public:
        explicit ProgramAdder (ProgramBank& bank);
        void addOrReplace (const Program& program);
        // The same for a program made for the bank: it is stamped and kept itself, not copied.
        void addOrReplace (std::unique_ptr<Program> program);

    private:
        ProgramBank& bank;
        std::unordered_map<std::string, int> firstIndexByFoldedName;
    };

    // Deletes the program at `index` (ignored when out of range). The current index moves down by
    // one when it pointed after the removed program, or at it and above 0; an emptied bank has none.
    void removeProgram (int index);

    // Sorts by lower-cased name; the current program stays current.
    void sortPrograms();

    // Writes the bank JSON object into `object`.
    void toVariant (Variant& object) const;

    // Reads a bank JSON object into this bank; programs are read onto copies of the template.
    Result fromVariant (const Variant& json, ProgramReadHandler* handler);

    const String& getName() const { return name; }
    // The bank's own name only: its programs keep the bank name they carry.
    void setName (const String& newName) { name = newName; }
    int getVersion() const { return version; }
    int getNumPrograms() const { return programs.size(); }
    Program& getProgram (int index) { return *programs[index]; }
    const Program& getProgram (int index) const { return *programs[index]; }
    // Index of the first program named `programName` ignoring case, -1 when there is none.
    int indexOfProgram (const String& programName) const;
    const Program& getTemplateProgram() const { return templateProgram; }

    // -1 for none; always -1 or a valid index.
    int getCurrentProgramIndex() const { return currentProgramIndex; }
    // Indexes outside the program range select nothing (-1).
    void setCurrentProgramIndex (int index);
    // The current program, or null when there is none.
    Program* getCurrentProgram();

    MetadataMap& getMetadata() { return metadata; }
    const MetadataMap& getMetadata() const { return metadata; }
    const ApplicationDescriptor* getApplication() const { return application; }
    bool isReadOnly() const { return readOnly; }
    void setReadOnly (bool shouldBeReadOnly) { readOnly = shouldBeReadOnly; }

private:
    Program* makeStampedCopy (const Program& program) const;
    Program* stamp (std::unique_ptr<Program> program) const;
    void copyFrom (const ProgramBank& other);
    void copyAttributesFrom (const ProgramBank& other);

    String name;
    int32_t version = 0;
    OwnedPointersSet<Program> programs { 16 };
    Program templateProgram;
    int32_t currentProgramIndex = -1;
    MetadataMap metadata;
    const ApplicationDescriptor* application = nullptr;
    bool readOnly = false;
};

} // namespace Norvex
