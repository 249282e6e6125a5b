#include "platform/audio/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/content_error.h"
#include "platform/content/content_json.h"

namespace lw {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;
// Generous limits: they exist so a typo (a tempo of 2, a duration of 300) fails loudly at
// start-up instead of synthesising minutes of audio.
constexpr double kMaxClipSeconds = 60;
constexpr double kMaxVoiceSeconds = 30;
constexpr double kMaxTone = 20000;
constexpr double kMaxNoiseRate = kRate;

using Node = ContentNode;

std::string format_number(double v) { return content_number_text(v); }

enum class Wave { Sine, Square, Triangle, Saw, Noise };

Wave read_wave(const Node& n) {
    return n.word<Wave>({{"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
                         {"saw", Wave::Saw}, {"noise", Wave::Noise}});
}

// Values spread evenly over a voice's duration: one value holds, more sweep from one to the next.
struct Curve {
    std::vector<double> points;
    bool exponential = true;

    double at(double u) const {
        if (points.size() == 1) return points[0];
        double pos = std::clamp(u, 0.0, 1.0) * static_cast<double>(points.size() - 1);
        std::size_t seg = std::min(static_cast<std::size_t>(pos), points.size() - 2);
        double local = pos - static_cast<double>(seg);
        double a = points[seg], b = points[seg + 1];
        return exponential ? a * std::pow(b / a, local) : a + (b - a) * local;
    }
    Curve scaled(double factor) const {
        Curve c = *this;
        for (double& p : c.points) p *= factor;
        return c;
    }
};

Curve read_curve(const Node& n, double lo, double hi) {
    Curve c;
    n.one_or_many([&](const Node& point) { c.points.push_back(point.number(lo, hi)); });
    return c;
}

struct Envelope {
    double attack = 0.002;
    double decay = 0;
    double sustain = 1;
    double release = 0.01;

    // Attack rises linearly; decay and release fall on a square curve, which sounds like a struck
    // or plucked thing dying away rather than a fader being pulled.
    double held(double t) const {
        if (t < attack) return t / attack;
        t -= attack;
        if (t < decay) {
            double rest = 1 - t / decay;
            return sustain + (1 - sustain) * rest * rest;
        }
        return sustain;
    }
    // How long a voice of this duration is heard: a struck sound that has died away is silent
    // for the rest of its note, and that silence need not be computed.
    double audible(double duration) const {
        double gate = std::max(0.0, duration - release);
        return sustain == 0 && attack + decay <= gate ? attack + decay : duration;
    }
    double level(double t, double duration) const {
        double gate = std::max(0.0, duration - release);
        if (t < gate) return held(t);
        if (release <= 0) return 0;
        double rest = std::max(0.0, 1 - (t - gate) / release);
        return held(gate) * rest * rest;
    }
};

Envelope read_envelope(const Node& n) {
    n.object({"attack", "decay", "sustain", "release"});
    Envelope e;
    e.attack = n.number_or("attack", 0, 10, e.attack);
    e.decay = n.number_or("decay", 0, 10, e.decay);
    e.sustain = n.number_or("sustain", 0, 1, e.sustain);
    e.release = n.number_or("release", 0, 10, e.release);
    return e;
}

// How a voice sounds, apart from when it starts, how long it lasts and its pitch.
struct Tone {
    Wave wave = Wave::Sine;
    double duty = 0.5;
    Envelope envelope;
    double volume = 1;
    double vibrato_rate = 0;
    double vibrato_depth = 0;  // semitones
    std::optional<Curve> lowpass;
    std::optional<Curve> highpass;
};

void read_tone(const Node& n, Tone& tone) {
    tone.wave = read_wave(n["wave"]);
    tone.duty = n.number_or("duty", 0.05, 0.95, tone.duty);
    if (auto e = n.get("envelope")) tone.envelope = read_envelope(*e);
    tone.volume = n.number_or("volume", 0, 2, tone.volume);
    if (auto v = n.get("vibrato")) {
        v->object({"rate", "depth"});
        tone.vibrato_rate = (*v)["rate"].number(0, 50);
        tone.vibrato_depth = (*v)["depth"].number(0, 12);
    }
    if (auto f = n.get("lowpass")) tone.lowpass = read_curve(*f, 10, kRate / 2);
    if (auto f = n.get("highpass")) tone.highpass = read_curve(*f, 10, kRate / 2);
}

bool read_sweep(const Node& n) {
    auto s = n.get("sweep");
    return !s || s->word<bool>({{"exp", true}, {"linear", false}});
}

struct Voice {
    const Tone* tone = nullptr;
    double start = 0;
    double duration = 0;
    Curve pitch;       // Hz; for noise, how often a new random value is drawn
    double gain = 1;   // on top of the tone's volume
    double pan = 0;
    uint32_t seed = 1;
};

std::size_t frames_of(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

uint32_t hash_name(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// A band-limited step correction, so square and saw waves do not alias into a harsh fizz.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// One cycle of a sine, looked up and interpolated: std::sin per sample was most of the start-up.
class SineTable {
public:
    static constexpr std::size_t kSize = 4096;
    SineTable() {
        for (std::size_t i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(kTwoPi * static_cast<double>(i) / kSize));
    }
    double at(double phase) const {  // phase in [0, 1)
        double pos = phase * kSize;
        auto i = static_cast<std::size_t>(pos);
        double frac = pos - static_cast<double>(i);
        return table_[i] + (table_[i + 1] - table_[i]) * frac;
    }

private:
    float table_[kSize + 1];
};

const SineTable& sine_table() {
    static const SineTable table;
    return table;
}

class OnePole {
public:
    void set_cutoff(double hz) {
        a_ = 1 - std::exp(-kTwoPi * hz / kRate);
        b_ = 1 - a_;
    }
    // Written as b*y + a*x rather than y + a*(x - y): the chain from one output to the next is
    // a multiply and an add, and that chain is what bounds the speed of every filtered voice.
    double lowpass(double x) {
        y_ = b_ * y_ + a_ * x;
        return y_;
    }

private:
    double a_ = 1, b_ = 0;
    double y_ = 0;
};

class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double next() {  // [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_ >> 8) * (2.0 / 16777216.0) - 1.0;
    }

private:
    uint32_t state_;
};

// Where the voices are mixed. A looping piece wraps whatever rings past its end back onto its
// beginning, so the loop point is seamless.
struct Mix {
    std::vector<float> left, right;  // right stays empty for a mono clip
    bool wrap = false;

    bool stereo() const { return !right.empty(); }
    // Balance rather than constant power: a centred voice plays at its full volume on both sides.
    double left_gain(double pan) const { return stereo() ? std::min(1.0, 1 - pan) : 1.0; }
    double right_gain(double pan) const { return std::min(1.0, 1 + pan); }

    void add(const std::vector<float>& voice, std::size_t start, double pan, double gain) {
        const std::size_t len = left.size();
        if (len == 0 || (!wrap && start >= len)) return;
        const bool stereo = this->stereo();
        const auto gl = static_cast<float>(gain * left_gain(pan));
        const auto gr = static_cast<float>(gain * right_gain(pan));
        // In contiguous runs, so the loops stay simple enough for the compiler to vectorise.
        std::size_t done = 0;
        std::size_t at = start % len;
        while (done < voice.size()) {
            std::size_t run = std::min(voice.size() - done, len - at);
            const float* src = voice.data() + done;
            float* l = left.data() + at;
            for (std::size_t k = 0; k < run; ++k) l[k] += src[k] * gl;
            if (stereo) {
                float* r = right.data() + at;
                for (std::size_t k = 0; k < run; ++k) r[k] += src[k] * gr;
            }
            done += run;
            if (!wrap) break;
            at = 0;
        }
    }
};

// Pitch, envelope, vibrato and filter cutoffs change slowly against the sample rate, so they are
// worked out exactly at the edges of short blocks and interpolated inside; the per-sample loop is
// left with the oscillator and the filters, specialised per waveform.
//
// The voice is added straight into the mix from frame start on, at its pan.
template <Wave W>
void render_wave(const Voice& v, Mix& mix, std::size_t start, double pan, double gain) {
    constexpr std::size_t kBlock = 32;
    const Tone& tone = *v.tone;
    const std::size_t n = std::max<std::size_t>(frames_of(v.duration), 1);  // curves span the whole voice
    const std::size_t len = mix.left.size();
    if (len == 0 || (!mix.wrap && start >= len)) return;
    std::size_t play = std::min(n, frames_of(tone.envelope.audible(v.duration)));
    if (!mix.wrap) play = std::min(play, len - start);
    std::size_t at = start % len;
    float* left = mix.left.data();
    float* right = mix.stereo() ? mix.right.data() : nullptr;
    const double gl = mix.left_gain(pan), gr = mix.right_gain(pan);
    gain *= tone.volume * v.gain;
    const SineTable& sine = sine_table();
    Noise noise(v.seed);
    double held_from = noise.next(), held_to = noise.next();
    OnePole lowpass, highpass;
    const bool sweeping_lowpass = tone.lowpass && tone.lowpass->points.size() > 1;
    const bool sweeping_highpass = tone.highpass && tone.highpass->points.size() > 1;
    double phase = 0;

    auto frequency = [&](std::size_t k) {
        double t = static_cast<double>(k) / kRate;
        double f = v.pitch.at(static_cast<double>(k) / static_cast<double>(n));
        if (tone.vibrato_depth > 0) f *= std::exp2(tone.vibrato_depth / 12 * std::sin(kTwoPi * tone.vibrato_rate * t));
        return f / kRate;  // cycles per sample
    };
    auto level = [&](std::size_t k) { return gain * tone.envelope.level(static_cast<double>(k) / kRate, v.duration); };

    double dt_next = frequency(0), env_next = level(0);
    for (std::size_t b0 = 0; b0 < play; b0 += kBlock) {
        std::size_t b1 = std::min(play, b0 + kBlock);
        double inv = 1.0 / static_cast<double>(b1 - b0);
        double dt = dt_next, env = env_next;
        dt_next = frequency(b1);
        env_next = level(b1);
        const double ddt = (dt_next - dt) * inv, denv = (env_next - env) * inv;
        double u = static_cast<double>(b0) / static_cast<double>(n);
        if (tone.lowpass && (sweeping_lowpass || b0 == 0)) lowpass.set_cutoff(tone.lowpass->at(u));
        if (tone.highpass && (sweeping_highpass || b0 == 0)) highpass.set_cutoff(tone.highpass->at(u));

        for (std::size_t k = b0; k < b1; ++k, dt += ddt, env += denv) {
            double s;
            if constexpr (W == Wave::Sine) {
                s = sine.at(phase);
            } else if constexpr (W == Wave::Triangle) {
                s = 4 * std::abs(phase - 0.5) - 1;
            } else if constexpr (W == Wave::Saw) {
                s = 2 * phase - 1 - blep(phase, dt);
            } else if constexpr (W == Wave::Square) {
                double shifted = phase + 1 - tone.duty;
                if (shifted >= 1) shifted -= 1;
                s = (phase < tone.duty ? 1 : -1) + blep(phase, dt) - blep(shifted, dt);
            } else {
                s = dt >= 1 ? noise.next() : held_from + (held_to - held_from) * phase;
            }
            phase += dt;
            if (phase >= 1) {
                phase -= std::floor(phase);
                if constexpr (W == Wave::Noise) {
                    held_from = held_to;
                    held_to = noise.next();
                }
            }
            if (tone.lowpass) s = lowpass.lowpass(s);
            if (tone.highpass) s -= highpass.lowpass(s);
            s *= env;
            left[at] += static_cast<float>(s * gl);
            if (right) right[at] += static_cast<float>(s * gr);
            if (++at == len) at = 0;
        }
    }
}

void render_voice(const Voice& v, Mix& mix, double pan, double gain) {
    std::size_t start = frames_of(v.start);
    switch (v.tone->wave) {
    case Wave::Sine: render_wave<Wave::Sine>(v, mix, start, pan, gain); break;
    case Wave::Square: render_wave<Wave::Square>(v, mix, start, pan, gain); break;
    case Wave::Triangle: render_wave<Wave::Triangle>(v, mix, start, pan, gain); break;
    case Wave::Saw: render_wave<Wave::Saw>(v, mix, start, pan, gain); break;
    case Wave::Noise: render_wave<Wave::Noise>(v, mix, start, pan, gain); break;
    }
}

std::vector<int16_t> finish(const Mix& mix, double volume, bool fade_out) {
    const int channels = mix.stereo() ? 2 : 1;
    const std::size_t n = mix.left.size();
    auto pcm = [](double v) {
        v = std::clamp(v, -1.0, 1.0) * 32767;
        return static_cast<int16_t>(v < 0 ? v - 0.5 : v + 0.5);
    };
    std::vector<int16_t> samples(n * static_cast<std::size_t>(channels));
    for (std::size_t k = 0; k < n; ++k) {
        if (channels == 1) {
            samples[k] = pcm(mix.left[k] * volume);
        } else {
            samples[2 * k] = pcm(mix.left[k] * volume);
            samples[2 * k + 1] = pcm(mix.right[k] * volume);
        }
    }
    // A clip cut at its end (an echo still running) ends with a short fade rather than a click.
    const std::size_t fade = fade_out ? std::min(n, frames_of(0.005)) : 0;
    for (std::size_t k = n - fade; k < n; ++k) {
        double g = static_cast<double>(n - k) / static_cast<double>(fade + 1);
        for (int c = 0; c < channels; ++c) {
            int16_t& sample = samples[k * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            sample = static_cast<int16_t>(std::lround(sample * g));
        }
    }
    return samples;
}

void check_length(const Node& root, double seconds) {
    if (seconds > kMaxClipSeconds)
        root.fail("lasts " + format_number(seconds) + " s; a clip may last at most " + format_number(kMaxClipSeconds) + " s");
    if (seconds <= 0) root.fail("makes no sound");
}

// --- one-shot sounds: layered voices placed in time

// Built in place and never copied: the voices point at the tones.
class SoundRecipe final : public ClipRecipe {
public:
    SoundRecipe(const Node& root, const std::string& name);
    SoundRecipe(const SoundRecipe&) = delete;
    SoundRecipe& operator=(const SoundRecipe&) = delete;

    std::vector<int16_t> render() const override {
        Mix mix;
        mix.left.assign(frames_, 0.0f);
        if (channels_ == 2) mix.right.assign(mix.left.size(), 0.0f);
        for (const Voice& v : voices_) render_voice(v, mix, v.pan, 1);
        return finish(mix, volume_, false);
    }

private:
    std::vector<Tone> tones_;
    std::vector<Voice> voices_;
    double volume_ = 1;
};

SoundRecipe::SoundRecipe(const Node& root, const std::string& name) {
    root.object({"type", "volume", "tail", "voices"});
    volume_ = root.number_or("volume", 0, 4, 1);
    double tail = root.number_or("tail", 0, 10, 0);
    Node voices_node = root["voices"];
    voices_node.array(1);

    std::vector<Tone>& tones = tones_;
    tones.resize(voices_node.size());
    std::vector<Voice>& voices = voices_;
    uint32_t seed = hash_name(name);
    bool stereo = false;
    double end = 0;
    for (std::size_t i = 0; i < voices_node.size(); ++i) {
        Node vn = voices_node.item(i);
        vn.object({"wave", "pitch", "sweep", "start", "duration", "envelope", "volume", "duty", "vibrato",
                   "lowpass", "highpass", "pan", "repeat"});
        read_tone(vn, tones[i]);
        Voice v;
        v.tone = &tones[i];
        v.start = vn.number_or("start", 0, kMaxClipSeconds, 0);
        v.duration = vn["duration"].number(0.001, kMaxVoiceSeconds);
        if (tones[i].wave == Wave::Noise) {
            v.pitch = vn.has("pitch") ? read_curve(vn["pitch"], 1, kMaxNoiseRate) : Curve{{kMaxNoiseRate}};
        } else {
            v.pitch = read_curve(vn["pitch"], 1, kMaxTone);
        }
        v.pitch.exponential = read_sweep(vn);
        v.pan = vn.number_or("pan", -1, 1, 0);
        stereo = stereo || v.pan != 0;

        int count = 1;
        double every = 0, fade = 1, pitch_step = 1;
        if (auto r = vn.get("repeat")) {
            r->object({"count", "every", "fade", "pitch_step"});
            count = (*r)["count"].integer(1, 64);
            every = (*r)["every"].number(0.001, kMaxClipSeconds);
            fade = r->number_or("fade", 0, 1, 1);
            pitch_step = r->number_or("pitch_step", 0.25, 4, 1);
        }
        for (int k = 0; k < count; ++k) {
            Voice rep = v;
            rep.start = v.start + every * k;
            rep.gain = std::pow(fade, k);
            rep.pitch = v.pitch.scaled(std::pow(pitch_step, k));
            if (tones[i].wave != Wave::Noise && *std::max_element(rep.pitch.points.begin(), rep.pitch.points.end()) > kMaxTone)
                vn["repeat"]["pitch_step"].fail("takes the pitch of repeat " + std::to_string(k) + " above " + format_number(kMaxTone) + " Hz");
            rep.seed = seed += 0x9E3779B9u;
            end = std::max(end, rep.start + rep.duration);
            voices.push_back(std::move(rep));
        }
    }
    check_length(root, end + tail);
    frames_ = frames_of(end + tail);
    channels_ = stereo ? 2 : 1;
}

// --- music: instruments playing note sequences

// Note lengths are fractions of a whole note: "1/8", "3/16", "1", "2", a trailing "." dots it.
double read_length(std::string_view text, const Node& where, const std::string& token) {
    bool dotted = !text.empty() && text.back() == '.';
    if (dotted) text.remove_suffix(1);
    auto parse = [&](std::string_view digits) {
        if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            where.fail("note \"" + token + "\": the length must look like 1/8, 3/16 or 2");
        return std::stoi(std::string(digits));
    };
    auto slash = text.find('/');
    double num = parse(text.substr(0, slash));
    double den = slash == std::string_view::npos ? 1 : parse(text.substr(slash + 1));
    if (num <= 0 || den <= 0) where.fail("note \"" + token + "\": the length must be more than nothing");
    double length = num / den * (dotted ? 1.5 : 1);
    if (length > 16) where.fail("note \"" + token + "\": longer than 16 whole notes");
    return length;
}

// "C5", "F#3", "Bb4": a letter, an optional sharp or flat, an octave. A4 is 440 Hz.
double read_pitch(std::string_view text, const Node& where, const std::string& token) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    auto bad = [&](const std::string& why) { where.fail("note \"" + token + "\": " + why); };
    if (text.size() < 2 || text.size() > 3 || text[0] < 'A' || text[0] > 'G')
        bad("the pitch must look like C5, F#3 or Bb4 (or R for a rest)");
    int semitone = kSemitone[text[0] - 'A'];
    std::size_t i = 1;
    if (text.size() == 3) {
        if (text[1] == '#') ++semitone;
        else if (text[1] == 'b') --semitone;
        else bad("the pitch must look like C5, F#3 or Bb4 (or R for a rest)");
        i = 2;
    }
    if (text[i] < '0' || text[i] > '8') bad("the octave must be from 0 to 8");
    int midi = (text[i] - '0' + 1) * 12 + semitone;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

struct Note {
    double at = 0;      // whole notes from the start of the track
    double length = 0;  // whole notes
    std::vector<double> pitches;  // empty for a rest
};

// A track's notes: a string of tokens, or an array of strings (a bar each, for readability).
// "|" between tokens is ignored, so bars can be marked inside a string too.
double read_notes(const Node& n, double at, std::vector<Note>& notes) {
    auto read_string = [&](const Node& s) {
        const std::string& text = s.text();
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find_first_of(" \t\n", pos);
            if (end == std::string::npos) end = text.size();
            std::string token = text.substr(pos, end - pos);
            pos = end + 1;
            if (token.empty() || token == "|") continue;
            auto colon = token.find(':');
            if (colon == std::string::npos) s.fail("note \"" + token + "\": needs a length, as in C5:1/8");
            Note note;
            note.at = at;
            note.length = read_length(std::string_view(token).substr(colon + 1), s, token);
            std::string_view names = std::string_view(token).substr(0, colon);
            if (names != "R") {
                while (true) {
                    auto plus = names.find('+');
                    note.pitches.push_back(read_pitch(names.substr(0, plus), s, token));
                    if (plus == std::string_view::npos) break;
                    names.remove_prefix(plus + 1);
                }
            }
            at += note.length;
            notes.push_back(std::move(note));
        }
    };
    n.one_or_many(read_string);
    return at;
}

// One layer of an instrument: a tone whose pitch follows the note ("bend", ratios of the note's
// frequency) or stays put ("pitch", Hz, for drums).
struct Layer {
    Tone tone;
    std::optional<Curve> pitch;
    Curve bend{{1.0}};
};

std::vector<Layer> read_instrument(const Node& n) {
    std::vector<Layer> layers;
    auto read_layer = [&](const Node& ln) {
        ln.object({"wave", "bend", "pitch", "sweep", "envelope", "volume", "duty", "vibrato", "lowpass", "highpass"});
        Layer layer;
        read_tone(ln, layer.tone);
        if (ln.has("bend") && ln.has("pitch")) ln["pitch"].fail("a layer has either a bend or a pitch of its own, not both");
        if (auto p = ln.get("pitch")) layer.pitch = read_curve(*p, 1, layer.tone.wave == Wave::Noise ? kMaxNoiseRate : kMaxTone);
        if (auto b = ln.get("bend")) layer.bend = read_curve(*b, 0.01, 16);
        bool exp = read_sweep(ln);
        layer.bend.exponential = exp;
        if (layer.pitch) layer.pitch->exponential = exp;
        layers.push_back(std::move(layer));
    };
    n.one_or_many(read_layer);
    return layers;
}

// A feedback echo. In a looping piece the echoes of the end land on the beginning, which the first
// pass has already gone by; the second pass adds them, and what it still misses is smaller than
// feedback^(length / delay), far below anything audible.
void echo(std::vector<float>& buffer, std::size_t delay, double feedback, bool wrap) {
    std::size_t n = buffer.size();
    if (delay == 0 || delay >= n || feedback <= 0) return;
    const std::vector<float> dry = buffer;
    for (int pass = 0; pass < (wrap ? 2 : 1); ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i < delay && !wrap) continue;
            std::size_t from = i >= delay ? i - delay : i + n - delay;
            buffer[i] = static_cast<float>(dry[i] + feedback * buffer[from]);
        }
    }
}

// Built in place and never copied: the tracks point at the instruments.
class MusicRecipe final : public ClipRecipe {
public:
    MusicRecipe(const Node& root, const std::string& name);
    MusicRecipe(const MusicRecipe&) = delete;
    MusicRecipe& operator=(const MusicRecipe&) = delete;

    std::vector<int16_t> render() const override;

private:
    struct Track {
        const std::vector<Layer>* instrument;
        std::vector<Note> notes;
        double length;  // whole notes
        double volume, pan, gate;
        double echo_delay = 0, echo_feedback = 0;
    };
    std::map<std::string, std::vector<Layer>, std::less<>> instruments_;
    std::vector<Track> tracks_;
    uint32_t first_seed_ = 0;
    bool loop_ = false;
    double volume_ = 1;
    double seconds_per_whole_ = 0;
};

MusicRecipe::MusicRecipe(const Node& root, const std::string& name) : first_seed_(hash_name(name)) {
    root.object({"type", "tempo", "loop", "volume", "tail", "instruments", "tracks"});
    double tempo = root["tempo"].number(30, 300);
    bool loop = loop_ = root.boolean_or("loop", false);
    volume_ = root.number_or("volume", 0, 4, 1);
    if (loop && root.has("tail")) root["tail"].fail("a looping piece has no tail: what rings past its end wraps to its beginning");
    double tail = root.number_or("tail", 0, 10, 0);
    const double seconds_per_whole = seconds_per_whole_ = 4 * 60 / tempo;

    Node inst_node = root["instruments"];
    if (inst_node.object().size() == 0) inst_node.fail("is an empty object, expected one naming at least one instrument");
    auto& instruments = instruments_;
    for (const auto& [key, v] : inst_node.value().items()) instruments[key] = read_instrument(inst_node[key]);

    Node tracks_node = root["tracks"];
    tracks_node.array(1);
    std::vector<Track>& tracks = tracks_;
    double piece = 0;  // whole notes
    double end = 0;    // seconds, when the last note has died away
    bool stereo = false;
    for (std::size_t i = 0; i < tracks_node.size(); ++i) {
        Node tn = tracks_node.item(i);
        tn.object({"instrument", "notes", "repeat", "volume", "pan", "gate", "echo"});
        Track t;
        auto inst = instruments.find(tn["instrument"].text());
        if (inst == instruments.end()) {
            std::string names;
            for (const auto& [key, layers] : instruments) names += (names.empty() ? "" : ", ") + key;
            tn["instrument"].fail("is \"" + tn["instrument"].text() + "\", expected one of the instruments: " + names);
        }
        t.instrument = &inst->second;
        int repeat = tn.integer_or("repeat", 1, 64, 1);
        double at = 0;
        for (int r = 0; r < repeat; ++r) at = read_notes(tn["notes"], at, t.notes);
        t.length = at;
        t.volume = tn.number_or("volume", 0, 2, 1);
        t.pan = tn.number_or("pan", -1, 1, 0);
        t.gate = tn.number_or("gate", 0.05, 1, 0.9);
        if (auto e = tn.get("echo")) {
            e->object({"delay", "feedback"});
            t.echo_delay = read_length((*e)["delay"].text(), (*e)["delay"], (*e)["delay"].text()) * seconds_per_whole;
            t.echo_feedback = (*e)["feedback"].number(0, 0.9);
        }
        stereo = stereo || t.pan != 0;
        double release = 0;
        for (const Layer& l : *t.instrument) release = std::max(release, l.tone.envelope.release);
        for (const Note& note : t.notes) {
            if (!note.pitches.empty())
                end = std::max(end, (note.at + note.length * t.gate) * seconds_per_whole + release);
        }
        if (loop && i > 0 && std::abs(t.length - piece) > 1e-6)
            tn.fail("lasts " + format_number(t.length) + " whole notes but the first track lasts " + format_number(piece) +
                    "; every track of a looping piece lasts the same");
        piece = std::max(piece, t.length);
        tracks.push_back(std::move(t));
    }

    double seconds = loop ? piece * seconds_per_whole : end + tail;
    check_length(root, seconds);
    frames_ = frames_of(seconds);
    channels_ = stereo ? 2 : 1;
}

std::vector<int16_t> MusicRecipe::render() const {
    const bool loop = loop_;
    const double seconds_per_whole = seconds_per_whole_;
    Mix mix;
    mix.wrap = loop;
    mix.left.assign(frames_, 0.0f);
    if (channels_ == 2) mix.right.assign(mix.left.size(), 0.0f);

    // A track with an echo is rendered on its own first, then mixed in at its pan and volume.
    Mix echoed;
    echoed.wrap = loop;
    uint32_t seed = first_seed_;
    for (const Track& t : tracks_) {
        const bool has_echo = t.echo_feedback > 0;
        if (has_echo) echoed.left.assign(mix.left.size(), 0.0f);
        for (const Note& note : t.notes) {
            for (double f : note.pitches) {
                for (const Layer& layer : *t.instrument) {
                    Voice v;
                    v.tone = &layer.tone;
                    v.start = note.at * seconds_per_whole;
                    v.duration = std::min(kMaxVoiceSeconds, note.length * t.gate * seconds_per_whole + layer.tone.envelope.release);
                    v.pitch = layer.pitch ? *layer.pitch : layer.bend.scaled(f);
                    // A bend may carry a high note past what the wave can sound; it stops there.
                    const double top = layer.tone.wave == Wave::Noise ? kMaxNoiseRate : kMaxTone;
                    for (double& p : v.pitch.points) p = std::min(p, top);
                    v.seed = seed += 0x9E3779B9u;
                    if (has_echo) render_voice(v, echoed, 0, 1);
                    else render_voice(v, mix, t.pan, t.volume);
                }
            }
        }
        if (has_echo) {
            echo(echoed.left, frames_of(t.echo_delay), t.echo_feedback, loop);
            mix.add(echoed.left, 0, t.pan, t.volume);
        }
    }
    return finish(mix, volume_, !loop);
}

}  // namespace

std::unique_ptr<const ClipRecipe> read_recipe(const json& recipe, const fs::path& file, const std::string& name) {
    const Node root(recipe, file);
    enum class Type { Sound, Music };
    if (root.object()["type"].word<Type>({{"sound", Type::Sound}, {"music", Type::Music}}) == Type::Sound)
        return std::make_unique<SoundRecipe>(root, name);
    return std::make_unique<MusicRecipe>(root, name);
}

AudioClip synthesise_recipe(const json& recipe, const fs::path& file, std::string name) {
    auto read = read_recipe(recipe, file, name);
    return AudioClip(std::move(name), read->channels(), read->render());
}

}  // namespace lw
