// Preloaded into a window program by bench/speed_table.py: notes the moment
// of every SDL_RenderPresent and the CPU used so far by the calling thread and
// by the whole process, and writes them to $PRESENT_LOG at exit, one present a
// line: "<monotonic ns> <thread CPU ns> <process CPU ns>". The figures come
// from the pictures actually shown, whatever the program says of itself.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*PresentFn)(void*);

struct Present {
    long long at, thread, process;
};

static struct Present* presents;
static size_t count, capacity;

static long long Ns(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void SDL_RenderPresent(void* renderer) {
    static PresentFn real;
    // SDL may sit in a module opened on its own (RTLD_LOCAL), out of reach of RTLD_NEXT.
    if (!real) real = (PresentFn)dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (!real) {
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (sdl) real = (PresentFn)dlsym(sdl, "SDL_RenderPresent");
    }
    if (!real) abort();
    real(renderer);
    if (count == capacity) {
        size_t more = capacity ? capacity * 2 : 65536;
        struct Present* grown = realloc(presents, more * sizeof *grown);
        if (!grown) return;
        presents = grown;
        capacity = more;
    }
    presents[count].at = Ns(CLOCK_MONOTONIC);
    presents[count].thread = Ns(CLOCK_THREAD_CPUTIME_ID);
    presents[count].process = Ns(CLOCK_PROCESS_CPUTIME_ID);
    ++count;
}

__attribute__((destructor)) static void WriteLog(void) {
    const char* file = getenv("PRESENT_LOG");
    FILE* out = file ? fopen(file, "w") : NULL;
    if (!out) return;
    for (size_t i = 0; i < count; ++i)
        fprintf(out, "%lld %lld %lld\n", presents[i].at, presents[i].thread, presents[i].process);
    fclose(out);
}
