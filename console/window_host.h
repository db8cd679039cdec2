#pragma once

// The size of the terminal window that shows standard output.

struct WindowSize {
    int rows = 0;  // 0 where the terminal does not tell
    int columns = 0;
};

// The window's size as the terminal reports it now (TIOCGWINSZ on standard output).
WindowSize windowSize();
