#pragma once

#include "gui/lookandfeel/DialogLookAndFeel.h"

// The common base of the online views' styles: the dialog style, unchanged.
class TavrelLookAndFeelImpl : public DialogLookAndFeelImpl
{
};

// The shared style of the online views.
class TavrelLookAndFeel : public TavrelLookAndFeelImpl, public Norvex::Singleton<TavrelLookAndFeel>
{
};

// The shared style of alert popups: lower alert buttons and a bold alert font.
class PopupAlertsLookAndFeel : public TavrelLookAndFeelImpl, public Norvex::Singleton<PopupAlertsLookAndFeel>
{
public:
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowFont() override;
};
