#pragma once
// Input scripts, for tests and for reproducing a problem: a JSON array of steps run in order, each
// "after" seconds (default 0) of real time, counted in ticks, after the previous step has finished
// (its release, or its drag's last move).
//   {"tap": "PATH"}              press at the centre of that object's rectangle, release next tick
//   {"tap_at": [x, y]}           the same at a point in canvas coordinates
//   {"drag": "PATH", "to": [fx, fy]}  from the object's centre to those fractions of its rectangle
//   {"drag": "PATH", "to_at": [x, y]} from the object's centre to a point in canvas coordinates
//   {"key": "Escape"}            press a key
// PATH is the object's name path from the scene root joined by "/", or "**/name..." to match the
// first object of that name at any depth that is on screen.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/input.h"

namespace lw {

class InputScript {
public:
    struct Step {
        enum Kind { Tap, TapAt, Drag, Key } kind;
        std::string path;
        Vec2 point;     // TapAt: canvas point; Drag: fractions of the rect, or a canvas point
        bool to_canvas_point = false;  // Drag: point is a canvas point ("to_at")
        std::string key;
        int after_ticks = 0;
    };
    // Throws ContentError naming the file, pointer and fault.
    static InputScript load(const std::filesystem::path& file);
    static InputScript parse(const std::string& json_text, const std::filesystem::path& file);

    // Adds this tick's events. Returns false (and sets error()) when a step's object does not
    // exist or is not on screen; the run then stops with exit code 3.
    bool fill(InputEvents& out, Vec2 screen);
    bool finished() const { return index_ >= steps_.size() && phase_ == 0; }
    const std::string& error() const { return error_; }
    const std::vector<Step>& steps() const { return steps_; }

private:
    bool begin_step(const Step& s, InputEvents& out, Vec2 screen);
    std::vector<Step> steps_;
    size_t index_ = 0;
    int wait_ = -1;     // ticks left before the current step; -1: not yet counted
    int phase_ = 0;     // ticks of a gesture still to play (release, drag moves)
    Vec2 from_, to_;
    int drag_ticks_ = 0;
    std::string error_;
};

}  // namespace lw
