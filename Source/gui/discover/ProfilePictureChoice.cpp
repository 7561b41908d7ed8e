/*
 * Runs an asynchronous file dialog and turns the chosen file into a square image, with static
 * helpers that decode, crop and encode. choose() wraps the caller's callback in a check of the
 * shared alive flag, then hands it either to the test override or to a juce::FileChooser. The
 * answer passes through loadPicture() and centredSquare() before the callback sees it.
 * encodeForUpload() is a separate step that choose() does not run.
 */
#include "gui/discover/ProfilePictureChoice.h"

#include "framework/core/File.h"
#include "presets/core/PackFileReading.h"

namespace
{
ProfilePictureChoice::ChooserFunction& chooserOverride()
{
    static ProfilePictureChoice::ChooserFunction chooser;
    return chooser;
}
} // namespace

ProfilePictureChoice::ProfilePictureChoice() = default;

ProfilePictureChoice::~ProfilePictureChoice()
{
    *alive = false;
}

void ProfilePictureChoice::setChooserForTesting (ChooserFunction chooser)
{
    chooserOverride() = std::move (chooser);
}

void ProfilePictureChoice::choose (std::function<void (const juce::Image&)> onPicture)
{
    auto onChosen =
        [weakAlive = std::weak_ptr<bool> (alive), onPicture = std::move (onPicture)] (const juce::File& file)
    {
        const auto stillAlive = weakAlive.lock();
        if (stillAlive == nullptr || ! *stillAlive)
            return;
        const auto picture = loadPicture (file);
        if (picture.isValid())
            onPicture (centredSquare (picture));
    };

    const auto startFolder = picturesFolder();
    if (const auto& chooser = chooserOverride())
    {
        chooser (dialogTitle, startFolder, filePatterns, std::move (onChosen));
        return;
    }
    // launchAsync returns at once, so the chooser has to live in a member until it answers;
    // another call to choose() replaces it.
    dialog = std::make_unique<juce::FileChooser> (dialogTitle, startFolder, filePatterns);
    dialog->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [onChosen = std::move (onChosen)] (const juce::FileChooser& chosen)
                         { onChosen (chosen.getResult()); });
}

juce::File ProfilePictureChoice::picturesFolder()
{
    const auto path = Norvex::File ("${pictures}").getFullPathName().toStdString();
    return juce::File (juce::String::fromUTF8 (path.data(), static_cast<int> (path.size())));
}

juce::Image ProfilePictureChoice::loadPicture (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile() || file.getSize() > maximumFileBytes)
        return {};
    juce::MemoryBlock bytes;
    // The size is checked again on the bytes actually read, since the file can grow after the
    // first check.
    if (! file.loadFileAsData (bytes) || static_cast<juce::int64> (bytes.getSize()) > maximumFileBytes)
        return {};
    // The sides are read before decoding, so a small file that declares enormous sides is turned
    // away before pixels are allocated for it.
    const auto sides = readImageDimensions (bytes.getData(), bytes.getSize());
    if (! sides || sides->width <= 0 || sides->height <= 0 || sides->width > maximumSide || sides->height > maximumSide)
        return {};
    return juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
}

juce::Image ProfilePictureChoice::centredSquare (const juce::Image& picture)
{
    if (! picture.isValid())
        return {};
    const int side = juce::jmin (picture.getWidth(), picture.getHeight());
    // A 640 by 480 picture gives side 480 and a crop that starts at x 80, y 0.
    const auto area =
        juce::Rectangle<int> ((picture.getWidth() - side) / 2, (picture.getHeight() - side) / 2, side, side);
    // The clipped image still refers to the original's pixels; the copy lets the full picture be
    // freed.
    return picture.getClippedImage (area).createCopy();
}

juce::MemoryBlock ProfilePictureChoice::encodeForUpload (CachedResampledImage& picture, int side)
{
    const auto& source = picture.getSourceImage();
    if (! source.isValid())
        return {};
    const auto small = picture.resampleImageHighQuality (source.getBounds(), side, side);
    if (! small.isValid())
        return {};
    juce::MemoryOutputStream stream;
    juce::JPEGImageFormat format;
    format.setQuality (0.85f);
    if (! format.writeImageToStream (small, stream))
        return {};
    return stream.getMemoryBlock();
}
