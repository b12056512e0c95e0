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

/* Reports that are not about our code, one line each with the reason: for instance
 * "called_from_lib:<library>" for a library built without instrumentation (libtorrent, Qt,
 * Boost), whose own locking the runtime does not see. None so far: a race in our code is
 * fixed, never listed here. */
const char* __tsan_default_suppressions(void) {
    return "";
}

#endif
