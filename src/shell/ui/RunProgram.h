#pragma once
// The program's run once its application object stands: the real sounds,
// message boxes and message windows installed, the frame loaded (which runs
// the start-up) and shown, and the events handled until the program ends.
// Answers the program's exit code.
int RunProgram();
