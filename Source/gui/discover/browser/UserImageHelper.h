#pragma once

#include "common/images/CachedResampledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <string>

class TavrelManager;

// A user's picture as the online views show it: fetched once through the shared profile picture
// cache and painted in a circle, with the default artist drawing while there is none. A helper
// settles once (a picture set, nothing to ask for, or the cache's notice for its key, success or
// failure) and then stops listening to the cache. Message thread only, except imageLoaded.
class UserImageHelperBase : public juce::ActionListener
{
public:
    explicit UserImageHelperBase (TavrelManager& managerToUse);
    ~UserImageHelperBase() override;

    // Empty key or address, or a key the cache refuses: settles at once without a picture.
    void requestUserImage (const std::string& key, const std::string& url);
    // A picture supplied by the owner, taken only while the helper has not settled.
    void setImageOnce (const juce::Image& picture);
    // A picture the user chose: shown from now on, whatever the cache announces later.
    void replaceUserImage (const juce::Image& picture);
    // The circle inscribed in the area: dark ground, the picture or the default drawing, then an
    // outline 0.75 pixels thick in the given colour (transparent: no ring).
    void drawUserImage (juce::Graphics& g, juce::Colour outlineColour, juce::Rectangle<float> area);

    // The cache's notices: the key when its picture has arrived, the failure prefix and the key
    // when it could not be fetched. Other texts are ignored.
    void actionListenerCallback (const juce::String& message) override;
    // Repaints the owner later, never during the notice.
    virtual void asyncRepaintInternalRedirect() = 0;

    bool isImageLoaded() const noexcept { return imageLoaded.load(); }
    bool hasPicture() const noexcept { return image != nullptr && image->getSourceImage().isValid(); }
    const std::string& getImageKey() const noexcept { return imageKey; }
    // The picture shown, or null while the default drawing shows.
    CachedResampledImage* getUserImage() const noexcept { return hasPicture() ? image.get() : nullptr; }

    static constexpr juce::uint32 backgroundColour = 0xff222222;
    static constexpr const char* defaultPictureName = "Artist Pack Icon.svg";

protected:
    TavrelManager& manager;

private:
    struct DefaultPicture;

    juce::File getCacheFolder() const;
    void holdPicture (const juce::Image* picture);
    void stopListening();

    std::unique_ptr<CachedResampledImage> image;
    std::string imageKey;
    std::string imageUrl;
    std::atomic<bool> imageLoaded { false };
    bool listening = false;
    juce::SharedResourcePointer<DefaultPicture> defaultPicture;

    JUCE_DECLARE_NON_COPYABLE (UserImageHelperBase)
};

template <typename ComponentType>
class UserImageHelper;

// The helper as a button: the button paints nothing itself, its owner paints in paint().
template <>
class UserImageHelper<juce::Button> : public UserImageHelperBase, public juce::Button
{
public:
    UserImageHelper (TavrelManager& managerToUse, const juce::String& name)
        : UserImageHelperBase (managerToUse), juce::Button (name)
    {
    }

    void asyncRepaintInternalRedirect() override;
    // Called by nothing here; owners override it.
    virtual void userImageHook() {}

    void paintButton (juce::Graphics&, bool, bool) override {}
};

// The base of the online views that show a user picture.
class UserImageHelperButton : public UserImageHelper<juce::Button>
{
public:
    using UserImageHelper<juce::Button>::UserImageHelper;
};
