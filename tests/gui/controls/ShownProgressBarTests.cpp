#include "../browsers/BrowserWindow.h"
#include "gui/controls/ShownProgressBar.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::BrowserWindow;

// A busy indicator inside a view: it animates only while the view is on screen and it is visible.
TEST (ShownProgressBar, AnimatesOnlyWhileOnScreen)
{
    double busy = -1.0;
    ShownProgressBar bar (busy);
    juce::Component view;
    view.setSize (100, 40);
    bar.setBounds (10, 10, 80, 20);
    view.addChildComponent (bar);
    bar.setVisible (true);
    EXPECT_FALSE (bar.isAnimating()) << "visible, but its view is not on the desktop";

    {
        BrowserWindow window (view, 100, 40);
        EXPECT_TRUE (bar.isAnimating());

        view.setVisible (false);
        EXPECT_FALSE (bar.isAnimating()) << "its view is hidden";
        view.setVisible (true);
        EXPECT_TRUE (bar.isAnimating());

        bar.setVisible (false);
        EXPECT_FALSE (bar.isAnimating());
        bar.setVisible (true);
        EXPECT_TRUE (bar.isAnimating());
    }
    EXPECT_FALSE (bar.isAnimating()) << "its window has closed";
}
} // namespace
