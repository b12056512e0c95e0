// Harrowmere's process entry. The layers of the program grow underneath; this
// entry starts what exists of them.
#include <cstdio>

int main() {
    std::fputs("Harrowmere: the platform layer is built; the torrent core and the window "
               "are not yet part of this build.\n",
               stderr);
    return 1;
}
