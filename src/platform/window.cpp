// The window backend: an SDL2 window that presents the screen (the shown
// graphics page or the text screen) at the 4:3 shape of the monitor the
// 640x350 picture was made for, turns key events into PC key codes, and
// sounds the speaker tone through SDL audio.
//
// Presenting is throttled: the console asks for a present on every write,
// so a present only marks the picture stale and renders when the last
// render is at least a frame old; pumpEvents renders what is still stale.

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/picture.h"
#include "platform/render.h"

namespace platform {

namespace {

constexpr Uint32 frameMs = 16;       // at most about 60 renders a second
constexpr Uint32 blinkHalfMs = 267;  // blink and cursor phase: about 1.9 Hz
constexpr int minimumToneMs = 60;    // a tone sounds at least this long
constexpr Sint16 toneAmplitude = 6000;

// Standard error pointed at /dev/null for the life of the object: sound
// libraries (ALSA above all) print their own complaints when no device
// can be opened, and a machine without sound is not a fault here.
struct QuietStandardError {
    int saved = -1;
    QuietStandardError() {
        std::fflush(stderr);
        saved = dup(2);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, 2);
            close(saved);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
};

// The square wave, shared with SDL's audio thread under the device lock.
struct ToneGenerator {
    int sampleRate = 48000;
    bool on = false;
    bool stopPending = false;      // toneStop came before the minimum length
    long minimumSamplesLeft = 0;
    double cyclesPerSample = 0;
    double phase = 0;              // 0..1 within one cycle
    long silentSamples = 0;        // samples of silence since the tone ended

    void start(int hertz) {
        const int h = std::clamp(hertz, 20, 20000);
        cyclesPerSample = static_cast<double>(h) / sampleRate;
        if (!on) phase = 0;
        on = true;
        stopPending = false;
        minimumSamplesLeft = static_cast<long>(sampleRate) * minimumToneMs / 1000;
        silentSamples = 0;
    }
    void stop() {
        if (!on) return;
        if (minimumSamplesLeft > 0) stopPending = true;
        else on = false;
    }
    void fill(Sint16* out, int count) {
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
};

extern "C" void fillToneBuffer(void* user, Uint8* stream, int length) {
    static_cast<ToneGenerator*>(user)->fill(reinterpret_cast<Sint16*>(stream), length / 2);
}

// Typed characters arrive as UTF-8; the program reads code page 437.
// Printable ASCII passes as it is, Latin-1 letters and signs go to their
// code page 437 places where it has them, everything else is dropped.
std::uint8_t latin1ToCp437(char32_t cp) {
    static const auto table = [] {
        std::array<std::uint8_t, 96> t{};  // code points A0..FF; 0 = none
        for (int c = 128; c < 256; ++c) {
            const char32_t u = cp437ToUnicode(static_cast<std::uint8_t>(c));
            if (u >= 0xA0 && u <= 0xFF) t[u - 0xA0] = static_cast<std::uint8_t>(c);
        }
        return t;
    }();
    if (cp >= 32 && cp <= 126) return static_cast<std::uint8_t>(cp);
    if (cp >= 0xA0 && cp <= 0xFF) return table[cp - 0xA0];
    return 0;
}

void appendTypedText(const char* text, std::deque<std::uint8_t>& keys) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        char32_t cp;
        int extra;
        if (*p < 0x80) { cp = *p; extra = 0; }
        else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1Fu; extra = 1; }
        else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0Fu; extra = 2; }
        else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07u; extra = 3; }
        else { ++p; continue; }  // a stray continuation byte
        ++p;
        bool whole = true;
        for (int k = 0; k < extra; ++k, ++p) {
            if ((*p & 0xC0) != 0x80) { whole = false; break; }
            cp = (cp << 6) | (*p & 0x3Fu);
        }
        if (!whole) continue;
        if (const std::uint8_t code = latin1ToCp437(cp)) keys.push_back(code);
    }
}

// The PC scan code of a cursor, editing or function key; 0 for others.
std::uint8_t extendedScanCode(SDL_Keycode sym, Uint16 mod) {
    switch (sym) {
        case SDLK_UP: return 72;
        case SDLK_DOWN: return 80;
        case SDLK_LEFT: return 75;
        case SDLK_RIGHT: return 77;
        case SDLK_HOME: return 71;
        case SDLK_END: return 79;
        case SDLK_PAGEUP: return 73;
        case SDLK_PAGEDOWN: return 81;
        case SDLK_INSERT: return 82;
        case SDLK_DELETE: return 83;
        case SDLK_F1: return 59;
        case SDLK_F2: return 60;
        case SDLK_F3: return 61;
        case SDLK_F4: return 62;
        case SDLK_F5: return 63;
        case SDLK_F6: return 64;
        case SDLK_F7: return 65;
        case SDLK_F8: return 66;
        case SDLK_F9: return 67;
        case SDLK_F10: return 68;
        case SDLK_F11: return 133;
        case SDLK_F12: return 134;
        default: break;
    }
    if (mod & KMOD_NUM) return 0;  // with Num Lock the keypad types digits
    switch (sym) {
        case SDLK_KP_8: return 72;
        case SDLK_KP_2: return 80;
        case SDLK_KP_4: return 75;
        case SDLK_KP_6: return 77;
        case SDLK_KP_7: return 71;
        case SDLK_KP_1: return 79;
        case SDLK_KP_9: return 73;
        case SDLK_KP_3: return 81;
        case SDLK_KP_0: return 82;
        case SDLK_KP_PERIOD: return 83;
        default: return 0;
    }
}

bool blinkPhaseAt(Uint32 ticks) { return (ticks / blinkHalfMs) % 2 == 0; }

struct WindowBackend final : Backend {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screenTexture = nullptr;  // 640x350, the rendered screen
    SDL_Texture* scaledTexture = nullptr;  // whole-number enlargement of it
    int scaledFactor = 0;
    std::vector<std::uint32_t> pixels;       // 0x00RRGGBB, the texture's format
    std::vector<std::uint32_t> shownPixels;  // the picture the window holds
    bool dirty = true;                   // the screen may have changed
    bool windowStale = true;             // the window must be drawn again
    Uint32 lastRenderTicks = 0;
    bool renderedPhase = true;
    bool fullscreen = false;

    bool audioTried = false;
    SDL_AudioDeviceID audioDevice = 0;
    bool audioRunning = false;
    ToneGenerator tone;

    ~WindowBackend() override {
        if (audioDevice) SDL_CloseAudioDevice(audioDevice);
        if (scaledTexture) SDL_DestroyTexture(scaledTexture);
        if (screenTexture) SDL_DestroyTexture(screenTexture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // ------------------------------------------------------------ picture

    // The text screen changes with the clock when something blinks or a
    // line is being read (the cursor blinks).
    static bool textScreenBlinks() {
        const TextScreen& t = textScreen();
        if (t.readingLine) return true;
        return std::any_of(t.cells.begin(), t.cells.end(), [](const TextCell& c) { return (c.attr & 0x80u) != 0; });
    }

    bool phaseDependent() const { return video().mode != 16 && textScreenBlinks(); }

    void noteBlinkPhase(Uint32 now) {
        if (!dirty && blinkPhaseAt(now) != renderedPhase && phaseDependent()) dirty = true;
    }

    // The 4:3 picture area inside the window's drawable, centred.
    SDL_Rect pictureRect() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        const PictureArea a = fourByThreeArea(w, h);
        return SDL_Rect{a.x, a.y, a.width, a.height};
    }

    // The picture is first enlarged by a whole number with sharp pixels,
    // then brought to the window size with smoothing: even scan lines,
    // no blur beyond the last step.
    SDL_Texture* enlarged(const SDL_Rect& dest) {
        if (!SDL_RenderTargetSupported(renderer)) return nullptr;
        // The nearest whole factor of the height: 960x720 from 1280x700.
        const int factor = wholeEnlargementFor(dest.h);
        if (factor == 1) return nullptr;
        if (factor != scaledFactor || !scaledTexture) {
            if (scaledTexture) SDL_DestroyTexture(scaledTexture);
            scaledTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                              screenPixelsWide * factor, screenPixelsHigh * factor);
            scaledFactor = scaledTexture ? factor : 0;
            if (!scaledTexture) return nullptr;
            SDL_SetTextureScaleMode(scaledTexture, SDL_ScaleModeLinear);
        }
        if (SDL_SetRenderTarget(renderer, scaledTexture) != 0) return nullptr;
        SDL_SetTextureScaleMode(screenTexture, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer, screenTexture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        return scaledTexture;
    }

    // The shown page and palette as last rendered: passes mostly show the
    // picture of the pass before (the second of the legend changes once a
    // second), and comparing display memory is far cheaper than rendering.
    std::vector<std::uint8_t> renderedPage;

    bool sameGraphicsPicture() {
        const VideoHardware& v = video();
        if (v.mode != 16) {
            renderedPage.clear();
            return false;
        }
        constexpr std::size_t pageBytes = 28000;
        const std::size_t base = v.shownPage == 1 ? 32768 : 0;
        std::vector<std::uint8_t>& page = pageScratch;
        page.resize(4 * pageBytes + v.palette.size());
        for (std::size_t p = 0; p < 4; ++p)
            std::memcpy(page.data() + p * pageBytes, v.planes[p].data() + base, pageBytes);
        std::memcpy(page.data() + 4 * pageBytes, v.palette.data(), v.palette.size());
        if (page == renderedPage) return true;
        renderedPage.swap(page);
        return false;
    }
    std::vector<std::uint8_t> pageScratch;

    void render(Uint32 now) {
        const bool phase = blinkPhaseAt(now);
        if (!windowStale && sameGraphicsPicture()) {
            lastRenderTicks = now;
            renderedPhase = phase;
            dirty = false;
            return;
        }
        int w = 0, h = 0;
        renderScreenPixels(pixels, w, h, RenderPhase{phase, phase});
        lastRenderTicks = now;
        renderedPhase = phase;
        dirty = false;
        // The program asks again for pictures it has already shown (the
        // palette is loaded at every page switch, and a page switch often
        // shows the same picture): those cost no upload and no scaling.
        if (!windowStale && pixels == shownPixels) return;
        shownPixels = pixels;
        windowStale = false;
        SDL_UpdateTexture(screenTexture, nullptr, pixels.data(), w * static_cast<int>(sizeof(std::uint32_t)));
        const SDL_Rect dest = pictureRect();
        SDL_Texture* source = enlarged(dest);
        if (!source) {
            source = screenTexture;
            SDL_SetTextureScaleMode(screenTexture, SDL_ScaleModeLinear);
        }
        // Around the picture: the border (overscan) colour.
        const auto border = colourCodeRgb(video().palette[16]);
        SDL_SetRenderDrawColor(renderer, border[0], border[1], border[2], 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, source, nullptr, &dest);
        SDL_RenderPresent(renderer);
    }

    Uint32 msUntilFrame(Uint32 now) const {
        const Uint32 since = now - lastRenderTicks;
        return since >= frameMs ? 0 : frameMs - since;
    }

    void renderIfDue() {
        const Uint32 now = SDL_GetTicks();
        noteBlinkPhase(now);
        if (dirty && msUntilFrame(now) == 0) render(now);
    }

    void present() override {
        dirty = true;
        const Uint32 now = SDL_GetTicks();
        if (msUntilFrame(now) == 0) render(now);
    }

    void toggleFullscreen() {
        fullscreen = !fullscreen;
        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
        dirty = windowStale = true;
    }

    // ------------------------------------------------------------ events

    void handle(const SDL_Event& ev, std::deque<std::uint8_t>& keys) {
        switch (ev.type) {
            case SDL_QUIT:
                endNormally();
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        endNormally();
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_RESTORED:
                        dirty = windowStale = true;  // draw the window again
                        break;
                    default:
                        break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                dirty = windowStale = true;
                break;
            case SDL_TEXTINPUT:
                appendTypedText(ev.text.text, keys);
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode sym = ev.key.keysym.sym;
                const Uint16 mod = ev.key.keysym.mod;
                const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
                if (enter && (mod & KMOD_ALT)) {
                    if (!ev.key.repeat) toggleFullscreen();
                    break;
                }
                if (enter) keys.push_back(13);
                else if (sym == SDLK_ESCAPE) keys.push_back(27);
                else if (sym == SDLK_BACKSPACE) keys.push_back(8);
                else if (sym == SDLK_TAB) keys.push_back(9);
                else if (const std::uint8_t scan = extendedScanCode(sym, mod)) {
                    keys.push_back(0);
                    keys.push_back(scan);
                }
                break;
            }
            default:
                break;
        }
    }

    void pumpEvents(std::deque<std::uint8_t>& keys, int waitMs) override {
        const std::size_t before = keys.size();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) handle(ev, keys);
        renderIfDue();
        if (waitMs > 0 && keys.size() == before) {
            // Sleep in the event queue, but wake for a stale picture's
            // next frame and for the next blink of the text screen.
            const Uint32 now = SDL_GetTicks();
            Uint32 timeout = static_cast<Uint32>(waitMs);
            if (dirty) timeout = std::min(timeout, std::max<Uint32>(msUntilFrame(now), 1));
            if (phaseDependent()) timeout = std::min(timeout, blinkHalfMs - now % blinkHalfMs);
            if (SDL_WaitEventTimeout(&ev, static_cast<int>(std::max<Uint32>(timeout, 1)))) {
                handle(ev, keys);
                while (SDL_PollEvent(&ev)) handle(ev, keys);
            }
            renderIfDue();
        }
        pauseIdleAudio();
    }

    // ------------------------------------------------------------ sound

    // Opens the first sound output that works.  SDL settles on a driver at
    // initialisation and does not fall back when the driver's device then
    // fails to open (ALSA on a machine without a sound card), so each
    // driver is tried in turn up to an opened device.  A driver named in
    // SDL_AUDIODRIVER (for example "disk", to record the tone) is used
    // alone, as SDL would.  The file and null outputs are never chosen on
    // their own.
    void openAudio() {
        audioTried = true;
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = fillToneBuffer;
        want.userdata = &tone;
        SDL_AudioSpec have{};
        auto tryOpen = [&]() {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            if (audioDevice != 0) return true;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        };
        QuietStandardError quiet;
        const char* named = std::getenv("SDL_AUDIODRIVER");
        if (named && *named) {
            tryOpen();
        } else {
            std::vector<std::string> drivers;
            for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
                const std::string name = SDL_GetAudioDriver(i);
                if (name != "disk" && name != "dummy") drivers.push_back(name);
            }
            for (const std::string& name : drivers) {
                SDL_SetHint(SDL_HINT_AUDIODRIVER, name.c_str());
                if (tryOpen()) break;
            }
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        }
        if (audioDevice) tone.sampleRate = have.freq > 0 ? have.freq : want.freq;
    }

    void toneStart(int hertz) override {
        if (!audioTried) openAudio();
        if (!audioDevice) return;
        SDL_LockAudioDevice(audioDevice);
        tone.start(hertz);
        SDL_UnlockAudioDevice(audioDevice);
        if (!audioRunning) {
            SDL_PauseAudioDevice(audioDevice, 0);
            audioRunning = true;
        }
    }

    void toneStop() override {
        if (!audioDevice) return;
        SDL_LockAudioDevice(audioDevice);
        tone.stop();
        SDL_UnlockAudioDevice(audioDevice);
    }

    // Half a second after a tone has ended the device is paused, so a
    // quiet clock does not keep the sound system busy.
    void pauseIdleAudio() {
        if (!audioRunning) return;
        SDL_LockAudioDevice(audioDevice);
        const bool idle = !tone.on && tone.silentSamples > tone.sampleRate / 2;
        SDL_UnlockAudioDevice(audioDevice);
        if (idle) {
            SDL_PauseAudioDevice(audioDevice, 1);
            audioRunning = false;
        }
    }
};

// A comfortable first size: 960x720, smaller where the desktop is smaller.
void initialWindowSize(int& w, int& h) {
    h = 720;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const int fit = std::min(usable.h * 9 / 10, usable.w * 9 / 10 * 3 / 4);
        h = std::clamp(fit, 240, 720);
    }
    h -= h % 3;
    w = h / 3 * 4;
}

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(std::string& whyNot) {
    // The platform handles termination signals itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window's class is the desktop entry's (StartupWMClass, app id),
    // whatever the program file is called; SDL takes it from the
    // environment, where a user's own choice stays.
    setenv("SDL_VIDEO_X11_WMCLASS", "solvarin", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "solvarin", 0);
    // Display libraries that find no display say so on standard error
    // themselves (Wayland's client library does); the caller says it once.
    int started;
    {
        QuietStandardError quiet;
        started = SDL_Init(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        whyNot = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    // Where no display answers, SDL falls back to its invisible offscreen
    // output; that is a window only when asked for by name.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !(named && *named)) {
        const char* display = std::getenv("DISPLAY");
        whyNot = display && *display ? std::string("the display \"") + display + "\" cannot be opened"
                                     : std::string("no display: DISPLAY is not set");
        SDL_Quit();
        return nullptr;
    }
    auto b = std::make_unique<WindowBackend>();
    int w = 0, h = 0;
    initialWindowSize(w, h);
    b->window = SDL_CreateWindow("Solvarin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE);
    if (b->window) {
        SDL_SetWindowMinimumSize(b->window, 320, 240);
        b->renderer = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_ACCELERATED);
        if (!b->renderer) b->renderer = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (b->renderer)
        b->screenTexture = SDL_CreateTexture(b->renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             screenPixelsWide, screenPixelsHigh);
    if (!b->screenTexture) {
        whyNot = SDL_GetError();
        return nullptr;  // the destructor closes what was opened
    }
    SDL_StartTextInput();
    b->render(SDL_GetTicks());
    return b;
}

}  // namespace platform
