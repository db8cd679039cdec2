/*
 * Asks the terminal on standard output for its size; a failed ioctl gives 0 by 0.
 */
#include "console/window_host.h"

#include <sys/ioctl.h>
#include <unistd.h>

WindowSize windowSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
    return {size.ws_row, size.ws_col};
}
