#pragma once

namespace Norvex
{
// The rig's output gain around a switch that would otherwise step: the output fades out over a few
// milliseconds, the switch is made while it is silent, and the output fades back in. The thread that
// runs the blocks owns it; it never allocates, locks or waits.
class SwitchFade
{
public:
    static constexpr double fadeSeconds = 0.005;

    void setSampleRate (double sampleRate);
    // Back to full level with nothing under way (a preparation or reset: nothing plays to fade from).
    void clear();

    // The output is to fade out before a switch; true once it has reached silence, when the switch may
    // be made (at once when nothing is playing to fade from).
    bool fadeOutForSwitch (bool playing);
    // The switch is made: the output fades back in from silence.
    void switched();
    // Whether the output's gain moves or stays below full level.
    bool isActive() const { return direction != 0 || gain < 1.0f; }

    // The gain over one block of the output, in place: down while fading out, up while fading in.
    void apply (float* left, float* right, int numSamples);

private:
    float gain = 1.0f;
    float step = 1.0f / 240.0f;
    // -1 fading out, +1 fading in, 0 still.
    int direction = 0;
};
} // namespace Norvex
