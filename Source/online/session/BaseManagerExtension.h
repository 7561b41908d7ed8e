#pragma once

class AutoLoginManager;

// The base of the online session's background managers: the session object that owns them and
// whether the manager has been started.
class BaseManagerExtension
{
public:
    explicit BaseManagerExtension (AutoLoginManager& ownerToUse) : owner (ownerToUse) {}
    virtual ~BaseManagerExtension() = default;

protected:
    AutoLoginManager& owner;
    bool active = false;
};

// The background managers the session carries. They hold no work yet: restarting one that was
// never started does nothing.
class AnnouncementManager : public BaseManagerExtension
{
public:
    using BaseManagerExtension::BaseManagerExtension;
    void restartAnnouncementsIfActive() {}
};

class PopularPacksManager : public BaseManagerExtension
{
public:
    using BaseManagerExtension::BaseManagerExtension;
    void restartPopularPacksIfActive() {}
};

class DownloadableContentManager : public BaseManagerExtension
{
public:
    using BaseManagerExtension::BaseManagerExtension;
    void restartDownloadableContentIfActive() {}
};

class ProductDataBroadcastManager : public BaseManagerExtension
{
public:
    using BaseManagerExtension::BaseManagerExtension;
    void restartProductDataIfActive() {}
};
