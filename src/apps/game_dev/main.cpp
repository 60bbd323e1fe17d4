// vuldo-dev: the game with the development flag set.

#include "apps/game/run_game.h"

int main(int argc, char** argv) { return vuldo::RunGame(argc, argv, true); }
