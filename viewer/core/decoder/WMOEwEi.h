#pragma once
// Saturation vapour pressure over water by the Goff-Gratch formula as WMO publishes it
// (WMO-No. 8, the Guide to Meteorological Instruments), and the relative humidity that
// follows from a temperature and a dew point.

// Saturation vapour pressure over water, hPa, at T kelvin:
//   10^E, E = 10.79574 (1 - T0/T) - 5.028 log10(T/T0) + 1.50475e-4 (1 - 10^(-8.2969 (T/T0 - 1)))
//             + 0.42873e-3 (10^(4.76955 (1 - T0/T)) - 1) + 0.78614,  T0 = 273.16 K.
// NaN when T is not above 0 K or the result is not finite.
double SatVapourPressureWMO(double T);

// Relative humidity, %, from the dew point Td and the temperature T (both °C, converted with
// 273.15): 100 e(Td) / e(T). NaN when either pressure has no finite value.
double RelHumidityWMO(double Td, double T);
