#pragma once
// The command line and the main loop of the game.
int runApplication(int argc, char** argv);
