#pragma once
// Humidity and wind routines. Temperatures in °C, relative humidity in %, vapour pressure in
// hPa, angles in degrees. Wind direction is where the wind blows from; U points east, V north.

// Saturation vapour pressure over water (Magnus form): 6.107 exp(17.64932 T / (T + 243.33)).
double SatVapourPressure(double T);
// Dew point from T and RH by the inverse of the same form; -99 when RH <= 0, T when RH = 100.
double DewPoint(double T, double RH);
// Direction and speed from the components; a speed of 0.1 or less is calm (0, 0). A wind from
// due north gives 360.
void WindFromUV(float& Dir, float& Speed, float U, float V);
// U = -sin(Dir) Speed, V = -cos(Dir) Speed.
void UVFromWind(float& U, float& V, float Dir, float Speed);
// Wind at fraction T between two winds, interpolated by components.
void InterpolateWind(float& Dir, float& Speed, float Dir1, float Speed1, float Dir2, float Speed2,
                     float T);
// The vector difference wind A minus wind B.
void WindDifference(float& Dir, float& Speed, float DirA, float SpeedA, float DirB, float SpeedB);
// A - 360 when A > 180, A + 360 when A < -180, else A (applied once).
float NormalizeAngle180(float A);
