#pragma once

#include "online/client/TavrelAnnouncements.h"

#include <cstdint>
#include <functional>
#include <string>

// What the pack installer asks of the profile pack manager: the download and extraction of an
// announced pack on the installer's thread, then its registration and its loading on the message
// thread. The profile pack manager implements it.
class PackInstallSteps
{
public:
    virtual ~PackInstallSteps() = default;

    // True when the pack is extracted and may be registered.
    virtual bool processDownloadbleContentNotifications (const TavrelClient::TavrelAnnouncement& announcement,
                                                         const std::function<bool()>& shouldStop) = 0;
    virtual bool registerDownloadedPack (const std::string& title, int32_t version) = 0;
    virtual void loadDownloadedPack (const std::string& title) = 0;
};
