/* Loaded into the desktop program (LD_PRELOAD) by pilo-bench's start-up figures: the
   first time a frame is presented (through SDL's renderer or a GL swap) or read back at
   its end (the GL ES renderer off screen), writes the
   monotonic clock in nanoseconds to the file descriptor named by PILO_PRESENT_PROBE_FD,
   then presents as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Window SDL_Window;
typedef void (*PresentFn)(SDL_Renderer*);
typedef void (*SwapFn)(SDL_Window*);

static void noteFirstPresent(void)
{
    static int noted = 0;
    if (noted) {
        return;
    }
    noted = 1;
    const char* fd = getenv("PILO_PRESENT_PROBE_FD");
    if (fd && *fd) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const int64_t ns = (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
        if (write(atoi(fd), &ns, sizeof ns) != (ssize_t)sizeof ns) {
            /* the bench reports a missing stamp itself */
        }
    }
}

void SDL_RenderPresent(SDL_Renderer* renderer)
{
    static PresentFn real = NULL;
    noteFirstPresent();
    if (!real) {
        real = (PresentFn)dlsym(RTLD_NEXT, "SDL_RenderPresent");
    }
    if (real) {
        real(renderer);
    }
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
    static SwapFn real = NULL;
    noteFirstPresent();
    if (!real) {
        real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    }
    if (real) {
        real(window);
    }
}

typedef void (*ReadPixelsFn)(int, int, int, int, unsigned, unsigned, void*);

void glReadPixels(int x, int y, int width, int height, unsigned format, unsigned type, void* pixels)
{
    static ReadPixelsFn real = NULL;
    if (!real) {
        real = (ReadPixelsFn)dlsym(RTLD_NEXT, "glReadPixels");
    }
    if (real) {
        real(x, y, width, height, format, type, pixels);
    }
    noteFirstPresent();
}
