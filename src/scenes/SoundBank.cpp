#include "scenes/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "effects/SoundModule.h"
#include "engine/Engine.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = float(SoundBank::sampleRate);

// A short sound under construction: oscillators and noise summed into one buffer.
struct Voice {
    std::vector<float>& out;
    float start = 0;      // seconds
    float length = 0.1f;  // seconds
    float attack = 0.004f;
    float decay = 8.0f;  // exponential decay per second
    float gain = 0.4f;

    // A sine (or a softened square when `edge` > 0) gliding from `from` to `to` Hz.
    void Tone(float from, float to, float edge = 0) const {
        const int first = int(start * kRate);
        const int count = int(length * kRate);
        if (out.size() < std::size_t(first + count)) out.resize(std::size_t(first + count), 0);
        float phase = 0;
        for (int i = 0; i < count; ++i) {
            const float t = float(i) / kRate;
            const float f = from + (to - from) * (t / length);
            phase += 2 * kPi * f / kRate;
            float s = std::sin(phase);
            if (edge > 0) s = std::tanh(s * edge) / std::tanh(edge);
            out[std::size_t(first + i)] += s * gain * Envelope(t);
        }
    }
    // Noise through a one-pole low-pass, `brightness` 0..1.
    void Noise(float brightness, std::uint32_t seed) const {
        const int first = int(start * kRate);
        const int count = int(length * kRate);
        if (out.size() < std::size_t(first + count)) out.resize(std::size_t(first + count), 0);
        float low = 0;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float white = float(seed >> 8) / float(1u << 24) * 2 - 1;
            low += (white - low) * brightness;
            out[std::size_t(first + i)] += low * gain * Envelope(float(i) / kRate);
        }
    }
    // A quick rise, an exponential fall, and a short fade to exact silence at the end.
    float Envelope(float t) const {
        const float rise = std::min(1.0f, t / attack);
        const float fall = std::exp(-decay * t);
        const float tail = std::clamp((length - t) / 0.006f, 0.0f, 1.0f);
        return rise * fall * tail;
    }
};

float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

engine::AudioClip Clip(std::vector<float> samples) {
    // A few silent samples at both ends keep the mixer's first and last steps at zero.
    samples.insert(samples.begin(), 16, 0.0f);
    samples.resize(samples.size() + 64, 0.0f);
    for (float& s : samples)
        s = std::clamp(s, -1.0f, 1.0f);
    return engine::AudioClip{SoundBank::sampleRate, std::move(samples)};
}

}  // namespace

engine::AudioClip SoundBank::Sound(int index) {
    std::vector<float> s;
    switch (index) {
        case 0:  // a turn: a light, high tick
            Voice{s, 0, 0.05f, 0.002f, 60, 0.30f}.Tone(1400, 1100);
            break;
        case 1:  // a block lands: a soft low knock
            Voice{s, 0, 0.12f, 0.002f, 30, 0.55f}.Tone(210, 90);
            Voice{s, 0, 0.05f, 0.001f, 70, 0.12f}.Noise(0.25f, 7);
            break;
        case 2:  // a row found: a bright two-note chime
            Voice{s, 0, 0.35f, 0.003f, 9, 0.28f}.Tone(Note(3), Note(3));
            Voice{s, 0.06f, 0.40f, 0.003f, 8, 0.24f}.Tone(Note(10), Note(10));
            Voice{s, 0.06f, 0.40f, 0.003f, 10, 0.08f}.Tone(Note(22), Note(22));
            break;
        case 3:  // the hold slots emptied: a falling sweep
            Voice{s, 0, 0.32f, 0.005f, 5, 0.32f}.Tone(700, 180, 1.8f);
            break;
        case 4:  // item marks removed: three falling notes, quick
            Voice{s, 0.00f, 0.14f, 0.003f, 16, 0.24f}.Tone(Note(19), Note(19));
            Voice{s, 0.07f, 0.14f, 0.003f, 16, 0.24f}.Tone(Note(15), Note(15));
            Voice{s, 0.14f, 0.20f, 0.003f, 12, 0.24f}.Tone(Note(10), Note(10));
            break;
        case 5:  // a block back from a hold slot: a rising pop
            Voice{s, 0, 0.10f, 0.003f, 20, 0.35f}.Tone(480, 860);
            break;
        case 6:  // an item fires: a short zap
            Voice{s, 0, 0.16f, 0.002f, 14, 0.26f}.Tone(1700, 380, 1.2f);
            break;
        case 7:  // an item hits: a muffled burst
            Voice{s, 0, 0.45f, 0.002f, 8, 0.55f}.Noise(0.12f, 99);
            Voice{s, 0, 0.30f, 0.002f, 12, 0.35f}.Tone(120, 50);
            break;
        case 8:  // the drill: a humming buzz that wobbles
        {
            Voice v{s, 0, 0.42f, 0.02f, 3, 0.20f};
            v.Tone(110, 96, 3.0f);
            Voice{s, 0, 0.42f, 0.02f, 3, 0.10f}.Tone(166, 150, 2.0f);
            break;
        }
        case 9:  // a refused hold: two low blips
            Voice{s, 0.00f, 0.07f, 0.003f, 25, 0.30f}.Tone(190, 180, 1.5f);
            Voice{s, 0.10f, 0.09f, 0.003f, 25, 0.30f}.Tone(160, 150, 1.5f);
            break;
        default:
            break;
    }
    return Clip(std::move(s));
}

engine::AudioClip SoundBank::Music() {
    // Eight bars of two seconds: C, A minor, F, G, twice, with a soft pad, a plucked bass on the
    // first and third beats, and a calm pentatonic line in eighths. Notes end inside their bar,
    // so the loop joins without a seam.
    const std::size_t total = std::size_t(musicSeconds * kRate);
    std::vector<float> s(total, 0.0f);
    constexpr float bar = 2.0f, beat = 0.5f;
    // Chord roots as semitones from A4, with the two other chord tones.
    constexpr std::array<std::array<int, 3>, 4> chords{
        {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}}};
    // Melody in semitones from A4 (-100 = rest), two eighths a beat.
    constexpr std::array<int, 16> lineA{3, -100, 7, 10,   12, 10, 7, -100,
                                        5, 3,    0, -100, 3,  5,  7, -100};
    constexpr std::array<int, 16> lineB{10, 12,   15, -100, 12, 10,   7, 5,
                                        3,  -100, 5,  7,    3,  -100, 0, -100};
    for (int b = 0; b < 8; ++b) {
        const auto& chord = chords[std::size_t(b % 4)];
        const float t0 = float(b) * bar;
        for (int tone : chord) {
            Voice{s, t0, bar - 0.02f, 0.35f, 0.9f, 0.07f}.Tone(Note(tone), Note(tone));
            Voice{s, t0, bar - 0.02f, 0.35f, 0.9f, 0.025f}.Tone(Note(tone + 12) * 1.003f,
                                                                Note(tone + 12) * 1.003f);
        }
        for (int k = 0; k < 2; ++k) {
            const float f = Note(chord[0] - 12);
            Voice{s, t0 + float(k) * 2 * beat, 0.9f, 0.006f, 4.0f, 0.16f}.Tone(f, f, 0.8f);
        }
        const auto& line = (b / 2) % 2 == 0 ? lineA : lineB;
        for (int e = 0; e < 4; ++e) {
            const int note = line[std::size_t((b % 2) * 8 + e * 2)];
            if (note == -100) continue;
            const float f = Note(note + 12);
            Voice{s, t0 + float(e) * beat, 0.48f, 0.01f, 5.0f, 0.09f}.Tone(f, f, 0.6f);
        }
    }
    // No sample may be loud: the music sits under the board's sounds.
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0.8f) {
        for (float& v : s)
            v *= 0.8f / peak;
    }
    s.resize(total);
    return engine::AudioClip{sampleRate, std::move(s)};
}

void SoundBank::Fill(std::map<std::string, engine::AudioClip, std::less<>>& clips) {
    for (int i = 0; i < soundCount; ++i) {
        clips[SoundModule::ClipName(i)] = Sound(i);
    }
    clips["music"] = Music();
}

void SoundBank::AddTo(engine::Engine& engine) {
    for (int i = 0; i < soundCount; ++i)
        engine.AddAudioClipMaker(SoundModule::ClipName(i), [i] { return Sound(i); });
    engine.AddAudioClipMaker("music", [] { return Music(); });
}
