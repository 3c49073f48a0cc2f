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
};

extern CAeMain mq;
