// What a session costs: many tracks, each with its own instance of a plug-in
// on its own part of the test signal, every instance processing one block
// per period as a host's audio thread runs them, one parameter automated
// every block. The players (a plug-in's instances on every track, at one
// block size and precision) take turns every kTurnFrames frames, so that all
// their figures come from the same moments of a shared machine; each turn
// counts at its best over the passes, and each pass starts the round with
// another player.
#pragma once

#include <string>
#include <vector>

#include "tools/host/music_like_signal.h"
#include "tools/host/plugin_instance.h"

// One plug-in's instances, one per track, the parameter automated on each of
// them every block (-1: none) and the value it wobbles around
// (automation_wobble.h), and the block
// size and precision they run at.
struct SessionPlayer {
    std::string name;
    std::vector<PluginInstance*> tracks;
    int automated = -1;
    float automatedAround = 0.5f;
    int blockSize = 64;
    bool doublePrecision = false;  // taken only where the plug-in has the double entry
};

// Nanoseconds per stereo frame and instance for each player: the sum over the
// turns of each turn's best time, over the signal's frames and the player's
// tracks. Track t of every player reads the same part of the signal. Each
// instance is set to the signal's rate, its block size and precision,
// resumed, and runs one untimed pass first; it is suspended at the end.
std::vector<double> measureSession(const std::vector<SessionPlayer>& players, const StereoSignal& signal, int passes);
