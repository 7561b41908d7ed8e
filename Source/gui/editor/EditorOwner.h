#pragma once

#include "gui/host/EditorHost.h"

class TavrelManager;

// The plug-in as its window itself reaches it: the host its panels and views reach (EditorHost), and
// the exchange service's session of this instance, which the window's Discover, library, assistant and
// search views share and its account dialog opens. The processor implements it; every call is made on
// the message thread.
class EditorOwner : public EditorHost
{
public:
    ~EditorOwner() override = default;

    // The exchange service of this instance: its session, account dialogs and item requests.
    virtual TavrelManager& getExchangeSession() = 0;
};
