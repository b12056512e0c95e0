/* Runtime options of the sanitizer builds, compiled into every executable of such a build
 * (cmake/sanitizers.cmake). The runtime asks for them before main, so they hold wherever the
 * program runs, also where a test starts it with a clean environment; an *SAN_OPTIONS variable
 * that is set still adds to them. */

#define HARROWMERE_SANITIZER_HOOK __attribute__((visibility("default"), used))

#if defined(HARROWMERE_SANITIZE_ADDRESS)

HARROWMERE_SANITIZER_HOOK const char* __asan_default_options(void);
HARROWMERE_SANITIZER_HOOK const char* __ubsan_default_options(void);
HARROWMERE_SANITIZER_HOOK const char* __lsan_default_suppressions(void);

const char* __asan_default_options(void) {
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:"
           "detect_odr_violation=2:abort_on_error=0";
}

/* A report of undefined behaviour stops the program with its stack (the build also compiles
 * with -fno-sanitize-recover=undefined). */
const char* __ubsan_default_options(void) {
    return "print_stacktrace=1:halt_on_error=1";
}

/* Leaks that are not ours, one "leak:<library>" line each with the reason: memory that a
 * library the program loads keeps for the life of the process. */
const char* __lsan_default_suppressions(void) {
    /* Fontconfig keeps the patterns and language sets of the fonts Qt asked for in caches of
     * its own until the process ends; Qt never asks it to free them. */
    return "leak:libfontconfig.so\n";
}

#elif defined(HARROWMERE_SANITIZE_THREAD)

HARROWMERE_SANITIZER_HOOK const char* __tsan_default_options(void);
HARROWMERE_SANITIZER_HOOK const char* __tsan_default_suppressions(void);

const char* __tsan_default_options(void) {
    return "second_deadlock_stack=1:halt_on_error=0";
}

/* Reports that are not about our code, one line each with the reason. A race in our code is
 * fixed, never listed here.
 *
 * The libraries below come from the distribution, built without instrumentation: the runtime
 * sees the allocations, frees and copies they make (through its interceptors) but not the
 * atomics and futex-based locks they order them with, so it reports their own hand-overs
 * between their own threads as races. "called_from_lib" leaves out what the interceptors
 * those libraries call do; every access of our own code is still checked. */
const char* __tsan_default_suppressions(void) {
    return
        /* libtorrent: a session's destruction frees the locks its disk threads last used,
         * threads it ended and waited for in its own code. Only races with libtorrent's own
         * code on a stack are left out; its alerts and other hand-overs go through pthread
         * locks that the runtime sees, so the library's calls are not ignored as Qt's are. */
        "race:libtorrent-rasterbar.so\n"
        /* Qt: the event queue, queued calls and the XCB reader thread hand events, strings and
         * slot objects between threads under Qt's own futex locks and atomic counts. */
        "called_from_lib:libQt6Core.so\n"
        "called_from_lib:libQt6Gui.so\n"
        "called_from_lib:libQt6Widgets.so\n"
        "called_from_lib:libQt6DBus.so\n"
        "called_from_lib:libQt6XcbQpa.so\n"
        /* The D-Bus, GLib and XCB libraries under Qt's bus connection, event dispatcher and
         * accessibility: their threads share messages under their own locks. */
        "called_from_lib:libdbus-1.so\n"
        "called_from_lib:libglib-2.0.so\n"
        "called_from_lib:libgio-2.0.so\n"
        "called_from_lib:libxcb.so\n"
        /* The tests' stand-in desktop services: Qt's D-Bus code reads their meta-objects on
         * the bus connection's thread while it drops a connection, ordered before their
         * destruction by Qt's own locks. */
        "race:testsupport::Fake*::metaObject\n"
        /* A start ends through ExitProcess, which ends the process with all its threads as
         * on Windows. One that hands its command line to the running instance, or only
         * registers, ends with the read ahead of its .torrent files finished but not joined:
         * it shared nothing but its own result, which nobody takes then. */
        "thread:ReadCommandLineFilesAhead\n";
}

#endif
