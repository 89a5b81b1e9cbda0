#pragma once
// Positions on a sphere of the earth's mean radius, as the station programs place a balloon
// from its radar distance and bearing.

// Point reached from (Latitude, Longitude) after Distance km on Bearing (degrees from north),
// on a sphere of 6371 km; degrees in and out, the longitude within -180..180.
void DestinationPoint(double Latitude, double Longitude, double Distance, double Bearing,
                      double& Latitude2, double& Longitude2);

// The same meridian as Longitude (degrees), within -180..180.
double WrapLongitude(double Longitude);

// A position summed from a start and a displacement brought onto the globe: a latitude that
// went past a pole comes back on the far meridian, and the longitude within -180..180.
void WrapPosition(double& Latitude, double& Longitude);
