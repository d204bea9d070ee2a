#pragma once
// The collision drivers of a bike: which of its wheels and body shapes meet
// the terrain, the track's statues and the other bikes, and when a hard
// hit throws the rider. Run before the world step; every contact joint
// goes into contact_group.
#include "bike/physics/bike.h"

#include <span>
#include <vector>

// Wheels and body shapes against the terrain; 1 when anything touched. A
// body part other than wheels and frame on the ground marks a mishap; the
// rider on the ground upside down and faster than 5 ft/s crashes.
int bike_collide_terrain(bike* b);
// The terrain, then the statues within 6 ft of the frame (each tested once)
// whose last contact tick a touch stamps with the race clock.
void bike_collide_track(bike* b, int race_clock);
// The terrain tests of the field's bikes, worked out at once on the physics
// pool's threads; each bike's bike_collide_track in this step then makes their
// joints (and a crash) in turn instead of testing again. Nothing may move
// the bikes' bodies in between.
void bike_collide_ahead(std::span<bike* const> field, int race_clock);
// Makes b's joints worked out ahead for this step; 0 when there are none.
int bike_collide_take_ahead(bike* b, int race_clock);
// In place of collisions for riders driven from outside.
int bike_collide_skip(bike* b);
// The bike's wheels and shapes against one other shape (body null for the
// static world); the rider hitting it faster than 20 ft/s crashes.
int bike_collide_shape(bike* b, shape& other, dBodyID other_body,
                       std::span<const float, 3> position, std::span<const float, 9> rotation,
                       int repeat);
int bike_collide_object(bike* b, shape& other, dBodyID other_body,
                        std::span<const float, 3> position, std::span<const float, 9> rotation);
// Two bikes: a's seven shapes against b. A bike that already met another
// in this step meets the next with forces instead of joints. Each bike's
// reach is worked out once for a race clock (again when its frame or rider
// has moved), so nothing else may move its bodies within a step's contacts.
int bike_collide_bike(bike* a, bike* b, int race_clock);
// The local rider against an extrapolated remote one, whose speeds count
// for half less 10 ft/s.
int bike_collide_bike_damped(bike* local, bike* remote, int race_clock);

// For tests: 1 tests every part against every statue and bike and every
// sphere against every sphere, working each bike's reach out at every use;
// the quick tests must give the same.
extern int bike_collide_plain;

// Wheel grip in arcade mode: falls by up to 37.5 % as the lean reaches
// pi/4.
float bike_arcade_grip(float lean);
// The statues of the object-grid cells within 6 ft of (x, z), ascending
// and each once.
void bike_statues_near(float x, float z, float field_size, std::vector<int>& out);
