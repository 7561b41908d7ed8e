#pragma once

// The plug-in editor as the library views see it: the parent their boxes and dialogs attach to,
// found as the nearest parent component of this class. The views' editor operations join it as the
// views that call them are built.
class LibraryEditorInterface
{
public:
    virtual ~LibraryEditorInterface() = default;
};
