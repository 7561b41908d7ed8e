#include "framework/program/ProgramBankAggregator.h"

#include <utility>

namespace Norvex
{

namespace
{
const char* const errorRootNotObject = "JSON root is not an Object.";
const char* const errorBanksNotFound = "Program Banks not found.";
const char* const defaultName = "Default";
}

ProgramBankAggregator::ProgramBankAggregator (const ApplicationDescriptor* app) : application (app) {}

void ProgramBankAggregator::toJSON (Variant& object) const
{
    object = Variant::makeObject();
    Variant list = Variant::makeArray();
    for (int i = 0; i < banks.size(); ++i)
    {
        Variant bank;
        banks[i].toVariant (bank);
        list.getElements()->add (bank);
    }
    object.setProperty ("Program Banks", list);
    object.setProperty ("Default Program Bank", Variant (defaultBankIndex));
}

Result ProgramBankAggregator::fromJSON (const Variant& json)
{
    if (! json.isObject())
        return Result::fail (errorRootNotObject);
    const Variant& list = json.getProperty ("Program Banks");
    if (! list.isArray())
        return Result::fail (errorBanksNotFound);

    banks.clear();
    const int tag = application != nullptr ? application->getTag() : 0;
    const String model = application != nullptr ? application->getDisplayName() : String ("");
    const Program placeholderTemplate (defaultName, tag, model);

    for (const auto& element : *list.getElements())
    {
        if (! element.isObject() || ! element.hasProperty ("Name"))
            continue;
        ProgramBank bank (defaultName, placeholderTemplate, application);
        if (bank.fromVariant (element, nullptr).wasOk())
            banks.add (bank);
    }

    // The stored index is only kept when it names a bank that was read.
    const Variant& defaultValue = json.getProperty ("Default Program Bank");
    const int index = defaultValue.isInt() ? defaultValue.getInt() : 0;
    if (index >= 0 && index < banks.size())
        defaultBankIndex = index;
    else
        defaultBankIndex = banks.isEmpty() ? -1 : 0;
    return Result::ok();
}

void ProgramBankAggregator::addOrReplaceBank (const ProgramBank& bank, bool makeDefault)
{
    ProgramBank copy (bank);
    addOrReplaceBank (std::move (copy), makeDefault);
}

void ProgramBankAggregator::addOrReplaceBank (ProgramBank&& bank, bool makeDefault)
{
    for (int i = 0; i < banks.size(); ++i)
    {
        if (banks[i].getName().equalsIgnoreCase (bank.getName()))
        {
            banks[i].takeContentsFrom (bank);
            if (makeDefault)
                defaultBankIndex = i;
            return;
        }
    }
    // A bank of one program (the template's) takes the place, then the contents.
    banks.add (ProgramBank (bank.getName(), bank.getTemplateProgram(), bank.getApplication()));
    banks[banks.size() - 1].takeContentsFrom (bank);
    if (makeDefault || defaultBankIndex == -1)
        defaultBankIndex = banks.size() - 1;
}

void ProgramBankAggregator::setDefaultBankIndex (int index)
{
    if (index >= 0 && index < banks.size())
        defaultBankIndex = index;
}

int ProgramBankAggregator::indexOfBank (const String& bankName) const
{
    for (int i = 0; i < banks.size(); ++i)
        if (banks[i].getName().equalsIgnoreCase (bankName))
            return i;
    return -1;
}

void ProgramBankAggregator::removeBank (int index)
{
    if (index < 0 || index >= banks.size())
        return;
    banks.removeAndReturn (index);
    if (defaultBankIndex > index || (defaultBankIndex == index && defaultBankIndex > 0))
        --defaultBankIndex;
    if (defaultBankIndex >= banks.size())
        defaultBankIndex = banks.size() - 1;
}

void ProgramBankAggregator::removeAllBanks()
{
    banks.clear();
    defaultBankIndex = -1;
}

int ProgramBankAggregator::getPreferredBankIndex() const
{
    if (defaultBankIndex >= 0 && defaultBankIndex < banks.size()
        && ! banks[defaultBankIndex].getName().equals (defaultName))
        return defaultBankIndex;
    for (int i = 0; i < banks.size(); ++i)
        if (! banks[i].getName().equals (defaultName))
            return i;
    return -1;
}

} // namespace Norvex
