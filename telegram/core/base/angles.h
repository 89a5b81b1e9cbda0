#pragma once

// Radians to degrees in single precision, as the tables and the graphs show them.
inline float degrees(float radians)
{
    return radians * 180.0f / 3.1415927f;
}
