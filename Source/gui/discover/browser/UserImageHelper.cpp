/*
 * Obtains a user's picture and draws it in a circle, with a default drawing when there is none.
 * requestUserImage either settles at once or leaves the helper listening to the profile image
 * cache until actionListenerCallback gets the notice for its key. imageLoaded means that the
 * request is settled, not that a picture exists, so drawing checks hasPicture as well.
 */
#include "gui/discover/browser/UserImageHelper.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/discover/ProfileImageCache.h"
#include "gui/flows/TavrelManager.h"

// The default drawing, read from the resource archive once while any helper lives, so painting
// never parses it.
struct UserImageHelperBase::DefaultPicture
{
    DefaultPicture() : drawable (CorvaneResourceLoader::getDrawable (defaultPictureName)) {}
    std::unique_ptr<juce::Drawable> drawable;
};

UserImageHelperBase::UserImageHelperBase (TavrelManager& managerToUse) : manager (managerToUse) {}

UserImageHelperBase::~UserImageHelperBase()
{
    // The cache keeps a plain pointer to its listener, so the helper must be taken off before it
    // is destroyed. The manager is held by reference and has to be alive here.
    stopListening();
}

juce::File UserImageHelperBase::getCacheFolder() const
{
    if (manager.productAdapter == nullptr)
        return {};
    const auto folder = manager.productAdapter->getServiceConfig().imageCacheFolder;
    // An empty File tells callers that there is no usable folder. A relative path counts as none,
    // since JUCE expects absolute paths here.
    return juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File();
}

void UserImageHelperBase::holdPicture (const juce::Image* picture)
{
    // A null or invalid picture leaves the one already held in place.
    if (picture != nullptr && picture->isValid())
        image = CachedResampledImage::create (*picture);
}

void UserImageHelperBase::stopListening()
{
    // The flag makes a second call do nothing.
    if (listening && manager.profileImageCache != nullptr)
        manager.profileImageCache->removeActionListener (this);
    listening = false;
}

void UserImageHelperBase::requestUserImage (const std::string& key, const std::string& url)
{
    if (key.empty() || url.empty() || manager.profileImageCache == nullptr
        || ! ProfileImageCache::isAcceptableKey (key))
    {
        // A request that cannot be made counts as settled, so the default drawing stays and a
        // later setImageOnce is ignored.
        imageLoaded = true;
        return;
    }
    imageKey = key;
    imageUrl = url;
    const auto folder = getCacheFolder();
    if (folder == juce::File())
    {
        imageLoaded = true;
        return;
    }
    // A picture returned at once ends the request. Null means waiting for a notice, and the flag
    // set below records that this listener must be removed later.
    if (const auto* picture = manager.profileImageCache->requestImage (imageKey, imageUrl, this, folder))
    {
        holdPicture (picture);
        imageLoaded = true;
        return;
    }
    listening = true;
}

void UserImageHelperBase::setImageOnce (const juce::Image& picture)
{
    if (imageLoaded)
        return;
    holdPicture (&picture);
    imageLoaded = true;
}

void UserImageHelperBase::replaceUserImage (const juce::Image& picture)
{
    // Listening stops and the key is emptied so that a late notice for the old request cannot
    // replace the new picture.
    stopListening();
    imageKey.clear();
    holdPicture (&picture);
    imageLoaded = true;
}

void UserImageHelperBase::actionListenerCallback (const juce::String& message)
{
    if (imageKey.empty())
        return;
    const auto text = message.toStdString();
    // Notices for other users' pictures arrive here too. The bare key means arrived, the prefix
    // followed by the key means failed, and other messages are ignored.
    const bool arrived = text == imageKey;
    const bool failed = text == std::string (ProfileImageCache::failureNoticePrefix) + imageKey;
    if (! arrived && ! failed)
        return;

    // A failed download is not asked for again: the helper settles with the default drawing.
    if (arrived && manager.profileImageCache != nullptr)
        if (const auto folder = getCacheFolder(); folder != juce::File())
            holdPicture (manager.profileImageCache->requestImage (imageKey, imageUrl, nullptr, folder));
    imageLoaded = true;
    asyncRepaintInternalRedirect();
    stopListening();
}

void UserImageHelperBase::drawUserImage (juce::Graphics& g, juce::Colour outlineColour, juce::Rectangle<float> area)
{
    juce::Path circle;
    circle.addEllipse (area);
    {
        // The clip ends with this block. The outline drawn afterwards lies half outside the circle
        // and would otherwise lose that half.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (circle);
        g.fillAll (juce::Colour (backgroundColour));
        if (imageLoaded && hasPicture())
        {
            image->drawAt (g, { juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()) });
        }
        else if (defaultPicture->drawable != nullptr)
        {
            // The default drawing takes 52/101 of the circle's box, centred: a side of 101 leaves
            // a margin of 24.5 all round.
            const auto box =
                area.withSizeKeepingCentre (area.getWidth() * 52.0f / 101.0f, area.getHeight() * 52.0f / 101.0f);
            defaultPicture->drawable->drawWithin (g, box, juce::RectanglePlacement::centred, 1.0f);
        }
    }
    g.setColour (outlineColour);
    g.drawEllipse (area, 0.75f);
}

void UserImageHelper<juce::Button>::asyncRepaintInternalRedirect()
{
    // The repaint runs later from the message loop. If the button has been deleted by then, the
    // safe pointer is null and nothing happens.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<juce::Component> (this)]
        {
            if (safe != nullptr)
                safe->repaint();
        });
}
