/*
 * Creates and frees the billboard, statue, flagger and object grid storage as one unit, by calling
 * each module's own function in turn.
 */
#include "track/objects/track_objects.h"

#include "track/objects/billboard.h"
#include "track/objects/flagger.h"
#include "track/objects/objgrid.h"
#include "track/objects/statue.h"

void track_objects_create()
{
    billboards_create();
    statues_create();
    flaggers_create();
    objgrid_create();
}

void track_objects_free()
{
    objgrid_free();
    statues_free();
    billboards_free();
    flaggers_free();
    first_file_billboard = first_file_statue = 0;
}
