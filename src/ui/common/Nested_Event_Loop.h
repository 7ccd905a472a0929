#pragma once

// Runs a nested event loop for Ms: meanwhile the windows paint, timers fire and
// input goes where modality allows, so a caller must guard against being
// entered again (a second click on the button that started it).
void Run_Nested_Event_Loop(int ms);
