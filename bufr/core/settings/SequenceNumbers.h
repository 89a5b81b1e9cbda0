#pragma once
// The bulletin sequence numbers of the state file and how each advances. Every counter holds
// the number that its next use takes.

// Text bulletin number tNNN: after 999 comes 1.
int NextTextBulletinNumber(int Number);
// BUFR bulletin number NNN: after 999 comes 0.
int NextBUFRBulletinNumber(int Number);
// FTP file numbers tNNNNNNNN and NNNNNNNN: after 99999999 comes 1.
int NextFtpFileNumber(int Number);

// The later of two values of one counter, counted round its cycle (Cycle 1000 for the bulletin
// numbers, 100000000 for the file numbers): Stored when it is Held or lies less than half a
// cycle ahead of it, else Held. A counter read back from the state file thus never goes back.
int LaterNumber(int Stored, int Held, int Cycle);
