/*
 * Keeps MIDI bindings in maps keyed by number and moves them between memory, JSON and the global
 * file. Edits find a binding by its target inside a number's set, tell the listeners and, in
 * global scope, save. A learn is armed from outside through the public members and finished by
 * completeLearn, which clears them. Reading builds fresh maps through readBindings and puts them
 * in place once the JSON's outer structure is accepted; writing goes through bindingsToVariant for
 * both the file and the preset metadata.
 */
#include "framework/program/MidiLearnHandler.h"

#include "framework/core/FileInputStream.h"
#include "framework/core/JSON.h"

#include <cfloat>
#include <cmath>
#include <string>

namespace Norvex
{

namespace
{
const char* const errorRootNotObject = "JSON root is not an Object.";
const char* const errorNoBindings = "JSON does not contain any CC or PC binding";
const char* const errorCCNotValid = "CC array not valid.";
const char* const errorPCNotValid = "PC array not valid.";
// Replaces every open, parse or content error in loadBindingsFromFile; the more precise texts
// above reach direct callers of bindingsFromVariant.
const char* const errorInvalidFile = "The selected file doesn't contain valid MIDI bindings data";

// Null means the number has no key. A set whose bindings were all removed is still found and comes
// back empty.
const MidiLearnHandler::BindingSet* findSet (const MidiLearnHandler::BindingMap& map, unsigned char number)
{
    return map.contains (number) ? &map.get (number) : nullptr;
}

MidiLearnHandler::BindingSet* findSet (MidiLearnHandler::BindingMap& map, unsigned char number)
{
    return map.contains (number) ? &map.get (number) : nullptr;
}

int indexOfTarget (const MidiLearnHandler::BindingSet& set, int target)
{
    for (int i = 0; i < set.size(); ++i)
        if (set[i].target == target)
            return i;
    return -1;
}

const MidiLearnHandler::BindingSet* activeSet (const MidiLearnHandler::BindingMap& preset,
                                               const MidiLearnHandler::BindingMap& global, unsigned char number)
{
    // An emptied preset set counts as absent: after the last preset binding of CC 7 is removed its
    // set stays with size 0, and look-ups of 7 go back to the global set, which may itself be
    // empty or null.
    const auto* presetSet = findSet (preset, number);
    if (presetSet != nullptr && ! presetSet->isEmpty())
        return presetSet;
    return findSet (global, number);
}

// The CC or PC number of a binding member name, or -1. Leading blanks, then decimal digits with an
// optional fraction that is dropped ("7.9" is 7), and nothing else: a sign, an exponent ("1e300"
// would otherwise read as 1), a trailing blank or a number above 127 refuses the element.
int midiNumberFromText (const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    int number = 0;
    const char* digits = text;
    // The limit is tested after each digit, so a long run of digits cannot overflow the int:
    // "1280" is refused on reaching 128.
    for (; *text >= '0' && *text <= '9'; ++text)
        if ((number = number * 10 + (*text - '0')) > 127)
            return -1;
    // At least one digit must come before the point: ".5" is refused, while "7." gives 7.
    if (text == digits)
        return -1;
    if (*text == '.')
        for (++text; *text >= '0' && *text <= '9';)
            ++text;
    return *text == 0 ? number : -1;
}

// A limit as the reader stores it: clamped to 0 to 1 without taps, as read with taps. False for a
// value no float can hold (NaN, or beyond the float range with taps), which skips the element:
// stored, it would be written as null and the binding would not read back.
bool readLimit (double value, bool tap, float& limit)
{
    if (std::isnan (value) || (tap && std::fabs (value) > FLT_MAX))
        return false;
    // Without tap, -0.2 becomes 0 and 1.5 or infinity becomes 1; with tap, 1.5 is kept, so limits
    // may lie outside 0 to 1.
    limit = tap ? (float) value : (value < 0.0 ? 0.0f : (value > 1.0 ? 1.0f : (float) value));
    return true;
}

// Adds the binding to its number's set, making the set when the number has none; false when
// the target is already bound under that number.
bool addToMap (MidiLearnHandler::BindingMap& map, unsigned char number, const MidiBinding& binding)
{
    if (! map.contains (number))
        map.set (number, MidiLearnHandler::BindingSet());
    return map.get (number).add (binding);
}
}

//==============================================================================
MidiLearnHandler::MidiLearnHandler (const ParametricComponent& parametersToUse, const File& file, const String& key)
    : parameters (parametersToUse), bindingsFile (file), metadataKey (key)
{
    // Saves replace the file whole through a temporary; one left by a killed process goes now.
    bindingsFile.removeLeftoverReplacements();
}

MidiLearnHandler::BindingMap& MidiLearnHandler::getBindings (bool global, bool isPC)
{
    if (global)
        return isPC ? globalPC : globalCC;
    return isPC ? presetPC : presetCC;
}

// The non-const overload only picks a member and writes nothing, so casting const away changes no
// state.
const MidiLearnHandler::BindingMap& MidiLearnHandler::getBindings (bool global, bool isPC) const
{
    return const_cast<MidiLearnHandler*> (this)->getBindings (global, isPC);
}

const MidiLearnHandler::BindingSet* MidiLearnHandler::getActiveCCBindings (unsigned char number) const
{
    return activeSet (presetCC, globalCC, number);
}

const MidiLearnHandler::BindingSet* MidiLearnHandler::getActivePCBindings (unsigned char number) const
{
    return activeSet (presetPC, globalPC, number);
}

// The result points into the stored set: writing through it changes the live binding without
// telling listeners or saving, and it must not be kept past a removal or a map replacement. An
// unknown kind gives null instead of being read as CC.
MidiBinding* MidiLearnHandler::findBinding (bool global, int kind, int target, unsigned char number)
{
    if (kind != MidiBinding::controlChange && kind != MidiBinding::programChange)
        return nullptr;
    auto* set = findSet (getBindings (global, kind == MidiBinding::programChange), number);
    if (set == nullptr)
        return nullptr;
    const int index = indexOfTarget (*set, target);
    return index >= 0 ? &(*set)[index] : nullptr;
}

//==============================================================================
void MidiLearnHandler::setBindingLimit (int target, bool preset, bool isMax, float value)
{
    if (! std::isfinite (value))
        return; // no file could keep it: the binding would be lost on the next load
    // The search ends at the first hit, so a target bound under both CC 7 and PC 3 has only its CC
    // limit changed.
    for (const bool isPC : { false, true })
    {
        for (auto& entry : getBindings (! preset, isPC))
        {
            const int index = indexOfTarget (entry.value, target);
            if (index < 0)
                continue;
            MidiBinding& binding = entry.value[index];
            if (isMax)
                binding.max = value;
            else
                binding.min = value;
            // Listeners get a copy, because one of them may remove or replace the stored binding
            // during the call. The return below also keeps the loop from going on over a map they
            // may have changed.
            const MidiBinding changed (binding);
            sendBindingChange (changed, isMax ? MidiBindingChangeListener::maximumChanged
                                              : MidiBindingChangeListener::minimumChanged);
            if (! preset)
                saveGlobalBindings();
            return;
        }
    }
}

// Callers recognise a miss by target -1 in the returned binding. Notifying and saving are left to
// them, so completeLearn can drop a replaced binding without announcing a removal.
MidiBinding MidiLearnHandler::removeBinding (BindingMap& map, int target, unsigned char number)
{
    auto* set = findSet (map, number);
    const int index = set != nullptr ? indexOfTarget (*set, target) : -1;
    if (index < 0)
        return {};
    return set->removeAndReturn (index); // the set stays, possibly empty
}

MidiBinding MidiLearnHandler::removePresetBinding (int target, bool isPC, unsigned char number)
{
    const MidiBinding removed = removeBinding (isPC ? presetPC : presetCC, target, number);
    if (removed.target != -1)
        sendBindingChange (removed, MidiBindingChangeListener::bindingRemoved);
    return removed;
}

MidiBinding MidiLearnHandler::removeGlobalBinding (int target, bool isPC, unsigned char number)
{
    const MidiBinding removed = removeBinding (isPC ? globalPC : globalCC, target, number);
    if (removed.target != -1)
    {
        // Puts the removal on disk before any listener runs, so one that reads the file back finds
        // the binding gone.
        saveGlobalBindings();
        sendBindingChange (removed, MidiBindingChangeListener::bindingRemoved);
        saveGlobalBindings(); // listeners may have changed global bindings too
    }
    return removed;
}

bool MidiLearnHandler::completeLearn (int kind, unsigned char number)
{
    if (! learning || (kind != MidiBinding::controlChange && kind != MidiBinding::programChange))
        return false;
    const bool global = learnBinding.scope == MidiBinding::globalScope;

    // Target -1 means nothing is replaced. The range test must come before the cast, since 300
    // would wrap to 44 and reach another number's set. Removing before adding lets a target be
    // learned again under its old number, which addToMap would otherwise refuse as a duplicate.
    if (replacedBinding.target != -1 && replacedBinding.number >= 0 && replacedBinding.number <= 127
        && (replacedBinding.kind == MidiBinding::controlChange || replacedBinding.kind == MidiBinding::programChange))
        removeBinding (getBindings (global, replacedBinding.kind == MidiBinding::programChange), replacedBinding.target,
                       (unsigned char) replacedBinding.number);

    // Only kind and number come from the message; the rest is taken from the armed binding. The
    // learn state is cleared before the listeners are told, so they find no learn pending and a
    // new one they arm is not wiped.
    MidiBinding learned (learnBinding);
    learned.kind = kind;
    learned.number = number;
    learning = false;
    learnBinding = MidiBinding();
    replacedBinding = MidiBinding();

    if (! addToMap (getBindings (global, kind == MidiBinding::programChange), number, learned))
        return false;
    sendBindingChange (learned, MidiBindingChangeListener::bindingAdded);
    if (global)
        saveGlobalBindings();
    return true;
}

//==============================================================================
String MidiLearnHandler::targetName (int target) const
{
    if (MidiBinding::isSpecialTarget (target))
        return MidiBinding::specialTargetName (target);
    if (target >= 0 && target < parameters.getNumParameters())
        return parameters.getParameter (target).name;
    return {};
}

// Parameter names are tried first, so a parameter that shares its name with a special target wins.
int MidiLearnHandler::targetFromName (const String& name) const
{
    const int index = parameters.getParameterIndex (name);
    return index >= 0 ? index : MidiBinding::specialTargetFromName (name);
}

void MidiLearnHandler::bindingsToVariant (Variant& object, bool preset) const
{
    if (! object.isObject())
        object = Variant::makeObject();

    for (const bool isPC : { false, true })
    {
        const BindingMap& map = getBindings (! preset, isPC);
        // A map with no keys is left out. One whose bindings were all removed still has keys and
        // is written as an empty array, which bindingsFromVariant accepts.
        if (map.isEmpty())
            continue;
        Variant list = Variant::makeArray();
        for (const auto& entry : map)
        {
            for (const auto& binding : entry.value)
            {
                const String name = targetName (binding.target);
                if (name.isNull())
                    continue; // a target this handler cannot name would not read back
                Variant element = Variant::makeObject();
                // Has to be set before the other properties, because readBindings takes the number
                // and the target name from member 0, as in {"7": "Cutoff", "Min": 0}.
                element.setProperty (String (std::to_string ((unsigned) entry.key)), Variant (name));
                element.setProperty ("Min", Variant ((double) binding.min));
                element.setProperty ("Max", Variant ((double) binding.max));
                element.setProperty ("Data", binding.data);
                element.setProperty ("Tap", Variant (binding.tap));
                list.getElements()->add (element);
            }
        }
        object.setProperty (isPC ? "PC" : "CC", list);
    }
}

// Bad elements are dropped one at a time and the rest still load, so a successful read does not
// mean that every entry was kept.
void MidiLearnHandler::readBindings (const Variant& list, int scope, int kind, BindingMap& into) const
{
    if (! list.isArray())
        return;
    for (const auto& element : *list.getElements())
    {
        if (! element.isObject() || element.getMembers()->isEmpty())
            continue;
        const NamedVariant& first = (*element.getMembers())[0];
        if (! first.value.isString())
            continue;
        const int number = midiNumberFromText (first.name.toUTF8());
        if (number < 0)
            continue;
        const int target = targetFromName (first.value.getString());
        if (target == -1)
            continue;
        const Variant& minValue = element.getProperty ("Min");
        const Variant& maxValue = element.getProperty ("Max");
        const Variant& tapValue = element.getProperty ("Tap");
        // Settled before the limits, as it decides whether readLimit clamps them. A value that is
        // not a boolean counts as no tap.
        const bool tap = tapValue.isBool() && tapValue.getBool();

        MidiBinding binding;
        binding.scope = scope;
        binding.target = target;
        binding.kind = kind;
        binding.number = number;
        binding.tap = tap;
        // An element without a numeric "Min" is skipped, whereas a missing or non-numeric "Max"
        // reads as 0.
        if (! minValue.isNumber() || ! readLimit (minValue.getDouble(), tap, binding.min)
            || ! readLimit (maxValue.isNumber() ? maxValue.getDouble() : 0.0, tap, binding.max))
            continue;
        binding.data = element.getProperty ("Data");
        // The result is ignored: when two elements bind the same target under one number, the
        // earlier one stays.
        addToMap (into, (unsigned char) number, binding);
    }
}

Result MidiLearnHandler::bindingsFromVariant (const Variant& value, bool preset)
{
    if (! value.isObject())
        return Result::fail (errorRootNotObject);
    const Variant& cc = value.getProperty ("CC");
    const Variant& pc = value.getProperty ("PC");
    if (cc.isNull() && pc.isNull())
        return Result::fail (errorNoBindings);
    if (! cc.isNull() && ! cc.isArray())
        return Result::fail (errorCCNotValid);

    const int scope = preset ? MidiBinding::presetScope : MidiBinding::globalScope;
    BindingMap newCC;
    readBindings (cc, scope, MidiBinding::controlChange, newCC);

    if (! pc.isNull() && ! pc.isArray())
        return Result::fail (errorPCNotValid);
    BindingMap newPC;
    readBindings (pc, scope, MidiBinding::programChange, newPC);

    // Assigned only after every check has passed, so an invalid "PC" cannot leave new CC bindings
    // beside old PC ones. A JSON with "CC" alone empties the PC map. Nothing is announced or saved
    // here.
    getBindings (! preset, false) = newCC;
    getBindings (! preset, true) = newPC;
    return Result::ok();
}

void MidiLearnHandler::storePresetBindings (HashMap<String, Variant>& metadata) const
{
    if (! metadata.contains (metadataKey))
        return;
    // Built from a new object, since bindingsToVariant leaves out maps with no keys and an old
    // "PC" member in the stored object would otherwise survive.
    Variant object = Variant::makeObject();
    bindingsToVariant (object, true);
    metadata.set (metadataKey, object);
}

void MidiLearnHandler::storePresetBindings (ParametricComponent& program) const
{
    if (! program.hasMetadata (metadataKey))
        return;
    Variant object = Variant::makeObject();
    bindingsToVariant (object, true);
    program.setMetadata (metadataKey, object);
}

//==============================================================================
Result MidiLearnHandler::loadBindingsFromFile (const File& file)
{
    if (! file.existsAsFile())
        return Result::fail (String ("File does not exist: ").concatenate (file.getFullPathName()));

    FileInputStream stream (file);
    if (stream.getStatus().failed())
        return Result::fail (errorInvalidFile);
    Variant json;
    // The parse runs first, so json is used only once it is filled. Passing false selects the
    // global maps, which keep their content if either step fails.
    if (JSON::parse (stream.readRemainingText(), json).failed() || bindingsFromVariant (json, false).failed())
        return Result::fail (errorInvalidFile);
    return Result::ok();
}

Result MidiLearnHandler::saveGlobalBindings() const
{
    Variant object = Variant::makeObject();
    bindingsToVariant (object, false);
    // A whole-file replacement: an interrupted save leaves the previous bindings readable.
    return bindingsFile.replaceWithText (JSON::write (object));
}

} // namespace Norvex
