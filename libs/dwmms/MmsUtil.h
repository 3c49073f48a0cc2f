#pragma once

// Free functions of the song store: phrase ids, single-bit masks, the measure
// display offset, tempo bit patterns, variable-length numbers and
// time-signature denominator codes.

#include <cstdint>

unsigned short UniqueId();
unsigned long LineMask(unsigned long n);
short GetShowOffset();
short SetShowOffset(short offset);
float DFConv(unsigned long bits);
unsigned long FDConv(float value);
unsigned short PutNumber(unsigned char* buffer, unsigned long value);
unsigned short GetNumber(unsigned char* bytes, unsigned long* value);
int DenomSMF2ZET(unsigned short power, unsigned short* beatLength);
int DenomZET2SMF(unsigned short beatLength, unsigned short* power);
int DenomStaff2ZET(unsigned short denominator, unsigned short* beatLength);
int DenomZET2Staff(unsigned short beatLength, unsigned short* denominator);

// Used inside the library by the MIDI file reader, writer and recorder.
unsigned short MakeWord14(unsigned char msb, unsigned char lsb);
void PutWordBE(unsigned char* bytes, unsigned long value);
unsigned short GetWordBE(const unsigned char* bytes);
void PutLongBE(unsigned char* bytes, unsigned long value);
unsigned long GetLongBE(const unsigned char* bytes);

// A file's pitch-bend value (0..16383, centre 8192) as the cents the song keeps
// for a bend range, and a file's tempo (microseconds per quarter note) as beats
// per minute. Each way back rounds to the nearest whole value, so that it is the
// exact inverse of the way in and saving a song read from a file moves nothing.
double smfBendCents(int raw, int range);
int smfBendValue(double cents, int range);
double smfTempoBpm(unsigned long micros);
unsigned long smfTempoMicros(double bpm);
