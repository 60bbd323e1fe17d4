// vuldo: the game.

#include "apps/game/run_game.h"

int main(int argc, char** argv) { return vuldo::RunGame(argc, argv, false); }
