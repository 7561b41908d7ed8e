/*
 * Edits two session values through two combo boxes beside a fixed help text. A user's pick travels
 * from a box's onChange to a store method and on into the session metadata, and refresh carries
 * stored values back into the boxes. The synced ids arbitrate between the two directions: while a
 * box's selection differs from its synced id, the pick is not stored yet and refresh leaves that
 * box alone. A store method must therefore update its synced id, or refresh would stop following
 * the session for that box.
 */
#include "gui/editor/TransposeSettingsComponent.h"

#include "common/ProcessorStateKeys.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"

namespace
{
constexpr float titleHeight = 12.0f;
constexpr float helpHeight = 14.0f;

const char* const helpText = "Transpose algorithms are categorized by their quality and the delay introduced "
                             "(latency).\n"
                             "For real-time performance, low-latency algorithms are preferred, while "
                             "higher-quality algorithms, which typically have more latency, yield the best results "
                             "for rendering.\n"
                             "\n"
                             "HQ = High Quality\n"
                             "MQ = Medium Quality\n"
                             "LQ = Low Quality\n"
                             "\n"
                             "HL = High Latency\n"
                             "ML = Medium Latency\n"
                             "LL = Low Latency\n"
                             "\n";

void styleTitle (juce::Label& title, const juce::String& text)
{
    title.setText (text, juce::dontSendNotification);
    title.setFont (CorvaneFonts::interRegular (titleHeight));
    title.setJustificationType (juce::Justification::centred);
}
} // namespace

TransposeSettingsComponent::TransposeSettingsComponent (EditorHost& owner, const juce::String& name)
    : AudioApplicationEditor (applicationOf (owner), name), processor (owner)
{
    styleTitle (algorithmTitle, "ALGORITHM");
    styleTitle (shiftModeTitle, "SHIFT MODE");

    // The captions double as the stored values: storeAlgorithm saves the item's text and refresh
    // looks it up again, so a reworded caption no longer matches a session that holds the old
    // text. The ids stay inside this component and need not follow the item order.
    algorithmCombo.addItem ("RazodIzor HQ / HL", 3);
    algorithmCombo.addItem ("RazodIzor MQ / ML", 2);
    algorithmCombo.addSeparator();
    algorithmCombo.addItem ("ZoruDiridu LQ / LL", 4);
    // Selection and synced id agree from the start, so the first refresh sees no pending pick and
    // can take over the session's value.
    algorithmCombo.setSelectedId (syncedAlgorithmId, juce::dontSendNotification);

    shiftModeCombo.addItem ("Continuous", 1);
    shiftModeCombo.addItem ("Semitones", 2);
    shiftModeCombo.setSelectedId (syncedShiftModeId, juce::dontSendNotification);

    algorithmCombo.onChange = [this] { storeAlgorithm(); };
    shiftModeCombo.onChange = [this] { storeShiftMode(); };

    helpLabel.setText (helpText, juce::dontSendNotification);
    helpLabel.setJustificationType (juce::Justification::topLeft);

    for (auto* child : std::initializer_list<juce::Component*> { &helpLabel, &algorithmCombo, &shiftModeCombo,
                                                                 &algorithmTitle, &shiftModeTitle })
        addAndMakeVisible (child);
    enableResizing (designWidth, designHeight);
}

TransposeSettingsComponent::~TransposeSettingsComponent() = default;

void TransposeSettingsComponent::storeAlgorithm()
{
    // From here on the pick counts as delivered, and the next refresh compares the box with the
    // session again.
    syncedAlgorithmId = algorithmCombo.getSelectedId();
    const juce::String text = algorithmCombo.getItemText (algorithmCombo.getSelectedItemIndex());
    processor.programState().setSessionMetadata (transposeAlgorithmKey,
                                                 Norvex::Variant (Norvex::String (text.toRawUTF8())));
}

void TransposeSettingsComponent::storeShiftMode()
{
    syncedShiftModeId = shiftModeCombo.getSelectedId();
    // Id 2 (Semitones) is stored as true, id 1 (Continuous) as false.
    processor.programState().setSessionMetadata (transposeSemitoneModeKey, Norvex::Variant (syncedShiftModeId == 2));
}

void TransposeSettingsComponent::refresh()
{
    const auto& algorithm = processor.programState().getSessionMetadata (transposeAlgorithmKey);
    const juce::String stored =
        algorithm.isString() ? juce::String (algorithm.getString().toStdString()) : juce::String();
    const bool algorithmPending = algorithmCombo.getSelectedId() != syncedAlgorithmId;
    if (! algorithmPending && algorithmCombo.getText() != stored)
    {
        // The stored text "RazodIzor HQ / HL" is found at index 0 and selects id 3. A text that no
        // item carries, or a value that is not a string, leaves the box and its synced id as they
        // were.
        for (int i = 0; i < algorithmCombo.getNumItems(); ++i)
        {
            if (algorithmCombo.getItemText (i) == stored)
            {
                syncedAlgorithmId = algorithmCombo.getItemId (i);
                algorithmCombo.setSelectedId (syncedAlgorithmId, juce::dontSendNotification);
                break;
            }
        }
    }

    const auto& semitones = processor.programState().getSessionMetadata (transposeSemitoneModeKey);
    if (shiftModeCombo.getSelectedId() == syncedShiftModeId)
    {
        // Anything but a stored true reads as Continuous, although the box starts on Semitones.
        syncedShiftModeId = semitones.isBool() && semitones.getBool() ? 2 : 1;
        shiftModeCombo.setSelectedId (syncedShiftModeId, juce::dontSendNotification);
    }
}

void TransposeSettingsComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    algorithmTitle.setSize (200, 24);
    shiftModeTitle.setSize (200, 24);
    algorithmCombo.setSize (280, 32);
    shiftModeCombo.setSize (280, 32);
    helpLabel.setSize (359, 336);
    helper->setScaledCentre (&helpLabel, 598, 216);
    helper->setScaledCentre (&algorithmTitle, 199, 60);
    helper->setScaledCentre (&shiftModeTitle, 199, 150);
    helper->setScaledCentre (&algorithmCombo, 199, 96);
    helper->setScaledCentre (&shiftModeCombo, 199, 186);

    // The help text grows with the panel's width: at 1197, one and a half times the design width
    // of 798, the font is 21 high instead of 14.
    const auto height = static_cast<float> (helpHeight * (static_cast<double> (getWidth()) / designWidth));
    const auto font = helpLabel.getFont().withHeight (height);
    if (font != helpLabel.getFont())
        helpLabel.setFont (font);
}
