// The speaker's tone through SDL audio.

#include "window/sound.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "window/quiet_stderr.h"

namespace window {

namespace {

constexpr int minimumToneMs = 60;  // a tone sounds at least this long, so that it is heard
constexpr Sint16 toneAmplitude = 6000;

extern "C" void fillToneBuffer(void* user, Uint8* stream, int length) {
    static_cast<ToneGenerator*>(user)->fill(reinterpret_cast<Sint16*>(stream), length / 2);
}

// SDL's audio subsystem and a device of it; false (the subsystem closed
// again) when the device does not open.
bool tryOpen(ToneOutput& out, const SDL_AudioSpec& want, SDL_AudioSpec& have) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    out.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out.device != 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// Opens the first sound output that works.  SDL settles on a driver at
// initialisation and does not fall back when the driver's device then
// fails to open (ALSA on a machine without a sound card), so each driver
// is tried in turn up to an opened device.  A driver named in
// SDL_AUDIODRIVER (for example "disk", to record the tone) is used alone,
// as SDL would.  The file and null outputs are never chosen on their own.
void openOutput(ToneOutput& out) {
    out.tried = true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = fillToneBuffer;
    want.userdata = &out.tone;
    SDL_AudioSpec have{};
    QuietStandardError quiet;
    const char* named = std::getenv("SDL_AUDIODRIVER");
    if (named && *named) {
        tryOpen(out, want, have);
    } else {
        std::vector<std::string> drivers;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
            const std::string name = SDL_GetAudioDriver(i);
            if (name != "disk" && name != "dummy") drivers.push_back(name);
        }
        for (const std::string& name : drivers) {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, name.c_str());
            if (tryOpen(out, want, have)) break;
        }
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (out.device) out.tone.sampleRate = have.freq > 0 ? have.freq : want.freq;
}

}  // namespace

void ToneGenerator::start(int hertz) {
    const int h = std::clamp(hertz, 20, 20000);
    cyclesPerSample = static_cast<double>(h) / sampleRate;
    if (!on) phase = 0;
    on = true;
    stopPending = false;
    minimumSamplesLeft = static_cast<long>(sampleRate) * minimumToneMs / 1000;
    silentSamples = 0;
}

void ToneGenerator::stop() {
    if (!on) return;
    if (minimumSamplesLeft > 0) stopPending = true;
    else on = false;
}

void ToneGenerator::fill(Sint16* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (!on) {
            out[i] = 0;
            ++silentSamples;
            continue;
        }
        out[i] = phase < 0.5 ? toneAmplitude : static_cast<Sint16>(-toneAmplitude);
        phase += cyclesPerSample;
        if (phase >= 1.0) phase -= 1.0;
        if (minimumSamplesLeft > 0 && --minimumSamplesLeft == 0 && stopPending) {
            on = false;
            stopPending = false;
        }
    }
}

void closeTone(ToneOutput& out) {
    if (out.device) SDL_CloseAudioDevice(out.device);
    out.device = 0;
    out.running = false;
}

void startTone(ToneOutput& out, int hertz) {
    if (!out.tried) openOutput(out);
    if (!out.device) return;
    SDL_LockAudioDevice(out.device);
    out.tone.start(hertz);
    SDL_UnlockAudioDevice(out.device);
    if (!out.running) {
        SDL_PauseAudioDevice(out.device, 0);
        out.running = true;
    }
}

void stopTone(ToneOutput& out) {
    if (!out.device) return;
    SDL_LockAudioDevice(out.device);
    out.tone.stop();
    SDL_UnlockAudioDevice(out.device);
}

void pauseIdleTone(ToneOutput& out) {
    if (!out.running) return;
    SDL_LockAudioDevice(out.device);
    const bool idle = !out.tone.on && out.tone.silentSamples > out.tone.sampleRate / 2;
    SDL_UnlockAudioDevice(out.device);
    if (idle) {
        SDL_PauseAudioDevice(out.device, 1);
        out.running = false;
    }
}

}  // namespace window
