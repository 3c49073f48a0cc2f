#pragma once

// What the library does when it is loaded into a process and unloaded:
// join the shared page store, then prepare the sequencer engine.

class CAeMain {
public:
    CAeMain();
    virtual ~CAeMain();
    CAeMain(const CAeMain&) = delete;
    CAeMain& operator=(const CAeMain&) = delete;

    static void ProcessAttach();
    static void ProcessDetach();
    // The engine's devices and tempo are reset and a 1 ms timer period is
    // chosen; no timer runs yet.
    static void initSequencer();
};

extern CAeMain mq;
