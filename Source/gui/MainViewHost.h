#pragma once

// The plug-in window's main area as the processor switches it (a MIDI binding opens the tuner).
// Message thread.
class MainViewHost
{
public:
    // The main views: 0 stomps, 1 amplifier and cabinet, 2 post equaliser, 3 effects, 4 MIDI
    // settings, 5 tuner.
    static constexpr int tunerView = 5;

    virtual ~MainViewHost() = default;
    virtual int getMainView() const = 0;
    virtual void showMainView (int view) = 0;
};
