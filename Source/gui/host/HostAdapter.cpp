/*
 * Both overloads end at the library face's application(); the EditorHost one fetches library()
 * first.
 */
#include "HostAdapter.h"

#include "EditorHost.h"

Norvex::juce_ext::AudioApplication& applicationOf (EditorHost& host)
{
    return host.library().application();
}

Norvex::juce_ext::AudioApplication& applicationOf (LibraryProcessorInterface& library)
{
    return library.application();
}
