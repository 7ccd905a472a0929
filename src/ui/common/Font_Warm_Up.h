#pragma once

// The system's font configuration read on another core while the toolkit
// starts and the main window makes its controls: started before the
// application object, finished before the first text is measured. Where the
// system has no such configuration (Windows) neither does anything. The
// toolkit finds the configuration read and skips its own reading.
void Start_Font_Warm_Up();
// Waits until the configuration is read; nothing when no reading was started.
// On the thread that started it.
void Finish_Font_Warm_Up();
