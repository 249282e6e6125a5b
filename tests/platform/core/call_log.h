#pragma once
// A behaviour that writes every lifecycle step it receives into a shared log, as "tag.step", so a
// test can read the engine's calling order across objects frame by frame. Hooks let a test act
// from inside a step (deactivate something from an update, start a routine from a start...).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"

namespace lw::test {

class CallLog {
public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    // The lines written since the last take, which are then forgotten.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines_);
        return out;
    }
    const std::vector<std::string>& lines() const { return lines_; }
    int count(std::string_view line) const {
        int n = 0;
        for (auto& l : lines_)
            if (l == line) ++n;
        return n;
    }

private:
    std::vector<std::string> lines_;
};

class Recorder : public Behaviour {
public:
    LW_CLONEABLE(Recorder)
    using Hook = std::function<void(Recorder&)>;
    Recorder(CallLog* log_, std::string tag_) : log(log_), tag(std::move(tag_)) {}

    CallLog* log;
    std::string tag;
    Hook on_awake, on_enabled, on_started, on_updated, on_disabled, on_message_hook;

    void awake() override { step("awake", on_awake); }
    void on_enable() override { step("enable", on_enabled); }
    void start() override { step("start", on_started); }
    void update() override { step("update", on_updated); }
    void on_disable() override { step("disable", on_disabled); }
    void on_destroy() override { step("destroy", nullptr); }
    void on_message(std::string_view m) override { step(std::string(m), on_message_hook); }
    void write(std::string_view what) { log->add(tag + "." + std::string(what)); }
    // A delayed call target.
    void Ping() { write("Ping"); }

private:
    void step(const std::string& what, const Hook& hook) {
        write(what);
        if (hook) hook(*this);
    }
};

// A root object with one recorder, active (or not) in the current scene.
inline Recorder* recorded(CallLog& log, const std::string& name, Object* parent = nullptr) {
    return Engine::create(name, parent)->add<Recorder>(&log, name);
}

}  // namespace lw::test
