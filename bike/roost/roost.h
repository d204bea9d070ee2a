#pragma once
// Thrown dirt: how much the wheels throw and how much of it, landing,
// deforms the terrain. Start-up sets both from the settings and the
// command line.

// Hundredths of a batch of thrown dirt per wheel per step, 0..1000
// (from "Roost Density"; "--roostfrequency").
extern int roost_frequency;

// 0..1: how much landing thrown dirt deforms the terrain ("--erode").
extern float erode;
