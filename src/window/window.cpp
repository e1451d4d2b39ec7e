// The window backend: an SDL2 window that presents the screen (the shown
// graphics page or the text screen) at the 4:3 shape of the monitor the
// 640x350 picture was made for, turns key events into PC key codes, and
// sounds the speaker tone through SDL audio.
//
// The picture is drawn into the window's own surface with the program's
// own scaling (sharp pixels, see scale.h), only the rows that changed, and
// only when the program waits: a present marks the picture stale, and the
// wait at the end of a pass draws it and then sleeps once in the event
// queue until the next pass or an event.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <wayland-client.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/seam.h"
#include "window/window.h"
#include "base/codepage437.h"
#include "picture/picture.h"
#include "picture/render.h"
#include "picture/scale.h"

namespace window {

extern const std::uint8_t iconPng[];
extern const std::size_t iconPngSize;

namespace {

constexpr Uint32 frameMs = 16;       // at most about 60 renders a second
constexpr Uint32 pollMs = 4;         // looks for events at most this often
constexpr Uint32 waitsDrawMs = 250;  // waits this recent draw the picture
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
        if (const std::uint8_t code = base::typedCharacterToCp437(cp)) keys.push_back(code);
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

// ------------------------------------------------------------ the display

// The line said when the display goes away, made while all is well: the
// display library's error path has no room for work of its own.
char lostDisplayLine[256] = "solvarin: the display went away\n";
std::size_t lostDisplayLength = std::strlen(lostDisplayLine);

void nameTheDisplay(const char* driver) {
    const bool wayland = driver && std::strcmp(driver, "wayland") == 0;
    const char* name = std::getenv(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    if (wayland && !(name && *name)) name = "wayland-0";
    const int n = std::snprintf(lostDisplayLine, sizeof lostDisplayLine, "solvarin: the %s \"%s\" went away\n",
                                wayland ? "Wayland compositor" : "display", name ? name : "");
    lostDisplayLength = n > 0 ? std::min(static_cast<std::size_t>(n), sizeof lostDisplayLine - 1) : 0;
}

// Ends the program at once with the one line and status 1.  Nothing is
// torn down: the window system's connection is dead, and SDL's own
// teardown (from a destructor or exit handler) would wait on it forever.
[[noreturn]] void displayWentAway() {
    std::fflush(nullptr);
    const char* p = lostDisplayLine;
    std::size_t left = lostDisplayLength;
    while (left > 0) {
        const ssize_t n = write(STDERR_FILENO, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    _exit(1);
}

// Xlib calls this when the connection to the X server breaks (the server
// ended, or the client was killed off it); its own handler would exit
// through the static destructors.
extern "C" int onDisplayConnectionLost(Display*) { displayWentAway(); }

// The Wayland connection behind the window, when it runs on Wayland.
wl_display* waylandDisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    return info.info.wl.display;
}

// ------------------------------------------------------------ Wayland

// The window's picture on Wayland, in shared-memory buffers handed to the
// compositor: SDL's Wayland driver has no window surface of its own and
// would put the picture through a GL texture, which without a GPU is the
// software rasteriser at many times the cost of the copy.  The picture is
// drawn into a surface of the program's own; a present copies it into a
// buffer the compositor has released and commits the rows that changed.
struct WaylandPicture {
    struct Buffer {
        wl_buffer* buffer = nullptr;
        void* memory = nullptr;
        std::size_t bytes = 0;
        int width = 0, height = 0;
        bool busy = false;
    };
    wl_display* display = nullptr;
    wl_surface* windowSurface = nullptr;
    wl_event_queue* queue = nullptr;
    wl_display* wrapped = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    std::array<Buffer, 2> buffers{};
    SDL_Surface* picture = nullptr;  // what the program draws into

    static void onGlobal(void* data, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t) {
        auto* self = static_cast<WaylandPicture*>(data);
        if (!self->shm && std::strcmp(interface, wl_shm_interface.name) == 0)
            self->shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    }
    static void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static void onRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

    // Binds the compositor's shared memory on a queue of our own, so its
    // events never mix with SDL's.
    bool open(wl_display* d, wl_surface* s) {
        display = d;
        windowSurface = s;
        queue = wl_display_create_queue(display);
        wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        if (!queue || !wrapped) return false;
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
        registry = wl_display_get_registry(wrapped);
        static const wl_registry_listener listener{onGlobal, onGlobalRemove};
        wl_registry_add_listener(registry, &listener, this);
        wl_display_roundtrip_queue(display, queue);
        return shm != nullptr;
    }

    static void drop(Buffer& b) {
        if (b.buffer) wl_buffer_destroy(b.buffer);
        if (b.memory) munmap(b.memory, b.bytes);
        b = Buffer{};
    }

    ~WaylandPicture() {
        for (Buffer& b : buffers) drop(b);
        if (picture) SDL_FreeSurface(picture);
        if (shm) wl_shm_destroy(shm);
        if (registry) wl_registry_destroy(registry);
        if (wrapped) wl_proxy_wrapper_destroy(wrapped);
        if (queue) wl_event_queue_destroy(queue);
    }

    bool make(Buffer& b, int w, int h) {
        drop(b);
        const std::size_t stride = static_cast<std::size_t>(w) * 4;
        const std::size_t bytes = stride * static_cast<std::size_t>(h);
        const int fd = memfd_create("solvarin-window", MFD_CLOEXEC);
        if (fd < 0) return false;
        if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
            close(fd);
            return false;
        }
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            close(fd);
            return false;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
        b.buffer = wl_shm_pool_create_buffer(pool, 0, w, h, static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        static const wl_buffer_listener listener{onRelease};
        wl_buffer_add_listener(b.buffer, &listener, &b);
        b.memory = memory;
        b.bytes = bytes;
        b.width = w;
        b.height = h;
        return true;
    }

    // The surface to draw into, at the window's size.
    SDL_Surface* surfaceFor(SDL_Window* window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
        if (!picture || picture->w != w || picture->h != h) {
            if (picture) SDL_FreeSurface(picture);
            picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
        }
        return picture;
    }

    // Hands the compositor the picture; rects null for the whole of it.
    void commit(const SDL_Rect* rects, int count) {
        if (!picture) return;
        wl_display_dispatch_queue_pending(display, queue);
        Buffer* free = nullptr;
        for (Buffer& b : buffers)
            if (!b.busy) {
                free = &b;
                break;
            }
        if (!free) {
            // Both still held: the compositor is behind; the next present
            // carries the picture whole.
            return;
        }
        if ((free->width != picture->w || free->height != picture->h) && !make(*free, picture->w, picture->h)) return;
        const std::size_t rowBytes = static_cast<std::size_t>(picture->w) * 4;
        for (int y = 0; y < picture->h; ++y)
            std::memcpy(static_cast<std::uint8_t*>(free->memory) + static_cast<std::size_t>(y) * rowBytes,
                        static_cast<const std::uint8_t*>(picture->pixels) + static_cast<std::ptrdiff_t>(y) * picture->pitch,
                        rowBytes);
        wl_surface_attach(windowSurface, free->buffer, 0, 0);
        if (rects && count > 0)
            for (int i = 0; i < count; ++i) wl_surface_damage_buffer(windowSurface, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
        else
            wl_surface_damage_buffer(windowSurface, 0, 0, picture->w, picture->h);
        wl_surface_commit(windowSurface);
        free->busy = true;
        wl_display_flush(display);
    }
};

bool blinkPhaseAt(Uint32 ticks) { return (ticks / blinkHalfMs) % 2 == 0; }

struct WindowBackend final : platform::Backend {
    SDL_Window* window = nullptr;
    std::vector<std::uint32_t> pixels;       // 0x00RRGGBB, the screen as rendered
    std::vector<std::uint32_t> shownPixels;  // the picture the window holds
    bool dirty = true;          // the screen may have changed since the last render
    bool windowStale = true;    // the window's surface must be drawn again whole
    bool exposed = false;       // the window system wants the whole surface again
    Uint32 lastRenderTicks = 0;
    Uint32 lastPumpTicks = 0;   // the last time events were fetched
    Uint32 lastWaitTicks = 0;   // the last time the program waited for events
    bool waitedYet = false;
    bool renderedPhase = true;
    bool fullscreen = false;
    int windowedWide = 0, windowedHigh = 0;  // the size when not full screen

    // The window's own surface and the picture's place in it.
    SDL_Surface* surface = nullptr;
    int surfaceWide = 0, surfaceHigh = 0;
    SDL_Rect picture{};
    picture::PictureScale scale;
    std::vector<std::uint32_t> rowScratch;  // one output row, before any conversion
    std::vector<SDL_Rect> updateRects;

    // On Wayland the picture's own buffers (null elsewhere).
    std::unique_ptr<WaylandPicture> wayland;
    bool wholeSentYet = false;

    // Hands the window system the picture: the rows of rects, or the whole
    // of it where rects is null.
    void updateWindow(const SDL_Rect* rects, int count) {
        if (wayland) wayland->commit(rects, count);
        else if (rects) SDL_UpdateWindowSurfaceRects(window, rects, count);
        else SDL_UpdateWindowSurface(window);
    }

    bool audioTried = false;
    SDL_AudioDeviceID audioDevice = 0;
    bool audioRunning = false;
    ToneGenerator tone;

    // A signal the program acts on ends the wait in SDL's event queue: the
    // platform's wake-up is watched by a thread of its own, which puts an
    // event in the queue (SDL wakes a waiting queue on an event pushed from
    // another thread).  The signal itself may be taken by any of SDL's
    // threads, so an interrupted wait cannot be relied on.
    Uint32 signalEvent = 0;
    int stopWatching[2] = {-1, -1};
    std::thread signalWatcher;

    void watchSignals() {
        signalEvent = SDL_RegisterEvents(1);
        if (signalEvent == static_cast<Uint32>(-1) || platform::signalWakeFd() < 0 ||
            pipe2(stopWatching, O_CLOEXEC) != 0)
            return;
        signalWatcher = std::thread([this] {
            pollfd fds[2] = {{platform::signalWakeFd(), POLLIN, 0}, {stopWatching[0], POLLIN, 0}};
            for (;;) {
                if (poll(fds, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                if (fds[1].revents != 0 || (fds[0].revents & (POLLERR | POLLNVAL))) return;
                if (fds[0].revents & POLLIN) {
                    platform::clearSignalWake();
                    SDL_Event ev{};
                    ev.type = signalEvent;
                    SDL_PushEvent(&ev);
                }
            }
        });
    }

    ~WindowBackend() override {
        if (signalWatcher.joinable()) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = write(stopWatching[1], &byte, 1);
            signalWatcher.join();
        }
        for (int fd : stopWatching)
            if (fd >= 0) close(fd);
        if (audioDevice) SDL_CloseAudioDevice(audioDevice);
        wayland.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // ------------------------------------------------------------ picture

    // The text screen changes with the clock when something blinks or a
    // line is being read (the cursor blinks).
    static bool textScreenBlinks() {
        const platform::TextScreen& t = platform::textScreen();
        if (t.readingLine) return true;
        return std::any_of(t.cells.begin(), t.cells.end(), [](const platform::TextCell& c) { return (c.attr & 0x80u) != 0; });
    }

    bool phaseDependent() const { return platform::video().mode != 16 && textScreenBlinks(); }

    void noteBlinkPhase(Uint32 now) {
        if (!dirty && blinkPhaseAt(now) != renderedPhase && phaseDependent()) dirty = true;
    }

    // The shown page and palette as last rendered: passes mostly show the
    // picture of the pass before (the second of the legend changes once a
    // second), and comparing display memory is far cheaper than rendering.
    std::vector<std::uint8_t> renderedPage;
    std::vector<std::uint8_t> pageScratch;

    bool sameGraphicsPicture() {
        const platform::VideoHardware& v = platform::video();
        if (v.mode != 16) {
            renderedPage.clear();
            return false;
        }
        std::vector<std::uint8_t>& page = pageScratch;
        picture::copyShownPage(v, page);
        if (page == renderedPage) return true;
        renderedPage.swap(page);
        return false;
    }

    // The window's surface as it is now; after a change of size the
    // picture's place and the scaling tables are worked out again and the
    // whole surface is drawn.
    bool takeSurface() {
        SDL_Surface* now = wayland ? wayland->surfaceFor(window) : SDL_GetWindowSurface(window);
        if (!now) return false;
        if (now != surface || now->w != surfaceWide || now->h != surfaceHigh) windowStale = true;
        surface = now;
        if (!windowStale) return true;
        const int w = surface->w, h = surface->h;
        surfaceWide = w;
        surfaceHigh = h;
        // The 4:3 picture area, centred.
        const picture::PictureArea a = picture::fourByThreeArea(w, h);
        SDL_Rect r{a.x, a.y, std::max(a.width, 1), std::max(a.height, 1)};
        picture = r;
        picture::setPictureScale(scale, picture::screenPixelsWide, picture::screenPixelsHigh, r.w, r.h);
        return true;
    }

    // Writes output row y of the picture into the surface.
    void writeRow(int y) {
        std::uint32_t* out = rowScratch.data();
        const Uint32 format = surface->format->format;
        auto* line = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(picture.y + y) * surface->pitch;
        const bool direct = format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888;
        if (direct) out = reinterpret_cast<std::uint32_t*>(line) + picture.x;
        picture::scaleOutputRow(scale, y, out);
        if (format == SDL_PIXELFORMAT_ARGB8888)
            for (int x = 0; x < picture.w; ++x) out[x] |= 0xFF000000u;
        if (!direct)
            SDL_ConvertPixels(picture.w, 1, SDL_PIXELFORMAT_XRGB8888, out, picture.w * 4, format,
                              line + static_cast<std::ptrdiff_t>(picture.x) * surface->format->BytesPerPixel,
                              surface->pitch);
    }

    // The border (overscan colour) around the picture.
    void fillBorder() {
        const auto b = picture::colourCodeRgb(platform::video().palette[16]);
        const Uint32 colour = SDL_MapRGB(surface->format, b[0], b[1], b[2]);
        const SDL_Rect parts[4] = {{0, 0, surface->w, picture.y},
                                   {0, picture.y + picture.h, surface->w, surface->h - picture.y - picture.h},
                                   {0, picture.y, picture.x, picture.h},
                                   {picture.x + picture.w, picture.y, surface->w - picture.x - picture.w, picture.h}};
        for (const SDL_Rect& part : parts)
            if (part.w > 0 && part.h > 0) SDL_FillRect(surface, &part, colour);
    }

    std::uint8_t renderedBorder = 0;

    // Draws the screen into the window's surface, scaling only the rows
    // that differ from the picture the window holds, and hands the window
    // system those rows alone.
    void render(Uint32 now) {
        const bool phase = blinkPhaseAt(now);
        lastRenderTicks = now;
        renderedPhase = phase;
        dirty = false;
        if (!takeSurface()) return;
        if (!windowStale && sameGraphicsPicture()) {
            if (exposed) updateWindow(nullptr, 0);
            exposed = false;
            return;
        }
        int w = 0, h = 0;
        picture::renderScreenPixels(pixels, w, h, picture::RenderPhase{phase, phase});
        if (platform::video().palette[16] != renderedBorder) windowStale = true;
        const bool whole = windowStale || shownPixels.size() != pixels.size();
        std::array<bool, picture::screenPixelsHigh> changed{};
        bool any = whole;
        for (int r = 0; r < picture::screenPixelsHigh; ++r) {
            const std::size_t at = static_cast<std::size_t>(r) * picture::screenPixelsWide;
            changed[static_cast<std::size_t>(r)] =
                whole || std::memcmp(pixels.data() + at, shownPixels.data() + at, picture::screenPixelsWide * sizeof(std::uint32_t)) != 0;
            if (changed[static_cast<std::size_t>(r)]) {
                any = true;
                picture::scaleSourceRows(scale, pixels.data(), r, r + 1);
            }
        }
        if (!any) {
            if (exposed) updateWindow(nullptr, 0);
            exposed = false;
            return;
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        if (whole) {
            fillBorder();
            renderedBorder = platform::video().palette[16];
        }
        rowScratch.resize(static_cast<std::size_t>(picture.w));
        updateRects.clear();
        for (int y = 0; y < picture.h; ++y) {
            const std::size_t f = scale.rows.first[static_cast<std::size_t>(y)];
            const bool show = changed[f] || (scale.rows.weight[static_cast<std::size_t>(y)] != 0 && changed[f + 1]);
            if (!show) continue;
            writeRow(y);
            if (!updateRects.empty() && updateRects.back().y + updateRects.back().h == picture.y + y)
                ++updateRects.back().h;
            else
                updateRects.push_back(SDL_Rect{picture.x, picture.y + y, picture.w, 1});
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        shownPixels.swap(pixels);
        if (whole || exposed || !wholeSentYet) updateWindow(nullptr, 0);
        else updateWindow(updateRects.data(), static_cast<int>(updateRects.size()));
        wholeSentYet = true;
        windowStale = false;
        exposed = false;
    }

    Uint32 msUntilFrame(Uint32 now) const {
        const Uint32 since = now - lastRenderTicks;
        return since >= frameMs ? 0 : frameMs - since;
    }

    // A present only notes that the screen may have changed: the picture is
    // drawn when the program next waits (once a pass, however many page
    // and palette changes the pass made).
    void present() override { dirty = true; }

    std::optional<platform::WindowPlacement> placement() const override {
        platform::WindowPlacement p;
        p.width = windowedWide;
        p.height = windowedHigh;
        if (p.width <= 0 || p.height <= 0) SDL_GetWindowSize(window, &p.width, &p.height);
        p.fullscreen = fullscreen;
        return p;
    }

    void toggleFullscreen() {
        fullscreen = !fullscreen;
        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
        // A clock shown full screen is watched, as a film is: the screen
        // saver waits; in a window it starts as with any other window.
        if (fullscreen) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
        dirty = windowStale = true;
    }

    // ------------------------------------------------------------ events

    void handle(const SDL_Event& ev, std::deque<std::uint8_t>& keys) {
        switch (ev.type) {
            case SDL_QUIT:
                // SDL's Wayland driver says quit when the compositor's
                // connection fails; a closed window says close first.
                if (wl_display* wl = waylandDisplayOf(window); wl && wl_display_get_error(wl) != 0)
                    displayWentAway();
                platform::endNormally();
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        platform::endNormally();
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                        dirty = exposed = true;  // hand the window system the surface again
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The full screen's size is not the window's own.
                        if (!fullscreen) {
                            windowedWide = ev.window.data1;
                            windowedHigh = ev.window.data2;
                        }
                        dirty = windowStale = true;
                        break;
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_RESTORED:
                        dirty = windowStale = true;  // a new surface: draw it whole
                        break;
                    default:
                        break;
                }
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

    // Events already fetched, taken without asking the window system again.
    void takeQueued(std::deque<std::uint8_t>& keys) {
        SDL_Event ev;
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(ev, keys);
    }

    // A look (waitMs 0) takes the events already queued and asks the
    // window system for more at most every few milliseconds, not at all
    // just after a wait has fetched them.
    // A wait draws the picture if it is stale, then sleeps once in the
    // event queue until an event or the end of the wait (or the next blink
    // of the text screen).  While the program waits now and then, the
    // waits alone draw; a program that never waits (an unpaced cycle) is
    // drawn by its looks, at most about 60 times a second.
    void pumpEvents(std::deque<std::uint8_t>& keys, int waitMs) override {
        Uint32 now = SDL_GetTicks();
        if (waitMs <= 0) {
            if (now - lastPumpTicks >= pollMs) {
                SDL_PumpEvents();
                lastPumpTicks = now;
            }
            takeQueued(keys);
            const bool waitsDraw = waitedYet && now - lastWaitTicks < waitsDrawMs;
            noteBlinkPhase(now);
            if (dirty && !waitsDraw && msUntilFrame(now) == 0) render(now);
            pauseIdleAudio();
            return;
        }
        noteBlinkPhase(now);
        if (dirty) render(now);
        const std::size_t before = keys.size();
        takeQueued(keys);
        if (keys.size() == before) {
            Uint32 timeout = static_cast<Uint32>(waitMs);
            if (phaseDependent()) timeout = std::min(timeout, blinkHalfMs - now % blinkHalfMs);
            SDL_Event ev;
            if (SDL_WaitEventTimeout(&ev, static_cast<int>(std::max<Uint32>(timeout, 1)))) {
                handle(ev, keys);
                takeQueued(keys);
            }
        }
        now = SDL_GetTicks();
        lastPumpTicks = lastWaitTicks = now;
        waitedYet = true;
        noteBlinkPhase(now);
        if (dirty && (exposed || windowStale)) render(now);  // the window system asked for it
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

// A comfortable first size: 960x720, smaller where the desktop is smaller;
// on screens of more than 1080 lines two thirds of the usable height, in
// steps of 240 lines (1440 on a 2160-line screen).  Always 4:3.  A size
// asked for (the one saved last time) is kept, cut to the desktop.
void initialWindowSize(int displayIndex, int& w, int& h) {
    h = 720;
    SDL_Rect usable;
    const bool known = SDL_GetDisplayUsableBounds(displayIndex, &usable) == 0 && usable.w > 0 && usable.h > 0;
    if (const std::optional<platform::WindowPlacement> asked = platform::requestedWindowPlacement();
        asked && asked->width > 0 && asked->height > 0) {
        w = std::max(known ? std::min(asked->width, usable.w) : asked->width, 320);
        h = std::max(known ? std::min(asked->height, usable.h) : asked->height, 240);
        return;
    }
    if (known) {
        SDL_Rect whole;
        const bool tall = SDL_GetDisplayBounds(displayIndex, &whole) == 0 && whole.h > 1080;
        if (tall) {
            const int steps = std::max(usable.h * 2 / 3 / 240, 3);
            const int byWidth = usable.w * 9 / 10 * 3 / 4;
            h = std::min(steps * 240, std::max(byWidth - byWidth % 240, 720));
        } else {
            const int fit = std::min(usable.h * 9 / 10, usable.w * 9 / 10 * 3 / 4);
            h = std::clamp(fit, 240, 720);
        }
    }
    h -= h % 3;
    w = h / 3 * 4;
}

// The X screen the display name asks for (":0.1" is screen 1).  SDL lays
// the X screens of a display side by side at the same origin, so a window
// always lands on the first; the plain Xlib view of the display, without
// XRandR's outputs, is the named screen alone.
int namedX11Screen() {
    const char* display = std::getenv("DISPLAY");
    if (!display) return 0;
    const char* colon = std::strrchr(display, ':');
    const char* dot = colon ? std::strchr(colon, '.') : nullptr;
    return dot && dot[1] ? std::atoi(dot + 1) : 0;
}

// Leaves the window's place to the window manager: SDL marks the position
// it was created at as the user's own, so a second clock would open
// exactly over the first.
void letTheWindowManagerPlace(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    if (XGetWMNormalHints(info.info.x11.display, info.info.x11.window, hints, &supplied)) {
        hints->flags &= ~(USPosition | PPosition);
        XSetWMNormalHints(info.info.x11.display, info.info.x11.window, hints);
    }
    XFree(hints);
}

// The shipped icon, for the window list and the title bar.
void setWindowIcon(SDL_Window* window) {
    picture::RgbaImage icon;
    if (!picture::decodePngRgba(iconPng, iconPngSize, icon)) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                        icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

// SDL's reason, or a plain one where it gives none.
std::string reasonOrPlain(const char* why) {
    return why && *why ? std::string(why) : std::string("the video system gave no reason");
}

}  // namespace

std::unique_ptr<platform::Backend> makeWindowBackend(std::string& whyNot) {
    // The platform handles termination signals itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window's class is the desktop entry's (StartupWMClass, app id),
    // whatever the program file is called; SDL takes it from the
    // environment, where a user's own choice stays.
    setenv("SDL_VIDEO_X11_WMCLASS", "solvarin", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "solvarin", 0);
    // The picture goes straight into the window's own surface, scaled here:
    // no GL renderer behind the surface (with no GPU it is a software
    // rasteriser with threads of its own, costing far more than the copy).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (namedX11Screen() != 0) setenv("SDL_VIDEO_X11_XRANDR", "0", 0);
    // The screen saver and locking work while the clock is open (SDL holds
    // them off by default, as for a game).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Display libraries that find no display say so on standard error
    // themselves (Wayland's client library does); the caller says it once.
    int started;
    {
        QuietStandardError quiet;
        started = SDL_Init(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        whyNot = reasonOrPlain(SDL_GetError());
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
    nameTheDisplay(driver);
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(onDisplayConnectionLost);
    auto b = std::make_unique<WindowBackend>();
    int displayIndex = 0;
    b->window = SDL_CreateWindow("Solvarin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (b->window) {
        int w = 0, h = 0;
        initialWindowSize(displayIndex, w, h);
        SDL_SetWindowSize(b->window, w, h);
        b->windowedWide = w;
        b->windowedHigh = h;
        SDL_SetWindowPosition(b->window, SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex));
        SDL_SetWindowMinimumSize(b->window, 320, 240);
        setWindowIcon(b->window);
        letTheWindowManagerPlace(b->window);
        SDL_ShowWindow(b->window);
        // Full screen, as it was saved.
        if (const std::optional<platform::WindowPlacement> asked = platform::requestedWindowPlacement();
            asked && asked->fullscreen)
            b->toggleFullscreen();
        if (wl_display* wl = waylandDisplayOf(b->window)) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            SDL_GetWindowWMInfo(b->window, &info);
            b->wayland = std::make_unique<WaylandPicture>();
            if (!b->wayland->open(wl, info.info.wl.surface)) {
                whyNot = "the Wayland compositor offers no shared memory";
                return nullptr;
            }
        }
    }
    if (!b->window || !(b->wayland ? b->wayland->surfaceFor(b->window) : SDL_GetWindowSurface(b->window))) {
        whyNot = reasonOrPlain(SDL_GetError());
        return nullptr;  // the destructor closes what was opened
    }
    SDL_StartTextInput();
    b->watchSignals();
    b->render(SDL_GetTicks());
    return b;
}

}  // namespace window
