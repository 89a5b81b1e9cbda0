#pragma once

// Wind directions in degrees, the direction the wind blows from.

// The direction at pos on the line from (pos_a, dir_a) to (pos_b, dir_b), taken along the
// shorter arc and brought into [0.001, 360.001] (north comes out as 360). Equal positions give
// dir_a; a non-finite direction or position gives -1 (no wind).
float interpolate_direction(float dir_b, float dir_a, float pos_b, float pos_a, float pos);

// A direction brought into [0.001, 360.001]; -1 when it is not a finite number.
float normalize_interpolated_direction(float dir);
