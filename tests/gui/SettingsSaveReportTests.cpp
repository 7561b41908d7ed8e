// A settings save that fails reaches the user as a clear message; one that succeeds says nothing.
#include "gui/SettingsSaveReport.h"

#include "framework/core/File.h"
#include "presets/core/PluginGlobalSettings.h"
#include "presets/core/SettingsSections.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// Takes the place of the file rename and reports failure with -1, as rename does, without touching
// either path.
int failingRename (const char*, const char*)
{
    return -1;
}

class SettingsSaveReportTest : public ::testing::Test
{
protected:
    SettingsSaveReportTest()
    {
        // presenter() hands out a reference to one shared presenter, so the old one is kept before
        // it is replaced. The replacement captures this fixture and must not stay installed after
        // it is gone.
        saved = SettingsSaveReport::presenter();
        SettingsSaveReport::presenter() = [this] (const juce::String& title, const juce::String& message)
        { shown.add (title + ": " + message); };
    }
    // Runs after a failed expectation too, so neither the failing rename nor the capturing
    // presenter reaches the next test.
    ~SettingsSaveReportTest() override
    {
        Norvex::File::setRenameFunctionForTesting (nullptr);
        SettingsSaveReport::presenter() = saved;
    }

    corvane::test::TempHome home;
    juce::StringArray shown;
    SettingsSaveReport::Presenter saved;
};
} // namespace

TEST_F (SettingsSaveReportTest, AFailedSaveIsShownWithItsReason)
{
    PluginGlobalSettings settings (Norvex::File (Norvex::String ((home.path() / "Settings.json").string())));
    auto* theme = static_cast<GlobalIntegerSettings*> (settings.getSubSettings (PluginGlobalSettings::guiTheme));
    theme->value = 1;
    SettingsSaveReport::reportIfFailed (settings.saveSubSettings (*theme));
    // The first save uses the ordinary rename and must add nothing, so the two entries compared at
    // the end can only come from the failures below.
    EXPECT_TRUE (shown.isEmpty());

    Norvex::File::setRenameFunctionForTesting (&failingRename);
    SettingsSaveReport::reportIfFailed (settings.saveSubSettings (*theme));
    // This result is made by hand to show that the reason is passed on as given: it has no full
    // stop, and the line break follows it directly.
    SettingsSaveReport::reportIfFailed (Norvex::Result::fail ("The settings file stayed in use by another instance"));
    EXPECT_EQ (shown, juce::StringArray ({ "Your settings could not be saved: The settings file could not be written.\n"
                                           "The change holds until this instance closes.",
                                           "Your settings could not be saved: The settings file stayed in use by "
                                           "another instance\nThe change holds until this instance closes." }));
}
