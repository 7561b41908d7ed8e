#pragma once

#include "framework/core/Set.h"
#include "framework/program/JSONConvertible.h"
#include "framework/program/ProgramBank.h"

namespace Norvex
{

// A list of program banks (held by value) with a default bank, written to and read from one
// bank list JSON object.
class ProgramBankAggregator : public JSON::Convertible
{
public:
    // The descriptor gives banks read from JSON their application; not owned.
    explicit ProgramBankAggregator (const ApplicationDescriptor* application);
    ~ProgramBankAggregator() override = default;

    void toJSON (Variant& object) const override;
    Result fromJSON (const Variant& json) override;

    // Assigns onto the first bank with the same name (ignoring case), else appends a copy.
    void addOrReplaceBank (const ProgramBank& bank, bool makeDefault);
    // The same, taking the bank's programs rather than copying them; `bank` is left with others.
    void addOrReplaceBank (ProgramBank&& bank, bool makeDefault);

    // The bank to show first: the default bank unless it is a plain "Default" bank, else the
    // first bank not named "Default"; -1 when there is none.
    int getPreferredBankIndex() const;

    int getNumBanks() const { return banks.size(); }
    ProgramBank& getBank (int index) { return banks[index]; }
    const ProgramBank& getBank (int index) const { return banks[index]; }
    // -1 for none; always -1 or a valid index.
    int getDefaultBankIndex() const { return defaultBankIndex; }
    // Indexes outside the bank range are ignored.
    void setDefaultBankIndex (int index);
    // Index of the first bank named `bankName` ignoring case, -1 when there is none.
    int indexOfBank (const String& bankName) const;
    // Removes the bank at `index` (ignored when out of range). The default index moves down by one
    // when it pointed after the removed bank, or at it and above 0; an emptied list has none.
    void removeBank (int index);
    // Removes every bank; no bank is the default any more.
    void removeAllBanks();

private:
    Set<ProgramBank> banks;
    int32_t defaultBankIndex = -1;
    const ApplicationDescriptor* application = nullptr;
};

} // namespace Norvex
