// Internal to the window presentation: the speaker's tone, a square wave
// on the first sound output that opens.
#pragma once

#include <SDL.h>

namespace window {

// The square wave, shared with SDL's audio thread under the device lock.
struct ToneGenerator {
    int sampleRate = 48000;
    bool on = false;
    bool stopPending = false;      // the stop came before the minimum length
    long minimumSamplesLeft = 0;
    double cyclesPerSample = 0;
    double phase = 0;              // 0..1 within one cycle
    long silentSamples = 0;        // samples of silence since the tone ended

    void start(int hertz);
    void stop();
    void fill(Sint16* out, int count);
};

// The sound output, opened when the first tone starts.
struct ToneOutput {
    bool tried = false;
    SDL_AudioDeviceID device = 0;
    bool running = false;  // the device is not paused
    ToneGenerator tone;

    ToneOutput() = default;
    ToneOutput(const ToneOutput&) = delete;  // SDL's thread holds its address
    ToneOutput& operator=(const ToneOutput&) = delete;
};

void startTone(ToneOutput& out, int hertz);
void stopTone(ToneOutput& out);

// Closes the device, before SDL itself is shut down.
void closeTone(ToneOutput& out);

// Half a second after a tone has ended the device is paused, so a quiet
// clock does not keep the sound system busy.
void pauseIdleTone(ToneOutput& out);

}  // namespace window
