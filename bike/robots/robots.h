#pragma once
// Robot riders.

// 0: learned racing lines are not saved ("--nolearn").
extern int learn;

// 1: robots use the "tester" personality ("--practice").
extern int practice;
