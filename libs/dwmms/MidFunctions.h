#pragma once

// Tempo, position, line filter and port queries passed through to the
// sequencer engine.

#include <cstdint>

std::int32_t MidGetExpTick();
std::int32_t MidGetRecTick();
// Bit n = line n (port x 16 + channel) may sound.
void MidSetLineFilter(std::uint32_t mask);
std::uint32_t MidGetLineFilter();
void MidSetRelTempo(float tempo);
void MidSetCurTempo(float tempo);
float MidGetRelTempo();
float MidGetCurTempo();
// The system millisecond clock of the multimedia timer.
std::uint32_t MidTimeGetTime();
int MidGetPortIn(std::uint16_t port);
int MidGetPortOut(std::uint16_t port);
int MidQuickExit();
