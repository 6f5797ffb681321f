// The sound effects of "Sfx": short synthesized wave files, 22050 Hz, 16-bit mono.
#include "Generator.h"
#include "Output.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace assetgen {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;
constexpr double kPeak = 0.5; // -6 dBFS

using Samples = std::vector<double>;

int samplesFor(double seconds)
{
    return int(std::lround(seconds * kRate));
}

enum class Wave { Sine, Soft, Buzz };

double shape(Wave wave, double phase)
{
    switch (wave) {
    case Wave::Sine:
        return std::sin(phase);
    case Wave::Soft: // a little edge: fundamental with a weak third
        return std::sin(phase) + 0.25 * std::sin(3 * phase);
    case Wave::Buzz: // band-limited square: odd harmonics up to the ninth
        return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5
               + std::sin(7 * phase) / 7 + std::sin(9 * phase) / 9;
    }
    return 0;
}

struct Tone
{
    double start = 0;     // seconds
    double length = 0.1;  // seconds
    double from = 1000;   // Hz at the start
    double to = 0;        // Hz at the end (0: same as from); glides exponentially
    Wave wave = Wave::Sine;
    double gain = 1;
    double attack = 0.004;
    double decay = 0;     // exponential decay rate per second, 0 for a flat tone
    double vibratoHz = 0; // frequency warble
    double vibratoDepth = 0; // of the frequency, 0..1
};

// Adds a tone whose phase runs on continuously through any glide or warble.
void add(Samples& s, const Tone& t)
{
    const int first = samplesFor(t.start);
    const int n = samplesFor(t.length);
    if (int(s.size()) < first + n)
        s.resize(first + n, 0.0);
    const double to = t.to > 0 ? t.to : t.from;
    const double release = std::min(0.012, t.length / 4);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double sec = double(i) / kRate;
        const double k = double(i) / n;
        double f = t.from * std::pow(to / t.from, k);
        if (t.vibratoHz > 0)
            f *= 1 + t.vibratoDepth * std::sin(kTau * t.vibratoHz * sec);
        phase += kTau * f / kRate;
        double env = t.gain;
        env *= std::min(1.0, sec / t.attack);
        env *= std::min(1.0, (t.length - sec) / release);
        if (t.decay > 0)
            env *= std::exp(-t.decay * sec);
        s[first + i] += env * shape(t.wave, phase);
    }
}

// A burst of noise through a one-pole filter, for clicks and ticks.
void addTick(Samples& s, double start, double length, double decay, double brightness,
             std::uint32_t& seed, double gain = 1)
{
    const int first = samplesFor(start);
    const int n = samplesFor(length);
    if (int(s.size()) < first + n)
        s.resize(first + n, 0.0);
    double low = 0;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double white = (seed >> 8) / double(1 << 23) - 1.0;
        low += (white - low) * brightness;
        const double sec = double(i) / kRate;
        const double env = gain * std::min(1.0, sec / 0.0005) * std::exp(-decay * sec)
                           * std::min(1.0, (length - sec) / 0.002);
        s[first + i] += env * low;
    }
}

// Pads to the length, fades the ends so that nothing clicks, and scales to the peak.
QByteArray finish(Samples s, double seconds, double fadeIn = 0.003, double fadeOut = 0.008)
{
    s.resize(samplesFor(seconds), 0.0);
    const int n = int(s.size());
    const int in = std::max(1, samplesFor(fadeIn));
    const int out = std::max(1, samplesFor(fadeOut));
    for (int i = 0; i < n; ++i) {
        double g = 1;
        if (i < in)
            g *= double(i) / in;
        if (n - 1 - i < out)
            g *= double(n - 1 - i) / out;
        s[i] *= g;
    }
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    const double scale = peak > 0 ? kPeak / peak : 0;

    QByteArray pcm(n * 2, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        const auto v = std::int16_t(std::lround(std::clamp(s[i] * scale, -1.0, 1.0) * 32767));
        qToLittleEndian<std::int16_t>(v, pcm.data() + 2 * i);
    }

    // RIFF header of a PCM wave file.
    QByteArray wav;
    auto u32 = [&](std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    u32(36 + std::uint32_t(pcm.size()));
    wav.append("WAVE");
    wav.append("fmt ");
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(kRate);
    u32(kRate * 2); // bytes per second
    u16(2);         // bytes per sample frame
    u16(16);        // bits per sample
    wav.append("data");
    u32(std::uint32_t(pcm.size()));
    wav.append(pcm);
    return wav;
}

} // namespace

void writeSounds(Output& out)
{
    const QString dir = QStringLiteral("Sfx/");
    std::uint32_t seed = 0x1234567u;

    { // soft short double blip
        Samples s;
        add(s, {.start = 0.0, .length = 0.05, .from = 1180, .wave = Wave::Sine, .attack = 0.006, .decay = 25});
        add(s, {.start = 0.075, .length = 0.06, .from = 1480, .wave = Wave::Sine, .gain = 0.8, .attack = 0.006, .decay = 25});
        out.file(dir + "BackgroundBeep.wav", finish(s, 0.15));
    }
    { // very short click
        Samples s;
        addTick(s, 0, 0.03, 220, 0.55, seed);
        add(s, {.start = 0, .length = 0.03, .from = 2600, .to = 1800, .gain = 0.4, .attack = 0.0005, .decay = 180});
        out.file(dir + "Click.wav", finish(s, 0.03, 0.0005, 0.004));
    }
    { // crisp two-tone beep
        Samples s;
        add(s, {.start = 0, .length = 0.07, .from = 1320, .wave = Wave::Soft, .attack = 0.002});
        add(s, {.start = 0.075, .length = 0.075, .from = 1760, .wave = Wave::Soft, .attack = 0.002, .decay = 8});
        out.file(dir + "CommandBeep.wav", finish(s, 0.15));
    }
    { // low alarm warble
        Samples s;
        add(s, {.start = 0, .length = 0.8, .from = 360, .wave = Wave::Buzz, .attack = 0.01,
                .vibratoHz = 7.5, .vibratoDepth = 0.16});
        add(s, {.start = 0, .length = 0.8, .from = 180, .wave = Wave::Sine, .gain = 0.5, .attack = 0.01,
                .vibratoHz = 7.5, .vibratoDepth = 0.16});
        out.file(dir + "CriticalError.wav", finish(s, 0.8, 0.01, 0.05));
    }
    { // low buzz
        Samples s;
        add(s, {.start = 0, .length = 0.2, .from = 130, .wave = Wave::Buzz, .attack = 0.004});
        add(s, {.start = 0, .length = 0.2, .from = 137, .wave = Wave::Buzz, .gain = 0.6, .attack = 0.004});
        out.file(dir + "ErrorBeep.wav", finish(s, 0.2, 0.004, 0.02));
    }
    { // rising chirp
        Samples s;
        add(s, {.start = 0, .length = 0.3, .from = 520, .to = 2100, .wave = Wave::Soft, .attack = 0.005});
        out.file(dir + "Execute.wav", finish(s, 0.3, 0.005, 0.03));
    }
    { // tiny high tick
        Samples s;
        add(s, {.start = 0, .length = 0.05, .from = 3200, .wave = Wave::Sine, .attack = 0.001, .decay = 70});
        out.file(dir + "OverBeep.wav", finish(s, 0.05, 0.001, 0.006));
    }
    { // two rising notes
        Samples s;
        add(s, {.start = 0, .length = 0.13, .from = 660, .wave = Wave::Soft, .attack = 0.005, .decay = 4});
        add(s, {.start = 0.15, .length = 0.15, .from = 990, .wave = Wave::Soft, .attack = 0.005, .decay = 6});
        out.file(dir + "Question.wav", finish(s, 0.3));
    }
    { // ticking texture, eight even ticks so that the loop keeps its beat
        Samples s;
        for (int i = 0; i < 8; ++i) {
            addTick(s, i * 0.05, 0.035, 150, 0.35, seed, i % 2 ? 0.6 : 1.0);
            add(s, {.start = i * 0.05, .length = 0.02, .from = i % 2 ? 1900.0 : 2300.0, .gain = 0.3,
                    .attack = 0.0005, .decay = 200});
        }
        out.file(dir + "Scroll.wav", finish(s, 0.4, 0.0005, 0.003));
    }
    { // falling sweep
        Samples s;
        add(s, {.start = 0, .length = 0.8, .from = 1400, .to = 120, .wave = Wave::Soft, .attack = 0.005, .decay = 1.8});
        out.file(dir + "ShutDown.wav", finish(s, 0.8, 0.005, 0.08));
    }
    { // three quick notes
        Samples s;
        const double notes[] = {1047, 784, 1319};
        for (int i = 0; i < 3; ++i)
            add(s, {.start = i * 0.1, .length = 0.09, .from = notes[i], .wave = Wave::Soft, .attack = 0.003, .decay = 10});
        out.file(dir + "Specify.wav", finish(s, 0.3));
    }
    { // ascending arpeggio, each note ringing on under the next
        Samples s;
        const double notes[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};
        for (int i = 0; i < 5; ++i) {
            const double start = i * 0.13;
            add(s, {.start = start, .length = 1.0 - start, .from = notes[i], .wave = Wave::Soft,
                    .gain = 0.7, .attack = 0.004, .decay = i == 4 ? 3.5 : 7});
        }
        out.file(dir + "SystemsOnline.wav", finish(s, 1.0, 0.003, 0.1));
    }
    { // mid beep
        Samples s;
        add(s, {.start = 0, .length = 0.08, .from = 1000, .wave = Wave::Soft, .attack = 0.003});
        out.file(dir + "TabBeep.wav", finish(s, 0.08));
    }
}

} // namespace assetgen
