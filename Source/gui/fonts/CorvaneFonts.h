#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces embedded in the program. Each is made from its font data once per process, on first
// use, and kept until exit; fonts are built from these objects with an explicit height, so no font
// data is parsed while painting.
namespace CorvaneFonts
{
// Inter (family "Inter"), styles "Regular", "Semi Bold", "Bold" and "Italic". Callers take a face by its
// function here, never by looking up a style name.
juce::Typeface::Ptr getInterRegularTypeface();
juce::Typeface::Ptr getInterSemiBoldTypeface();
juce::Typeface::Ptr getInterBoldTypeface();
juce::Typeface::Ptr getInterItalicTypeface();

// The seven-segment "alarm clock" face (DSEG7 Classic Regular) of the tuner's readouts. It has digits,
// the letters of note names and '-', but no '#'.
juce::Typeface::Ptr getAlarmClockTypeface();

// A font of that typeface at the given height.
juce::Font interRegular (float height);
juce::Font interSemiBold (float height);
juce::Font interBold (float height);
juce::Font interItalic (float height);
juce::Font alarmClock (float height);

// The least height, in device pixels, of a caption's or label's capitals: what reads at every size.
constexpr float minimumCapHeight = 7.0f;
// Capital letters' height over the font's height, for Inter (its styles share their capitals' height).
float capHeightShare();
// The font height, in component pixels, whose capitals are `minimumCapHeight` device pixels high at
// `deviceScale` device pixels per component pixel.
float smallestReadableHeight (float deviceScale);
} // namespace CorvaneFonts
