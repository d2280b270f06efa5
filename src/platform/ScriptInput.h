#pragma once
#include <string>
#include <vector>

#include "platform/Input.h"

// Scripted input: the lines of an --input file, played one frame at a time.
//
//   wait 30           wait 30 frames
//   wait 1.5s         wait 1.5 seconds of frame time
//   press             a key press in this frame
//   tap 180 320       a tap at a canvas point (x, y up from the bottom-left)
//   click PATH        a tap on the object at a path of names, once it can be tapped
//   waitfor PATH      wait until the object at PATH is active
//   shot FILE         a screenshot (in a window)
//   quit              end the program
//   # …               a comment
class ScriptInput {
public:
    // Parses a script; on a bad line returns false with the reason in `error`.
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    bool Load(const std::string& file, std::string& error);

    // Fills Input for this frame. Returns false once the script failed.
    bool Step(float frameTime);
    bool finished() const { return pc_ >= cmds_.size() && !finger_.busy(); }
    bool quitRequested() const { return quit_; }
    const std::string& error() const { return error_; }
    // A screenshot asked for in this frame, or empty.
    std::string TakeShot();

private:
    struct Cmd {
        enum Kind { WaitFrames, WaitSeconds, Press, Tap, Click, WaitFor, Shot, Quit } kind;
        double number = 0;
        float x = 0, y = 0;
        std::string text;
        int line = 0;
    };
    std::vector<Cmd> cmds_;
    std::string name_;
    size_t pc_ = 0;
    double waited_ = 0;
    int tries_ = 0;
    Finger finger_;
    bool quit_ = false;
    std::string shot_;
    std::string error_;
};
