// make_sounds: synthesises the game's sound cues as 16-bit mono 44.1 kHz WAV files.
//
//   make_sounds [OUTPUT_DIR]     (default: the source tree's assets/sounds)
//
// Everything is computed from fixed seeds, so running it again writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPeak = 0.7;  // about -3 dBFS: loud enough, never clipping
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

int At(double seconds) {
  return static_cast<int>(std::lround(seconds * kRate));
}

// A fast attack then an exponential decay with time constant `tau`.
double Envelope(double t, double attack, double tau) {
  if (t < 0) return 0;
  const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  return rise * std::exp(-t / tau);
}

struct Tone {
  double start = 0;     // seconds into the clip
  double length = 0.2;  // seconds the tone lasts
  double from = 440;    // Hz at the start
  double to = 440;      // Hz at the end; the glide is exponential, as pitch is heard
  double gain = 1;
  double attack = 0.004;                 // seconds
  double tau = 0.1;                      // seconds of decay to 1/e
  std::vector<double> partials = {1.0};  // gain of harmonic 1, 2, 3 ...
  double wobbleHz = 0;                   // vibrato rate
  double wobbleDepth = 0;                // vibrato depth, share of the frequency
};

void AddTone(Samples& out, const Tone& tone) {
  const int first = At(tone.start);
  const int count = At(tone.length);
  double phase = 0;
  for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double f = tone.from * std::pow(tone.to / tone.from, t / tone.length);
    f *= 1.0 + tone.wobbleDepth * std::sin(kTwoPi * tone.wobbleHz * t);
    phase += kTwoPi * f / kRate;
    double v = 0;
    for (std::size_t h = 0; h < tone.partials.size(); ++h) {
      v += tone.partials[h] * std::sin(phase * static_cast<double>(h + 1));
    }
    // The last 10 ms of a tone fade out, so a tone cut at its length does not click.
    const double tail = std::min(1.0, (tone.length - t) / 0.01);
    out[first + i] += tone.gain * Envelope(t, tone.attack, tone.tau) * tail * v;
  }
}

struct Noise {
  double start = 0;
  double length = 0.1;
  double gain = 0.3;
  double attack = 0.002;
  double tau = 0.05;
  double smooth = 0.5;    // 0..1: one-pole low-pass share; higher is duller
  bool highPass = false;  // keep what the low-pass takes away: a bright hiss
  std::uint32_t seed = 1;
};

void AddNoise(Samples& out, const Noise& noise) {
  std::uint32_t state = noise.seed;
  double low = 0;
  const int first = At(noise.start);
  const int count = At(noise.length);
  for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const double white = static_cast<double>(state) / 2147483648.0 - 1.0;
    low = noise.smooth * low + (1.0 - noise.smooth) * white;
    const double v = noise.highPass ? white - low : low;
    const double t = static_cast<double>(i) / kRate;
    const double tail = std::min(1.0, (noise.length - t) / 0.005);
    out[first + i] += noise.gain * Envelope(t, noise.attack, noise.tau) * tail * v;
  }
}

// Short fades at both ends (no pop when the clip starts or stops mid-wave), then scaled so
// the loudest sample sits at kPeak.
void Finish(Samples& s, double peak = kPeak) {
  const int in = At(0.003), out = At(0.03);
  const int n = static_cast<int>(s.size());
  for (int i = 0; i < n; ++i) {
    double g = 1.0;
    if (i < in) g *= static_cast<double>(i) / in;
    if (i >= n - out) g *= static_cast<double>(n - 1 - i) / out;
    s[i] *= g;
  }
  double loudest = 0;
  for (double v : s) loudest = std::max(loudest, std::abs(v));
  if (loudest > 0) {
    for (double& v : s) v *= peak / loudest;
  }
}

void PutLe(std::ofstream& f, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& file, const Samples& s, std::string& error) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = file.string() + ": cannot be written";
    return false;
  }
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
  f.write("RIFF", 4);
  PutLe(f, 36 + dataBytes, 4);
  f.write("WAVEfmt ", 8);
  PutLe(f, 16, 4);         // fmt chunk size
  PutLe(f, 1, 2);          // PCM
  PutLe(f, 1, 2);          // mono
  PutLe(f, kRate, 4);      // sample rate
  PutLe(f, kRate * 2, 4);  // bytes per second
  PutLe(f, 2, 2);          // bytes per frame
  PutLe(f, 16, 2);         // bits per sample
  f.write("data", 4);
  PutLe(f, dataBytes, 4);
  for (double v : s) {
    const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    PutLe(f, static_cast<std::uint32_t>(static_cast<std::int16_t>(q)) & 0xFFFF, 2);
  }
  f.close();
  if (!f) {
    error = file.string() + ": writing failed";
    return false;
  }
  return true;
}

// A jump: a soft upward "boing" with a breath of air behind it.
Samples Tap() {
  Samples s(At(0.26));
  AddTone(s, {.start = 0,
              .length = 0.24,
              .from = 250,
              .to = 520,
              .gain = 1.0,
              .attack = 0.006,
              .tau = 0.075,
              .partials = {1.0, 0.25, 0.06},
              .wobbleHz = 28,
              .wobbleDepth = 0.025});
  AddNoise(s, {.start = 0,
               .length = 0.2,
               .gain = 0.35,
               .attack = 0.04,
               .tau = 0.05,
               .smooth = 0.85,
               .seed = 11});
  Finish(s, 0.6);
  return s;
}

// A button: a short, dry wooden tick.
Samples Click() {
  Samples s(At(0.1));
  AddTone(s, {.start = 0,
              .length = 0.06,
              .from = 2100,
              .to = 1900,
              .gain = 0.6,
              .attack = 0.0005,
              .tau = 0.006});
  AddTone(s, {.start = 0,
              .length = 0.08,
              .from = 950,
              .to = 850,
              .gain = 0.8,
              .attack = 0.001,
              .tau = 0.014,
              .partials = {1.0, 0.2}});
  AddNoise(s, {.start = 0,
               .length = 0.01,
               .gain = 0.5,
               .attack = 0.0003,
               .tau = 0.002,
               .smooth = 0.3,
               .highPass = true,
               .seed = 5});
  Finish(s, 0.55);
  return s;
}

// A fall to the floor: a falling whistle, then a low thud.
Samples Fall() {
  Samples s(At(1.0));
  AddTone(s, {.start = 0,
              .length = 0.56,
              .from = 700,
              .to = 120,
              .gain = 0.55,
              .attack = 0.01,
              .tau = 0.9,
              .partials = {1.0, 0.0, 0.11, 0.0, 0.04}});
  AddTone(s, {.start = 0.55,
              .length = 0.42,
              .from = 75,
              .to = 42,
              .gain = 1.0,
              .attack = 0.002,
              .tau = 0.12,
              .partials = {1.0, 0.3}});
  AddNoise(s, {.start = 0.55,
               .length = 0.35,
               .gain = 0.9,
               .attack = 0.001,
               .tau = 0.07,
               .smooth = 0.96,
               .seed = 23});
  Finish(s);
  return s;
}

// A finished level: a bright rising arpeggio, C E G and the C above, ringing out.
Samples FinishLevel() {
  Samples s(At(1.2));
  const double notes[] = {523.25, 659.25, 783.99, 1046.50};
  for (int i = 0; i < 4; ++i) {
    const double start = 0.11 * i;
    AddTone(s, {.start = start,
                .length = 1.17 - start,
                .from = notes[i],
                .to = notes[i],
                .gain = i == 3 ? 1.0 : 0.8,
                .attack = 0.005,
                .tau = i == 3 ? 0.38 : 0.22,
                .partials = {1.0, 0.35, 0.12}});
  }
  Finish(s);
  return s;
}

// A purchase: the "ka" of a till drawer, then two bright coin tones.
Samples Purchase() {
  Samples s(At(0.7));
  AddNoise(s, {.start = 0,
               .length = 0.04,
               .gain = 0.7,
               .attack = 0.0005,
               .tau = 0.01,
               .smooth = 0.4,
               .highPass = true,
               .seed = 3});
  // Weak partials at 2.76 and 5.4 times the note give the metallic ring of a coin.
  auto coin = [&](double start, double f, double tau, double gain) {
    AddTone(s, {.start = start,
                .length = 0.68 - start,
                .from = f,
                .to = f,
                .gain = gain,
                .attack = 0.002,
                .tau = tau,
                .partials = {1.0}});
    AddTone(s, {.start = start,
                .length = 0.3,
                .from = f * 2.76,
                .to = f * 2.76,
                .gain = gain * 0.18,
                .attack = 0.001,
                .tau = tau * 0.35});
    AddTone(s, {.start = start,
                .length = 0.2,
                .from = f * 5.4,
                .to = f * 5.4,
                .gain = gain * 0.08,
                .attack = 0.001,
                .tau = tau * 0.2});
  };
  coin(0.04, 1318.51, 0.14, 0.8);
  coin(0.12, 1975.53, 0.24, 1.0);
  Finish(s, 0.6);
  return s;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 2 ||
      (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: make_sounds [OUTPUT_DIR]   (default: %s/sounds)\n",
                 TAPJUMP_SOURCE_ASSETS);
    return argc > 2 ? 2 : 0;
  }
  const std::filesystem::path dir = argc == 2
                                        ? std::filesystem::path(argv[1])
                                        : std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "make_sounds: %s: cannot be created: %s\n", dir.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  const struct {
    const char* name;
    std::function<Samples()> make;
  } cues[] = {{"tap.wav", Tap},
              {"click.wav", Click},
              {"fall.wav", Fall},
              {"finish.wav", FinishLevel},
              {"purchase.wav", Purchase}};
  for (const auto& cue : cues) {
    const Samples s = cue.make();
    std::string error;
    if (!WriteWav(dir / cue.name, s, error)) {
      std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s: %.3f s\n", (dir / cue.name).string().c_str(),
                static_cast<double>(s.size()) / kRate);
  }
  return 0;
}
