#include "bike/robots/robots.h"

int learn = 1;
