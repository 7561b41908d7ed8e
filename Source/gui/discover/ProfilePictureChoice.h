#pragma once

#include "common/images/CachedResampledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Choosing a new profile picture: an asynchronous file dialog over the user's pictures, a bounded
// load of the chosen file (a PNG or JPEG of at most maximumFileBytes whose header sides are at most
// maximumSide; anything else counts as undecodable), its centred square, and the small JPEG the
// service receives. Message thread only.
class ProfilePictureChoice
{
public:
    // Opens a chooser with the title, start folder and patterns and later hands the chosen file
    // (a default file when the user cancelled) to the callback on the message thread.
    using ChooserFunction =
        std::function<void (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                            std::function<void (const juce::File&)> onChosen)>;

    static constexpr juce::int64 maximumFileBytes = 32 * 1024 * 1024;
    static constexpr int maximumSide = 8192;
    static constexpr int uploadSide = 180;
    static constexpr const char* dialogTitle = "Choose Profile Image";
    static constexpr const char* filePatterns = "*.png;*.jpg;*.jpeg";

    ProfilePictureChoice();
    ~ProfilePictureChoice();

    // Opens the dialog; a usable choice reaches the callback as its centred square, any other
    // outcome (cancel, folder, missing, too large, undecodable) does not call it. The callback is
    // dropped with this object.
    void choose (std::function<void (const juce::Image&)> onPicture);

    // Where the dialog opens: the user's pictures folder.
    static juce::File picturesFolder();
    // The decoded picture of the file within the bounds above, or an invalid image.
    static juce::Image loadPicture (const juce::File& file);
    // The centred square of side min(width, height) (integer halves of the excess are cut).
    static juce::Image centredSquare (const juce::Image& picture);
    // The picture resampled to a square of the given side with the high-quality resampler, as JPEG
    // at quality 85; empty for an invalid picture.
    static juce::MemoryBlock encodeForUpload (CachedResampledImage& picture, int side = uploadSide);

    // Replaces the system dialog (an empty function restores it).
    static void setChooserForTesting (ChooserFunction chooser);

private:
    std::unique_ptr<juce::FileChooser> dialog;
    // Lets a dialog that answers after this object is gone do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (ProfilePictureChoice)
};
