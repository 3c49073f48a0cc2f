#pragma once

// The process-wide structural editor (subsystem 2) is made with the layouts
// of a score and deleted with them; the editing room registers how at
// start-up. Until then (and in tests that do not install a fake) nothing is
// made.

class ScAllLayout;

class ScoreServices {
public:
    virtual ~ScoreServices() = default;

    // Called once for every score made and once for every score destroyed
    // (file readers make scores of their own beside the current one).
    virtual void createEditScore(ScAllLayout& layouts) = 0;
    virtual void deleteEditScore() = 0;

    static ScoreServices& get();
    // Registers the services (not owned); null restores the silent default.
    static void install(ScoreServices* services);
};
