/* Preloaded into the clock by measure-window.sh: notes the moment of the
   first picture handed to the window system (the first surface update or
   renderer present) and writes it, as nanoseconds of CLOCK_REALTIME, to
   the file named by FIRST_PICTURE_FILE. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void note(void) {
    static int done;
    if (done) return;
    done = 1;
    const char* path = getenv("FIRST_PICTURE_FILE");
    if (!path) return;
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    fclose(f);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static int (*next)(void*, const void*, int);
    if (!next) next = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    const int r = next(window, rects, count);
    note();
    return r;
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*next)(void*);
    if (!next) next = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    const int r = next(window);
    note();
    return r;
}

void SDL_RenderPresent(void* renderer) {
    static void (*next)(void*);
    if (!next) next = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    next(renderer);
    note();
}
