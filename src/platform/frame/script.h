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
//
// A recording (InputRecorder's file) is an object instead: {"replay": {...}, "steps": [...],
// "end": {...}}, whose steps are the raw events of one tick each, at the tick they happened
// (counted from the script's first tick), in window pixels of the recorded screen:
//   {"tick": N, "down": [x, y]}  {"tick": N, "move": [x, y]}  {"tick": N, "up": [x, y]}
//   {"tick": N, "key": "F"}
// A recording cut off after a whole step (the game stopped in the middle of a battle) still
// loads, as far as it goes: truncated() says so.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/input.h"

namespace lw {

class InputScript {
public:
    struct Step {
        enum Kind { Tap, TapAt, Drag, Key, Down, Move, Up } kind;
        std::string path;
        Vec2 point;     // TapAt: canvas point; Drag: fractions of the rect, or a canvas point
        bool to_canvas_point = false;  // Drag: point is a canvas point ("to_at")
        std::string key;
        int after_ticks = 0;
        long long tick = -1;  // a recording's step: the tick it is played at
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
    // A recording's "replay" and "end" objects (null for a plain array of steps).
    bool is_recording() const { return recording_; }
    const nlohmann::json& header() const { return header_; }
    const nlohmann::json& end() const { return end_; }
    bool truncated() const { return truncated_; }
    // The tick of a recording's last step (-1 without steps).
    long long last_tick() const { return recording_ && !steps_.empty() ? steps_.back().tick : -1; }

private:
    static InputScript parse_recording(const nlohmann::json& j, const std::filesystem::path& file);
    bool recording_ = false;
    bool truncated_ = false;
    long long tick_ = 0;
    nlohmann::json header_;
    nlohmann::json end_;
    bool begin_step(const Step& s, InputEvents& out, Vec2 screen);
    std::vector<Step> steps_;
    size_t index_ = 0;
    int wait_ = -1;     // ticks left before the current step; -1: not yet counted
    int phase_ = 0;     // ticks of a gesture still to play (release, drag moves)
    Vec2 from_, to_;
    int drag_ticks_ = 0;
    std::string error_;
};

// Writes what a run's ticks received as a recording (above), step by step as they come, so a game
// that stops in the middle of a battle still leaves the battle up to its last gesture. Writing a
// tick allocates nothing: the steps go straight into the file's buffer, flushed at each press,
// release and key.
class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder() { close(nlohmann::json()); }

    // Starts the file with the "replay" object. False when the file cannot be written.
    bool open(const std::filesystem::path& file, const nlohmann::json& header);
    // The events of the tick `tick` (counted from the recording's first).
    void record(long long tick, const InputEvents& events);
    // Ends the steps and writes the "end" object.
    void close(const nlohmann::json& end);
    bool is_open() const { return file_ != nullptr; }

private:
    void step(long long tick, const char* kind, Vec2 at);
    std::FILE* file_ = nullptr;
    bool first_ = true;
};

}  // namespace lw
