/*
 * Start values of the two robot switches: line saving on, practice off.
 */
#include "bike/robots/robots.h"

int learn = 1;
int practice;
