// Drives the text screen in the GDI window, under wine, for
// tests/wine/windows_e2e_test.py; the modes are in support/window_probe.h.
#include "support/window_probe.h"

int main(int argc, char** argv) { return presenter::RunProbe(argc, argv, "window_windows_probe"); }
