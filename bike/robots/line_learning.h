#pragma once
// What the gate step does with racing lines at a timed gate: a human's
// clean stretch becomes a candidate line, a robot's ride is booked on the
// lines it followed. The only writer of new lines and line statistics.
struct bike;

// The store segment of stretch k (k timed gates passed), or -1 without a
// store.
int lines_segment_of_stretch(int k);

// Books a failure on the line the robot follows in stretch k and forgets
// it there.
void robot_fail_stretch_line(bike* b, int k);
void robot_clear_line_ring(bike* b);

// A human crossed the timed gate of position g at offset 0: learn the
// stretch before the last one, then hand its buffer to the next stretch.
void lines_learn_from_rider(bike* b, int g);

// A robot crossed the timed gate of position g: book its lines, then empty
// both recording buffers.
void lines_book_robot(bike* b, int g);
