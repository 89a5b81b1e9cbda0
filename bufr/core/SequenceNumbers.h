#pragma once
// The bulletin sequence numbers of the state file and how each advances. Every counter holds
// the number that its next use takes.

// Text bulletin number tNNN: after 999 comes 1.
int NextTextBulletinNumber(int Number);
// BUFR bulletin number NNN: after 999 comes 0.
int NextBUFRBulletinNumber(int Number);
// FTP file numbers tNNNNNNNN and NNNNNNNN: after 99999999 comes 1.
int NextFtpFileNumber(int Number);
