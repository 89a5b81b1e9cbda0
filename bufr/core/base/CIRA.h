#pragma once
// Height of a pressure in the standard atmosphere (ICAO, up to 47 km): 6.5 K/km from 288.15 K
// at 1013.25 hPa to 11 km, isothermal 216.65 K to 20 km, +1 K/km to 32 km, +2.8 K/km above.

// P in hPa (positive) to the standard geopotential height in metres.
double StdAtmHeight(double P);
