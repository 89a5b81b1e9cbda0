#pragma once
// What a raster of whole pixels can show of a long series. A chart is a thousand pixels or so
// wide; a sounding sampled every second has ten thousand points and more. These routines pick,
// from points placed on the canvas at whole pixels (as the painter places them), the ones that
// still have to be drawn to cover the same pixels.

#include <cstdint>
#include <vector>

// A polyline: of each run of consecutive points on one pixel column, the first, the lowest,
// the highest and the last, in their order (the run is a vertical stroke from its lowest to its
// highest point, entered at the first and left at the last), so that no spike disappears. The
// runs are taken along the axis on which the points change pixel least often (columns for a
// line against time, rows for a profile against height). The indices kept, ascending.
std::vector<int> ThinPolyline(const std::vector<int32_t>& X, const std::vector<int32_t>& Y);

// Point marks: the first point of each whole-pixel position (a later one there would draw the
// same mark again). The indices kept, ascending.
std::vector<int> ThinMarks(const std::vector<int32_t>& X, const std::vector<int32_t>& Y);
