#pragma once

#include <juce_core/juce_core.h>

// The product's folders, under the framework's standard locations.
namespace ProductFolders
{
// ".../Tolvaris/Tolvaris Corvane" under the documents location shared by all users.
juce::File shared();
// ".../Tolvaris/Tolvaris Corvane" under the user's documents.
juce::File userDocuments();
} // namespace ProductFolders
