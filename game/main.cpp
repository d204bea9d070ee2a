/*
 * The program's entry point, which leaves all the work to game_main.
 */
#include "game/shell.h"

int main(int argc, char** argv)
{
    return game_main(argc, argv);
}
